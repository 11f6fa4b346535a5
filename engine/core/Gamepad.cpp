/*
 * Turns pad buttons and stick axes into key changes on Input. Presses, axis moves and release all
 * end in set, which keeps one held flag per control and passes on only real changes. A stick axis
 * counts as two controls, one per direction.
 */
#include "engine/core/Gamepad.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {

struct Named {
    const char* name;
    PadButton button;
    Key key;
};

const Named kButtons[] = {
    {"a", PadButton::A, Key::Space},
    {"b", PadButton::B, Key::Escape},
    {"start", PadButton::Start, Key::Pause},
    {"dpup", PadButton::DpadUp, Key::Up},
    {"dpdown", PadButton::DpadDown, Key::Down},
    {"dpleft", PadButton::DpadLeft, Key::Left},
    {"dpright", PadButton::DpadRight, Key::Right},
};

constexpr int kButtonCount = static_cast<int>(PadButton::Count);

// The keys of an axis leaning to its negative and to its positive side (y down).
const Key kAxisKeys[][2] = {{Key::Left, Key::Right}, {Key::Up, Key::Down}};

}  // namespace

Gamepad& Gamepad::of(Runtime& runtime) { return runtime.services().get<Gamepad>(); }

std::optional<PadButton> Gamepad::buttonNamed(const std::string& name) {
    for (const Named& n : kButtons)
        if (name == n.name) return n.button;
    return std::nullopt;
}

std::optional<PadAxis> Gamepad::axisNamed(const std::string& name) {
    if (name == "leftx") return PadAxis::LeftX;
    if (name == "lefty") return PadAxis::LeftY;
    return std::nullopt;
}

void Gamepad::set(Input& input, int control, Key key, bool down) {
    // A repeated report stops here, so a stick sending many values while it leans sets its key
    // once.
    if (held_[control] == down) return;
    held_[control] = down;
    input.setKey(key, down);
}

void Gamepad::button(Input& input, PadButton button, bool down) {
    for (const Named& n : kButtons)
        if (n.button == button) set(input, static_cast<int>(button), n.key, down);
}

void Gamepad::axis(Input& input, PadAxis axis, float value) {
    const int a = static_cast<int>(axis);
    for (int side = 0; side < 2; ++side) {
        // Axis controls follow the seven buttons: LeftY is axis 1, so its sides are 7 + 2 * 1 = 9
        // and 10.
        const int control = kButtonCount + 2 * a + side;
        // Negating side 0 lets both directions share the thresholds: -0.6 leans 0.6 to the
        // negative side. At 0.4 a held side stays held and a free one stays free.
        const float lean = side == 0 ? -value : value;
        // Held past the lean, let go under the let-go, kept in between.
        const bool down = held_[control] ? lean > kLetGo : lean > kLean;
        set(input, control, kAxisKeys[a][side], down);
    }
}

void Gamepad::release(Input& input) {
    for (const Named& n : kButtons) set(input, static_cast<int>(n.button), n.key, false);
    for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a)
        for (int side = 0; side < 2; ++side)
            set(input, kButtonCount + 2 * a + side, kAxisKeys[a][side], false);
}

}  // namespace engine
