#include "scenes/SceneFramework.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/ActionRegistry.h"
#include "engine/fsm/MachineFile.h"
#include "engine/platform/Device.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/MUV_DelayToogle.h"
#include "framework/MUV_FSM_Set.h"
#include "framework/MUV_FullScreenButton.h"
#include "framework/MUV_Rotate.h"
#include "framework/MUV_Server.h"
#include "framework/MUV_Session.h"
#include "framework/MUV_System.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "scenes/ElapsedGameTime.h"
#include "scenes/GamesPlayed.h"
#include "scenes/IdleHintReset.h"
#include "scenes/UiBuild.h"
#include "screens/GameplayUI.h"
#include "stateactions/StateActions.h"

namespace {

using engine::Vec2;
using namespace ui_build;

// Seconds without a drag before the level panel shows its hint.
constexpr float kHintDelay = 4.0f;

}  // namespace

void addFrameworkServices(engine::Scene& scene, bool countGames) {
    scene.create("System").add<Corvander::MUV_System>();
    engine::Object& session = scene.create("Session");
    if (countGames) session.add<GamesPlayed>();
    session.add<Corvander::MUV_Session>();
    scene.create("Server").add<Corvander::MUV_Server>();
}

void addMenuFramework(engine::Scene& scene, engine::Object& canvas, engine::Object& levelPanel) {
    addFrameworkServices(scene, false);

    // A clock face above the title whose hand turns about the view's axis only; in the top
    // margin that the menu's panels leave clear, so a panel never cuts it.
    engine::Object& clock = scene.create("TitleClock");
    clock.setLocalPosition({0.0f, 4.48f, 0.0f});
    auto& face = clock.add<engine::SpriteRenderer>();
    face.sprite = GameArt::kClockFace;
    face.size = {0.9f, 0.9f};
    engine::Object& hand = scene.create("hand", &clock);
    auto& handSprite = hand.add<engine::SpriteRenderer>();
    handSprite.sprite = GameArt::kHand;
    handSprite.size = {GameArt::kHandSpriteSize * 0.75f, GameArt::kHandSpriteSize * 0.75f};
    // Dark on the white face (a white hand vanishes on it).
    handSprite.color = engine::Color::hex(0x263238);
    handSprite.sortingOrder = 1;
    auto& rotate = hand.add<Corvander::MUV_Rotate>();
    rotate.m_XSpeed = 0.0f;
    rotate.m_YSpeed = 0.0f;
    rotate.m_ZSpeed = 90.0f;
    rotate.m_ZRandom = true;

    // The hint: hidden at once whenever the panel opens, shown after the idle delay.
    // Between the panel's title and the grid: clear of the page dots below the grid.
    engine::Text& hint = addLabel(levelPanel, "txtHint", kTop, {0.0f, -235.0f}, {900.0f, 70.0f},
                                  "Tap a level to play", 44);
    hint.object().setActive(false);
    engine::Object& timer = scene.create("HintTimer", &levelPanel);
    auto& hide = timer.add<Corvander::MUV_DelayToogle>();
    hide.m_Deactivate = {engine::Ref<engine::Object>(hint.object())};
    auto& show = timer.add<Corvander::MUV_DelayToogle>();
    show.m_Delay = kHintDelay;
    show.m_Activate = {engine::Ref<engine::Object>(hint.object())};
    if (engine::Object* view = levelPanel.findChild("ScrollView"))
        view->add<IdleHintReset>().hintTimer = &timer;

    // Full screen on desktops; phones always are.
    engine::Runtime& rt = scene.runtime();
    engine::Button& full =
        addButton(canvas, "btnFullScreen", kTopLeft, {150.0f, -110.0f}, {240.0f, 110.0f},
                  "Full screen", 36, engine::Color::hex(0xF5F5F5), engine::Color::hex(0x1B1B1B));
    full.addListener(
        [&rt] { rt.service<engine::WindowControl>().toggleFullscreenRequested = true; });
    full.object().setActive(false);
    engine::Object& holder = scene.create("FullScreen");
    holder.setActive(false);
    auto& shower = holder.add<MUV_FullScreenButton>();
    shower.MyFullButton = &full.object();
    holder.setActive(engine::Device::platform() == engine::Platform::Other);
}

void addPlayMachines(engine::Scene& scene, GameplayUI& screen) {
    if (GameManager::gameMode != GameMode::Endless) return;
    registerStateActions(scene.runtime().service<engine::fsm::ActionRegistry>());
    engine::Object& canvas = screen.object();

    // In the top band between back and the score, so it covers neither the field nor a hint;
    // plain white, which every background colour carries.
    engine::Text& elapsed =
        addLabel(canvas, "txtElapsed", kTopLeft, {300.0f, -GameArt::kTopBandHeight * 0.5f},
                 {200.0f, 80.0f}, "00:00", 44);
    // The game-over texts of endless mode fade in together through one canvas group.
    engine::Object& panel = stretched(canvas, "gameOverPanel");
    auto& group = panel.add<engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.blocksRaycasts = false;
    for (engine::Text* t : {screen.txtFinalScoreLabel.get(), screen.txtFinalScoreValue.get()})
        if (t) t->object().setParent(&panel, false);

    engine::Object& timer = scene.create("ElapsedTime");
    // The count goes first, so the machine shows the seconds of the same frame.
    auto& counter = timer.add<ElapsedGameTime>();
    counter.gameManager = screen.gameManager;
    engine::fsm::StateMachine& machine = engine::fsm::MachineFile::place(timer, "fsm/ElapsedTime");
    counter.machine = &machine;
    if (machine.states().empty()) {
        // Without its machine (a missing or broken file, already on the log) nothing would
        // count or fade the panel in: the score shows at once, and no frozen time beside it.
        group.alpha = 1.0f;
        elapsed.object().setActive(false);
    }
    auto& start = scene.create("Start", &timer).add<Corvander::MUV_FSM_Set>();
    start.m_StateMachine = &machine;
    start.m_Ints = {{"seconds", 0}};
    start.m_Strings = {{"clockText", "00:00"}};
    start.m_Floats = {{"panelAlpha", 0.0f}};
}
