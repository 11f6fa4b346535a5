/*
 * Carries levels between the clocks of the editor scene and the text of the level file. Saving
 * turns the clocks into one record through GetLevelData, which WriteData appends or OverwriteLevel
 * puts in place of an old one. Loading goes the other way: the record is found, the scene cleared,
 * and the GameManager creates the clocks. The last record found is static, so all instances share
 * it. Pictures are taken by a routine that spans a frame, so TakeScreenshot and OverwriteLevel do
 * not wait for the file to be written.
 */
#include "levels/LevelManager.h"

#include <cassert>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Resources.h"
#include "engine/platform/Log.h"
#include "engine/render/PictureWriter.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "levels/LevelEditorView.h"
#include "levels/LevelFile.h"

std::optional<LevelData> LevelManager::CurrentLoadedLevelData;

namespace {

GameManager& gameManagerOf(const engine::Scene& scene) {
    GameManager* manager = scene.find<GameManager>();
    if (!manager) throw std::logic_error("LevelManager: the scene has no GameManager");
    return *manager;
}

/// The editor screen's component, when the scene has one.
engine::Ref<engine::Component> findEditor(const engine::Scene& scene) {
    return engine::Ref<engine::Component>(
        dynamic_cast<engine::Component*>(scene.find<LevelEditorView>()));
}

// Gives null both for an empty reference and for a component of another type, so callers test the
// result alone.
LevelEditorView* asView(const engine::Ref<engine::Component>& editor) {
    return dynamic_cast<LevelEditorView*>(editor.get());
}

// Counts bytes, not characters: a text of 75 bytes becomes its first 60 plus "...", 63 in all,
// while one of exactly 60 stays whole.
std::string shorten(std::string_view text) {
    std::string out(text.substr(0, 60));
    if (text.size() > 60) out += "...";
    return out;
}

}  // namespace

std::optional<LevelData> LevelManager::LoadLevelData(int levelNumber, const LevelPieces& levelData,
                                                     bool skimOtherNumbers) {
    std::optional<LevelFile::Match> match =
        LevelFile::find(levelNumber, levelData, skimOtherNumbers);
    // A miss leaves CurrentLoadedLevelData holding the earlier record; LoadLevel is the caller
    // that resets it.
    if (!match) return std::nullopt;
    // Copied before the return below moves the record out of the match.
    CurrentLoadedLevelData = match->level;
    return std::move(match->level);
}

std::string LevelManager::ScreenshotPath(int levelNumber) {
    return std::string(SCREEN_SHOT_PATH) + "/" + std::to_string(levelNumber) + ".png";
}

// Both sizes change together or not at all: a zero or negative value stops a build with asserts
// on, and is otherwise ignored, keeping the earlier size.
void LevelManager::setScreenshotSize(int width, int height) {
    assert(width > 0 && height > 0);
    if (width <= 0 || height <= 0) return;
    screenshotWidth = width;
    screenshotHeight = height;
}

std::string LevelManager::absolute(const std::string& relative) const {
    return runtime().resources().path(relative);
}

void LevelManager::setFiles(std::string levelFile, std::string pictureFolder) {
    levelFile_ = std::move(levelFile);
    pictureFolder_ = std::move(pictureFolder);
}

std::string LevelManager::levelFilePath() const {
    return levelFile_.empty() ? absolute(DATA_PATH) : levelFile_;
}

std::string LevelManager::picturePath(int levelNumber) const {
    if (pictureFolder_.empty()) return absolute(ScreenshotPath(levelNumber));
    return pictureFolder_ + "/" + std::to_string(levelNumber) + ".png";
}

LevelPieces LevelManager::LoadJsonData() const {
    return LevelFile::split(engine::Resources::readText(levelFilePath()));
}

bool LevelManager::AllowSaveLevel() const {
    std::vector<ClockController*> clocks = scene().findAll<ClockController>();
    int shooting = 0;
    for (const ClockController* clock : clocks)
        if (clock->isShootingClock) ++shooting;
    return clocks.size() >= 2 && shooting == 1;
}

int LevelManager::GetTotalLevelNumber() const {
    return static_cast<int>(LevelFile::recordCount(LoadJsonData()));
}

// Reads without the skim, so a broken record ahead of the match throws. A result of 0 can mean
// either no record or a stored time of 0.
float LevelManager::GetStarTimeOfLevel(int levelNumber) const {
    std::optional<LevelFile::Match> match = LevelFile::find(levelNumber, LoadJsonData());
    return match ? match->level.getStarTime : 0.0f;
}

void LevelManager::ClearScene() {
    // The objects are gathered before the first is destroyed, so the scene is not searched while
    // it changes; each reference is tested again because destroying one object may end another.
    std::vector<engine::Ref<engine::Object>> objects;
    for (ClockController* clock : scene().findAll<ClockController>())
        objects.emplace_back(&clock->object());
    for (const engine::Ref<engine::Object>& object : objects)
        if (object) scene().destroyImmediate(*object);
}

// Fetches the manager first, so a scene without one throws before any clock is read. The text
// returned has no ';' or line break: WriteData and OverwriteLevel add those themselves.
std::string LevelManager::GetLevelData(int levelNumber) const {
    const GameManager& manager = gameManagerOf(scene());
    LevelData level;
    for (const ClockController* clock : scene().findAll<ClockController>()) {
        ClockData data;
        data.isShootingClock = clock->isShootingClock;
        data.clockType = clock->clockType;
        data.arrowRoratingDirection = clock->arrowRotatingDirection;
        data.arrowRotatingSpeed = clock->arrowRotatingSpeed;
        engine::Vec3 position = clock->object().position();
        engine::Vec3 scale = clock->object().localScale();
        data.position = {position.x, position.y};
        data.scale = {scale.x, scale.y};
        level.listClockData.push_back(data);
    }
    level.levelNumber = levelNumber;
    level.getStarTime = manager.getStarTime;
    return std::string(LevelFile::trim(LevelFile::writeRecord(level)));
}

void LevelManager::WriteData(const std::string& data) {
    const std::string path = levelFilePath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Text after the last ';' is no record; appended to, it would swallow the new one.
        std::string text = engine::Resources::readText(path);
        size_t last = text.rfind(';');
        // Without any ';' the whole file counts as the tail, so a file holding just whitespace
        // still accepts the record.
        size_t tailStart = last == std::string::npos ? 0 : last + 1;
        std::string_view tail = LevelFile::trim(std::string_view(text).substr(tailStart));
        if (!tail.empty()) {
            // The tail is a view into the text, so the pointer difference is its byte offset. For
            // "A;\nB" the tail "B" stands at byte 3, and one complete record before it makes this
            // record 2.
            size_t at = static_cast<size_t>(tail.data() - text.data());
            size_t record = LevelFile::recordCount(LevelFile::split(text)) + 1;
            throw LevelFileError(record, at,
                                 "text after the last ';' (\"" + shorten(tail) +
                                     "\") is not ended by ';'; end or remove it before saving");
        }
    }
    engine::Resources::appendText(path, data + ";\n");
}

void LevelManager::SaveLevel(int levelNumber) { WriteData(GetLevelData(levelNumber)); }

bool LevelManager::LoadLevel(int levelNumber) {
    // Held as a reference and tested before each clock is created, since clearing the scene comes
    // in between.
    engine::Ref<GameManager> manager(&gameManagerOf(scene()));
    // Looked up before the scene is cleared, so that a missing or broken record loses nothing.
    std::optional<LevelData> record = LoadLevelData(levelNumber, LoadJsonData());
    // Also stores the empty result, so after a failed load no earlier level passes for the current
    // one.
    CurrentLoadedLevelData = record;
    if (!record) return false;
    ClearScene();
    if (LevelEditorView* view = asView(findEditor(scene())))
        view->DisplayGetStarTime(record->getStarTime);
    for (const ClockData& clock : record->listClockData)
        if (manager) manager->CreateClockByClockData(clock);
    return true;
}

void LevelManager::OverwriteLevel(int levelNumber) {
    const std::string path = levelFilePath();
    const LevelPieces pieces = LoadJsonData();
    std::optional<LevelFile::Match> match = LevelFile::find(levelNumber, pieces);
    // The scene is turned into a record just when there is one to replace, so an unknown number
    // needs no GameManager here. It is built before any writing, so a scene that cannot be written
    // throws with the file untouched.
    const std::string replacement = match ? GetLevelData(levelNumber) : std::string();

    std::string text;
    const size_t records = LevelFile::recordCount(pieces);
    for (size_t j = 0; j < records; ++j) {
        // Both branches are views, into the replacement or the split text, so those two must
        // outlive the loop. With records 1, 2, 3 and a match at index 1, the first and third are
        // copied trimmed.
        text +=
            match && j == match->index ? std::string_view(replacement) : LevelFile::trim(pieces[j]);
        text += ";\n";
    }
    if (std::string_view tail = LevelFile::trim(pieces.back()); !tail.empty())
        engine::Log::shared().warning("LEVELS: " + path +
                                      ": dropped the text after the last ';' (\"" + shorten(tail) +
                                      "\")");
    // Replaced through a temporary file and a rename: rewriting the file in place from empty
    // would lose every level if the program died half way through.
    engine::Resources::writeAtomic(path, text);
    TakeScreenshot(levelNumber);
}

void LevelManager::TakeScreenshot(int levelNumber) { startRoutine(SnapShot(levelNumber)); }

engine::Routine LevelManager::SnapShot(int levelNumber) {
    // Kept as a reference across the wait and cast afresh afterwards, because the editor screen
    // may be gone by the time the routine resumes.
    engine::Ref<engine::Component> editor = findEditor(scene());
    if (LevelEditorView* view = asView(editor)) view->ShowStarWidgets(false);
    engine::EndOfFrame endOfFrame;
    co_await endOfFrame;
    // Failures derived from std::exception are logged inside this call, so the routine still
    // reaches the line that shows the widgets again.
    writePicture(levelNumber);
    if (LevelEditorView* view = asView(editor)) view->ShowStarWidgets(true);
}

void LevelManager::writePicture(int levelNumber) {
    const std::string path = picturePath(levelNumber);
    engine::Log& log = engine::Log::shared();
    try {
        std::error_code ec;
        // The error-code form reports failure through ec, and an existing folder is no error.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (ec) {
            log.error("LEVELS: " + path + ": cannot create the picture folder: " + ec.message());
        } else if (const auto* writer = runtime().services().find<engine::PictureWriter>()) {
            std::string why;
            if (!writer->write(runtime(), screenshotWidth, screenshotHeight, path, &why))
                log.error("LEVELS: the level picture could not be written: " +
                          (why.empty() ? path : why));
        } else {
            log.error("LEVELS: " + path + ": no picture renderer is set; picture not written");
        }
    } catch (const std::exception& e) {
        log.error(std::string("LEVELS: ") + e.what());
    }
}
