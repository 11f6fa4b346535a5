#include "GameSession.h"

#include <cerrno>
#include <cstring>

#include "DataLocation.h"
#include "EditorLevelFile.h"
#include "EventJson.h"
#include "ProgramIdentity.h"
#include "SandboxPrefs.h"
#include "editor/EditorSession.h"
#include "engine/io/Resources.h"
#include "engine/prefs/GuardedPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLocator.h"
#include "engine/render/PictureWriter.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTarget.h"
#include "framework/FrameworkSettings.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/RunTimeTable.h"
#include "levels/SharedLevelSource.h"
#include "scenes/GameScene.h"
#include "scenes/LevelEditorScene.h"
#include "scenes/ReplayRecorder.h"
#include "scenes/Scenes.h"
#include "support/PlayerNotice.h"

std::vector<uint8_t> fieldPicture(engine::Runtime& runtime, int width, int height) {
    engine::Camera* camera = engine::Camera::main(runtime.scene());
    engine::RenderTarget target(width, height);
    if (!camera || !target.valid() || !target.renderCamera(*camera)) return {};
    return engine::Png::encode(target.readPixels());
}

namespace {

/// The level store's pictures: the field alone, not the screen's widgets.
class FieldPictureWriter : public engine::PictureWriter {
  public:
    bool write(engine::Runtime& runtime, int width, int height, const std::string& path,
               std::string* error) const override {
        const std::vector<uint8_t> png = fieldPicture(runtime, width, height);
        if (png.empty()) {
            if (error) *error = path + ": the main camera could not be drawn";
            return false;
        }
        try {
            engine::Resources::writeBytes(path, png);
        } catch (const engine::FileError& e) {
            if (error) *error = e.what();
            return false;
        }
        return true;
    }
};

}  // namespace

GameSession::GameSession(const RunOptions& options, std::unique_ptr<engine::Prefs> prefs,
                         DraftProof::Solver proofSolver)
    : options_(options) {
    runtime_ = std::make_unique<engine::Runtime>(options.seed);
    engine::Runtime& rt = *runtime_;
    engine::FontLocator::of(rt).setVariable(programIdentity().fontVariable);

    // A headless run keeps its progress in memory unless a data directory is named, so bots and
    // tests never touch the player's own progress.
    std::string dataDir = options.dataDir;
    if (dataDir.empty() && !options.headless)
        dataDir = engine::Prefs::defaultDataDir(programIdentity());
    // A store the program opened itself (the browser's) comes in as it is.
    std::unique_ptr<engine::Prefs> store = std::move(prefs);
    if (!store && !dataDir.empty()) {
        const std::string path = engine::Prefs::pathIn(dataDir);
        try {
            // The frame never waits for another program's lock: a refused write waits in the
            // guard below and is written once the lock is gone.
            store = engine::Prefs::open(path, 0);
        } catch (const engine::PrefsError& e) {
            // A store that cannot be written (read-only, a full disk) is still read: the
            // progress it holds is shown, and every write fails with the notice. Only a file
            // that cannot even be read is worth moving aside.
            try {
                store = engine::Prefs::openReadOnly(path);
                Brenvik::PlayerNotice::of(rt).show(std::string(e.what()) +
                                                   ". Your progress is shown, but nothing new "
                                                   "is saved while the file cannot be written.");
            } catch (const engine::PrefsError&) {
                // The game still starts: the file stays as it is and progress lives in memory.
                Brenvik::PlayerNotice::of(rt).show(std::string(e.what()) +
                                                   ". Progress is kept for this run only; move " +
                                                   path + " aside to start afresh.");
            }
        }
    }
    if (!store) store = engine::Prefs::openInMemory();
    // A store error never ends the run: the player is told, and the next write tries again.
    auto guarded =
        std::make_unique<engine::GuardedPrefs>(std::move(store), [&rt](const std::string& why) {
            Brenvik::PlayerNotice::of(rt).show("Progress could not be saved: " + why);
            if (rt.telemetry().enabled()) rt.telemetry().emit("storeError", {{"error", why}});
        });
    // A replay watched writes to a copy of the progress (ReplayRecorder turns it on).
    SandboxPrefs* sandbox = nullptr;
    if (options.replays || options.replay) {
        auto sandboxed = std::make_unique<SandboxPrefs>(std::move(guarded));
        sandbox = sandboxed.get();
        rt.setPrefs(std::move(sandboxed));
    } else {
        rt.setPrefs(std::move(guarded));
    }

    rt.setResources(std::make_unique<engine::Resources>(findResources()));

    if (!options.eventsPath.empty()) {
        if (options.eventsPath == "-") {
            events_ = stdout;
        } else {
            events_ = std::fopen(options.eventsPath.c_str(), "w");
            if (!events_)
                throw SessionError("cannot write events to " + options.eventsPath + ": " +
                                   std::strerror(errno));
            ownsEvents_ = true;
        }
        // A window run is watched while it plays: each event line reaches the file whole and at
        // once. A headless run keeps the buffer (its lines are read after it ends).
        if (!options.headless) std::setvbuf(events_, nullptr, _IOLBF, BUFSIZ);
    }

    // Quest starts find their level in the run-time table: the packaged resource, or the file the
    // options name (indexed now, so a missing or unreadable file stops the run before it starts;
    // its records are read as they are played).
    std::shared_ptr<RunTimeTable> table;
    if (options.levelsFile.empty()) {
        table = std::make_shared<RunTimeTable>(rt.resources());
    } else {
        try {
            table = std::make_shared<RunTimeTable>(
                std::make_shared<const LevelFileIndex>(options.levelsFile));
        } catch (const engine::FileError& e) {
            throw SessionError(e.what());
        }
    }
    RunTimeTable::install(rt, table);
    std::shared_ptr<SharedLevelSource> shared;
    if (!options.sharedRecord.empty()) {
        try {
            shared = std::make_shared<SharedLevelSource>(
                LevelFile::readRecord(options.sharedRecord), std::move(table));
        } catch (const LevelFileError& e) {
            throw SessionError(std::string("the shared level: ") + e.what());
        }
        rt.services().set<LevelSource>(shared);
    }

    // Level pictures of the level store show the field: the main camera's view, drawn offscreen.
    rt.services().set<engine::PictureWriter>(std::make_shared<FieldPictureWriter>());

    Corvander::ENUM_Verbose floor;
    if (!options.verbose.empty()) {
        if (!Corvander::parseVerbose(options.verbose.c_str(), floor))
            throw SessionError("unknown --verbose level \"" + options.verbose +
                               "\" (NONE, ERROR, STATUS, DEBUG or ALL)");
        rt.service<Corvander::FrameworkSettings>().verboseFloor = floor;
    }

    registerScenes(rt);
    if (options.replays || options.replay) {
        // Each load of the play scene begins a play, before the scene draws any random number.
        auto recorder = std::make_shared<ReplayRecorder>(rt);
        recorder->step = options.dt;
        recorder->sandbox = [sandbox](bool on) { sandbox->setSandboxed(on); };
        rt.services().set<ReplayRecorder>(recorder);
        rt.services().set<PlayLog>(recorder);
        rt.registerScene("GameScene", [recorder](engine::Scene& scene) {
            recorder->beginPlay();
            buildGameScene(scene);
        });
        if (options.replay) {
            if (const std::string why = recorder->refusal(*options.replay); !why.empty())
                throw SessionError(options.replayFile + ": the replay cannot be played: " + why);
            recorder->watch(*options.replay, false);
        }
    }
    // The editor scene carries the authoring tool, whose live proof plays drafts off the
    // window's thread with the solver the program gives (the level tools'). The browser build
    // has no threads and no level tools: there the editor scene is not offered (app/web).
    editor_ = std::make_shared<EditorSession>(std::move(proofSolver));
    std::string editFile = options.editFile.empty() ? options.levelsFile : options.editFile;
    if (editFile.empty() && options.scene == LevelEditorScene::kName) {
        // Installed, the shipped levels are read-only: the editor works on the player's own.
        bool installed = false;
        try {
            installed = DataLocation::find().installed;
        } catch (const engine::FileError&) {
        }
        try {
            const EditorLevelFile own = EditorLevelFile::choose(
                installed, rt.resources().path(LevelManager::DATA_PATH),
                dataDir.empty() ? engine::Prefs::defaultDataDir(programIdentity()) : dataDir);
            editFile = own.path;
            editor_->status = own.notice;
        } catch (const engine::FileError& e) {
            throw SessionError(e.what());
        }
    }
    editor_->useFiles(editFile, options.editPictures, rt.resources().path(LevelManager::DATA_PATH));
    EditorSession::install(rt, editor_);
    // No scene named: the menu; but a mode named without a scene asks to play that mode.
    if (!options.scene.empty())
        firstScene_ = options.scene;
    else if (!options.mode.empty())
        firstScene_ = "GameScene";
    else
        firstScene_ = defaultSceneName();
    if (!rt.hasScene(firstScene_)) throw SessionError("unknown scene \"" + firstScene_ + "\"");

    if (options.mode == "quest")
        GameManager::gameMode = GameMode::Quest;
    else if (options.mode == "endless")
        GameManager::gameMode = GameMode::Endless;
    else if (!options.mode.empty())
        throw SessionError("unknown mode \"" + options.mode + "\" (endless or quest)");
    GameManager::levelLoaded = options.level;

    rt.setSceneLoadedHook([&rt, shared](const std::string& name) {
        // Back on the menu, the level grid's levels are the level file's again.
        if (shared && name == "FirstScene") shared->leave();
        if (ReplayRecorder* recorder = ReplayRecorder::of(rt); recorder && name != "GameScene")
            recorder->leftPlay();
        if (rt.telemetry().enabled()) rt.telemetry().emit("scene", {{"name", name}});
    });
}

engine::Resources GameSession::findResources() {
    try {
        const DataLocation data = DataLocation::find();
        return engine::Resources(data.root, data.assetFolder);
    } catch (const engine::FileError& e) {
        throw SessionError(e.what());
    }
}

GameSession::~GameSession() {
    runtime_.reset();
    editor_.reset();
    if (ownsEvents_ && events_) std::fclose(events_);
}

std::string GameSession::finishEvents() {
    if (events_) {
        const int failed = ownsEvents_ ? std::fclose(events_) : std::fflush(events_);
        if (failed != 0 && eventsError_.empty())
            eventsError_ =
                "cannot write events to " + options_.eventsPath + ": " + std::strerror(errno);
        events_ = nullptr;
    }
    return eventsError_;
}

void GameSession::start() { runtime_->loadScene(firstScene_); }

void GameSession::writeEvent(const engine::Telemetry::Event& event) {
    if (!events_) return;
    // A name that is not UTF-8 (a folder, a machine) would stop the JSON writer: its bytes are
    // written as U+FFFD instead.
    std::string line =
        eventJson(event).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), events_) != line.size() && eventsError_.empty())
        eventsError_ =
            "cannot write events to " + options_.eventsPath + ": " + std::strerror(errno);
}
