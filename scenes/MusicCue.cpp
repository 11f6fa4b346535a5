/*
 * Chooses a music layer from the state of the game each frame and moves the cue object to the
 * volume that stands for it. `wanted` handles a missing game, an ended game and endless scores
 * itself, and leaves quest levels to `questLayer`, which compares the clocks present with the most
 * it has seen.
 */
#include "scenes/MusicCue.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "gameplay/BulletController.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "support/ScoreManager.h"

MusicCue::Layer MusicCue::wanted() {
    GameManager* gm = gameManager.get();
    if (!gm) return Layer::Soft;
    const GameState state = gm->gameState();
    // Tested before the mode, so an ended game stops the music in quest and endless alike.
    if (gm->gameOver || gm->passLevel || state == GameState::GameOver ||
        state == GameState::LevelCompleted)
        return Layer::Stop;
    if (GameManager::gameMode == GameMode::Quest) return questLayer();
    const Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get();
    const int points = score ? score->Score() : 0;
    // The higher threshold comes first: with the default values 24 points give Med and 25 give
    // Forte.
    if (points >= endlessForteScore) return Layer::Forte;
    if (points >= endlessMedScore) return Layer::Med;
    return Layer::Soft;
}

MusicCue::Layer MusicCue::questLayer() {
    // A bullet in flight stands for the shooting clock it left (that clock is gone).
    int clocks = 0;
    // Objects already marked for destruction are left out, or a clock just hit would still count.
    scene().forEach<ClockController>([&clocks](const ClockController* clock) {
        if (!clock->object().destroyRequested()) ++clocks;
    });
    scene().forEach<BulletController>([&clocks](const BulletController* bullet) {
        if (!bullet->object().destroyRequested()) ++clocks;
    });
    questClocks_ = std::max(questClocks_, clocks);
    // Every hit takes the shooting clock away; the clock hit shoots next.
    const int hits = questClocks_ - clocks;
    const int left = clocks - 1;
    // Without a hit the music stays soft, even in a three-clock level that starts with 2 left.
    // With ten clocks, five hits give Med (2 * 5 >= 10) and seven give Forte (3 clocks, 2 left).
    if (hits > 0 && left <= questForteClocksLeft) return Layer::Forte;
    if (hits > 0 && 2 * hits >= questClocks_) return Layer::Med;
    return Layer::Soft;
}

void MusicCue::onUpdate() {
    engine::Object* volume = nullptr;
    switch (wanted()) {
        case Layer::Soft:
            volume = softVolume.get();
            break;
        case Layer::Med:
            volume = medVolume.get();
            break;
        case Layer::Forte:
            volume = forteVolume.get();
            break;
        case Layer::Stop:
            volume = stopVolume.get();
            break;
    }
    // Moved only when the wanted volume changes: a cue that stays keeps its bounds.
    if (volume && object().position() != volume->position())
        object().setPosition(volume->position());
}
