/*
 * Runs the menu scene on generated level records and lets tests act on it as a player would.
 * Requests queued by `press` and `pressKey` are applied by the input hook during the next frame,
 * followed by the UI system's own step. Sounds and scene loads go into one shared `log`, so their
 * relative order can be compared. The lookup methods search the current scene on each call, so
 * they need `load` or `start` first, and what they return belongs to that scene.
 */
#include "tests/testkit/MenuRun.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/BulletController.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/RunTimeTable.h"
#include "scenes/Scenes.h"
#include "screens/LevelButtonController.h"
#include "screens/LevelScroller.h"
#include "screens/LevelSelectionUI.h"
#include "support/CoinManager.h"
#include "support/ScoreManager.h"
#include "support/SoundManager.h"
#include "tests/testkit/EventFields.h"

std::string levelText(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) {
        // Each record ends with a semicolon and a newline, and `LevelFile::split` takes the joined
        // text apart again in the constructor. The shooting clock sits at y -1.2 and the other at
        // y 1.2; a count of 0 gives an empty text.
        out +=
            R"({"levelNumber":)" + std::to_string(i) +
            R"(,"getStarTime":30,"listClockData":[)"
            R"({"isShootingClock":true,"clockType":0,"arrowRoratingDirection":0,)"
            R"("arrowRotatingSpeed":120,"position":{"x":0,"y":-1.2},"scale":{"x":0.7,"y":0.7}},)"
            R"({"isShootingClock":false,"clockType":0,"arrowRoratingDirection":0,)"
            R"("arrowRotatingSpeed":120,"position":{"x":0,"y":1.2},"scale":{"x":0.7,"y":0.7}}]};)"
            "\n";
    }
    return out;
}

MenuRun::MenuRun(int levels, uint64_t seed) : rt(seed) {
    // These values are shared by the whole process, so they are reset before the runtime is set
    // up, or an earlier test's state would show in this menu.
    GameManager::resetStatics();
    BulletController::ShotMissed.clear();
    Brenvik::ScoreManager::resetStatics();
    Brenvik::SoundManager::resetStatics();
    Brenvik::CoinManager::resetStatics();
    LevelScroller::resetStatics();
    rt.setResources(
        std::make_unique<engine::Resources>(TICKSHOT_SOURCE_DIR, LevelManager::ROOT_FOLDER));
    RunTimeTable::install(rt, std::make_shared<RunTimeTable>(LevelFile::split(levelText(levels))));

    registerScenes(rt);
    rt.telemetry().setSink([this](const engine::Telemetry::Event& event) {
        if (event.type == "sound") log.push_back("sound:" + textOf(event, "name"));
    });
    rt.setSceneLoadedHook([this](const std::string& name) { log.push_back("scene:" + name); });
    rt.setInputHook([this](engine::Runtime& r) {
        if (pendingKey_) r.input().setKey(*pendingKey_, true);
        // The request is cleared before the press, so it fires once even though the hook runs in
        // each frame.
        if (engine::Button* b = pending_) {
            pending_ = nullptr;
            pressed_ = engine::UiSystem::press(r.scene(), *b);
        }
        // Comes last, so the UI step sees the scene after this frame's key and button press.
        ui.step(r.scene());
    });
}

MenuRun::~MenuRun() = default;

void MenuRun::load() { rt.loadScene("FirstScene"); }

void MenuRun::start() {
    load();
    step();
}

void MenuRun::step(int frames) {
    for (int i = 0; i < frames; ++i) rt.step(kDt);
}

engine::PressResult MenuRun::press(engine::Button& b) {
    pending_ = &b;
    // An empty result replaces the previous one, so only this frame's press can be reported.
    pressed_ = {};
    step();
    return pressed_;
}

void MenuRun::pressKey(engine::Key key) {
    pendingKey_ = key;
    step();
    // The hook sets the key for as long as this holds a value, so it is cleared before the key is
    // released.
    pendingKey_.reset();
    rt.input().setKey(key, false);
}

// Returns the first button whose object has this name, inactive ones included. The failure is
// recorded for the test report, and the throw follows because a reference cannot stand for "not
// found".
engine::Button& MenuRun::button(const std::string& objectName) {
    for (engine::Button* b : rt.scene().findAll<engine::Button>(true))
        if (b->object().name() == objectName) return *b;
    ADD_FAILURE() << "no button " << objectName;
    throw std::runtime_error("no button " + objectName);
}

engine::Object& MenuRun::levelButton(int number) {
    for (LevelButtonController* c : rt.scene().findAll<LevelButtonController>(true))
        if (c->levelNumber() == number) return c->object();
    ADD_FAILURE() << "no level button " << number;
    throw std::runtime_error("no level button " + std::to_string(number));
}

// The pages are the direct children of the scroll view's content object.
std::vector<engine::Object*> MenuRun::pages() { return content().object().children(); }

LevelScroller& MenuRun::scroller() { return *rt.scene().find<LevelScroller>(true); }

LevelSelectionUI& MenuRun::menu() { return *rt.scene().find<LevelSelectionUI>(true); }

engine::ScrollRect& MenuRun::scrollView() { return *rt.scene().find<engine::ScrollRect>(true); }

engine::RectTransform& MenuRun::content() {
    return *scrollView().content->get<engine::RectTransform>();
}

// The distance between the left edges of neighbouring cells: a width of 800 with a spacing of 50
// gives 850.
float MenuRun::pageStep() {
    auto* grid = content().object().get<engine::GridLayoutGroup>();
    return grid->cellSize.x + grid->spacing.x;
}

engine::Camera& MenuRun::camera() { return *engine::Camera::main(rt.scene()); }

// The cast throws `std::bad_cast` if the runtime's device is not a `SilentAudio`.
engine::SilentAudio& MenuRun::audio() { return dynamic_cast<engine::SilentAudio&>(rt.audio()); }
