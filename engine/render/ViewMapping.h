#pragma once
// Where the game's view sits in the output, and how world and canvas units map to its pixels.

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;

/// The view is the largest rectangle of the game's aspect (portrait 9:16) centred in the output
/// (letterboxed); an output within 2% of that aspect is filled whole. The canvases fill the
/// screen rectangle: the view, or on a taller output the whole width and as much of the height
/// as a canvas may take (Screen), at the view's scale. Pixel coordinates run from the output's
/// top left, y down; world and canvas coordinates have y up.
struct ViewMapping {
    float outputWidth = 0;
    float outputHeight = 0;
    Rect view;    ///< the camera's view, in output pixels, y down from the top
    Rect screen;  ///< where the canvases are drawn, in output pixels, y down from the top

    static ViewMapping letterbox(float outputWidth, float outputHeight,
                                 float aspect = 9.0f / 16.0f);

    /// Output pixels per world unit for this camera.
    float pixelsPerUnit(const Camera& camera) const;
    Vec2 worldToPixel(const Camera& camera, Vec3 world) const;

    /// A canvas of this reference resolution laid out on this output, in its units
    /// (Screen::canvasSize).
    Vec2 canvasSize(Vec2 reference) const;
    /// Output pixels per canvas unit for a canvas of this reference resolution.
    float canvasScale(Vec2 reference) const;
    Vec2 canvasToPixel(Vec2 reference, Vec2 canvas) const;
    Vec2 pixelToCanvas(Vec2 reference, Vec2 pixel) const;
    /// A canvas rectangle (y up) as an output rectangle (y down).
    Rect canvasRectToPixels(Vec2 reference, const Rect& canvasRect) const;

    /// True when the output pixel lies in the view.
    bool inView(Vec2 pixel) const;
};

}  // namespace engine
