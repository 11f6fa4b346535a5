#include "scenes/FirstScene.h"

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Device.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "gameplay/GameArt.h"
#include "scenes/GameField.h"
#include "scenes/GameSprites.h"
#include "scenes/LayeredMusic.h"
#include "scenes/LevelReplayPress.h"
#include "scenes/MenuExtras.h"
#include "scenes/SceneFramework.h"
#include "scenes/Services.h"
#include "scenes/SupportExtras.h"
#include "scenes/UiBuild.h"
#include "screens/LevelButtonController.h"
#include "screens/LevelScroller.h"
#include "screens/LevelSelectionUI.h"
#include "screens/PageIndicator.h"
#include "screens/PlayerSettings.h"
#include "screens/RefusalShake.h"
#include "screens/ScrollviewSnap.h"
#include "support/AndroidBackButtonHandler.h"
#include "tickshot/Version.h"

namespace {

using engine::Vec2;

using namespace ui_build;

#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

const engine::Color kLockedColor = engine::Color::hex(0x9E9E9E);
const engine::Color kLockColor = engine::Color::hex(0x4A4A4A);

// The level grid: a page is one cell of the content; page step = cell width + spacing.
const Vec2 kViewSize{900.0f, 1140.0f};
// Cell and spacing add up to 900, the width of the view, so one page step moves exactly one view.
const Vec2 kPageCell{860.0f, 1140.0f};
const Vec2 kPageSpacing{40.0f, 0.0f};
// Centres a page in the view: (900 - 860) / 2 = 20.
const float kPagePadding = 20.0f;
// A page: 3 columns x 4 rows of level buttons.
constexpr int kPageColumns = 3;
// The scroller's page size and the grid's paddings follow from these two counts; a larger count
// also needs smaller cells to fit the page.
constexpr int kPageRows = 4;
const Vec2 kLevelCell{240.0f, 230.0f};
const Vec2 kLevelSpacing{40.0f, 40.0f};

engine::TemplatePtr levelGroupTemplate() {
    auto tmpl = std::make_shared<engine::Template>();
    tmpl->name = "LevelGroup";
    tmpl->build = [](engine::Object& root) {
        root.add<engine::RectTransform>();
        auto& grid = root.add<engine::GridLayoutGroup>();
        grid.columns = kPageColumns;
        grid.cellSize = kLevelCell;
        grid.spacing = kLevelSpacing;
        // Half of what the columns leave over, which centres them: 860 - 3 * 240 - 2 * 40 = 60, so
        // 30 on each side.
        grid.paddingLeft =
            (kPageCell.x - kPageColumns * kLevelCell.x - (kPageColumns - 1) * kLevelSpacing.x) *
            0.5f;
        // Likewise 1140 - 4 * 230 - 3 * 40 = 100, so 50 above and below.
        grid.paddingTop =
            (kPageCell.y - kPageRows * kLevelCell.y - (kPageRows - 1) * kLevelSpacing.y) * 0.5f;
    };
    return tmpl;
}

engine::TemplatePtr levelButtonTemplate() {
    auto tmpl = std::make_shared<engine::Template>();
    tmpl->name = "LevelButton";
    tmpl->build = [](engine::Object& root) {
        root.add<engine::RectTransform>();
        auto& image = root.add<engine::Image>();
        image.sprite = GameArt::kImageButton;
        image.color = kButtonColor;
        root.add<engine::Shadow>();
        auto& button = root.add<engine::Button>();
        auto& controller = root.add<LevelButtonController>();
        engine::Ref<LevelButtonController> press(&controller);
        button.addListener([press] {
            if (press) press->HandleOnClick();
        });
        // A locked level says no: it shakes, and starts nothing.
        engine::Ref<RefusalShake> refused(&root.add<RefusalShake>());
        button.addRefusalListener([refused] {
            if (refused) refused->refuse();
        });

        engine::Object& labelObject = stretched(root, "Text", kMiddle);
        auto& label = labelObject.add<engine::Text>();
        label.fontSize = 96;
        label.bold = true;

        engine::Object& star = uiObject(root, "Star", kTopRight, {-36.0f, -36.0f}, {72.0f, 72.0f});
        auto& starImage = star.add<engine::Image>();
        starImage.sprite = GameArt::kImageStar;
        starImage.color = kGoldColor;
        starImage.raycastTarget = false;
        star.add<engine::Outline>();

        // Shown on a locked level only; in the corner, below the number's line.
        engine::Object& lock =
            uiObject(root, "Lock", {1.0f, 0.0f}, {-32.0f, 32.0f}, {50.0f, 50.0f});
        auto& lockImage = lock.add<engine::Image>();
        lockImage.sprite = GameArt::kImageLock;
        lockImage.color = kLockColor;
        lockImage.raycastTarget = false;
        lock.setActive(false);
    };
    return tmpl;
}

// The level grid panel: a header, the paged scroll view and its close button.
engine::Object& buildLevelPanel(engine::Object& canvas) {
    engine::Object& panel = addPanel(canvas, "levelScrollView");
    addLabel(panel, "TxtLevels", kTop, {0.0f, -110.0f}, {800.0f, 130.0f}, "Levels", 88);

    engine::Object& view = uiObject(panel, "ScrollView", kMiddle, {0.0f, 20.0f}, kViewSize);
    engine::Object& viewport = stretched(view, "Viewport", kMiddle);
    // Pivot on the left: a wider content grows to the right, page 0 at anchored x 0.
    engine::Object& content = stretched(viewport, "Content", {0.0f, 0.5f});
    // Each child of the content is one page, so this grid sets out pages, not level buttons.
    auto& pages = content.add<engine::GridLayoutGroup>();
    pages.cellSize = kPageCell;
    pages.spacing = kPageSpacing;
    pages.paddingLeft = kPagePadding;
    auto& scroll = view.add<engine::ScrollRect>();
    scroll.content = &content;
    scroll.viewport = &viewport;
    scroll.horizontal = true;
    scroll.vertical = false;
    view.add<ScrollviewSnap>();
    // Between the pages and the close button.
    uiObject(panel, "PageIndicator", kBottom, {0.0f, 250.0f}, {900.0f, 40.0f})
        .add<PageIndicator>()
        .content = &content;

    // The scroller, the ScrollRect and the page indicator must all be given the same content
    // object, or they would work on different pages.
    auto& scroller = panel.add<LevelScroller>();
    scroller.content = &content;
    scroller.levelButtonTemplate = levelButtonTemplate();
    scroller.levelGroupTemplate = levelGroupTemplate();
    // Twelve, the product of the columns and rows that the group template is laid out for; another
    // number would leave gaps on a page or overflow it.
    scroller.levelNumberInAGroup = kPageColumns * kPageRows;
    scroller.disableColor = kLockedColor;
    return panel;
}

}  // namespace

void buildFirstScene(engine::Scene& scene) {
    buildServices(scene);
    const SupportExtras support = buildSupportExtras(scene);
    GameField::buildCamera(scene);
    buildLayeredMusic(scene, nullptr);

    engine::Object& canvas = addCanvas(scene);

    // The controller is added last, so that the grid is built (in the scroller's start step)
    // while its panel is still shown, and the controller's start step then hides the panels.
    auto controller = std::make_shared<engine::Ref<LevelSelectionUI>>();
    auto bind = [controller](void (LevelSelectionUI::*handler)()) {
        return [controller, handler] {
            if (LevelSelectionUI* screen = controller->get()) (screen->*handler)();
        };
    };

    addDriftingDecoration(canvas);
    // Below the menu's clock, which stands in the field: anchored in the middle with it.
    engine::Text& title =
        addLabel(canvas, "txtTitle", kMiddle, {0.0f, 530.0f}, {1000.0f, 260.0f}, "tickshot", 180);
    engine::Object& starIcon =
        uiObject(canvas, "imgStar", kTopRight, {-250.0f, -110.0f}, {96.0f, 96.0f});
    auto& starImage = starIcon.add<engine::Image>();
    starImage.sprite = GameArt::kImageStar;
    starImage.color = kGoldColor;
    starImage.raycastTarget = false;
    engine::Text& stars =
        addLabel(canvas, "txtStar", kTopRight, {-110.0f, -110.0f}, {170.0f, 110.0f}, "0", 72);

    engine::Button& quest =
        addMenuButton(canvas, "btnLevelMode", kMiddle, {0.0f, 90.0f}, {640.0f, 170.0f}, "Quest", 84,
                      bind(&LevelSelectionUI::HandleLevelModeButton));
    // The endless button goes straight to the game without the button sound.
    engine::Button& endless = addMenuButton(
        canvas, "btnSurvivalMode", kMiddle, {0.0f, -130.0f}, {640.0f, 170.0f}, "Endless", 84,
        bind(&LevelSelectionUI::HandleSurvivalModeButton), PressSound::None);
    engine::Button& setting =
        addMenuButton(canvas, "btnSetting", kBottom, {-350.0f, 260.0f}, {320.0f, 130.0f},
                      "Settings", 44, bind(&LevelSelectionUI::HandleSettingButton));
    engine::Button& leaderboard =
        addMenuButton(canvas, "btnLeaderboard", kBottom, {0.0f, 260.0f}, {320.0f, 130.0f},
                      "Leaderboard", 44, bind(&LevelSelectionUI::ShowLeaderboardUI));
    engine::Button& achievement =
        addMenuButton(canvas, "btnAchievement", kBottom, {350.0f, 260.0f}, {320.0f, 130.0f},
                      "Achievements", 40, bind(&LevelSelectionUI::ShowAchievementUI));

    engine::Object& levelPanel = buildLevelPanel(canvas);
    engine::Button& exitLevels =
        addMenuButton(levelPanel, "btnExitLevelChooser", kBottom, {0.0f, 110.0f}, {420.0f, 130.0f},
                      "Close", 64, bind(&LevelSelectionUI::HandleExitLeveScrollView));

    // Settings come after the grid panel, so they are drawn (and close on Escape) above it.
    // Sound and music, the look's switches, about and reset; the link buttons (MenuExtras) below.
    engine::Object& settings = addPanel(canvas, "settingUI");
    addLabel(settings, "TxtSettings", kTop, {0.0f, -110.0f}, {700.0f, 130.0f}, "Settings", 88);
    const Vec2 half{460.0f, 130.0f};
    engine::Button& soundOn =
        addMenuButton(settings, "btnSoundOn", kMiddle, {-245.0f, 560.0f}, half, "Sound: on", 52,
                      bind(&LevelSelectionUI::HandleSoundButton));
    engine::Button& soundOff =
        addMenuButton(settings, "btnSoundOff", kMiddle, {-245.0f, 560.0f}, half, "Sound: off", 52,
                      bind(&LevelSelectionUI::HandleSoundButton));
    engine::Button& music =
        addMenuButton(settings, "btnMusic", kMiddle, {245.0f, 560.0f}, half, "Music: on", 52,
                      bind(&LevelSelectionUI::HandleMusicButton));
    const Vec2 wide{760.0f, 130.0f};
    engine::Button& reducedMotion = addMenuButton(
        settings, "btnReducedMotion", kMiddle, {0.0f, 410.0f}, wide, "Reduced motion: off", 56,
        bind(&LevelSelectionUI::HandleReducedMotionButton));
    engine::Button& highContrast =
        addMenuButton(settings, "btnHighContrast", kMiddle, {0.0f, 260.0f}, wide,
                      "High contrast: off", 56, bind(&LevelSelectionUI::HandleHighContrastButton));
    engine::Button& largerText =
        addMenuButton(settings, "btnLargerText", kMiddle, {0.0f, 110.0f}, wide, "Larger text: off",
                      56, bind(&LevelSelectionUI::HandleLargerTextButton));
    addMenuButton(settings, "btnAbout", kMiddle, {-245.0f, -50.0f}, half, "About", 52,
                  bind(&LevelSelectionUI::HandleAboutButton));
    addMenuButton(settings, "btnResetProgress", kMiddle, {245.0f, -50.0f}, half, "Reset progress",
                  48, bind(&LevelSelectionUI::HandleResetProgressButton));
    engine::Button& exitSettings =
        addMenuButton(settings, "btnExitSettings", kBottom, {0.0f, 110.0f}, {420.0f, 130.0f},
                      "Close", 64, bind(&LevelSelectionUI::HandleExitSettingsButton));
    const MenuExtras extras = buildMenuExtras(canvas, settings, support, bind);

    // The question before a reset, and the about panel: above the settings.
    engine::Object& reset = addPanel(canvas, "resetUI");
    addLabel(reset, "TxtReset", kTop, {0.0f, -110.0f}, {900.0f, 130.0f}, "Reset progress", 88);
    addLabel(reset, "TxtResetQuestion", kMiddle, {0.0f, 300.0f}, {900.0f, 300.0f},
             "Every solved level, star, score and achievement is lost. Your settings stay.", 56);
    addMenuButton(reset, "btnConfirmReset", kMiddle, {0.0f, -20.0f}, {560.0f, 150.0f}, "Reset", 64,
                  bind(&LevelSelectionUI::HandleConfirmResetButton));
    engine::Button& cancelReset =
        addMenuButton(reset, "btnCancelReset", kMiddle, {0.0f, -220.0f}, {560.0f, 150.0f},
                      "Keep progress", 56, bind(&LevelSelectionUI::HandleCancelResetButton));

    engine::Object& about = addPanel(canvas, "aboutUI");
    addLabel(about, "TxtAbout", kTop, {0.0f, -110.0f}, {900.0f, 130.0f}, "About", 88);
    addLabel(about, "TxtAboutName", kMiddle, {0.0f, 480.0f}, {900.0f, 160.0f}, "tickshot", 120);
    addLabel(about, "TxtAboutVersion", kMiddle, {0.0f, 330.0f}, {900.0f, 90.0f},
             std::string("Version ") + TICKSHOT_VERSION, 56);
    addLabel(about, "TxtAboutLicence", kMiddle, {0.0f, 230.0f}, {900.0f, 90.0f}, "Licence: MIT",
             56);
    addLabel(about, "TxtAboutPage", kMiddle, {0.0f, 130.0f}, {960.0f, 90.0f}, TICKSHOT_HOMEPAGE,
             44);
    addMenuButton(about, "btnProjectPage", kMiddle, {0.0f, -60.0f}, {560.0f, 150.0f},
                  "Project page", 56, [&rt = canvas.scene().runtime()] {
                      rt.service<engine::UrlOpener>().open(TICKSHOT_HOMEPAGE);
                  });
    engine::Button& exitAbout =
        addMenuButton(about, "btnExitAbout", kBottom, {0.0f, 110.0f}, {420.0f, 130.0f}, "Close", 64,
                      bind(&LevelSelectionUI::HandleExitAboutButton));

    // Back closes the topmost open panel, one per press.
    // With nothing open, the back key asks whether to quit (a desktop has no other way out).
    const QuitQuestion quit = addQuitQuestion(canvas);
    // Keyboard play: the focus starts on Quest; an opened panel's first button takes it (the
    // quit question's: Stay).
    canvas.add<engine::FocusNavigator>().defaults = {
        engine::Ref<engine::Button>(&quest), engine::Ref<engine::Button>(quit.btnStay),
        engine::Ref<engine::Button>(&cancelReset), engine::Ref<engine::Button>(&soundOn),
        engine::Ref<engine::Button>(&soundOff)};
    engine::Ref<engine::Object> quitPanel(quit.panel);
    AndroidBackButtonHandler& back =
        addBackKey(canvas, {quit.btnStay, &cancelReset, &exitAbout, extras.btnExitAchievement,
                            extras.btnExitLeaderboard, &exitSettings, &exitLevels});
    // A page in a browser is left by the browser, an app by its phone; a desktop window here.
    if (!kInBrowser && engine::Device::platform() == engine::Platform::Other)
        back.otherwise = [quitPanel] {
            if (quitPanel) quitPanel->setActive(true);
        };

    // At the top, above every panel: over the titles and the star count, where no panel has a
    // button (at the bottom it covered the Close buttons of the panels).
    addNoticeBanner(canvas, kTop, {0.0f, -260.0f});

    auto& ui = canvas.add<LevelSelectionUI>();
    *controller = &ui;
    ui.levelScrollView = &levelPanel;
    ui.settingUI = &settings;
    ui.leaderboardUI = extras.leaderboardUI;
    ui.achievementUI = extras.achievementUI;
    ui.btnLevelMode = &quest;
    ui.btnSurvivalMode = &endless;
    ui.btnSoundOn = &soundOn;
    ui.btnSoundOff = &soundOff;
    ui.txtMusic = music.object().findChild("Text")->get<engine::Text>();
    ui.btnSetting = &setting;
    ui.btnLeaderboard = &leaderboard;
    ui.btnAchievement = &achievement;
    ui.btnExitLevelChooser = &exitLevels;
    ui.imgStar = &starImage;
    ui.txtStar = &stars;
    ui.txtTitle = &title;
    ui.colors = PlayerSettings::backgrounds(scene.runtime().prefs(), GameField::palette());
    ui.otherColors = ui.colors == GameField::palette() ? PlayerSettings::highContrastBackgrounds()
                                                       : GameField::palette();
    ui.txtReducedMotion = reducedMotion.object().findChild("Text")->get<engine::Text>();
    ui.txtHighContrast = highContrast.object().findChild("Text")->get<engine::Text>();
    ui.txtLargerText = largerText.object().findChild("Text")->get<engine::Text>();
    ui.resetUI = &reset;
    ui.aboutUI = &about;
    addMenuFramework(scene, canvas, levelPanel);
    LevelReplayPress::build(scene);
}

void registerFirstScene(engine::Runtime& runtime) {
    // The sprites are installed before the scene is registered, so they are there whenever it is
    // built.
    installGameSprites(runtime);
    runtime.registerScene("FirstScene", buildFirstScene);
}
