#pragma once
// Draws the canvases of a scene: images, labels, outlines, clipped scroll views.

#include "engine/core/Math.h"
#include "engine/render/TextCache.h"
#include "engine/render/ViewMapping.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

class Object;
class Renderer;
class Scene;

/// One pass over a UiTree: for each node its outline copies, then its image, then its label.
/// Labels are drawn at the runtime's Presentation text scale. A canvas group's alpha multiplies
/// everything under it; a button looks pressed (darker)
/// while held and for a moment after a press; scroll views clip their content.
class UiRenderer {
  public:
    explicit UiRenderer(Renderer& renderer) : r_(renderer) {}

    void draw(Scene& scene, const ViewMapping& map, double realNow);

    /// Puts a rendered text in a rectangle (pixels, y down) by alignment, whole-pixel placed.
    static void placeText(Renderer& renderer, const TextCache::Entry& text, const Rect& pixels,
                          TextAlign align, Color color, Vec2 offset = {});

    /// How a label is drawn in its rectangle (pixels): its font size scaled to the output (and
    /// by the player's `textScale`), shrunk until it fits the rectangle, with its lines broken
    /// between words. nullptr for an empty text or a font size of no pixels.
    static const TextCache::Fitted* layout(TextCache& texts, const Text& text, const Rect& pixels,
                                           float scale, float textScale = 1.0f);

    /// The share of its colour a pressed button keeps.
    static constexpr float kPressedShade = 0.78f;

  private:
    void drawImage(const Image& image, const Rect& px, float scale, Color color, Vec2 offset);
    void drawText(const Text& text, const Rect& px, float scale, Color color, Vec2 offset);

    Renderer& r_;
    float textScale_ = 1.0f;
};

}  // namespace engine
