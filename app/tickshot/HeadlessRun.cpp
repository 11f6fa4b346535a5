/*
 * Runs the game without a window at a fixed step and sums the run up as one JSON line. The script
 * is parsed and dt checked before a session is built, so bad input ends with status 2 and no frame
 * run. Two callbacks then carry the run: the telemetry sink counts events and hands them on to the
 * session, and the input hook plays due script actions, queued drags and the chosen bot in each
 * input step. Both are in place before the session starts its first scene. After the last step
 * come the screenshot, the end of the event output and the summary, in that order.
 */
#include "HeadlessRun.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "InputScript.h"
#include "engine/core/Gamepad.h"
#include "engine/core/Object.h"
#include "engine/fsm/MachineDebugger.h"
#include "engine/io/Resources.h"
#include "engine/platform/Log.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "scenes/ReplayRecorder.h"
#include "session/GameSession.h"
#include "support/PlayerNotice.h"
#include "support/ScoreManager.h"
#include "tools/AimBot.h"
#include "tools/DraftSolver.h"
#include "tools/HumanBot.h"

namespace {

// The button whose object bears this name (the screens name their widgets after their fields),
// an active one before a hidden one, or nullptr.
engine::Button* buttonNamed(engine::Scene& scene, const std::string& name) {
    // A hidden match is kept while the search goes on, so that a script pressing a button that is
    // not active still gets a button to press and a reason in its "press" event. With several
    // hidden matches the first one found is returned.
    engine::Button* hidden = nullptr;
    for (engine::Button* b : scene.findAll<engine::Button>(true)) {
        if (b->object().name() != name) continue;
        if (b->isActiveAndEnabled()) return b;
        if (!hidden) hidden = b;
    }
    return hidden;
}

// The level button labelled with this number, or nullptr.
engine::Button* levelButton(engine::Scene& scene, int level) {
    // The label must equal the number exactly: level 1 gives "1", which does not match a button
    // labelled "10" or "Level 1".
    const std::string label = std::to_string(level);
    for (engine::Button* b : scene.findAll<engine::Button>()) {
        auto* text = b->object().getInChildren<engine::Text>();
        if (text && text->text == label) return b;
    }
    return nullptr;
}

// Filled by the telemetry sink during the run and read for the summary and the exit status.
struct Counters {
    int shots = 0;
    int hits = 0;
    int storeErrors = 0;
    /// The last level that could not be started, and why.
    std::optional<std::pair<int64_t, std::string>> levelProblem;
};

}  // namespace

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<ScriptAction> script;
    if (!options.inputFile.empty()) {
        // A script is a file of lines: a device or a pipe (/dev/zero) could be read forever.
        std::error_code ec;
        // With the error code given, a missing or unreadable path yields false instead of an
        // exception, so it ends in the same message and status 2.
        if (!std::filesystem::is_regular_file(options.inputFile, ec)) {
            err << "tickshot: " << engine::Log::escapeControls(options.inputFile)
                << ": --input reads a regular file\n";
            return 2;
        }
        // The whole script is parsed here, so a mistake on its last line stops the run before the
        // first frame, not halfway through.
        try {
            script =
                parseInputScript(engine::Resources::readText(options.inputFile), options.inputFile);
        } catch (const std::exception& e) {
            err << "tickshot: " << e.what() << "\n";
            return 2;
        }
    }
    // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, while a plain
    // test for dt <= 0 would let it through.
    if (!(options.dt > 0.0f) || options.dt > 1.0f) {
        err << "tickshot: --dt must be in (0, 1] seconds\n";
        return 2;
    }

    try {
        GameSession session(options, nullptr, DraftSolver::solve);
        engine::Runtime& rt = session.runtime();
        // Laid out for the picture's (the window's) size from the first frame on.
        engine::Screen::of(rt).setPixels(
            {static_cast<float>(options.width), static_cast<float>(options.height)});
        Counters counters;
        // Set before the session starts, so events of the first scene are counted. The sink must
        // pass each event on to writeEvent, or this run's event output would lack it.
        rt.telemetry().setSink([&](const engine::Telemetry::Event& event) {
            const std::string& ev = event.type;
            if (ev == "shot") ++counters.shots;
            if (ev == "hit") ++counters.hits;
            if (ev == "storeError") ++counters.storeErrors;
            if (ev == "levelProblem") {
                const engine::TelemetryValue* level = event.field("level");
                const engine::TelemetryValue* problem = event.field("problem");
                // Overwritten by each new problem, so the summary names the last one. A missing
                // field becomes level 0 or an empty text.
                counters.levelProblem = {level ? level->asInt() : 0,
                                         problem ? problem->asText() : std::string()};
            }
            session.writeEvent(event);
        });

        // Both bots are built whatever the options say, but the hook steps at most one of them.
        AimBot careful(options.seed, AimBot::kCarefulPlayer);
        const HumanBot::Skill skill = options.bot == RunOptions::Bot::Novice   ? HumanBot::kNovice
                                      : options.bot == RunOptions::Bot::Expert ? HumanBot::kExpert
                                                                               : HumanBot::kAverage;
        HumanBot human(options.seed, skill);
        const bool person = options.bot == RunOptions::Bot::Novice ||
                            options.bot == RunOptions::Bot::Average ||
                            options.bot == RunOptions::Bot::Expert;
        engine::UiSystem ui;
        // Index of the next action to play. It only moves forward, which works because the parser
        // returns the actions sorted by time.
        size_t next = 0;
        rt.setInputHook([&](engine::Runtime& r) {
            // The run's own time, which a pause does not hold (the game's time stands then).
            const double now = r.time().realTimeSinceStart();
            // Plays every action that is due, several in one frame if need be. The 1e-9 absorbs
            // rounding in the summed time: at 0.7999999999999999 an action written for 0.8 still
            // runs in this frame and not one later.
            while (next < script.size() && script[next].t <= now + 1e-9) {
                const ScriptAction& a = script[next++];
                switch (a.kind) {
                    // "shoot" is a press of the button named btnShoot, so it goes through the same
                    // path as any other press.
                    case ScriptAction::Kind::Shoot:
                    case ScriptAction::Kind::Press: {
                        std::string name =
                            a.kind == ScriptAction::Kind::Shoot ? "btnShoot" : a.button;
                        engine::Button* b = nullptr;
                        // The parser leaves level at 0 unless the action names a level instead of
                        // a button, so a positive level decides how the button is looked up.
                        if (a.level > 0) {
                            name = "level " + std::to_string(a.level);
                            b = levelButton(r.scene(), a.level);
                        } else {
                            b = buttonNamed(r.scene(), name);
                        }
                        // A tap at the button's centre: what a finger there would do.
                        engine::PressResult result;
                        if (b) result = engine::UiSystem::press(r.scene(), *b);
                        if (r.telemetry().enabled()) {
                            std::vector<engine::TelemetryField> e = {
                                {"button", name}, {"pressed", result.pressed()}, {"line", a.line}};
                            // The reason is added only to a press that did not go through.
                            if (!result.pressed()) e.push_back({"reason", result.reason()});
                            r.telemetry().emit("press", std::move(e));
                        }
                        break;
                    }
                    case ScriptAction::Kind::Key:
                        r.input().setKey(scriptKey(a.key).value_or(engine::Key::Return), a.down);
                        break;
                    case ScriptAction::Kind::Pad: {
                        engine::Gamepad& pad = engine::Gamepad::of(r);
                        // The parser has already checked axis and button names against the same
                        // lookups, so the optionals dereferenced here hold a value. An action
                        // built without that check would break this.
                        if (!a.axis.empty())
                            pad.axis(r.input(), *engine::Gamepad::axisNamed(a.axis), a.value);
                        else
                            pad.button(r.input(), *engine::Gamepad::buttonNamed(a.button), a.down);
                        break;
                    }
                    case ScriptAction::Kind::Machines: {
                        auto& debugger = r.service<engine::fsm::MachineDebugger>();
                        // "none" is the default that leaves the breakpoint alone; an empty string
                        // does reach setBreakpoint and clears it.
                        if (a.breakAt != "none") debugger.setBreakpoint("", a.breakAt);
                        // A pause of -1 matches neither line, so an action giving only "step" or
                        // "breakAt" leaves the pause state as it was.
                        if (a.pause == 1) debugger.pause();
                        if (a.pause == 0) debugger.resume();
                        debugger.step(a.steps);
                        if (r.telemetry().enabled())
                            r.telemetry().emit("machines", {{"line", a.line},
                                                            {"paused", debugger.paused()},
                                                            {"breakAt", debugger.breakState()}});
                        break;
                    }
                    case ScriptAction::Kind::Drag: {
                        // The same pointer path as a finger in the window: press, moves, release.
                        int moves =
                            std::max(1, static_cast<int>(std::lround(a.seconds / options.dt)));
                        // Only queued here; ui.step below moves the pointer. A drag of 0.2 s at a
                        // dt of 0.02 becomes 10 moves, and one of 0 s still gets 1.
                        ui.queueDrag(a.from, a.to, moves);
                        if (r.telemetry().enabled())
                            r.telemetry().emit("drag", {{"line", a.line},
                                                        {"from", {a.from.x, a.from.y}},
                                                        {"to", {a.to.x, a.to.y}}});
                        break;
                    }
                }
            }
            // Runs after the script loop, so a drag queued in this frame is already known to it.
            ui.step(r.scene());
            if (options.bot == RunOptions::Bot::Careful) careful.step(r);
            if (person) human.step(r);
            // Stands last, after the script, the pointer and the bot have given their input for
            // this frame.
            if (ReplayRecorder* recorder = ReplayRecorder::of(r)) recorder->inputStep();
        });

        session.start();
        int64_t frames = options.frames;
        // A frame count of 0 or more wins over seconds, and 0 runs no step at all. Rounding
        // matters: if dt is held as slightly more than 0.1, 60 / dt is about 599.99999, which
        // truncation would turn into 599 steps instead of 600.
        if (frames < 0) {
            double seconds = options.seconds >= 0 ? options.seconds : 60.0;
            frames = static_cast<int64_t>(std::llround(seconds / options.dt));
        }
        for (int64_t i = 0; i < frames; ++i) rt.step(options.dt);
        // Drawn after the last step, so it shows the state the summary reports. A failure returns
        // here, before the summary is written.
        if (!options.screenshot.empty()) {
            std::string why;
            if (!engine::renderScreenshot(rt, options.width, options.height, options.screenshot,
                                          &why)) {
                err << "tickshot: " << why << "\n";
                return 2;
            }
        }

        // Events that could not all be written fail the run, naming the file and the cause.
        if (const std::string why = session.finishEvents(); !why.empty()) {
            // Checked before the summary goes out, so a run that lost events prints no summary
            // line.
            err << "tickshot: " << engine::Log::escapeControls(why) << "\n";
            return 1;
        }
        // The ordered type keeps the keys in the order they are added below.
        nlohmann::ordered_json summary;
        summary["summary"] = true;
        summary["scene"] = rt.activeSceneName();
        summary["mode"] = toString(GameManager::gameMode);
        summary["level"] = GameManager::levelLoaded;
        // The last scene may have no GameManager. The state is then null, and passLevel and
        // gameOver are false.
        GameManager* gm = rt.scene().find<GameManager>();
        if (gm)
            summary["state"] = toString(gm->gameState());
        else
            summary["state"] = nullptr;
        if (auto* sm = Brenvik::ScoreManager::Instance().get()) {
            summary["score"] = sm->Score();
            summary["highScore"] = sm->HighScore();
        } else {
            summary["score"] = nullptr;
            summary["highScore"] = nullptr;
        }
        summary["frames"] = rt.time().frame();
        // Rounded to microseconds, so 1.23456789 is written as 1.234568.
        summary["time"] = std::round(rt.time().time() * 1e6) / 1e6;
        summary["shots"] = counters.shots;
        summary["hits"] = counters.hits;
        // Counts the clocks left in the scene at the end, not those the level began with.
        int clocks = 0, shooting = 0;
        for (ClockController* c : rt.scene().findAll<ClockController>()) {
            ++clocks;
            if (c->isShootingClock) ++shooting;
        }
        summary["clocks"] = clocks;
        summary["shootingClocks"] = shooting;
        summary["passLevel"] = gm ? gm->passLevel : false;
        summary["gameOver"] = gm ? gm->gameOver : false;
        summary["storeErrors"] = counters.storeErrors;
        // "notice" and "levelProblem" appear only when there is something to tell; the other keys
        // are written in every summary.
        if (const std::string& notice = Brenvik::PlayerNotice::of(rt).text(); !notice.empty())
            summary["notice"] = notice;
        if (counters.levelProblem)
            summary["levelProblem"] = {{"level", counters.levelProblem->first},
                                       {"problem", counters.levelProblem->second}};
        out << summary.dump() << "\n";
        out.flush();
        // A level that could not be started fails the run; a store error does not.
        return counters.levelProblem ? 3 : 0;
    } catch (const SessionError& e) {
        // SessionError derives from std::exception, so its handler must come first, or a setting
        // that cannot be honoured would return 1 instead of 2.
        err << "tickshot: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        // A failure during the run (the store refusing a write, say): report it, never abort.
        err << "tickshot: the run stopped: " << e.what() << "\n";
        return 1;
    }
}
