#pragma once
// Keyboard state as the frame loop sees it, kept from events (not from the platform's own state).

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

/// `Control` and `Shift` are either of their keys; the letters and Delete serve the editor's
/// shortcuts; Tab and the page keys move the keyboard's focus; `Pause` is a pad's Start (and the
/// keyboard's P or Pause).
enum class Key {
    Left,
    Right,
    Up,
    Down,
    Space,
    Escape,
    Return,
    F1,
    F11,
    Delete,
    Control,
    S,
    Y,
    Z,
    Tab,
    PageUp,
    PageDown,
    Shift,
    Pause,
    Count
};

/// Keys held and keys pressed during the current frame. The runner feeds it in step 2.
class Input {
  public:
    bool held(Key k) const { return held_[index(k)]; }
    /// True in the frame in which the key went down.
    bool pressed(Key k) const { return pressed_[index(k)]; }
    /// True in the frame in which `k` went down while `modifier` was held (a chord such as
    /// Ctrl+S, however quickly its keys came and went).
    bool pressedWith(Key k, Key modifier) const {
        return pressed_[index(k)] && (heldAtPress_[index(k)] >> index(modifier) & 1u) != 0;
    }
    void setKey(Key k, bool down) {
        if (down && !held_[index(k)]) {
            pressed_[index(k)] = true;
            uint32_t mask = 0;
            for (size_t i = 0; i < held_.size(); ++i)
                if (held_[i]) mask |= 1u << i;
            heldAtPress_[index(k)] = mask;
        }
        held_[index(k)] = down;
    }
    /// Called at the start of each frame's input step.
    void beginFrame() {
        pressed_.fill(false);
        heldAtPress_.fill(0);
    }
    void releaseAll() { held_.fill(false); }

  private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<size_t>(Key::Count)> pressed_{};
    std::array<uint32_t, static_cast<size_t>(Key::Count)> heldAtPress_{};
};

}  // namespace engine
