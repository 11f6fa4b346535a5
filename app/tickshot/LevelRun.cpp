/*
 * Plays one level in a headless game session of its own and reports how it ended, when, and with
 * which shots. The constructor installs the given pieces as the level table and sets the telemetry
 * sink before the session starts, so events raised during the start reach the tracker too. play()
 * lets the chosen bot act through the input hook while it steps fixed frames, reading the game
 * state after each. The shots come from the tracker, which joins telemetry events with what it
 * reads from the live clocks.
 */
#include "LevelRun.h"

#include <functional>
#include <map>

#include "AimBot.h"
#include "GameSession.h"
#include "HumanBot.h"
#include "SolverBot.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "levels/RunTimeTable.h"
#include "screens/GameplayUI.h"

namespace {

// Tries the enum values from 0 to WALL, so a type placed after WALL would not be found; an
// unmatched name gives NORMAL.
ClockType clockTypeNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(ClockType::WALL); ++i)
        if (name == ::toString(static_cast<ClockType>(i))) return static_cast<ClockType>(i);
    return ClockType::NORMAL;
}

}  // namespace

// Builds the route from the run's events: clocks are known by their ids from the moment they
// are created (records and fill-grid clocks alike), shots and hits name those ids.
struct LevelRun::Tracker {
    struct Known {
        engine::Vec2 position;
        float scale = 0.0f;
    };
    // Keyed by clock id; a repeated "clock" event for an id overwrites the earlier entry.
    std::map<uint64_t, Known> clocks;
    std::vector<Shot> shots;

    void onEvent(engine::Runtime& rt, const engine::Telemetry::Event& e) {
        const std::string& ev = e["ev"].get_ref<const std::string&>();
        if (ev == "clock") {
            clocks[e["id"].get<uint64_t>()] = {{e["x"].get<float>(), e["y"].get<float>()},
                                               e["scale"].get<float>()};
        } else if (ev == "shot") {
            Shot shot;
            shot.t = e["t"].get<double>();
            shot.tip = {e["x"].get<float>(), e["y"].get<float>()};
            const uint64_t id = e["clock"].get<uint64_t>();
            // The position at creation is the fallback. A clock still in the scene replaces it
            // with its present position, which differs if it has moved, and also supplies
            // arrowSpeed.
            if (auto it = clocks.find(id); it != clocks.end()) shot.from = it->second.position;
            for (ClockController* c : rt.scene().findAll<ClockController>())
                if (c->clockId() == id) {
                    shot.from = c->object().position().xy();
                    shot.arrowSpeed = c->arrowRotatingSpeed;
                }
            shots.push_back(shot);
        } else if (ev == "bounce" && !shots.empty() && !shots.back().hit) {
            // Bounces and hits go to the latest shot, and only until it has hit; after that its
            // figures stay fixed.
            ++shots.back().bounces;
        } else if (ev == "hit" && !shots.empty() && !shots.back().hit) {
            Shot& shot = shots.back();
            shot.hit = true;
            shot.hitT = e["t"].get<double>();
            shot.type = clockTypeNamed(e["type"].get_ref<const std::string&>());
            if (auto it = clocks.find(e["clock"].get<uint64_t>()); it != clocks.end()) {
                shot.to = it->second.position;
                shot.targetScale = it->second.scale;
            }
        }
    }
};

LevelRun::LevelRun(const std::vector<std::string>& pieces, int levelNumber, uint64_t seed)
    : tracker_(std::make_unique<Tracker>()) {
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
    // The sink keeps a bare pointer to the tracker, so the tracker must outlive the session that
    // sends the events.
    Tracker* tracker = tracker_.get();
    rt.telemetry().setSink(
        [tracker, &rt](const engine::Telemetry::Event& e) { tracker->onEvent(rt, e); });
    session_->start();
}

// Ends the session while the tracker its sink points at still exists, whatever the order of the
// members.
LevelRun::~LevelRun() { session_.reset(); }

engine::Runtime& LevelRun::runtime() { return session_->runtime(); }

void LevelRun::step(int frames) {
    for (int i = 0; i < frames; ++i) session_->runtime().step(kDt);
}

LevelRun::Result LevelRun::play(double maxSeconds, Player player, uint64_t botSeed) {
    engine::Runtime& rt = session_->runtime();
    AimBot careful(botSeed, AimBot::kCarefulPlayer);
    HumanBot human(botSeed);
    SolverBot solver(maxSeconds);
    rt.setInputHook([&](engine::Runtime& r) {
        switch (player) {
            case Player::Solver:
                solver.step(r);
                break;
            case Player::Careful:
                careful.step(r);
                break;
            case Player::Human:
                human.step(r);
                break;
        }
    });

    Result result;
    bool started = false;
    // Rounds to the nearest frame: without the 0.5, a quotient of 49.9999 would be cut to 49.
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
            if (GameplayUI* ui = gm->gameplayUI.get()) result.star = ui->isCompleteWithStar;
            break;
        }
        if (state == GameState::GameOver) {
            result.outcome = Outcome::Lost;
            break;
        }
        // Reached in the last frame only if neither ending came in it, so a level solved in that
        // very frame still counts as solved.
        if (i + 1 == frames) result.outcome = started ? Outcome::TimedOut : Outcome::NotStarted;
    }
    // The hook refers to the local bots, so it must be gone before they are destroyed.
    rt.setInputHook(nullptr);
    // The list runs from the session's start, so it includes shots made through step() before this
    // call.
    result.shots = tracker_->shots;
    result.time = rt.time().time();
    // A solved run is timed by its last shot's hit, not by the later frame in which the state was
    // read.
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
