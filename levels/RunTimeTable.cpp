#include "levels/RunTimeTable.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"

RunTimeTable::RunTimeTable(engine::Resources resources) : resources_(std::move(resources)) {}

RunTimeTable::RunTimeTable(LevelPieces pieces) : resources_("", ""), data_(std::move(pieces)) {}

const LevelPieces& RunTimeTable::records() {
    if (!data_) {
        try {
            data_ = LevelFile::split(resources_.loadText(kResourceName));
        } catch (const engine::FileError& e) {
            engine::Log::shared().error(std::string("LEVELS: ") + e.what() + "; no levels");
            data_ = LevelPieces();
        }
    }
    return *data_;
}

std::optional<LevelData> RunTimeTable::level(int levelNumber) {
    std::optional<LevelFile::Match> match =
        LevelFile::find(levelNumber, records(), /*skimOtherNumbers=*/true);
    if (!match) return std::nullopt;
    return std::move(match->level);
}

void RunTimeTable::install(engine::Runtime& runtime, std::shared_ptr<RunTimeTable> table) {
    runtime.services().set<LevelSource>(table);
    runtime.services().set<RunTimeTable>(std::move(table));
}

RunTimeTable& RunTimeTable::of(engine::Runtime& runtime) {
    if (RunTimeTable* table = runtime.services().find<RunTimeTable>()) return *table;
    install(runtime, std::make_shared<RunTimeTable>(runtime.resources()));
    return *runtime.services().find<RunTimeTable>();
}
