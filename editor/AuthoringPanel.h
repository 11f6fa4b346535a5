#pragma once
// The authoring tool in the window: a Dear ImGui panel beside the field, mouse editing on the
// field, the live proof's verdict and route.

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class AuthoringTool;
class EditorSession;

/// On the editor scene, built by the session's scene builder. Without a Dear ImGui frame (a
/// headless run) it draws nothing and takes no input; the clocks of Edit mode still stand
/// still. In the window, in Edit mode: pick a kind and click on the field to place a clock,
/// click a clock to select it and drag it to move it, the wheel scales it; fields for its
/// kind, place, scale, turning direction and speed, the shooting clock, and the star time;
/// Save, Overwrite, Load, Clear, Picture, Undo, Redo and Test; Ctrl+Z, Ctrl+Y, Ctrl+S and
/// Delete. In Test mode: Edit returns to the draft. The live proof's verdict is shown and its
/// route drawn on the field.
///
/// The keyboard is the field's at first: the arrow keys pan the camera. Tab (or a click in the
/// panel) gives it to the panel, whose controls the arrows then move over and Enter presses
/// (Add clock places one in the middle of the view, "clock" selects one by number, so a clock
/// is laid out without the mouse); Escape (or a click on the field) gives it back. Space
/// stays the shoot key and the shortcuts keep working, except while a text field is typed in.
class AuthoringPanel : public engine::Component {
  public:
    /// Width of the panel beside the field, window points.
    static constexpr int kWidth = 380;
    /// The panel's Dear ImGui window.
    static constexpr const char* kWindowName = "Level editor";

    std::shared_ptr<EditorSession> session;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onGui() override;
    bool wantsGui() const override { return true; }

  private:
    void drawPanel(AuthoringTool& tool);
    void drawSelected(AuthoringTool& tool);
    void drawCommands(AuthoringTool& tool);
    void drawConfirmation(AuthoringTool& tool);
    void drawField();
    void fieldMouse(AuthoringTool& tool);
    void shortcuts(AuthoringTool& tool);
    /// Tab gives the keyboard to the panel, Escape back to the field.
    void keyboardOwner();
    /// A new clock of the chosen kind at `world` (the first one laid out shoots).
    void placeClock(AuthoringTool& tool, engine::Vec2 world);
    void saveOrOverwrite(AuthoringTool& tool, int level, bool confirmed);
    /// World and window points of the view (window points from the view's corner included).
    std::optional<engine::Vec2> toWorld(engine::Vec2 window) const;
    engine::Vec2 toWindow(engine::Vec2 world) const;
    /// The clock under a world point, or -1.
    int clockAt(engine::Vec2 world) const;

    bool inFrame_ = false;  ///< a Dear ImGui frame was seen
    bool textHasKeyboard_ = false;
    bool panelHasKeyboard_ = false;
    int dragging_ = -1;
    engine::Vec2 dragOffset_;
    int levelNumber_ = 1;
    /// A store of a draft without a route waits for the author's word: 0 none, -1 save,
    /// n > 0 overwrite of level n.
    int confirming_ = 0;
};
