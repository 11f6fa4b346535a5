#pragma once
// The controller of one game: settings, field building, shooting, special effects, game end.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "gameplay/ClockData.h"
#include "gameplay/GameTypes.h"
#include "gameplay/LevelData.h"

class ClockController;
class StarFlags;

/// The game manager of the play scene (and of the editor's play-test). Its object's direct
/// children are the grid points, the only places of random clocks. Public fields are scene
/// settings; the end of a game is published through the flags `gameOver`, `passLevel` and the
/// latch `stopCheck`, which the clocks, the bullet and the screens read and write.
class GameManager : public engine::Component {
  public:
    /// Raised on every change of the state with (new state, previous state). Starts with a
    /// do-nothing handler that stays for the whole process.
    static engine::Event<GameState, GameState> GameStateChanged;
    /// Mode of the next game (process-wide, survives scene loads).
    static GameMode gameMode;
    /// Number of the quest level to play (process-wide, survives scene loads).
    static int levelLoaded;
    /// Process-wide game count; nothing changes it.
    static int GameCount() { return gameCount_; }
    /// Back to the process-start values (tests): mode, level, count, the state event.
    static void resetStatics();

    bool enablePremiumFeatures = true;
    /// Frames per second; a setting nothing applies (the runner keeps its own pace).
    int targetFrameRate = 30;
    GameEnvironment gameEnvironment = GameEnvironment::PLAY;
    /// The gameplay screen, seen through its star flags.
    engine::Ref<StarFlags> gameplayUI;
    engine::TemplatePtr bulletTemplate;
    engine::TemplatePtr normalClockTemplate;
    engine::TemplatePtr bigBulletClockTemplate;
    engine::TemplatePtr fillGridClockTemplate;
    engine::TemplatePtr speedUpClockTemplate;
    engine::TemplatePtr speedDownClockTemplate;
    engine::TemplatePtr wallClockTemplate;
    /// Holds the four wall triggers; hidden except during the wall effect.
    engine::Ref<engine::Object> walls;
    engine::TemplatePtr passLevelWithStarParticle;
    engine::TemplatePtr passLevelParticle;
    engine::TemplatePtr gameOverParticle;
    /// Colour of the game: view background and tint of every waiting clock's hand or icon.
    engine::Color color;
    bool gameOver = false;
    bool passLevel = false;
    /// Star time of the level being played, seconds.
    float getStarTime = 0.0f;
    bool stopCheck = false;
    /// Retry snapshot: filled at a miss, replayed and emptied by retry-last-shot.
    std::vector<ClockData> listClocksData;
    /// Grid points occupied by clocks (endless mode only); exact comparison.
    std::vector<engine::Vec2> listClockPosition;
    std::optional<ClockData> lastShootingClock;
    /// World units per second.
    float bulletSpeed = 10.0f;
    /// Factor on a big bullet's scale.
    float bigBulletScaleUp = 3.0f;
    /// Clocks on an endless field: a shot adds one while there are fewer.
    int maxClockNumber = 15;
    /// Slowest and fastest hand, degrees per second.
    float minRotatingSpeed = 50.0f;
    float maxRotatingSpeed = 300.0f;
    /// Shots: the big bullets a BIG_BULLET clock grants.
    int bigBulletTime = 5;
    /// Seconds (a whole number) the walls stay after a wall clock is hit.
    int showWallsTime = 10;
    /// Seconds of a clock's grow-in; also the wait before shooting opens.
    float clockScaleUpTime = 0.3f;
    /// Seconds of a clock's shrink-out.
    float clockScaleDownTime = 0.3f;
    /// Seconds of each half of a clock's bounce.
    float clockScaleBounceTime = 0.1f;
    /// Probability (0 to 1) that a random clock is a candidate for a special kind.
    float unNormalClockFrequency = 0.5f;
    /// Probability (0 to 1) that a candidate of each special kind is kept.
    float bigBulletClockFrequency = 0.5f;
    float fillGridClockFrequency = 0.5f;
    float speedUpClockFrequency = 0.5f;
    float speedDownClockFrequency = 0.5f;
    float wallClockFrequency = 0.5f;
    /// Palette of the colour of the game; its last entry is never drawn.
    std::vector<engine::Color> colors;
    std::vector<std::string> passLevelWithStarTexts{"Fantastic!!!", "Incredible!!!",
                                                    "Impressive!!", "Excellent!!!",
                                                    "Perfect!!!",   "Beautiful!!!"};
    std::vector<std::string> passLevelTexts{"Well Done!!!", "Good Job!!!", "Nice!!!", "Alright!!!",
                                            "Not Bad!!!"};
    std::vector<std::string> gameOverTexts{"Keep Trying!!!", "Ouch!!!", "Errr!!!", "Be Careful!!!",
                                           "No!!!"};

    GameState gameState() const { return state_; }

    /// The shoot button: fires from the shooting clock (nothing before shooting opens, while
    /// no clock shoots or while paused).
    void HandleShootButton();
    /// Creates a clock from a record, at full size at once.
    void CreateClockByClockData(ClockData o);
    /// The lost game goes on (retry of the last shot): the end flags are cleared and the state
    /// is `Playing` again, so whatever follows the game (music, score report) follows it again.
    void ResumeAfterMiss();
    /// A game in play stands `Paused` (no shot goes) and plays on again; only `Playing` pauses.
    void SetPaused(bool paused);
    void HandleBigBulletEvent();
    /// Replaces every clock with a normal clock on every grid point; a shooting clock is chosen
    /// after `clockScaleUpTime`.
    void HandleFillGridEvent();
    /// Every clock's hand to the minimum (isTurnDown) or maximum speed.
    void HandleChangeSpeedEvent(bool isTurnDown);
    void HandleWallEvent();
    /// Records `levelLoaded` as solved, and starred when `withStar`, through the runtime's
    /// QuestProgress in one store transaction; a first star adds a coin. Nothing in practice.
    void SaveLevelResult(bool withStar);
    /// A quest level the player cannot open yet (started by `--level N` or a link): it plays
    /// as practice and records nothing, so no level before it stays locked for good.
    bool practice() const { return practice_; }

    // Read-only views of private state, for screens, tools and tests.
    bool shootingAllowed() const { return allowShooting; }
    /// The clock that fires the next shot: the shooting clock, unless it has fired in this frame
    /// (it is still present until the end of the frame and must not fire twice); nullptr when
    /// there is none. Kept until the scene's revision moves, a clock shows a new state or the
    /// kept clock fires.
    ClockController* shootingClock() const;
    /// Called by a clock that shows a new state (shooting or waiting).
    void clockStateChanged() { ++clockStates_; }
    bool bigBulletSeriesActive() const { return isBigBulletClock; }
    int bigBulletsLeft() const { return bigBulletTimeTemp; }
    float getMinClockScale() const { return minClockScale; }
    float getMaxClockScale() const { return maxClockScale; }

  protected:
    /// A scene built without a template this manager instantiates, or without a colour in
    /// normal play, is a programmer error.
    void onBuilt() override;
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void setGameState(GameState state);
    engine::Routine WaitForClockScaleUp();
    void startEndless();
    /// False when the level is not found (the menu is loaded instead).
    bool startQuest();
    bool practice_ = false;
    const engine::TemplatePtr& GetClock(ClockType clockType) const;
    engine::TemplatePtr GetRandomClockTemplate();
    /// A free grid point, now marked occupied; none when every grid point is taken.
    std::optional<engine::Vec2> GetRandomClockPosition();
    void CreateClockByPosition(engine::Vec2 pos, engine::TemplatePtr clockTemplate);
    void RandomAShootingClock();
    engine::Routine WaitAndRandomAShootingClock();
    engine::Routine ShowWalls();
    void emitClockCreated(const ClockController& clock) const;
    void emitEffect(const char* type) const;

    GameState state_ = GameState::Prepare;
    float maxClockScale = 0.7f;
    float minClockScale = 0.4f;
    bool isBigBulletClock = false;
    bool allowShooting = false;
    int bigBulletTimeTemp = 0;
    /// shootingClock()'s kept answer and what it was made from.
    mutable engine::Ref<ClockController> shooter_;
    mutable uint64_t shooterRevision_ = 0;
    mutable uint64_t shooterStates_ = 0;
    uint64_t clockStates_ = 1;

    static int gameCount_;
};
