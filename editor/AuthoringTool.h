#pragma once
// The authoring commands on the editor scene: every change of the draft and the level store's
// commands, as the panel and the script issue them.

#include <cstddef>
#include <string>

#include "engine/core/Math.h"
#include "gameplay/ClockData.h"
#include "levels/LevelFile.h"

namespace engine {
class Runtime;
}
class ClockController;
class EditorSession;
class GameManager;
class LevelManager;

/// Works on the run's loaded editor scene and its session. A change of the draft is one undo
/// step; the scene's clocks are laid out again from the draft (standing still in Edit mode),
/// and the live proof is asked to check the new draft. The level store's commands work on the
/// scene's clocks, which always match the draft. Commands are issued between frames or from
/// the scene's own steps; a picture is written at the end of the frame that asked for it.
class AuthoringTool {
  public:
    /// What a command did, or why not (`ok` false: refused or failed, nothing changed).
    struct Result {
        bool ok = true;
        std::string message;
        /// The clock index of place, the level number of save, overwrite and load.
        int number = -1;
    };

    /// Snap step of positions, world units.
    static constexpr float kGrid = 0.05f;
    /// Smallest and largest clock scale the tool lays out: what the level file holds.
    static constexpr float kMinScale = LevelFile::kMinScale;
    static constexpr float kMaxScale = LevelFile::kMaxScale;
    /// Positions and scales are kept to this step: what the level file's reader gives back as
    /// written, with no float noise ("1.55", never "1.5500001").
    static constexpr double kPrecision = 0.001;

    /// Clocks are named by number, from 1, in messages, the panel and scripts; the commands
    /// take the index (number - 1).
    static std::string clockName(int index) { return "clock " + std::to_string(index + 1); }
    /// A value kept to kPrecision: the float nearest to the rounded decimal.
    static float rounded(float value);

    /// Throws std::logic_error when the run's scene is not the editor scene.
    explicit AuthoringTool(engine::Runtime& runtime);

    EditorSession& session() { return *session_; }
    size_t clockCount() const;
    bool validClock(int index) const;

    Result place(const ClockData& clock);
    Result move(int index, engine::Vec2 position);
    /// Replaces every field of the clock.
    Result set(int index, const ClockData& clock);
    Result remove(int index);
    /// Makes this clock the one shooting clock.
    Result markShooting(int index);
    Result setStarTime(float seconds);
    Result undo();
    Result redo();
    /// Changes from here to endGesture (a drag, a slider held) make one undo step.
    void beginGesture();
    void endGesture();

    /// Appends the draft as a new level (number: records + 1) and takes its picture; should
    /// the picture fail at the end of the frame, the level file is put back as it was and the
    /// session's status says why (save and overwrite alike). Refused,
    /// with the reason, unless the draft holds at least 2 clocks with exactly one shooting;
    /// refused for a draft without a route unless `confirmed`. `waitForProof`: wait for the
    /// live proof; otherwise refused while it is still checking.
    Result save(bool confirmed, bool waitForProof);
    /// Replaces level `number` by the draft and takes its picture; refused as save is, and
    /// when the file has no level with that number.
    Result overwrite(int number, bool confirmed, bool waitForProof);
    /// Replaces the draft's clocks by those of level `number`; the draft's star time stays.
    Result load(int number);
    Result clear();
    /// The draft as a share code (levels/ShareCode), numbered as the level last loaded, else 1.
    std::string shareCode() const;
    /// The level of a share code as the draft (its clocks and star time; one undo step), which
    /// the live proof then checks. Refused with what is wrong for a code that does not read.
    Result openShareCode(const std::string& code);
    Result picture(int number);
    /// The live proof's verdict for the draft (waits for it).
    Result check();

    /// Play-tests the draft: the editor scene is loaded again in Test mode (at the end of the
    /// frame when called during one).
    void startTest();
    /// Back to the draft, standing still.
    void backToEdit();

    /// The level file the commands work on (absolute).
    std::string levelFile() const;
    /// Where the picture of a level is written (absolute).
    std::string pictureFile(int number) const;

    /// Lays the scene's clocks out again from the draft.
    void syncScene();
    /// A clock shown as the test would start it (ring and arrow, or hand), not turning.
    static void showStill(ClockController& clock);
    /// Positions snapped to the grid when the session asks for it.
    engine::Vec2 snapped(engine::Vec2 position) const;
    /// Where a new clock of this scale goes: the free place nearest to the middle of the view
    /// (clear of every clock of the draft), or the middle itself when the view is full.
    engine::Vec2 freePlace(float scale) const;

  private:
    template <class Change>
    Result change(const std::string& message, Change&& apply);
    Result refused(const std::string& why);
    Result failed(const std::string& why);
    /// The reason the store would refuse the scene, or "".
    std::string whyNotSavable() const;
    /// The proof of the current draft; false (with the reason) when it is not ready.
    bool proofForSave(bool confirmed, bool waitForProof, std::string& why);
    /// Keeps the level file as it is for the session to put back should the picture of
    /// `level` fail; "" or why it cannot be read (the store is then refused).
    std::string keepForRollBack(int level, const std::string& refusal);
    LevelManager& store() const;
    GameManager& gameManager() const;

    engine::Runtime* runtime_;
    EditorSession* session_;
};
