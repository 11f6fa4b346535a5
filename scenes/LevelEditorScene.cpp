/*
 * Assembles the level editor's scene from a layout: camera, field, game manager, walls, screen and
 * level manager, then the layout's clocks. The game manager is made before the screen and the
 * clocks because both need it. When the layout is not for testing, a last step switches the
 * manager, the walls and parts of the screen off again. The registered scene uses a default
 * layout, which has testing on and no star time or clocks of its own choosing.
 */
#include "scenes/LevelEditorScene.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "levels/LevelManager.h"
#include "scenes/GameField.h"
#include "scenes/UiBuild.h"
#include "screens/CameraMovement.h"
#include "screens/GameplayKeys.h"
#include "screens/LevelEditorUI.h"
#include "screens/StarCountdown.h"

namespace {

using engine::Vec2;
using namespace ui_build;

LevelEditorUI& buildScreen(engine::Scene& scene, GameManager& gameManager, float starTime) {
    using namespace GameArt;
    engine::Object& canvasObject = addCanvas(scene);
    auto& ui = canvasObject.add<LevelEditorUI>();
    ui.levelEditorGameManager = &gameManager;

    // Half the band's height below the top edge, so the star and the time share the band's middle
    // line.
    const float bandY = -kTopBandHeight * 0.5f;
    ui.imgStar = &addImage(canvasObject, "imgStar", kTopRight, {-330.0f, bandY}, {80.0f, 80.0f},
                           kImageStar, kGoldColor);
    ui.txtGetStarTime = &addOutlinedLabel(
        canvasObject, "txtGetStarTime", kTopRight, {-145.0f, bandY}, {270.0f, 110.0f},
        StarCountdown::secondsText(starTime), 64, engine::TextAlign::MiddleLeft);
    ui.txtLevelComplete = &addOutlinedLabel(canvasObject, "txtLevelComplete", kMiddle,
                                            {0.0f, 330.0f}, {1000.0f, 150.0f}, "", 80);
    // The button reaches from 40 above the bottom edge up to kShootButtonTop. With a top of 340,
    // for example, the height is 300 and the centre lies at 40 + 150 = 190.
    const float shootHeight = kShootButtonTop - 40.0f;
    ui.btnShoot = &addButton(canvasObject, "btnShoot", kBottom, {0.0f, 40.0f + shootHeight * 0.5f},
                             {980.0f, shootHeight}, "SHOOT", 96, kGoldColor, kButtonTextColor,
                             PressSound::None);
    ui.btnRetry = &addButton(canvasObject, "btnRetry", kMiddle, {0.0f, -120.0f}, {560.0f, 150.0f},
                             "RETRY", 72, kButtonColor, kButtonTextColor);

    // The listeners hold references and test them at each press, so a press after the manager or
    // the screen is gone does nothing.
    engine::Ref<GameManager> gm(&gameManager);
    engine::Ref<LevelEditorUI> screen(&ui);
    ui.btnShoot->addListener([gm] {
        if (gm) gm->HandleShootButton();
    });
    ui.btnRetry->addListener([screen] {
        if (screen) screen->HandleRetryButton();
    });
    canvasObject.add<GameplayKeys>().shootButton = ui.btnShoot;
    return ui;
}

}  // namespace

void LevelEditorScene::build(engine::Scene& scene, const Layout& layout) {
    engine::Object& cameraObject = GameField::buildCamera(scene);
    // The field keeps one colour of the game's palette, so that pictures of it look alike.
    const engine::Color background = GameField::palette().front();
    cameraObject.get<engine::Camera>()->backgroundColor = background;
    if (layout.cameraPan) {
        cameraObject.setPosition({0.0f, 0.0f, -2.5f});
        cameraObject.add<CameraMovement>();
    }

    GameField field = GameField::make();
    engine::Object& managerObject = scene.create("GameManager");
    auto& gameManager = managerObject.add<GameManager>();
    gameManager.gameEnvironment = GameEnvironment::LEVEL_EDITOR;
    gameManager.enablePremiumFeatures = false;
    field.applyTo(gameManager);
    // The same value is passed to buildScreen for the countdown's first text; keep the two equal,
    // or the screen starts with a different time from the game's.
    gameManager.getStarTime = layout.level.getStarTime;
    gameManager.color = background;
    GameField::addGridPoints(managerObject);
    gameManager.walls = &GameField::buildWalls(scene);

    LevelEditorUI& screen = buildScreen(scene, gameManager, layout.level.getStarTime);
    scene.create("LevelManager").add<LevelManager>();

    for (const ClockData& clock : layout.level.listClockData)
        gameManager.CreateClockByClockData(clock);

    // Must come after the clocks are created and the screen is built, since it switches off what
    // those steps made or used. The clocks themselves are not touched here.
    if (!layout.testing) {
        gameManager.setEnabled(false);
        gameManager.walls->setActive(false);  // the game manager's start step would hide them
        screen.setEnabled(false);
        // Disabling the screen component leaves the canvas's child objects shown, so the buttons
        // and the verdict are hidden one by one. The star and its time stay visible.
        screen.btnShoot->object().setActive(false);
        screen.btnRetry->object().setActive(false);
        screen.txtLevelComplete->object().setActive(false);
    }
}

void LevelEditorScene::registerWith(engine::Runtime& runtime) {
    runtime.registerScene(kName, [](engine::Scene& scene) { build(scene, Layout{}); });
}
