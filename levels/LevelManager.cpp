/*
 * Carries levels between the editor scene and the level file. Saving reads the scene's clocks into
 * one record and hands its text to LevelFileWriter; loading splits the file, looks the number up,
 * clears the clocks and has the GameManager create new ones. The file's text is not cached between
 * commands, but the last record looked up is shared by all instances through a static. Pictures
 * are taken by a routine that ends after the command that started it, so their outcome arrives
 * through a callback instead of an exception.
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
#include "levels/LevelFileWriter.h"

std::optional<LevelData> LevelManager::CurrentLoadedLevelData;

namespace {

// Throws where the scene has no manager, so callers can use the reference without a check.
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

LevelEditorView* asView(const engine::Ref<engine::Component>& editor) {
    return dynamic_cast<LevelEditorView*>(editor.get());
}

/// Says where the text after the last ';' went: no change of the file drops it unseen.
void reportKept(const std::string& path, const std::optional<LevelFileWriter::KeptTail>& kept) {
    if (!kept) return;
    engine::Log::shared().warning("LEVELS: " + path + ": the text after the last ';' (at byte " +
                                  std::to_string(kept->byteOffset) +
                                  ") is no whole record; kept in " + kept->path);
}

}  // namespace

// A number that is not found leaves CurrentLoadedLevelData at its earlier value; LoadLevel
// overwrites it in that case.
std::optional<LevelData> LevelManager::LoadLevelData(int levelNumber, const LevelPieces& levelData,
                                                     bool skimOtherNumbers) {
    std::optional<LevelFile::Match> match =
        LevelFile::find(levelNumber, levelData, skimOtherNumbers);
    if (!match) return std::nullopt;
    // The copy has to come before the move on the next line, which may empty the record.
    CurrentLoadedLevelData = match->level;
    return std::move(match->level);
}

std::string LevelManager::ScreenshotPath(int levelNumber) {
    return std::string(SCREEN_SHOT_PATH) + "/" + std::to_string(levelNumber) + ".png";
}

void LevelManager::setScreenshotSize(int width, int height) {
    assert(width > 0 && height > 0);
    // Where assert is compiled out, a bad pair is ignored whole: (0, 400) changes neither width
    // nor height.
    if (width <= 0 || height <= 0) return;
    screenshotWidth = width;
    screenshotHeight = height;
}

std::string LevelManager::absolute(const std::string& relative) const {
    return runtime().resources().path(relative);
}

// Paths are worked out on each call, so new values apply from the next command on. A picture
// already requested but not yet written goes to the new folder as well.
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

// Three clocks with one shooting pass; two shooting clocks, or a single clock, do not. SaveLevel
// and OverwriteLevel do not ask this, so the check belongs to their caller.
bool LevelManager::AllowSaveLevel() const {
    std::vector<ClockController*> clocks = scene().findAll<ClockController>();
    int shooting = 0;
    for (const ClockController* clock : clocks)
        if (clock->isShootingClock) ++shooting;
    return clocks.size() >= 2 && shooting == 1;
}

// Counts records, not distinct numbers: a number saved twice counts twice, and text after the last
// ';' does not count.
int LevelManager::GetTotalLevelNumber() const {
    return static_cast<int>(LevelFile::recordCount(LoadJsonData()));
}

// Searches directly instead of through LoadLevelData, so CurrentLoadedLevelData stays as it is. A
// result of 0 may also be the star time of an existing record.
float LevelManager::GetStarTimeOfLevel(int levelNumber) const {
    std::optional<LevelFile::Match> match = LevelFile::find(levelNumber, LoadJsonData());
    return match ? match->level.getStarTime : 0.0f;
}

void LevelManager::ClearScene() {
    // The objects are collected as references first, then destroyed one by one. The check passes
    // over an object that is already gone at its turn, as when two clocks sit on the same one.
    std::vector<engine::Ref<engine::Object>> objects;
    for (ClockController* clock : scene().findAll<ClockController>())
        objects.emplace_back(&clock->object());
    for (const engine::Ref<engine::Object>& object : objects)
        if (object) scene().destroyImmediate(*object);
}

std::string LevelManager::GetLevelData(int levelNumber) const {
    // Asked for before any clock is read, so a scene without a manager fails at once. The star
    // time written is the manager's, not that of the record last loaded.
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
        // Only x and y go into the record; the z of position and scale is not saved.
        data.position = {position.x, position.y};
        data.scale = {scale.x, scale.y};
        level.listClockData.push_back(data);
    }
    level.levelNumber = levelNumber;
    level.getStarTime = manager.getStarTime;
    // The record goes out without surrounding whitespace because the writer adds its own ";\n".
    // The trimmed view points into a temporary string, so it is copied within this same statement.
    return std::string(LevelFile::trim(LevelFile::writeRecord(level)));
}

void LevelManager::WriteData(const std::string& data) {
    const std::string path = levelFilePath();
    // The tail is reported only once the append has succeeded; a failed one throws past the
    // report.
    reportKept(path, LevelFileWriter::append(path, data));
}

void LevelManager::SaveLevel(int levelNumber) { WriteData(GetLevelData(levelNumber)); }

bool LevelManager::LoadLevel(int levelNumber) {
    // Fetched first, so that a missing manager throws while the old clocks are still in the scene.
    engine::Ref<GameManager> manager(&gameManagerOf(scene()));
    // Looked up before the scene is cleared, so that a missing or broken record loses nothing.
    std::optional<LevelData> record = LoadLevelData(levelNumber, LoadJsonData());
    CurrentLoadedLevelData = record;
    if (!record) return false;
    ClearScene();
    // The loaded star time is only shown in the editor; the manager keeps its own, and that is the
    // one a later save writes.
    if (LevelEditorView* view = asView(findEditor(scene())))
        view->DisplayGetStarTime(record->getStarTime);
    for (const ClockData& clock : record->listClockData)
        if (manager) manager->CreateClockByClockData(clock);
    return true;
}

void LevelManager::OverwriteLevel(int levelNumber) {
    const std::string path = levelFilePath();
    // The record is built before the lock is taken: a scene that cannot be written fails without
    // touching the file, and other writers wait less.
    const std::string replacement = GetLevelData(levelNumber);
    // The record is found in the file as it is under the writers' lock: another editor may
    // have saved since this one read it.
    auto pick = [levelNumber](const LevelPieces& pieces) -> std::optional<size_t> {
        // A broken record reached before the number throws out of the rewrite, which leaves the
        // file as it was and takes no picture.
        std::optional<LevelFile::Match> match = LevelFile::find(levelNumber, pieces);
        if (!match) return std::nullopt;
        return match->index;
    };
    reportKept(path, LevelFileWriter::rewrite(path, pick, replacement));
    TakeScreenshot(levelNumber);
}

void LevelManager::TakeScreenshot(int levelNumber) { startRoutine(SnapShot(levelNumber)); }

engine::Routine LevelManager::SnapShot(int levelNumber) {
    engine::Ref<engine::Component> editor = findEditor(scene());
    // The widgets are hidden before the wait, so the frame that ends is drawn without them.
    if (LevelEditorView* view = asView(editor)) view->ShowStarWidgets(false);
    engine::EndOfFrame endOfFrame;
    co_await endOfFrame;
    // Failures come back as text. An exception here would leave the routine before the widgets are
    // shown again.
    const std::string failure = writePicture(levelNumber);
    // The view is taken from the reference again instead of being kept as a plain pointer across
    // the wait.
    if (LevelEditorView* view = asView(editor)) view->ShowStarWidgets(true);
    if (onPicture) onPicture(levelNumber, failure);
}

std::string LevelManager::writePicture(int levelNumber) {
    const std::string path = picturePath(levelNumber);
    std::string failure;
    try {
        std::error_code ec;
        // A folder that already exists is no error here, so `ec` is set only when it cannot be
        // made.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (ec) {
            failure = path + ": cannot create the picture folder: " + ec.message();
        } else if (const auto* writer = runtime().services().find<engine::PictureWriter>()) {
            std::string why;
            if (!writer->write(runtime(), screenshotWidth, screenshotHeight, path, &why))
                failure = "the level picture could not be written: " + (why.empty() ? path : why);
        } else {
            failure = path + ": no picture renderer is set; picture not written";
        }
    } catch (const std::exception& e) {
        // An empty message is replaced by a text of its own, because an empty result means that
        // the picture was written.
        failure = *e.what() ? e.what() : path + ": the picture could not be written";
    }
    if (!failure.empty()) engine::Log::shared().error("LEVELS: " + failure);
    return failure;
}
