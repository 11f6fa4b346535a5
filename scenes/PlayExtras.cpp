/*
 * Adds the end-of-game extras to the play scene: the endless score report, a screenshot sharer
 * wired to the share button, and the replay controls.
 */
#include "scenes/PlayExtras.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "gameplay/GameManager.h"
#include "scenes/EndlessScoreReport.h"
#include "scenes/ReplayControls.h"
#include "screens/GameplayUI.h"
#include "support/ScoreManager.h"
#include "support/ScoreReporter.h"
#include "support/ScreenshotSharer.h"

void buildPlayExtras(engine::Scene& scene, GameManager& gameManager, GameplayUI& ui,
                     const SupportExtras& support) {
    auto& report = scene.create("EndlessScoreReport").add<EndlessScoreReport>();
    report.gameManager = &gameManager;
    report.reporter = support.scoreReporter;

    auto& sharer = scene.create("ScreenshotSharer").add<Brenvik::ScreenshotSharer>();
    // The listener holds a Ref and tests it at the press, since the sharer is an object of its own
    // and may be gone before the button.
    engine::Ref<Brenvik::ScreenshotSharer> share(&sharer);
    // Mode, level and score are read at the press, so the message fits the game just played;
    // without a score manager the score is 0.
    if (ui.btnShare)
        ui.btnShare->addListener([share] {
            if (!share) return;
            const Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get();
            share->ShareScreenshot(share->ShareMessage(GameManager::gameMode == GameMode::Quest,
                                                       GameManager::levelLoaded,
                                                       score ? score->Score() : 0));
        });
    ReplayControls::build(scene, ui);
}
