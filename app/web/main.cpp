// tickshot in the browser: the game's window on the page's canvas, one frame per frame callback
// of the browser, the preference store on a folder the page keeps in IndexedDB.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "SyncedPrefs.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/render/WindowRunner.h"
#include "engine/ui/Screen.h"
#include "levels/LevelFile.h"
#include "levels/ShareCode.h"
#include "session/GameSession.h"
#include "session/ProgramIdentity.h"
#include "support/AndroidBackButtonHandler.h"
#include "support/PlayerNotice.h"
#include "support/ScreenshotSharer.h"

namespace {

// The folder the page fills from IndexedDB before the program starts (page.js), and the file
// in it where the page puts a newer copy another tab stored.
constexpr const char* kStoreDir = "/prefs";
constexpr const char* kNewerCopy = "/prefs/stored.sqlite";

struct WebGame {
    std::unique_ptr<GameSession> session;
    std::unique_ptr<engine::WindowRunner> runner;
    SyncedPrefs* store = nullptr;   ///< the session's store when the browser keeps one
    bool timed = false;             ///< --bench: every frame's cost goes to the page
    bool started = false;           ///< the first scene is loaded (once the sounds are in)
    bool back = false;              ///< the back gesture came: taken before the next frame
    std::string shared;             ///< the name of the last picture handed to the page
    engine::Screen::Insets insets;  ///< the page's safe-area insets, in CSS pixels
};

// Lives until the page goes: the browser keeps calling frames after main returns.
WebGame* game = nullptr;

void notice(const std::string& text) {
    std::fprintf(stderr, "tickshot: %s\n", text.c_str());
    EM_ASM({ Module.tickshotNotice(UTF8ToString($0)); }, text.c_str());
}

// Writes the store's folder back to IndexedDB (page.js queues the copies).
void persist() {
    EM_ASM({ Module.tickshotPersist(); });
}

// A picture the game saved for sharing goes to the page: the browser's share sheet, else a
// download (page.js), which answers with what it did (tickshot_shared).
class PageShare : public Brenvik::PictureHandOff {
  public:
    void take(const std::string& path, const std::string& caption) override {
        game->shared = path.substr(path.rfind('/') + 1);
        EM_ASM({ Module.tickshotShare(UTF8ToString($0), UTF8ToString($1)); }, path.c_str(),
               caption.c_str());
    }
};

// The page's insets in the screen's pixels (the canvas's CSS size to its drawing size).
void applyInsets() {
    engine::Screen& screen = engine::Screen::of(game->session->runtime());
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    if (cssWidth <= 0 || screen.pixels().x <= 0) return;
    const float k = screen.pixels().x / static_cast<float>(cssWidth);
    const engine::Screen::Insets& in = game->insets;
    screen.setInsets({in.top * k, in.right * k, in.bottom * k, in.left * k});
}

void frame() {
    try {
        // The scene's clips are read as it loads: it waits for the worker's sounds (page.js).
        if (!game->started) {
            if (!EM_ASM_INT({ return Module.tickshotSoundsIn ? 1 : 0; })) return;
            game->started = true;
            game->session->start();
        }
        if (game->insets.top + game->insets.right + game->insets.bottom + game->insets.left > 0)
            applyInsets();
        if (game->back) {
            // As the back key does; with no step back here the page lets the browser go back.
            game->back = false;
            engine::Runtime& rt = game->session->runtime();
            auto* handler = rt.scene().find<AndroidBackButtonHandler>();
            const bool taken = handler && handler->goBack();
            if (rt.telemetry().enabled()) rt.telemetry().emit("back", {{"taken", taken}});
            EM_ASM({ Module.tickshotBackTaken($0); }, taken ? 1 : 0);
        }
        double begin = 0.0;
        if (game->timed) {
            EM_ASM({ Module.tickshotWaitDrawn(); });  // what the browser had queued is done
            begin = emscripten_get_now();
        }
        bool more = game->runner->frame();
        if (game->timed)
            EM_ASM({ Module.tickshotTimeFrame($0, $1); }, begin, emscripten_get_now() - begin);
        if (game->runner->frames() == 1) EM_ASM({ Module.tickshotStarted(); });
        if (more) return;
    } catch (const std::exception& e) {
        // A failure during the run (the store refusing a write, say): report it, stop cleanly.
        notice(std::string("the game stopped: ") + e.what());
    }
    emscripten_cancel_main_loop();
}

// The store of this browser, or one in memory (reported on the page) when it cannot be had.
std::unique_ptr<engine::Prefs> openStore() {
    if (!EM_ASM_INT({ return Module.tickshotStoreKept ? 1 : 0; })) {
        notice("progress is kept for this visit only: this browser keeps no storage for the page");
        return engine::Prefs::openInMemory();
    }
    try {
        auto store = std::make_unique<SyncedPrefs>(engine::Prefs::pathIn(kStoreDir), persist);
        game->store = store.get();
        return store;
    } catch (const engine::PrefsError& e) {
        notice(std::string("progress is kept for this visit only: ") + e.what());
        return engine::Prefs::openInMemory();
    }
}

}  // namespace

// Called by the page when it goes to the background or comes back.
extern "C" EMSCRIPTEN_KEEPALIVE void tickshot_page_hidden(int hidden) {
    if (game && game->runner) game->runner->setHidden(hidden != 0);
}

// The page's safe-area insets (a notch, rounded corners), in CSS pixels: what the game anchors
// to the screen's edges keeps clear of them.
extern "C" EMSCRIPTEN_KEEPALIVE void tickshot_set_insets(float top, float right, float bottom,
                                                         float left) {
    if (!game) return;
    game->insets = {top, right, bottom, left};
    if (game->session && top + right + bottom + left == 0)
        engine::Screen::of(game->session->runtime()).setInsets({});
}

// What the page did with the last picture shared: 1 the share sheet took it, 2 it was
// downloaded, 0 the player closed the sheet.
extern "C" EMSCRIPTEN_KEEPALIVE void tickshot_shared(int how) {
    if (!game || !game->session) return;
    const char* told = how == 1   ? "The picture was shared"
                       : how == 2 ? "The picture was downloaded: "
                                  : "The picture was not shared";
    Brenvik::PlayerNotice::tell(game->session->runtime(),
                                how == 2 ? told + game->shared : std::string(told));
}

// The page's history entry was popped (the back gesture, the browser's Back).
extern "C" EMSCRIPTEN_KEEPALIVE void tickshot_back() {
    if (game) game->back = true;
}

// The page's write-back of the store (page.js): the copy it reads now, that copy stored, and a
// newer copy of another tab to take (1 when taken).
extern "C" EMSCRIPTEN_KEEPALIVE void tickshot_store_snapshot() {
    if (game && game->store) game->store->snapshot();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tickshot_store_written() {
    if (game && game->store) game->store->written();
}

extern "C" EMSCRIPTEN_KEEPALIVE int tickshot_store_adopt() {
    if (!game || !game->store) return 0;
    try {
        game->store->adopt(kNewerCopy);
        return 1;
    } catch (const engine::PrefsError& e) {
        notice(std::string("progress of another tab could not be taken: ") + e.what());
        return 0;
    }
}

int main(int argc, char** argv) {
    EM_ASM({ Module.tickshotMainAt = performance.now(); });
    // The page's address gives these (page.js): ?events=1, ?bench=1, ?scene=, ?mode=, ?level=,
    // ?seed=.
    RunOptions options;
    bool timed = false;
    bool levelNamed = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--events") {
            options.eventsPath = "-";
        } else if (a == "--bench") {
            timed = true;
        } else if (a == "--scene") {
            options.scene = value;
            ++i;
        } else if (a == "--mode") {
            options.mode = value;
            ++i;
        } else if (a == "--shared") {
            // A level read as any record is; its route is proven by the desktop's tools only
            // (the browser build links none of them).
            try {
                const LevelData level = ShareCode::decode(value);
                options.sharedRecord = LevelFile::writeRecord(level);
                options.level = level.levelNumber;
                options.mode = "quest";
                options.scene = "GameScene";
            } catch (const ShareCodeError& e) {
                notice(std::string("the link's level cannot be played: ") + e.what());
            }
            ++i;
        } else if (a == "--level" || a == "--seed") {
            char* end = nullptr;
            unsigned long long number = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || number < 1 || number > 1000000) {
                notice("?" + a.substr(2) + "= wants a number from 1 to 1000000, not \"" + value +
                       "\"");
                return 2;
            }
            if (a == "--level") {
                options.level = static_cast<int>(number);
                levelNamed = true;
            } else {
                options.seed = number;
            }
            ++i;
        }
    }
    // A level named alone asks to play it, as the program's --level does.
    if (levelNamed && options.mode.empty()) options.mode = "quest";
    if (options.scene == "LevelEditor") {
        notice("the level editor runs on the desktop only (tickshot edit)");
        return 2;
    }
    // The packed data is a project tree at the root of the page's file system.
    setenv("TICKSHOT_ROOT", "/", 1);
    game = new WebGame;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    try {
        game->timed = timed;
        game->session = std::make_unique<GameSession>(options, openStore());
        GameSession& session = *game->session;
        engine::Runtime& rt = session.runtime();
        rt.services().set<Brenvik::PictureHandOff>(std::make_shared<PageShare>());
        rt.setAudio(engine::SdlMixerAudio::openOrSilent(nullptr));
        if (!options.eventsPath.empty())
            rt.telemetry().setSink(
                [&session](const engine::Telemetry::Event& e) { session.writeEvent(e); });

        engine::WindowOptions w;
        w.title = programIdentity().name;
        w.width = cssWidth > 0 ? static_cast<int>(cssWidth) : options.width;
        w.height = cssHeight > 0 ? static_cast<int>(cssHeight) : options.height;
        w.maxFps = 0;  // the browser paces the frames
        w.onPause = [&rt](bool paused) {
            if (rt.telemetry().enabled()) rt.telemetry().emit("pause", {{"paused", paused}});
        };
        game->runner = std::make_unique<engine::WindowRunner>(rt, w);
        std::string error;
        if (!game->runner->open(&error)) {
            notice("no canvas to draw on: " + error);
            return 1;
        }
    } catch (const std::exception& e) {
        notice(std::string("the game cannot start: ") + e.what());
        return 1;
    }
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
