#include "levels/RunTimeTable.h"

#include "engine/io/Resources.h"
#include "engine/platform/Log.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"

std::optional<std::vector<std::string>> RunTimeTable::data;

const std::vector<std::string>& RunTimeTable::ensureRunTimeTable(
    const engine::Resources& resources) {
    if (!data) {
        try {
            data = LevelFile::split(resources.loadText(kResourceName));
        } catch (const engine::FileError& e) {
            engine::Log::shared().error(std::string("LEVELS: ") + e.what() + "; no levels");
            data = std::vector<std::string>{""};
        }
    }
    return *data;
}

std::optional<LevelData> RunTimeTable::lookup(const engine::Resources& resources, int levelNumber) {
    const std::vector<std::string>& table = ensureRunTimeTable(resources);
    return LevelManager::LoadLevelData(levelNumber, table, /*skimOtherNumbers=*/true);
}

void RunTimeTable::installLevelLookup(const engine::Resources& resources) {
    GameManager::levelLookup = [resources](int levelNumber) {
        return lookup(resources, levelNumber);
    };
}
