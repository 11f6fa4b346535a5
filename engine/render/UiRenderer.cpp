/*
 * Turns the nodes of a UiTree into renderer calls in the order the tree lists them, so later nodes
 * land on top. draw skips nodes with nothing to show, maps the others to output pixels, sets the
 * clip and hands images and labels to drawImage and drawText. A label goes through layout for its
 * size and line breaks, then the text cache for a texture, then placeText. The text scale and the
 * renderer's clip carry over from node to node, so draw sets the first before its loop and resets
 * the second after it.
 */
#include "engine/render/UiRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Presentation.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {

// Corner radius of panels and buttons, in canvas units.
constexpr float kCornerRadius = 40.0f;

Color withAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

Color shaded(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The remainder by 3 is the column and, in placeText, the quotient is the row: 5 gives right,
// middle. Reordering TextAlign would break both.
TextCache::LineAlign lineAlign(TextAlign a) {
    int column = static_cast<int>(a) % 3;
    return column == 0 ? TextCache::LineAlign::Left
                       : (column == 1 ? TextCache::LineAlign::Center : TextCache::LineAlign::Right);
}

}  // namespace

void UiRenderer::placeText(Renderer& r, const TextCache::Entry& e, const Rect& px, TextAlign align,
                           Color color, Vec2 offset) {
    int column = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float x =
        column == 0 ? px.x : (column == 1 ? px.x + (px.w - e.width) * 0.5f : px.x + px.w - e.width);
    float y =
        row == 0 ? px.y : (row == 1 ? px.y + (px.h - e.height) * 0.5f : px.y + px.h - e.height);
    // Rounded after the offset is added, so the texture starts on a whole pixel: 41 wide, centred
    // in 100 from x 10, gives 39.5 and lands at 40.
    const float dst[4] = {std::round(x + offset.x), std::round(y + offset.y),
                          static_cast<float>(e.width), static_cast<float>(e.height)};
    r.copyTexture(e.texture, nullptr, dst, color);
}

void UiRenderer::drawImage(const Image& img, const Rect& px, float scale, Color color,
                           Vec2 offset) {
    Rect d{px.x + offset.x, px.y + offset.y, px.w, px.h};
    // This path returns early, so preserveAspect and the corner radius do nothing without a
    // sprite.
    if (img.sprite.empty()) {
        r_.fillRect(d.x, d.y, d.w, d.h, color);
        return;
    }
    if (img.preserveAspect) {
        // The aspect kept is a square: a 200 x 100 box gives a side of 100, starting 50 pixels in.
        float side = std::min(d.w, d.h);
        d = {d.x + (d.w - side) * 0.5f, d.y + (d.h - side) * 0.5f, side, side};
    }
    r_.drawSprite(img.sprite, d.x, d.y, d.w, d.h, 0.0f, {}, color, false, false,
                  kCornerRadius * scale);
}

const TextCache::Fitted* UiRenderer::layout(TextCache& texts, const Text& t, const Rect& px,
                                            float scale, float textScale) {
    int size = static_cast<int>(std::lround(t.fontSize * scale * textScale));
    if (t.text.empty() || size <= 0) return nullptr;
    // fit reads 0 as no limit, so a box narrower or lower than one pixel must be raised to 1.
    return &texts.fit(t.text, size, t.bold, std::max(1, static_cast<int>(std::floor(px.w))),
                      std::max(1, static_cast<int>(std::floor(px.h))), t.wrap);
}

void UiRenderer::drawText(const Text& t, const Rect& px, float scale, Color color, Vec2 offset) {
    const TextCache::Fitted* fitted = layout(r_.texts(), t, px, scale, textScale_);
    if (!fitted) return;
    // A true result ends the label here, before a texture is fetched or the text counted.
    if (r_.digestText(fitted->text, fitted->pixelSize, t.bold, px, static_cast<int>(t.alignment),
                      color, offset))
        return;
    // The lines are broken already: the font only breaks at '\n'.
    const TextCache::Entry* e =
        r_.texts().get(fitted->text, fitted->pixelSize, t.bold, 0, lineAlign(t.alignment));
    if (!e) return;
    ++r_.mutableStats().texts;
    placeText(r_, *e, px, t.alignment, color, offset);
}

void UiRenderer::draw(Scene& scene, const ViewMapping& map, double realNow) {
    UiTree tree(scene);
    // Set before the loop because drawText reads it from the member.
    textScale_ = Presentation::of(scene.runtime()).textScale;
    bool clipping = false;
    Rect clipPx;
    for (const UiTree::Node& n : tree.nodes()) {
        const Image* img = n.object->get<Image>();
        const Text* txt = n.object->get<Text>();
        if (img && !img->enabled()) img = nullptr;
        if (txt && !txt->enabled()) txt = nullptr;
        if (!img && !txt) continue;
        if (n.alpha <= 0.0f) continue;

        // Worked out for each node, since its canvas brings its own reference resolution.
        const Vec2 ref = n.canvas->referenceResolution;
        const float scale = map.canvasScale(ref);
        const Rect px = map.canvasRectToPixels(ref, n.rect);
        Rect want =
            n.clipped ? map.canvasRectToPixels(ref, n.clip).intersect(map.screen) : map.screen;
        if (want.w <= 0 || want.h <= 0) continue;
        // The clip is set again only when it differs from the last one. clipPx holds nothing
        // useful until clipping is true.
        if (!clipping || want.x != clipPx.x || want.y != clipPx.y || want.w != clipPx.w ||
            want.h != clipPx.h) {
            r_.setClip(&want);
            clipPx = want;
            clipping = true;
        }

        // The time test keeps a quick tap visible after release; a negative lastPressTime never
        // counts as a press.
        const auto looksPressed = [realNow](const Object* o) {
            const Button* b = o ? o->get<Button>() : nullptr;
            return b && (b->held() || (b->lastPressTime() >= 0.0 &&
                                       realNow - b->lastPressTime() < Button::kPressedLookSeconds));
        };
        const bool pressed = looksPressed(n.object);
        // Darkens only the image of the node that has the button; labels keep their colour.
        const float shade = pressed ? kPressedShade : 1.0f;
        // A pressed button with a shadow sinks onto it, its caption and icon with it.
        Vec2 sunk;
        // The node comes before its parent and the first match wins; objects higher up are not
        // looked at.
        for (const Object* o : {n.object, n.object->parent()})
            if (const Shadow* s = o ? o->get<Shadow>() : nullptr;
                s && s->enabled() && looksPressed(o)) {
                sunk = {-s->distance.x * scale * 2.0f / 3.0f, -s->distance.y * scale * 2.0f / 3.0f};
                break;
            }

        if (const Shadow* s = n.object->get<Shadow>(); img && s && s->enabled()) {
            const float reach = pressed ? 1.0f / 3.0f : 1.0f;
            const Vec2 off{s->distance.x * scale * reach, -s->distance.y * scale * reach};
            // Softness 12 at scale 0.5 grows the faint copy by 6 pixels, 3 on each side; the
            // full-strength copy then covers its middle.
            const float grow = s->softness * scale;
            const Rect wide{px.x - grow * 0.5f, px.y - grow * 0.5f, px.w + grow, px.h + grow};
            drawImage(*img, wide, scale, withAlpha(s->color, n.alpha * 0.5f), off);
            drawImage(*img, px, scale, withAlpha(s->color, n.alpha), off);
        }
        if (const Outline* o = n.object->get<Outline>(); o && o->enabled()) {
            Color oc = withAlpha(o->effectColor, n.alpha);
            float ox = o->effectDistance.x * scale,
                  oy = -o->effectDistance.y * scale;  // y down on screen
            // One copy per diagonal, so the signs of effectDistance make no difference.
            const Vec2 offsets[4] = {{ox, oy}, {-ox, oy}, {ox, -oy}, {-ox, -oy}};
            for (Vec2 off : offsets) {
                off = {off.x + sunk.x, off.y + sunk.y};
                if (img) drawImage(*img, px, scale, oc, off);
                if (txt) drawText(*txt, px, scale, oc, off);
            }
        }
        if (img) drawImage(*img, px, scale, withAlpha(shaded(img->color, shade), n.alpha), sunk);
        if (txt) drawText(*txt, px, scale, withAlpha(txt->color, n.alpha), sunk);
    }
    // Lifts the last node's clip, which would otherwise cut whatever is drawn next.
    r_.setClip(nullptr);
}

}  // namespace engine
