#pragma once
// A game controller as the frame loop sees it: its buttons and left stick become keys.

#include <optional>
#include <string>

#include "engine/core/Input.h"

namespace engine {

class Runtime;

/// The controls of a pad, named as SDL's game controller names them ("a", "b", "start",
/// "dpup", "dpdown", "dpleft", "dpright"; the axes "leftx", "lefty").
enum class PadButton { A, B, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class PadAxis { LeftX, LeftY, Count };

/// Turns pad input into the keys the screens already answer, so every screen plays by pad as
/// it plays by keyboard: A is space (it shoots, or presses the focused button where there is
/// nothing to shoot), B is Escape (back), Start is the pause key (a game in play pauses),
/// the d-pad and the left stick are the arrow keys. The stick leans a direction past half way
/// and lets it go under a third (so a stick held near the threshold does not chatter); y is
/// down, as the controller reports it. A pad that goes away (unplugged) lets go of what it held.
class Gamepad {
  public:
    static Gamepad& of(Runtime& runtime);

    static std::optional<PadButton> buttonNamed(const std::string& name);
    static std::optional<PadAxis> axisNamed(const std::string& name);

    void button(Input& input, PadButton button, bool down);
    /// `value` from -1 to 1.
    void axis(Input& input, PadAxis axis, float value);
    /// The pad is gone: every key it holds goes up.
    void release(Input& input);

    static constexpr float kLean = 0.5f;
    static constexpr float kLetGo = 0.33f;

  private:
    void set(Input& input, int control, Key key, bool down);
    /// Controls (buttons, then two per axis: negative, positive) held down by the pad.
    bool held_[static_cast<int>(PadButton::Count) + 2 * static_cast<int>(PadAxis::Count)] = {};
};

}  // namespace engine
