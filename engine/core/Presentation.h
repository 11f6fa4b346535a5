#pragma once
// How the player wants the screen presented: still or moving, text at its size or larger.

namespace engine {

class Runtime;

/// A service of the runtime that the drawing and the animations read. With `reducedMotion`
/// particle plays emit nothing and the game's shakes and transitions do not move; `textScale`
/// multiplies every label's font size (a label too large for its box still shrinks to fit).
struct Presentation {
    bool reducedMotion = false;
    float textScale = 1.0f;

    static Presentation& of(Runtime& runtime);
};

}  // namespace engine
