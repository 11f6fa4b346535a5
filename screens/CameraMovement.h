#pragma once
// Pans the editor's camera with the left and right arrow keys and shows how on a hint line.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Gui.h"

/// A component on the camera's object. Every frame the speed decays towards 0 (damping 1.5 per
/// second) and a held arrow key pushes it by 10 units per second per second up to 10 (left
/// wins when both are held), so a held key settles near 20/3 units per second; x stays within
/// -34 ... 33 and y, z keep 0 and -2.5. The hint line is drawn at the top of the screen in
/// every environment.
class CameraMovement : public engine::Component {
  public:
    static constexpr const char* kHint = "Use LEFT and RIGHT arrow to move with the camera.";
    static constexpr float kMinX = -34.0f;
    static constexpr float kMaxX = 33.0f;

    /// True while a tool's panel has the keyboard: the arrow keys are the panel's, not the
    /// camera's (the speed still dies away).
    bool keyboardElsewhere = false;

    /// Units per second; positive to the right.
    float speed() const { return m_CameraSpeed; }
    engine::Vec3 cameraPosition() const { return m_CameraPosition; }

  protected:
    void onStart() override;
    void onUpdate() override;
    void onGui() override;
    bool wantsGui() const override { return true; }

  private:
    float m_CameraSpeed = 0.0f;
    engine::Vec3 m_CameraPosition{0.0f, 0.0f, -2.5f};
    engine::GuiStyle m_Style;
};
