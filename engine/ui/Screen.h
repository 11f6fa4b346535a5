#pragma once
// The output the user interface is laid out on.

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Runtime;

/// The size of the output a run's canvases are laid out for, set by the backend that shows the
/// run (the window, an offscreen picture, the headless driver's picture size). A screen taller
/// than a canvas's reference shape (a tall phone) gives the canvas its extra height, up to
/// `kTallest`, so that what is anchored to the top or the bottom moves to the screen's edges;
/// a wider one keeps the reference shape, with bars beside it. Until a backend sets it the
/// canvases keep their reference shape.
class Screen {
  public:
    /// Height over width of the tallest canvas; a screen taller still gets bars above and below.
    static constexpr float kTallest = 22.0f / 9.0f;

    /// The run's screen (one per runtime).
    static Screen& of(Runtime& runtime);

    /// Output pixels; zero while no backend has set them.
    Vec2 pixels() const { return pixels_; }
    void setPixels(Vec2 pixels) { pixels_ = pixels; }

    /// The edges of the output a notch, rounded corners or the system's bars cover, in output
    /// pixels; none until a backend sets them.
    struct Insets {
        float top = 0, right = 0, bottom = 0, left = 0;
    };
    Insets insets() const { return insets_; }
    void setInsets(Insets insets) { insets_ = insets; }

    /// The part of a canvas of `size` units (as canvasSize gives it) that the insets leave
    /// free, in its units: where what is anchored in the canvas is laid out. An inset counts
    /// only where it reaches past the bars beside or above the canvas.
    Rect safeArea(Vec2 size) const;

    /// A canvas of `reference` units laid out on this screen, in its own units: the reference,
    /// or as wide and taller.
    Vec2 canvasSize(Vec2 reference) const { return canvasSize(reference, pixels_); }
    static Vec2 canvasSize(Vec2 reference, Vec2 pixels);

  private:
    Vec2 pixels_;
    Insets insets_;
};

}  // namespace engine
