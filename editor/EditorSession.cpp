/*
 * Ties the draft to the editor scene and to the files its levels are stored in. Each build of the
 * scene reads the session afresh, hands it to the panel and gives the level store its paths and a
 * callback. Through that callback the outcome of a picture comes back and either settles the
 * waiting store or rolls the level file back.
 */
#include "editor/EditorSession.h"

#include <filesystem>

#include "editor/AuthoringPanel.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "levels/LevelManager.h"
#include "scenes/LevelEditorScene.h"

EditorSession::EditorSession(DraftProof::Solver proofSolver) : proof(std::move(proofSolver)) {
    draft.getStarTime = 10.0f;
}

void EditorSession::useFiles(const std::string& file, const std::string& folder,
                             const std::string& projectLevelFile) {
    namespace fs = std::filesystem;
    // With an error code these calls report failure instead of throwing; equivalent() then gives
    // false for a missing file.
    std::error_code ec;
    levelFile = file.empty() ? "" : fs::absolute(file, ec).lexically_normal().string();
    pictureFolder = folder.empty() ? "" : fs::absolute(folder, ec).lexically_normal().string();
    if (levelFile.empty() || !pictureFolder.empty()) return;
    const fs::path project = fs::absolute(projectLevelFile, ec).lexically_normal();
    // Comparing paths works before the file exists; equivalent() also catches a link to the
    // project's file.
    if (fs::path(levelFile) == project || fs::equivalent(levelFile, project, ec)) return;
    pictureFolder = (fs::path(levelFile).parent_path() / "Screenshots").string();
}

void EditorSession::install(engine::Runtime& runtime,
                            const std::shared_ptr<EditorSession>& session) {
    // The builder holds the session weakly, so registering the scene does not keep it alive; once
    // it is gone, the scene is built without draft or panel.
    std::weak_ptr<EditorSession> weak = session;
    runtime.registerScene(LevelEditorScene::kName, [weak](engine::Scene& scene) {
        std::shared_ptr<EditorSession> s = weak.lock();
        LevelEditorScene::Layout layout;
        if (s) {
            layout.level = s->draft;
            layout.testing = s->mode == Mode::Test;
        }
        // The panel's step comes first: when the panel has the keyboard it takes the arrow keys
        // before the camera reads them.
        if (s) scene.create("AuthoringPanel").add<AuthoringPanel>().session = s;
        LevelEditorScene::build(scene, layout);
        if (!s) return;
        if (LevelManager* store = scene.find<LevelManager>(true)) {
            store->setFiles(s->levelFile, s->pictureFolder);
            store->onPicture = [weak, store](int level, const std::string& failure) {
                if (std::shared_ptr<EditorSession> s = weak.lock())
                    s->pictureDone(level, failure, store->runtime().time().frame());
            };
        }
    });
}

void EditorSession::pictureDone(int level, const std::string& failure, uint64_t frame) {
    if (!unfinished) return;
    // A store from frame 10 accepts a report from frame 10 or 11; at 12 it is dropped, whichever
    // level the report names.
    if (frame > unfinished->frame + 1) unfinished.reset();
    if (!unfinished || unfinished->level != level) return;
    const UnfinishedStore store = std::move(*unfinished);
    unfinished.reset();
    if (failure.empty()) return;
    std::string back = "the level file is as it was";
    try {
        // No bytes means the store created the file, so undoing it removes the file.
        if (store.bytes)
            engine::Resources::writeAtomic(store.file, *store.bytes);
        else
            std::filesystem::remove(store.file);
    } catch (const std::exception& e) {
        back = std::string("and the level file could not be put back: ") + e.what();
    }
    // The next overwrite must again aim at the level it aimed at before the failed store.
    loadedLevel = store.loadedLevel;
    status = store.refusal + ": " + failure + "; " + back;
}

EditorSession* EditorSession::of(const engine::Scene& scene) {
    AuthoringPanel* panel = scene.find<AuthoringPanel>(true);
    return panel ? panel->session.get() : nullptr;
}
