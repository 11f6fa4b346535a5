// The level editor's panel by keyboard alone, on a Dear ImGui context without a window: Tab
// gives the panel the keyboard, the arrows move over its controls and Enter presses them (space
// never does: it is the shoot key), Escape gives the arrows back to the field's camera.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "editor/AuthoringPanel.h"
#include "editor/EditorSession.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ImGuiLayer.h"
#include "scenes/LevelEditorScene.h"
#include "session/GameSession.h"
#include "tools/DraftSolver.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Key indices of the platform's key map (the SDL backend uses scancodes; any distinct ones do).
enum KeyIndex { kTab = 1, kLeft, kRight, kUp, kDown, kSpace, kReturn, kEscape };

class PanelKeyboard : public ::testing::Test {
  protected:
    PanelKeyboard() : session(options(), nullptr, DraftSolver::solve) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {920.0f, 960.0f};
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // The platform backend's key map.
        io.KeyMap[ImGuiKey_Tab] = kTab;
        io.KeyMap[ImGuiKey_LeftArrow] = kLeft;
        io.KeyMap[ImGuiKey_RightArrow] = kRight;
        io.KeyMap[ImGuiKey_UpArrow] = kUp;
        io.KeyMap[ImGuiKey_DownArrow] = kDown;
        io.KeyMap[ImGuiKey_Space] = kSpace;
        io.KeyMap[ImGuiKey_Enter] = kReturn;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        engine::ImGuiLayer::useKeyboardNavigation(io);
        // Key events as the window gives them: a key goes down once and up once.
        rt().setInputHook([this](engine::Runtime& r) {
            for (const Held& k : pressed_) r.input().setKey(k.key, true);
            for (const Held& k : released_) r.input().setKey(k.key, false);
            pressed_.clear();
            released_.clear();
        });
        session.start();
        frame();
    }
    ~PanelKeyboard() override { ImGui::DestroyContext(); }

    static RunOptions options() {
        RunOptions o;
        o.headless = true;
        o.scene = LevelEditorScene::kName;
        return o;
    }
    engine::Runtime& rt() { return session.runtime(); }
    size_t clocks() { return session.editor().draft.listClockData.size(); }
    float cameraX() { return engine::Camera::main(rt().scene())->object().position().x; }

    /// One frame: Dear ImGui's, with the run's frame (its immediate-mode pass) inside.
    void frame() {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = kDt;
        for (int i = 0; i < 512; ++i) io.KeysDown[i] = false;
        for (const Held& k : held_) io.KeysDown[k.scancode] = true;
        ImGui::NewFrame();
        rt().step(kDt);
        ImGui::Render();
    }
    void hold(engine::Key key, int scancode) {
        held_.push_back({key, scancode});
        pressed_.push_back({key, scancode});
    }
    void releaseAll() {
        released_ = held_;
        held_.clear();
    }
    /// A key down for a frame, then up for two (a move of the highlight lands a frame later).
    void press(engine::Key key, int scancode) {
        hold(key, scancode);
        frame();
        releaseAll();
        frame();
        frame();
    }
    ImGuiID idOf(const char* label) {
        ImGuiWindow* window = ImGui::FindWindowByName(AuthoringPanel::kWindowName);
        return window ? ImHashStr(label, 0, window->ID) : 0;
    }

    struct Held {
        engine::Key key;
        int scancode;
    };
    GameSession session;
    std::vector<Held> held_, pressed_, released_;
};

TEST_F(PanelKeyboard, TabEntersThePanelArrowsReachItsControlsEnterPressesAndEscapeLeaves) {
    ASSERT_NE(ImGui::FindWindowByName(AuthoringPanel::kWindowName), nullptr);
    auto panelFocused = [] {
        return GImGui->NavWindow &&
               std::string(GImGui->NavWindow->Name) == AuthoringPanel::kWindowName;
    };
    EXPECT_FALSE(panelFocused()) << "the field has the keyboard at first";

    press(engine::Key::Tab, kTab);
    ASSERT_TRUE(panelFocused());

    // Down over the controls to Add clock; the camera stays while the panel has the arrows.
    const float x = cameraX();
    const ImGuiID add = idOf("Add clock");
    for (int i = 0; i < 20 && GImGui->NavId != add; ++i) press(engine::Key::Down, kDown);
    ASSERT_EQ(GImGui->NavId, add) << "Add clock is reached by the arrows";
    hold(engine::Key::Right, kRight);
    for (int i = 0; i < 20; ++i) frame();
    releaseAll();
    frame();
    EXPECT_EQ(cameraX(), x) << "the arrows are the panel's";

    press(engine::Key::Return, kReturn);
    EXPECT_EQ(clocks(), 1u) << "Enter presses";
    EXPECT_TRUE(session.editor().draft.listClockData[0].isShootingClock);
    press(engine::Key::Space, kSpace);
    EXPECT_EQ(clocks(), 1u) << "space is not a press of the panel";
    press(engine::Key::Return, kReturn);
    EXPECT_EQ(clocks(), 2u);
    EXPECT_EQ(session.editor().selected, 1) << "the new clock is selected, its fields shown";

    // Escape: the field has the keyboard again, and the arrows pan the camera.
    press(engine::Key::Escape, kEscape);
    EXPECT_FALSE(panelFocused());
    hold(engine::Key::Right, kRight);
    for (int i = 0; i < 20; ++i) frame();
    releaseAll();
    frame();
    EXPECT_NE(cameraX(), x);
}

}  // namespace
