#pragma once
// The level store of the editor scene: turns the scene's clocks into level records and back.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "gameplay/LevelData.h"
#include "levels/LevelFileError.h"
#include "levels/LevelPieces.h"

namespace engine {
class Runtime;
}

/// Authoring commands on the level file (appending, replacing in place, loading into the
/// scene, clearing, pictures through the runtime's engine::PictureWriter) and the record
/// lookup the game uses at run time.
///
/// Paths are relative to the project root. Every command reads the level file again. Failures
/// are thrown to the authoring tool, which reports them: engine::FileError for the file system,
/// LevelFileError for a broken record reached, std::invalid_argument for a scene that cannot be
/// written as a record, std::logic_error for a scene without a game manager.
class LevelManager : public engine::Component {
  public:
    static constexpr const char* ROOT_FOLDER = "Assets/_Zendrival";
    static constexpr const char* DATA_PATH = "Assets/_Zendrival/Resources/LevelsData.json";
    static constexpr const char* SCREEN_SHOT_PATH = "Assets/_Zendrival/Screenshots";

    /// The record of the last successful lookup, or the result of the last LoadLevel (none when
    /// it found nothing); none at process start.
    static std::optional<LevelData> CurrentLoadedLevelData;

    /// The first record with the number among split pieces, in file order; stores it in
    /// CurrentLoadedLevelData. Throws LevelFileError for a broken record reached; records
    /// before it are found.
    static std::optional<LevelData> LoadLevelData(int levelNumber, const LevelPieces& levelData,
                                                  bool skimOtherNumbers = false);

    static std::string LevelDataPath() { return DATA_PATH; }
    /// "Assets/_Zendrival/Screenshots/12.png" for level 12.
    static std::string ScreenshotPath(int levelNumber);

    /// True when the scene holds at least 2 clocks and exactly one of them shoots.
    bool AllowSaveLevel() const;
    /// Records in the level file.
    int GetTotalLevelNumber() const;
    /// Star time of the first record with the number; 0 when there is none.
    float GetStarTimeOfLevel(int levelNumber) const;
    /// Removes every clock of the scene at once.
    void ClearScene();
    /// Appends a record of the scene under the number (a number already in the file gives a
    /// second record that lookups never reach), replacing the file whole (LevelFileWriter).
    /// Text after the last ';' is kept aside in FILE.torn-N and logged with its byte.
    void SaveLevel(int levelNumber);
    /// Replaces the clocks of the scene by those of the record; the game manager's star time is
    /// kept. Without such a record the scene is left as it is and false is returned.
    bool LoadLevel(int levelNumber);
    /// Replaces the first record with the number by a record of the scene, keeping every other
    /// record and the order, rewriting line breaks as "\n" and keeping text after the last ';'
    /// aside as SaveLevel does; a number not in the file rewrites it so and adds nothing. Then
    /// takes the picture.
    void OverwriteLevel(int levelNumber);
    /// Starts SnapShot for the number.
    void TakeScreenshot(int levelNumber);
    /// Told what became of each picture once its frame has ended: "" when it was written, else
    /// why not (also logged).
    std::function<void(int levelNumber, const std::string& failure)> onPicture;

    /// Size in pixels of the level picture (213 x 378 unless set in the scene).
    void setScreenshotSize(int width, int height);
    /// Where the commands read and write: this level file and picture folder (absolute) in
    /// place of DATA_PATH and SCREEN_SHOT_PATH under the project root; empty keeps those.
    void setFiles(std::string levelFile, std::string pictureFolder);
    /// The level file the commands use (absolute).
    std::string levelFilePath() const;
    /// The picture file of a level (absolute).
    std::string picturePath(int levelNumber) const;

    /// Depth-buffer bits of the picture's render target (16 unless set); the 2D renderer draws
    /// without depth, so the picture writer is not given it.
    void setDepthBits(int bits) { bitType = bits; }

  private:
    LevelPieces LoadJsonData() const;
    std::string GetLevelData(int levelNumber) const;
    void WriteData(const std::string& data);
    /// Hides the editor's star widgets, waits for the end of the frame, renders the main camera
    /// into ScreenshotPath(levelNumber) through the runtime's picture writer, shows the widgets
    /// again.
    /// Failures are logged ("LEVELS: ..."), as the routine has no caller to throw to.
    engine::Routine SnapShot(int levelNumber);
    /// Renders and writes the picture; logs what fails and returns it ("" when written).
    std::string writePicture(int levelNumber);
    std::string absolute(const std::string& relative) const;

    std::string levelFile_;
    std::string pictureFolder_;
    int screenshotWidth = 213;
    int screenshotHeight = 378;
    int bitType = 16;
};
