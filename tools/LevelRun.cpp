#include "LevelRun.h"

#include <functional>

#include "AimBot.h"
#include "HumanBot.h"
#include "SolverBot.h"
#include "engine/core/Runtime.h"
#include "gameplay/GameManager.h"
#include "gameplay/StarFlags.h"
#include "levels/RunTimeTable.h"
#include "session/GameSession.h"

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
    // The run's own table of the given pieces, in place of the packaged resource.
    RunTimeTable::install(rt, std::make_shared<RunTimeTable>(pieces));
    tracker_ = std::make_unique<RouteTracker>(rt);
    RouteTracker* tracker = tracker_.get();
    rt.telemetry().setSink([tracker](const engine::Telemetry::Event& e) { tracker->onEvent(e); });
    session_->start();
}

LevelRun::~LevelRun() { session_.reset(); }

engine::Runtime& LevelRun::runtime() { return session_->runtime(); }

void LevelRun::step(int frames) {
    for (int i = 0; i < frames; ++i) session_->runtime().step(kDt);
}

LevelRun::Result LevelRun::play(double maxSeconds, Player player, uint64_t botSeed) {
    engine::Runtime& rt = session_->runtime();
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

    Result result;
    bool started = false;
    const long long frames = static_cast<long long>(maxSeconds / kDt + 0.5);
    for (long long i = 0; i < frames; ++i) {
        rt.step(kDt);
        GameManager* gm =
            rt.activeSceneName() == "GameScene" ? rt.scene().find<GameManager>() : nullptr;
        if (!gm) break;  // the level was not found: the game went back to the menu
        const GameState state = gm->gameState();
        if (state != GameState::Prepare) started = true;
        if (state == GameState::LevelCompleted) {
            result.outcome = Outcome::Solved;
            if (const StarFlags* ui = gm->gameplayUI.get()) result.star = ui->isCompleteWithStar;
            break;
        }
        if (state == GameState::GameOver) {
            result.outcome = Outcome::Lost;
            break;
        }
        if (i + 1 == frames) result.outcome = started ? Outcome::TimedOut : Outcome::NotStarted;
    }
    rt.setInputHook(nullptr);
    result.shots = tracker_->shots();
    result.time = rt.time().time();
    if (result.outcome == Outcome::Solved && !result.shots.empty())
        result.time = result.shots.back().hitT;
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
