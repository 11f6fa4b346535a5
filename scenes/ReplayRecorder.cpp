/*
 * Records the shots of each play and plays a stored one back by issuing the same shots at the same
 * frames. `watch` stores a pending replay, `beginPlay` takes it up and resets the recording, and
 * `managerCreated` then fixes the random state. During play `inputStep` issues a replay's presses
 * and `shootPressed` accepts, refuses or records each shot. `stateChanged` closes the recording
 * and may offer it to the store, while `leftPlay` abandons it.
 */
#include "scenes/ReplayRecorder.h"

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/WindowControl.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSource.h"
#include "gameplay/StarFlags.h"
#include "levels/LevelFile.h"
#include "levels/ReplayStore.h"
#include "levels/ShareCode.h"
#include "support/ScoreManager.h"
#include "tickshot/Version.h"

namespace {

/// The share code of the level's record as the run's level source holds it; "" when it has
/// none (or it does not read).
std::string recordOf(engine::Runtime& runtime, int level) {
    LevelSource* source = runtime.services().find<LevelSource>();
    if (!source) return "";
    try {
        if (std::optional<LevelData> data = source->level(level)) return ShareCode::encode(*data);
    } catch (const std::exception&) {
    }
    return "";
}

}  // namespace

ReplayRecorder* ReplayRecorder::of(engine::Runtime& runtime) {
    return runtime.services().find<ReplayRecorder>();
}

// A replay is used for one play only: when the scene starts again without a new `watch`, it is an
// ordinary play.
void ReplayRecorder::beginPlay() {
    playing_.reset();
    if (pending_) {
        // Moving from an optional leaves it engaged, so it needs the reset below or the next play
        // would start as a replay too.
        playing_ = std::move(pending_);
        pending_.reset();
    }
    // Told on every start, with false for an ordinary play, so a play that follows a replay
    // directly does not inherit its setting.
    if (sandbox) sandbox(playing_.has_value());
    // A replay starts at the speed of play.
    runtime_.service<engine::WindowControl>().speed = 1;
    next_ = 0;
    keyFrame_ = UINT64_MAX;
    current_ = Replay{};
    current_.version = TICKSHOT_VERSION;
    current_.mode = GameManager::gameMode;
    if (current_.mode == GameMode::Quest) {
        current_.level = GameManager::levelLoaded;
        current_.record = recordOf(runtime_, current_.level);
    }
    current_.dt = step;
    recording_ = true;
    exact_ = true;
    // Press frames are counted from here, which makes them independent of when the scene was
    // loaded: a press at frame 120 of a play begun at 100 is stored as 20, and is issued at 420 in
    // a replay begun at 400.
    loadFrame_ = runtime_.time().frame();
}

void ReplayRecorder::managerCreated(engine::Runtime& runtime) {
    if (!recording_) return;
    // The state has to be restored before the game draws random numbers, or the replay would go
    // another way. The lines below then read back the same state.
    if (playing_) runtime.random().restore(playing_->randomState, playing_->randomStream);
    current_.randomState = runtime.random().state();
    current_.randomStream = runtime.random().stream();
}

void ReplayRecorder::leftPlay() {
    recording_ = false;
    if (!playing_) return;
    playing_.reset();
    if (sandbox) sandbox(false);
}

void ReplayRecorder::inputStep() {
    const uint64_t now = runtime_.time().frame();
    // A pause stops the game's time but not the frames the presses are counted in: a play
    // paused on the way would not play again as it went, so it is not kept.
    if (recording_ && !playing_ && runtime_.time().timeScale() == 0.0f) exact_ = false;
    if (playing_) {
        // Lets go of the key pressed in the frame before, so each recorded press holds it for one
        // frame.
        if (keyFrame_ + 1 == now) runtime_.input().setKey(engine::Key::Space, false);
        const int64_t frame = static_cast<int64_t>(now - loadFrame_);
        while (next_ < playing_->presses.size() && playing_->presses[next_].frame <= frame) {
            const Replay::Press press = playing_->presses[next_++];
            // A press whose frame has passed is dropped, since a late shot would give a different
            // play.
            if (press.frame < frame) continue;
            if (press.phase == Replay::Phase::Update) {
                // The key goes down now; the play screen reads it in its per-frame step.
                runtime_.input().setKey(engine::Key::Space, false);
                runtime_.input().setKey(engine::Key::Space, true);
                keyFrame_ = now;
                keyUsed_ = false;
                continue;
            }
            // Marks the press as the replay's own: `shootPressed` runs within it and refuses
            // input-phase presses without this mark, which keeps the player's taps out.
            issuing_ = true;
            for (engine::Button* b : runtime_.scene().findAll<engine::Button>())
                if (b->object().name() == "btnShoot") {
                    engine::UiSystem::press(runtime_.scene(), *b);
                    break;
                }
            issuing_ = false;
        }
    }
    // Set last, so a shot issued above still counts as input phase and one later in the frame as
    // update phase.
    inputDoneFrame_ = now;
}

// Answers whether a shot may go ahead. In an ordinary play it always may, and it is noted while
// recording; in a replay only the presses issued by `inputStep` pass.
bool ReplayRecorder::shootPressed(engine::Runtime& runtime) {
    const uint64_t now = runtime.time().frame();
    const Replay::Phase phase =
        inputDoneFrame_ == now ? Replay::Phase::Update : Replay::Phase::Input;
    if (playing_) {
        if (phase == Replay::Phase::Input) return issuing_;
        // The replay's key press is good for one shot in its own frame; a second query in that
        // frame gets false.
        if (keyFrame_ != now || keyUsed_) return false;
        keyUsed_ = true;
        return true;
    }
    if (recording_) {
        // Presses are stored as frame numbers, which give the same moments again only if every
        // frame lasts `step`.
        if (runtime.time().unscaledDeltaTime() != step) exact_ = false;
        current_.presses.push_back({static_cast<int64_t>(now - loadFrame_), phase});
    }
    return true;
}

void ReplayRecorder::stateChanged(engine::Runtime& runtime, GameState state) {
    if (!recording_ || (state != GameState::LevelCompleted && state != GameState::GameOver)) return;
    // Cleared at the first end state, so a further one cannot close the same play twice.
    recording_ = false;
    if (runtime.time().unscaledDeltaTime() != step) exact_ = false;
    GameManager* gm = runtime.scene().find<GameManager>();
    // An inexact play is dropped here, and `last_` keeps the play before it.
    if (!gm || !exact_) return;
    current_.frames = static_cast<int64_t>(runtime.time().frame() - loadFrame_);
    if (current_.mode == GameMode::Quest) {
        current_.solved = state == GameState::LevelCompleted;
        current_.star = current_.solved && gm->gameplayUI && gm->gameplayUI->isCompleteWithStar;
        // Without its level record a quest replay could not be checked against the level later, so
        // it does not become the last play either.
        if (current_.record.empty()) return;
    } else if (auto* score = Brenvik::ScoreManager::Instance().get()) {
        current_.score = score->Score();
    }
    // A replay watched to its end can be watched again: it is the last play.
    last_ = playing_ ? *playing_ : current_;
    // These plays are not stored, but `last_` is already set, so they can still be watched again.
    if (playing_ || gm->practice() || !keep) return;
    try {
        ReplayStore::offer(runtime.prefs(), current_);
    } catch (const std::exception& e) {
        // The store tells the player itself; a replay lost is no reason to stop the game.
        engine::Log::shared().warning(std::string("REPLAY: not kept: ") + e.what());
    }
}

// Returns the reason as the end of a sentence, or an empty string when the replay can play. The
// version is checked first, for both modes; endless replays have no level to compare.
std::string ReplayRecorder::refusal(const Replay& replay) const {
    if (replay.version != TICKSHOT_VERSION)
        return "it was made with version " + replay.version + " of the game, this is version " +
               TICKSHOT_VERSION + " (a replay plays only in the version that made it)";
    if (replay.mode == GameMode::Endless) return "";
    const std::string now = recordOf(runtime_, replay.level);
    if (now.empty()) return "level " + std::to_string(replay.level) + " is not in this level file";
    // Compared as records: two zlib builds may pack one record into different bytes.
    std::string recorded;
    try {
        recorded = ShareCode::decodeRecord(replay.record);
    } catch (const ShareCodeError& e) {
        return std::string("its level record does not read: ") + e.what();
    }
    if (ShareCode::decodeRecord(now) != recorded)
        return "level " + std::to_string(replay.level) +
               " has changed since the replay was made (its record differs), so the replay "
               "would not play the level it was made on";
    return "";
}

void ReplayRecorder::watch(const Replay& replay, bool load) {
    // Copied before anything else happens, since `replay` may be a reference to `last_`, and the
    // load below starts a new play.
    pending_ = replay;
    // The mode and level are set before the load because `beginPlay` reads them. With `load` false
    // the caller has to start the scene itself.
    GameManager::gameMode = replay.mode;
    if (replay.mode == GameMode::Quest) GameManager::levelLoaded = replay.level;
    if (load) runtime_.loadScene("GameScene");
}
