/*
 * Runs one game or editor session in a window, from building the session to the exit status. The
 * session is set up and started first, because its first scene decides the window's side panel,
 * title and time step; runWindow then holds control until the run ends, and the event output is
 * finished after it. Exceptions from any of these steps become a message and a status here.
 */
#include "WindowRun.h"

#include <ostream>

#include "editor/AuthoringPanel.h"
#include "editor/AuthoringTool.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/platform/Log.h"
#include "engine/render/WindowRunner.h"
#include "scenes/LevelEditorScene.h"
#include "scenes/ReplayRecorder.h"
#include "session/GameSession.h"
#include "session/ProgramIdentity.h"
#include "tools/DraftSolver.h"

int runWindowGame(const RunOptions& options, std::ostream& err) {
    try {
        // Declared first in the block because the runtime reference, the event sink and the window
        // callbacks all point into it and must not outlive it.
        GameSession session(options, nullptr, DraftSolver::solve);
        engine::Runtime& rt = session.runtime();
        std::string whyNot;
        rt.setAudio(engine::SdlMixerAudio::openOrSilent(&whyNot));
        // Set before start(), so that events emitted while the session starts reach the sink too.
        if (!options.eventsPath.empty())
            rt.telemetry().setSink(
                [&session](const engine::Telemetry::Event& e) { session.writeEvent(e); });
        session.start();
        // main leaves editLevel at 0 when no level was named. A level that fails to load is
        // reported, and the editor still opens.
        if (options.editLevel > 0) {
            const AuthoringTool::Result loaded = AuthoringTool(rt).load(options.editLevel);
            if (!loaded.ok) err << "tickshot edit: " << loaded.message << "\n";
        }
        engine::WindowOptions w;
        w.title = programIdentity().name;
        // The editor scene has its authoring panel beside the field.
        if (session.firstScene() == LevelEditorScene::kName) {
            w.sidePanelWidth = AuthoringPanel::kWidth;
            w.panelKeyboard = true;
            w.title += " level editor";
        }
        w.width = options.width;
        w.height = options.height;
        w.fullscreen = options.fullscreen;
        w.showMachines = options.fsmView;
        // A fixed step, so that every play can be played again frame for frame.
        ReplayRecorder* recorder = ReplayRecorder::of(rt);
        if (recorder && session.firstScene() != LevelEditorScene::kName) {
            // For a replay file main has already put the replay's own step into options.dt.
            w.fixedStep = options.dt;
            w.onInput = [recorder](engine::Runtime&) { recorder->inputStep(); };
        }
        w.onPause = [&rt](bool paused) {
            if (rt.telemetry().enabled()) rt.telemetry().emit("pause", {{"paused", paused}});
        };
        const int status = engine::runWindow(rt, w);
        // A failure in finishing the events wins over the window's status: even a clean close then
        // returns 1.
        if (const std::string why = session.finishEvents(); !why.empty()) {
            err << "tickshot: " << engine::Log::escapeControls(why) << "\n";
            return 1;
        }
        return status;
    } catch (const SessionError& e) {
        err << "tickshot: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        // A failure during the run (the store refusing a write, say): report it, never abort.
        err << "tickshot: the run stopped: " << e.what() << "\n";
        return 1;
    }
}
