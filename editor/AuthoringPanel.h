#pragma once
// The authoring tool in the window: a Dear ImGui panel beside the field, mouse editing on the
// field, the live proof's verdict and route.

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class EditorSession;

/// On the editor scene, built by the session's scene builder. Without a Dear ImGui frame (a
/// headless run) it draws nothing and takes no input; the clocks of Edit mode still stand
/// still. In the window: pick a kind and click on the field to place a clock, drag to move it,
/// the wheel scales the selected clock; fields for the turning direction and speed, the
/// shooting clock, the star time; Save, Overwrite, Load, Clear, Picture, Test and Edit; Ctrl+Z,
/// Ctrl+Y, Ctrl+S, Delete. The arrow keys pan the camera only while no text field has the
/// keyboard.
class AuthoringPanel : public engine::Component {
  public:
    std::shared_ptr<EditorSession> session;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onGui() override;
    bool wantsGui() const override { return true; }

  private:
    void drawPanel();
    void drawRoute();
    void fieldMouse();
    void shortcuts();
    /// The world point under the mouse, when it is over the field and not over the panel.
    std::optional<engine::Vec2> mouseWorld() const;

    bool textHasKeyboard_ = false;
    int dragging_ = -1;
    engine::Vec2 dragOffset_;
    bool dragMoved_ = false;
    int levelNumber_ = 1;
    bool confirmUnsolvable_ = false;
    int confirmFor_ = 0;  ///< 0 none, -1 save, n overwrite n
};
