/*
 * Builds the play scene and registers it with the run. buildGameScene starts with the services and
 * the camera, goes on to the game manager with its templates, colours, grid points and walls, and
 * ends with the screen and the parts that need both. buildScreen lays out one canvas, hands its
 * widgets to the components that control them, and wires the buttons to the game manager, the
 * screen or the pause. Manager and screen point at each other, so the manager's link is set after
 * buildScreen returns.
 */
#include "scenes/GameScene.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "levels/ProgressRecords.h"
#include "scenes/GameField.h"
#include "scenes/GameSprites.h"
#include "scenes/LayeredMusic.h"
#include "scenes/MenuExtras.h"
#include "scenes/PlayExtras.h"
#include "scenes/SceneFramework.h"
#include "scenes/Services.h"
#include "scenes/SupportExtras.h"
#include "scenes/UiBuild.h"
#include "screens/FirstTimeHints.h"
#include "screens/GameplayKeys.h"
#include "screens/GameplayUI.h"
#include "screens/NoticeBanner.h"
#include "screens/PauseMenu.h"
#include "screens/PlayFeedback.h"
#include "screens/PlayerSettings.h"

namespace {

using engine::Vec2;

using namespace ui_build;

// The notice's strip on the play screen: two lines of its text, one at the least.
constexpr engine::Vec2 kNoticeSize{1040.0f, 120.0f};
constexpr float kMinNoticeHeight = 80.0f;

// A screen button: white with a dark caption unless coloured.
engine::Button& addButton(engine::Object& parent, const std::string& name, Vec2 anchor,
                          Vec2 position, Vec2 size, const std::string& caption, int fontSize,
                          engine::Color color = kButtonColor,
                          PressSound sound = PressSound::Click) {
    // The ui_build qualifier is needed: this function hides the one of the same name that the
    // using directive brings in, and takes no text colour. Unqualified, the call would find this
    // function alone and fail on the extra argument.
    return ui_build::addButton(parent, name, anchor, position, size, caption, fontSize, color,
                               kButtonTextColor, sound);
}

// Widgets become children of one canvas object, while the components that run them sit on the
// canvas object itself. The caller relies on this when it looks up PlayFeedback through the
// returned screen's object.
GameplayUI& buildScreen(engine::Scene& scene, GameManager& gameManager) {
    using namespace GameArt;
    engine::Object& canvasObject = addCanvas(scene);

    auto& ui = canvasObject.add<GameplayUI>();
    ui.gameManager = &gameManager;

    // Top band: back, level or score in the middle, star countdown or best score on the right.
    const float bandY = -kTopBandHeight * 0.5f;
    // Level and score have the same rectangle, so they would overprint if both were visible. The
    // crown with the best score and the star with its countdown share their places on the right in
    // the same way.
    ui.txtLevel =
        &addOutlinedLabel(canvasObject, "txtLevel", kTop, {0.0f, bandY}, {420.0f, 150.0f}, "1", 96);
    ui.txtScore =
        &addOutlinedLabel(canvasObject, "txtScore", kTop, {0.0f, bandY}, {420.0f, 150.0f}, "0", 96);
    // Values sit left-aligned beside their icons, wide enough for "1234" or "25.52" on one line.
    ui.imgCrown = &addImage(canvasObject, "imgCrown", kTopRight, {-330.0f, bandY}, {80.0f, 80.0f},
                            kImageCrown, kGoldColor);
    // Positions are centres: the icon at -330 is 80 wide and ends at -290, this text at -145 is
    // 270 wide and runs from -280 to -10. That leaves 10 units between icon and text and 10 to the
    // canvas edge.
    ui.txtBestScore = &addOutlinedLabel(canvasObject, "txtBestScore", kTopRight, {-145.0f, bandY},
                                        {270.0f, 110.0f}, "0", 64, engine::TextAlign::MiddleLeft);
    ui.imgStar = &addImage(canvasObject, "imgStar", kTopRight, {-330.0f, bandY}, {80.0f, 80.0f},
                           kImageStar, kGoldColor);
    ui.txtGetStarTime =
        &addOutlinedLabel(canvasObject, "txtGetStarTime", kTopRight, {-145.0f, bandY},
                          {270.0f, 110.0f}, "--", 64, engine::TextAlign::MiddleLeft);

    // End panel: a card behind its texts, the star or the new best above them.
    engine::Image& card =
        addImage(canvasObject, "endCard", kMiddle, {0.0f, 330.0f}, {1040.0f, 500.0f}, kImagePanel,
                 engine::Color::hex(0x000000, 0.45f));
    // The card is decoration and must not catch presses. It reaches from 80 to 580 above the
    // middle, so the end panel's texts lie over it and the buttons, the highest ending at -45,
    // stay below.
    card.raycastTarget = false;
    engine::Object& starEarned =
        uiObject(canvasObject, "starEarned", kMiddle, {0.0f, 520.0f}, {700.0f, 130.0f});
    // Star and caption are children of starEarned, so PlayFeedback can handle the row as one
    // object. The star ends at -195 and the caption starts at -180, both inside the row's 700
    // units.
    addImage(starEarned, "Star", kMiddle, {-250.0f, 0.0f}, {110.0f, 110.0f}, kImageStar, kGoldColor)
        .raycastTarget = false;
    addOutlinedLabel(starEarned, "txtStarEarned", kMiddle, {60.0f, 0.0f}, {480.0f, 120.0f},
                     "STAR EARNED", 64)
        .color = kGoldColor;
    // Centred at the same height as the star row, so the two would overlap if shown together.
    engine::Text& newBest = addOutlinedLabel(canvasObject, "txtNewBest", kMiddle, {0.0f, 520.0f},
                                             {800.0f, 130.0f}, "NEW BEST!", 88);
    newBest.color = kGoldColor;

    // End panel texts in the middle.
    ui.txtLevelComplete = &addOutlinedLabel(canvasObject, "txtLevelComplete", kMiddle,
                                            {0.0f, 330.0f}, {1000.0f, 150.0f}, "", 80);
    ui.txtRandomText = &addOutlinedLabel(canvasObject, "txtRandomText", kMiddle, {0.0f, 160.0f},
                                         {1000.0f, 150.0f}, "", 96);
    ui.txtFinalScoreLabel = &addOutlinedLabel(canvasObject, "txtFinalScoreLabel", kMiddle,
                                              {0.0f, 330.0f}, {1000.0f, 120.0f}, "SCORE", 72);
    ui.txtFinalScoreValue = &addOutlinedLabel(canvasObject, "txtFinalScoreValue", kMiddle,
                                              {0.0f, 160.0f}, {1000.0f, 200.0f}, "0", 160);

    // Rising points and other marks over the field: the view's own rectangle.
    engine::Object& marks =
        uiObject(canvasObject, "fieldMarks", kMiddle, {0.0f, 0.0f}, {kCanvasWidth, kCanvasHeight});

    // Buttons: shoot in the bottom band (below the lowest row of clocks), the end panel's in the
    // middle; panels never show two buttons that share a place. Over the whole screen: on a
    // tall one, shoot and back stand at its edges.
    engine::Object& buttons = stretched(canvasObject, "gameButtons");
    ui.gameButtons = &buttons;
    // The button starts 40 units above the bottom edge and its top lands exactly on
    // kShootButtonTop. Were that 300, the height would be 260 and the centre 40 + 130 = 170,
    // giving a span from 40 to 300. Change both uses of the 40 together.
    const float shootHeight = kShootButtonTop - 40.0f;
    ui.btnShoot = &addButton(buttons, "btnShoot", kBottom, {0.0f, 40.0f + shootHeight * 0.5f},
                             {980.0f, shootHeight}, "SHOOT", 96, kGoldColor, PressSound::None);
    ui.btnBack =
        &addButton(buttons, "btnBack", kTopLeft, {110.0f, bandY}, {150.0f, 130.0f}, "", 80);
    addImage(ui.btnBack->object(), "Icon", kMiddle, {0.0f, 0.0f}, {84.0f, 84.0f}, kImageBack,
             kButtonTextColor)
        .raycastTarget = false;
    ui.btnRetry =
        &addButton(buttons, "btnRetry", kMiddle, {0.0f, -120.0f}, {560.0f, 150.0f}, "RETRY", 72);
    ui.btnNext =
        &addButton(buttons, "btnNext", kMiddle, {0.0f, -120.0f}, {560.0f, 150.0f}, "NEXT", 72);
    ui.btnRetryForStar = &addButton(buttons, "btnRetryForStar", kMiddle, {0.0f, -300.0f},
                                    {560.0f, 150.0f}, "RETRY FOR STAR", 56);
    ui.btnRetryLastShoot = &addButton(buttons, "btnRetryLastShoot", kMiddle, {0.0f, -300.0f},
                                      {560.0f, 150.0f}, "RETRY LAST SHOT", 56);
    ui.btnShare =
        &addButton(buttons, "btnShare", kMiddle, {0.0f, -480.0f}, {560.0f, 150.0f}, "SHARE", 72);

    engine::Object& share =
        uiObject(canvasObject, "shareUI", kMiddle, {0.0f, 0.0f}, {900.0f, 1300.0f});
    share.add<engine::Image>().sprite = kImagePanel;
    ui.shareUI = &share;
    // 640 by 1138 is 9:16, the shape of the camera's view. Raised by 80, the picture nearly
    // touches the top of the 1300 high panel and leaves about 160 units free below it.
    ui.sharedImage = &addImage(share, "sharedImage", kMiddle, {0.0f, 80.0f}, {640.0f, 1138.0f},
                               kImagePanel, engine::Color::white());

    // The listeners capture Refs and test them on each press, so a press does nothing once the Ref
    // is empty. Shooting goes straight to the game manager; retry, next and back go through the
    // screen.
    engine::Ref<GameManager> gm(&gameManager);
    engine::Ref<GameplayUI> screen(&ui);
    ui.btnShoot->addListener([gm] {
        if (gm) gm->HandleShootButton();
    });
    // One handler serves both retry buttons: they differ in caption and place, not in what a press
    // does.
    auto retry = [screen] {
        if (screen) screen->HandleRetryButton();
    };
    ui.btnRetry->addListener(retry);
    ui.btnRetryForStar->addListener(retry);
    ui.btnNext->addListener([screen] {
        if (screen) screen->HandleNextButton();
    });
    ui.btnBack->addListener([screen] {
        if (screen) screen->HandleBackButton();
    });
    ui.btnRetryLastShoot->addListener([screen] {
        if (screen) screen->HandleRetryLastShootButton();
    });

    // In the highest band of the field that no clock, end panel card or end panel button
    // reaches (so under the top band and over the shoot button); the hint keeps clear of it.
    engine::Object& notice = addNoticeBanner(
        canvasObject, kMiddle,
        {0.0f, kCanvasHeight * 0.5f - kTopBandHeight - kNoticeSize.y * 0.5f - 6.0f});
    // The shoot button is kept apart so that the loop below can skip it. It belongs to the bottom
    // band and not to the field in which the notice looks for room.
    engine::Ref<engine::Object> endCard(&card.object());
    engine::Ref<engine::Object> shoot(&ui.btnShoot->object());
    notice.get<NoticeBanner>()->place =
        [gm, endCard, shoot,
         buttons = engine::Ref<engine::Object>(&buttons)](engine::Object& banner) {
            // The boxes are gathered anew on each call, since clocks move and panels come and go.
            // Going through the children of gameButtons means a button added there later is taken
            // into account without a change here.
            std::vector<engine::Rect> boxes;
            FirstTimeHints::addClockBoxes(banner.scene(), gm.get(), boxes);
            const engine::Rect canvas = engine::parentRectOf(banner);
            if (endCard) FirstTimeHints::addBoxOf(*endCard, {canvas.w, canvas.h}, boxes);
            if (buttons)
                for (const engine::Object* button : buttons->children())
                    if (button != shoot.get())
                        FirstTimeHints::addBoxOf(*button, {canvas.w, canvas.h}, boxes);
            // The banner gets its full 120 units of height where they fit and may shrink to 80 in
            // a narrower band.
            FirstTimeHints::placeInField(banner, boxes, kNoticeSize, kMinNoticeHeight);
        };
    // FirstTimeHints moves it into a band of the field that no clock reaches.
    engine::Object& hint =
        uiObject(canvasObject, "hintBanner", kMiddle, {0.0f, 0.0f}, {1040.0f, 110.0f});
    auto& strip = hint.add<engine::Image>();
    strip.sprite = kImagePanel;
    strip.color = engine::Color::hex(0x333333, 0.92f);
    strip.raycastTarget = false;
    engine::Object& hintBox = stretched(hint, "txtHint");
    // The box is stretched over the strip, so a negative sizeDelta shrinks it: the text gets 1040
    // - 60 = 980 by 110 - 8 = 102 units and keeps off the strip's edges.
    hintBox.get<engine::RectTransform>()->sizeDelta = {-60.0f, -8.0f};
    engine::Text& hintText = hintBox.add<engine::Text>();
    hintText.fontSize = 40;
    hintText.bold = true;
    hintText.wrap = true;
    auto& hints = canvasObject.add<FirstTimeHints>();
    hints.gameManager = &gameManager;
    hints.banner = &hint;
    hints.label = &hintText;
    hints.notice = &notice;

    // The hit burst's template is not known here; buildGameScene sets it after this function has
    // returned.
    auto& feedback = canvasObject.add<PlayFeedback>();
    feedback.gameManager = &gameManager;
    feedback.screen = &ui;
    feedback.field = &marks;
    feedback.card = &card.object();
    feedback.starEarned = &starEarned;
    feedback.newBest = &newBest.object();

    // The pause: a dim cover over the whole screen (it takes the presses), a card in the middle.
    engine::Object& pausePanel = stretched(canvasObject, "pauseUI");
    pausePanel.add<engine::Image>().color = engine::Color::hex(0x000000, 0.55f);
    engine::Object& pauseCard =
        uiObject(pausePanel, "card", kMiddle, {0.0f, 0.0f}, {860.0f, 660.0f});
    auto& pauseFace = pauseCard.add<engine::Image>();
    pauseFace.sprite = kImagePanel;
    pauseFace.color = engine::Color::hex(0x202020);
    addLabel(pauseCard, "txtPaused", kTop, {0.0f, -120.0f}, {780.0f, 140.0f}, "PAUSED", 96);
    // Within the card, which spans 330 units each way from its middle, the title ends at 140,
    // resume runs from 55 to -95 and menu from -125 to -275. Another button would need a taller
    // card.
    engine::Button& resume = addButton(pauseCard, "btnResume", kMiddle, {0.0f, -20.0f},
                                       {560.0f, 150.0f}, "RESUME", 72, kGoldColor);
    engine::Button& toMenu =
        addButton(pauseCard, "btnMenu", kMiddle, {0.0f, -200.0f}, {560.0f, 150.0f}, "MENU", 72);
    auto& pause = canvasObject.add<PauseMenu>();
    pause.gameManager = &gameManager;
    pause.panel = &pausePanel;
    pause.shootButton = ui.btnShoot;
    engine::Ref<PauseMenu> paused(&pause);
    resume.addListener([paused] {
        if (paused) paused->resume();
    });
    toMenu.addListener([paused] {
        if (paused) paused->toMenu();
    });

    canvasObject.add<GameplayKeys>().shootButton = ui.btnShoot;
    addBackKey(canvasObject, {&resume, ui.btnBack.get()});
    // Keyboard play: the pause's or an end panel's main action first; space shoots while the
    // shoot button is up.
    auto& focus = canvasObject.add<engine::FocusNavigator>();
    // Shoot comes last, behind the actions of the pause and the end panels, which makes it the
    // default of plain play.
    focus.defaults = {engine::Ref<engine::Button>(&resume), ui.btnNext, ui.btnRetry, ui.btnShoot};
    focus.spaceKeyButton = ui.btnShoot;
    return ui;
}

}  // namespace

// The order of the steps matters: the manager must exist before the screen, and the screen before
// the machines and extras that take it as an argument. The support extras are made early and
// passed on at the end.
void buildGameScene(engine::Scene& scene) {
    buildServices(scene);
    const SupportExtras support = buildSupportExtras(scene);
    addFrameworkServices(scene, true);
    GameField::buildCamera(scene);

    GameField field = GameField::make();
    engine::Object& managerObject = scene.create("GameManager");
    auto& gameManager = managerObject.add<GameManager>();
    field.applyTo(gameManager);
    // Has to follow applyTo, which fills colors with the palette: that palette is the input here,
    // and the result replaces it. The other way round, applyTo would overwrite the player's
    // backgrounds.
    gameManager.colors = PlayerSettings::backgrounds(scene.runtime().prefs(), gameManager.colors);
    GameField::addGridPoints(managerObject);
    gameManager.walls = &GameField::buildWalls(scene);
    GameplayUI& screen = buildScreen(scene, gameManager);
    gameManager.gameplayUI = &screen;
    // Both components sit on the canvas object, so the screen's object leads to the feedback. The
    // template comes from the same GameField that supplied the manager's.
    if (auto* feedback = screen.object().get<PlayFeedback>())
        feedback->hitBurstTemplate = field.hitBurst;
    addPlayMachines(scene, screen);
    buildLayeredMusic(scene, &gameManager);
    buildPlayExtras(scene, gameManager, screen, support);
}

// Sprites and records are installed on the run itself, not in the scene, and before the name is
// registered, so they are in place by the time the builder runs.
void registerGameScene(engine::Runtime& runtime) {
    installGameSprites(runtime);
    ProgressRecords::install(runtime);
    runtime.registerScene("GameScene", buildGameScene);
}
