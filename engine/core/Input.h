#pragma once
// Keyboard state as the frame loop sees it, kept from events (not from the platform's own state).

#include <array>

namespace engine {

enum class Key { Left, Right, Up, Down, Space, Escape, Return, F1, F11, Count };

/// Keys held and keys pressed during the current frame. The runner feeds it in step 2.
class Input {
  public:
    bool held(Key k) const { return held_[index(k)]; }
    /// True in the frame in which the key went down.
    bool pressed(Key k) const { return pressed_[index(k)]; }
    void setKey(Key k, bool down) {
        if (down && !held_[index(k)]) pressed_[index(k)] = true;
        held_[index(k)] = down;
    }
    /// Called at the start of each frame's input step.
    void beginFrame() { pressed_.fill(false); }
    void releaseAll() { held_.fill(false); }

  private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<size_t>(Key::Count)> pressed_{};
};

}  // namespace engine
