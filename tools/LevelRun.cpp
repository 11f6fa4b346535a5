/*
 * Plays one level at a fixed step with a bot feeding the input, and reports how the play ended.
 * Each constructor fills one of two owners, a game session or a bare runtime, and everything
 * afterwards goes through runtime(), which picks the one that exists. Both connect the route
 * tracker to the telemetry before the scene starts, so events sent during loading reach it too.
 * play() then steps frames, reads the GameManager after each, and takes the shots and the last hit
 * from the tracker.
 */
#include "LevelRun.h"

#include <functional>

#include "AimBot.h"
#include "HumanBot.h"
#include "SolverBot.h"
#include "engine/core/Runtime.h"
#include "gameplay/GameManager.h"
#include "gameplay/StarFlags.h"
#include "levels/ProgressRecords.h"
#include "levels/RunTimeTable.h"
#include "scenes/LevelEditorScene.h"
#include "session/GameSession.h"

namespace {

constexpr const char* kOwnScene = "LevelRun";

/// A proof plays every level as the player who has opened it: the run's store is fresh, and a
/// level played as practice would tell a notice meant for a player, once for every level.
class EveryLevelOpen : public ProgressRecords {
  public:
    bool IsOpen(const engine::Prefs&, int) const override { return true; }
};

}  // namespace

LevelRun::LevelRun(const LevelPieces& pieces, int levelNumber, uint64_t seed) {
    RunOptions options;
    options.headless = true;
    options.scene = "GameScene";
    options.mode = "quest";
    options.level = levelNumber;
    options.seed = seed;
    options.dt = kDt;
    session_ = std::make_unique<GameSession>(options);
    engine::Runtime& rt = session_->runtime();
    // This and the table below go in before start(), so the scene started there already finds
    // them.
    rt.services().set<QuestProgress>(std::make_shared<EveryLevelOpen>());
    // The run's own table of the given pieces, in place of the packaged resource.
    RunTimeTable::install(rt, std::make_shared<RunTimeTable>(pieces));
    tracker_ = std::make_unique<RouteTracker>(rt);
    RouteTracker* tracker = tracker_.get();
    rt.telemetry().setSink([tracker](const engine::Telemetry::Event& e) { tracker->onEvent(e); });
    session_->start();
}

LevelRun::LevelRun(const LevelData& level, uint64_t seed) {
    own_ = std::make_unique<engine::Runtime>(seed);
    engine::Runtime& rt = *own_;
    LevelEditorScene::Layout layout;
    layout.level = level;
    layout.testing = true;
    layout.cameraPan = false;
    // The layout is captured by value because the runtime keeps this builder after the
    // constructor's local is gone.
    rt.registerScene(kOwnScene, [layout](engine::Scene& s) { LevelEditorScene::build(s, layout); });
    tracker_ = std::make_unique<RouteTracker>(rt);
    RouteTracker* tracker = tracker_.get();
    rt.telemetry().setSink([tracker](const engine::Telemetry::Event& e) { tracker->onEvent(e); });
    rt.loadScene(kOwnScene);
}

LevelRun::~LevelRun() {
    // Members die in reverse order of declaration, which would take the tracker first. The
    // telemetry sink holds a raw pointer to it, so both runtimes go before it.
    session_.reset();
    own_.reset();
}

engine::Runtime& LevelRun::runtime() { return session_ ? session_->runtime() : *own_; }

void LevelRun::step(int frames) {
    for (int i = 0; i < frames; ++i) runtime().step(kDt);
}

LevelRun::Result LevelRun::play(double maxSeconds, Player player, uint64_t botSeed,
                                const std::function<bool()>& cancelled) {
    engine::Runtime& rt = runtime();
    // All three bots are built but only the chosen one is stepped; botSeed has no effect on the
    // solver.
    AimBot careful(botSeed, AimBot::kCarefulPlayer);
    HumanBot human(botSeed, HumanBot::skillOf(player));
    SolverBot solver(maxSeconds);
    rt.setInputHook([&](engine::Runtime& r) {
        switch (player) {
            case Player::Solver:
                solver.step(r);
                break;
            case Player::Careful:
                careful.step(r);
                break;
            case Player::Novice:
            case Player::Average:
            case Player::Expert:
            case Player::BlindAfterWall:
                human.step(r);
                break;
        }
    });

    // The quest's end is its game state (a level not found goes back to the menu); the
    // editor's game in Test mode ends with its pass and game-over flags.
    const bool quest = static_cast<bool>(session_);
    Result result;
    bool started = !quest;
    bool ended = false;
    // Rounded to the nearest frame: kDt as a float lies just above 1/60, so 1 second gives
    // 59.999997, which a plain cast would cut to 59 instead of 60.
    const long long frames = static_cast<long long>(maxSeconds / kDt + 0.5);
    for (long long i = 0; i < frames && !(cancelled && cancelled()); ++i) {
        rt.step(kDt);
        GameManager* gm = !quest || rt.activeSceneName() == "GameScene"
                              ? rt.scene().find<GameManager>()
                              : nullptr;
        if (!gm) {
            // The outcome keeps its default, NotStarted, even if play had begun before the manager
            // vanished.
            ended = true;
            break;
        }
        const GameState state = gm->gameState();
        if (state != GameState::Prepare) started = true;
        // Tested before the loss, so a frame with both flags set counts as solved.
        if (quest ? state == GameState::LevelCompleted : gm->passLevel) {
            result.outcome = Outcome::Solved;
            if (const StarFlags* ui = gm->gameplayUI.get(); quest && ui)
                result.star = ui->isCompleteWithStar;
            ended = true;
            break;
        }
        if (quest ? state == GameState::GameOver : gm->gameOver) {
            result.outcome = Outcome::Lost;
            ended = true;
            break;
        }
    }
    // Reached on timeout or cancellation. A quest still in Prepare gives NotStarted; the editor's
    // game, counted as started from the outset, gives TimedOut.
    if (!ended) result.outcome = started ? Outcome::TimedOut : Outcome::NotStarted;
    // The hook refers to this call's local bots, so it must not outlive them.
    rt.setInputHook(nullptr);
    result.shots = tracker_->shots();
    result.time = rt.time().time();
    if (result.outcome == Outcome::Solved) result.time = tracker_->lastHit();
    return result;
}

const char* LevelRun::toString(Outcome outcome) {
    switch (outcome) {
        case Outcome::Solved:
            return "solved";
        case Outcome::Lost:
            return "lost";
        case Outcome::TimedOut:
            return "timed out";
        case Outcome::NotStarted:
            return "not started";
    }
    return "?";
}
