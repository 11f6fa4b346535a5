/*
 * Draws a scene through an SDL renderer: the bars beside the view, the world, then the user
 * interface, with immediate-mode labels as a separate call. The same drawing code runs in three
 * modes: it draws normally, it draws only inside one rectangle after limitTo, or, during digest,
 * it hashes each draw with the box it covers and touches no pixels. A caller can thus take a
 * digest, ask changedSince which pixels differ from the digest before, and limit the next drawing
 * to them. For this to hold, a draw has to be hashed with everything that affects its look and a
 * box that covers it.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Gui.h"

namespace engine {

namespace {

// Rounds to the nearest step: 0.5 gives 127.5, which becomes 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(clampf(v, 0.0f, 1.0f) * 255.0f)); }

constexpr uint64_t kDigestSeed = 14695981039346656037ull;

// Written as negated comparisons so that a NaN side counts as empty too.
bool empty(const Rect& r) { return !(r.w > 0.0f) || !(r.h > 0.0f); }

// The smallest rectangle of whole pixels holding both (an empty one holds nothing).
Rect hull(const Rect& a, const Rect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A rectangle turned `angle` degrees about a point: held in the circle its corners sweep.
Rect turnedBounds(float x, float y, float w, float h, float angle, Vec2 centre) {
    // `centre` is relative to the rectangle's corner, not to the output. A 10 x 20 rectangle at
    // (0, 0) turned about (5, 10) has its corners sqrt(25 + 100), about 11.2, away, so the box
    // runs from -6.2 to 16.2 across and -1.2 to 21.2 down. It holds for every angle, which makes
    // it larger than a tight box.
    if (angle == 0.0f) return {x, y, w, h};
    const float px = x + centre.x, py = y + centre.y;
    // The distance to the farther side on each axis, so a centre away from the middle, or outside
    // the rectangle, still gives the farthest corner.
    const float dx = std::max(std::fabs(x - px), std::fabs(x + w - px));
    const float dy = std::max(std::fabs(y - py), std::fabs(y + h - py));
    const float r = std::sqrt(dx * dx + dy * dy);
    return {px - r, py - r, 2.0f * r, 2.0f * r};
}

Rect grown(const Rect& r, float dx, float dy) {
    return {r.x - dx, r.y - dy, r.w + 2.0f * dx, r.h + 2.0f * dy};
}

// Whole pixels: the rectangle's pixels and every pixel it touches.
SDL_Rect wholePixels(const Rect& r) {
    // Both edges round outwards: x 1.2 with width 2 ends at 3.2, so pixels 1 to 4 are taken, a
    // width of 3 and not 2.
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)),
              y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

TextCache::LineAlign lineAlign(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::LowerLeft:
            return TextCache::LineAlign::Left;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            return TextCache::LineAlign::Right;
        default:
            return TextCache::LineAlign::Center;
    }
}

// The colour a copy is drawn in, set on the texture and kept in the call's record.
void tint(SDL_Texture* t, Renderer::DrawCall& call, Color color) {
    call.rgba[0] = channel(color.r);
    call.rgba[1] = channel(color.g);
    call.rgba[2] = channel(color.b);
    call.rgba[3] = channel(color.a);
    SDL_SetTextureColorMod(t, call.rgba[0], call.rgba[1], call.rgba[2]);
    SDL_SetTextureAlphaMod(t, call.rgba[3]);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer)
    : renderer_(renderer), sprites_(renderer), texts_(renderer) {}

Renderer::~Renderer() = default;

// A null `src` means the whole texture. Colour and alpha are set on the texture itself, which may
// be shared between draws, so they are set anew before each copy.
void Renderer::copyTexture(SDL_Texture* t, const int* src, const float* dst, Color color) {
    if (!reaches({dst[0], dst[1], dst[2], dst[3]})) return;
    DrawCall call;
    call.texture = t;
    call.wholeSource = src == nullptr;
    for (int i = 0; i < 4; ++i) {
        if (src) call.src[i] = src[i];
        call.dst[i] = dst[i];
    }
    tint(t, call, color);
    const SDL_Rect s{call.src[0], call.src[1], call.src[2], call.src[3]};
    const SDL_FRect d{dst[0], dst[1], dst[2], dst[3]};
    SDL_RenderCopyF(renderer_, t, src ? &s : nullptr, &d);
    if (log_) log_->push_back(call);
}

void Renderer::copyTurned(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, float angle,
                          float centreX, float centreY, int flip, Color color) {
    // A plain copy takes the simpler path, which also leaves the angle, centre and flip of its log
    // record at their defaults.
    if (angle == 0.0f && flip == SDL_FLIP_NONE) {
        const int s[4] = {src.x, src.y, src.w, src.h};
        const float d[4] = {dst.x, dst.y, dst.w, dst.h};
        copyTexture(t, s, d, color);
        return;
    }
    if (!reaches(turnedBounds(dst.x, dst.y, dst.w, dst.h, angle, {centreX, centreY}))) return;
    DrawCall call;
    call.texture = t;
    call.src[0] = src.x;
    call.src[1] = src.y;
    call.src[2] = src.w;
    call.src[3] = src.h;
    call.dst[0] = dst.x;
    call.dst[1] = dst.y;
    call.dst[2] = dst.w;
    call.dst[3] = dst.h;
    call.angle = angle;
    call.centre[0] = centreX;
    call.centre[1] = centreY;
    call.flip = flip;
    tint(t, call, color);
    const SDL_FPoint centre{centreX, centreY};
    SDL_RenderCopyExF(renderer_, t, &src, &dst, angle, &centre,
                      static_cast<SDL_RendererFlip>(flip));
    if (log_) log_->push_back(call);
}

ViewMapping Renderer::mappingFor(Scene& scene, int w, int h) {
    const Camera* cam = Camera::main(scene);
    float aspect = cam && cam->aspect > 0 ? cam->aspect : 9.0f / 16.0f;
    return ViewMapping::letterbox(static_cast<float>(w), static_cast<float>(h), aspect);
}

void Renderer::drawFrame(Scene& scene, const ViewMapping& map, double realNow) {
    stats_ = {};
    // Taken again for each frame, since successive calls may bring scenes of different runtimes.
    sprites_.use(SpriteBook::of(scene.runtime()));
    texts_.useFonts(FontLocator::of(scene.runtime()));
    setClip(nullptr);
    // The view is filled whole below; only bars beside it need the clear, in the background
    // colour, so that the view's edge does not show.
    const Camera* main = Camera::main(scene);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Rect& v = map.view;
    if (v.x > 0.0f || v.y > 0.0f || v.x + v.w < static_cast<float>(w) ||
        v.y + v.h < static_cast<float>(h)) {
        const Color bars = main ? main->backgroundColor : Color::black();
        // The bars' mark covers the whole output, so a new bar colour makes changedSince report
        // all of it.
        if (digesting_) {
            openMark();
            mix(bars);
            closeMark(output_);
        } else if (limited_) {
            // A clear ignores the clip: the part being drawn again is filled instead.
            if (!limitedAway_) {
                // Blending is off so that the fill replaces old pixels, as a clear would.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, channel(bars.r), channel(bars.g), channel(bars.b),
                                       255);
                SDL_RenderFillRect(renderer_, nullptr);
            }
        } else {
            SDL_SetRenderDrawColor(renderer_, channel(bars.r), channel(bars.g), channel(bars.b),
                                   255);
            SDL_RenderClear(renderer_);
        }
    }
    if (const Camera* cam = main)
        drawWorld(scene, *cam, map);
    else
        fillRect(map.view.x, map.view.y, map.view.w, map.view.h, Color::hex(0x1b1f3a));
    drawUi(scene, map, realNow);
    setClip(nullptr);
}

// Runs the ordinary drawFrame with digesting_ set, so the digest follows the same choices and
// order as a real draw. The labels of drawGuiLabels are not part of it, because drawFrame does not
// call that.
uint64_t Renderer::digest(Scene& scene, const ViewMapping& map, double realNow) {
    digesting_ = true;
    digest_ = kDigestSeed;
    // The marks of the previous digest become the ones to compare with, and the older list is
    // emptied and reused.
    std::swap(marks_, lastMarks_);
    marks_.clear();
    lastOutput_ = output_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Set before drawFrame, because setClip and closeMark cut their boxes to the output and the
    // current clip.
    output_ = {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
    digestClip_ = output_;
    mix(map.outputWidth);
    mix(map.outputHeight);
    drawFrame(scene, map, realNow);
    digesting_ = false;
    return digest_;
}

bool Renderer::changedSince(Rect& pixels) const {
    // Marks are compared by position, so a different number of them leaves no reliable pairing and
    // the whole output counts as changed. The same goes for a new output size.
    if (marks_.size() != lastMarks_.size() || output_.x != lastOutput_.x ||
        output_.y != lastOutput_.y || output_.w != lastOutput_.w || output_.h != lastOutput_.h) {
        pixels = output_;
        return true;
    }
    Rect changed{};
    // Both the old and the new box are needed: a sprite that moves from x 10 to x 50 must be wiped
    // at 10 as well as drawn at 50. The result is one rectangle around all changes, however far
    // apart they are.
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i].hash != lastMarks_[i].hash)
            changed = hull(changed, hull(marks_[i].box, lastMarks_[i].box));
    // Hashes may differ while the boxes are empty, as for a sprite that moved outside the clip; no
    // pixel changes then.
    if (empty(changed)) return false;
    const SDL_Rect r = wholePixels(changed.intersect(output_));
    pixels = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
              static_cast<float>(r.h)};
    return !empty(pixels);
}

// The limit holds for all later draws until this is called with null. The rectangle is expected in
// whole pixels, as changedSince gives it.
void Renderer::limitTo(const Rect* pixels) {
    limited_ = pixels != nullptr;
    limitedAway_ = false;
    if (limited_) {
        limit_ = *pixels;
        const SDL_Rect r = wholePixels(limit_);
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

bool Renderer::reaches(const Rect& box) const {
    if (limitedAway_) return false;
    if (!limited_) return true;
    // Two pixels of margin keep draws whose soft or rounded edges might touch the limit: with a
    // limit starting at x 100, a box ending at 99 grows to 101 and is still drawn.
    return !empty(grown(box, 2.0f, 2.0f).intersect(limit_));
}

// Sets the running digest aside so that one draw is hashed from the fixed seed. There is a single
// place to set it aside, so marks must not be nested: close one before opening the next.
void Renderer::openMark() {
    markOuter_ = digest_;
    digest_ = kDigestSeed;
}

void Renderer::closeMark(Rect box) {
    // Starting from the seed makes this hash depend on the draw alone, not on what came before it,
    // so one changed draw does not make all later marks differ. Mixing it into the outer digest
    // then brings in the order of the draws.
    const uint64_t own = digest_;
    digest_ = markOuter_;
    mix(own);
    // The box is cut to the current clip, since nothing beyond it reaches the output.
    marks_.push_back({own, empty(box) ? Rect{} : box.intersect(digestClip_)});
}

void Renderer::mix(uint64_t value) {
    // FNV-1a over the value's bytes.
    for (int i = 0; i < 8; ++i) {
        digest_ ^= (value >> (8 * i)) & 0xffu;
        digest_ *= 1099511628211ull;
    }
}

// Colours are hashed as the 8-bit values that get drawn, so a change too small to alter a channel
// leaves the digest the same.
void Renderer::mix(Color c) {
    mix(static_cast<uint64_t>(channel(c.r)) | static_cast<uint64_t>(channel(c.g)) << 8 |
        static_cast<uint64_t>(channel(c.b)) << 16 | static_cast<uint64_t>(channel(c.a)) << 24);
}

void Renderer::mix(const std::string& text) {
    // The length goes first so that neighbouring texts cannot run together: "ab" then "c" differs
    // from "a" then "bc".
    mix(static_cast<uint64_t>(text.size()));
    for (unsigned char ch : text) {
        digest_ ^= ch;
        digest_ *= 1099511628211ull;
    }
}

// Works on the caller's digest and leaves the Renderer's own digest and marks alone.
void Renderer::digestLabel(uint64_t& digest, const std::string& text, int fontSize, const Rect& px,
                           int align, Color color) {
    auto mixIn = [&digest](uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            digest ^= (v >> (8 * i)) & 0xffu;
            digest *= 1099511628211ull;
        }
    };
    for (unsigned char ch : text) mixIn(ch);
    mixIn(static_cast<uint64_t>(text.size()) << 32 | static_cast<uint32_t>(fontSize));
    // Positions count in whole pixels: 9.6 and 10.4 both become 10, so a shift that small goes
    // unnoticed. The signed step in between keeps negative positions distinct.
    for (float v : {px.x, px.y, px.w, px.h})
        mixIn(static_cast<uint64_t>(static_cast<int64_t>(std::lround(v))));
    mixIn(static_cast<uint64_t>(align) << 32 | channel(color.r) | channel(color.g) << 8 |
          channel(color.b) << 16 | static_cast<uint64_t>(channel(color.a)) << 24);
}

// True means that the text was hashed and the caller must skip drawing it; false means that no
// digest is running and the caller draws as usual.
bool Renderer::digestText(const std::string& text, int pixelSize, bool bold, const Rect& px,
                          int align, Color color, Vec2 offset) {
    if (!digesting_) return false;
    openMark();
    mix(text);
    // Size and weight share one number: 20 pixels gives 40 when plain and 41 when bold.
    mix(static_cast<uint64_t>(pixelSize) << 1 | (bold ? 1u : 0u));
    mix(px.x + offset.x);
    mix(px.y + offset.y);
    mix(px.w);
    mix(px.h);
    mix(static_cast<uint64_t>(align));
    mix(color);
    // A line may reach a little past its box: the whole width of the clip, a line's height
    // above and below.
    const float reach = static_cast<float>(pixelSize);
    closeMark({digestClip_.x, px.y + offset.y - reach, digestClip_.w, px.h + 2.0f * reach});
    return true;
}

void Renderer::setClip(const Rect* px) {
    if (digesting_) {
        openMark();
        // 1 and 2 stand for a clip set and a clip removed; fillRect mixes in 3, which keeps a fill
        // and a clip with equal numbers apart.
        mix(static_cast<uint64_t>(px ? 1 : 2));
        if (px) {
            mix(px->x);
            mix(px->y);
            mix(px->w);
            mix(px->h);
        }
        // The new clip is in force before the mark closes, so the mark's box is the new clip
        // itself. When a clip differs from the last digest's, changedSince then covers the old and
        // the new area.
        digestClip_ = output_;
        if (px) {
            const SDL_Rect r = wholePixels(*px);
            digestClip_ = Rect{static_cast<float>(r.x), static_cast<float>(r.y),
                               static_cast<float>(r.w), static_cast<float>(r.h)}
                              .intersect(output_);
        }
        closeMark(digestClip_);
        return;
    }
    if (limited_) {
        // Within the part being drawn again.
        Rect want = limit_;
        if (px) {
            const SDL_Rect r = wholePixels(*px);
            want = want.intersect({static_cast<float>(r.x), static_cast<float>(r.y),
                                   static_cast<float>(r.w), static_cast<float>(r.h)});
        }
        // With no overlap SDL's clip stays as it was, and this flag makes reaches() turn every
        // draw away until a later setClip or limitTo resets it. Without the flag, draws would land
        // in the previous clip.
        limitedAway_ = empty(want);
        if (!limitedAway_) {
            const SDL_Rect r = wholePixels(want);
            SDL_RenderSetClipRect(renderer_, &r);
        }
        return;
    }
    if (!px) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (log_) log_->push_back({DrawCall::Kind::NoClip});
        return;
    }
    int x0 = static_cast<int>(std::floor(px->x)), y0 = static_cast<int>(std::floor(px->y));
    int x1 = static_cast<int>(std::ceil(px->x + px->w)),
        y1 = static_cast<int>(std::ceil(px->y + px->h));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
    if (log_) {
        DrawCall call;
        call.kind = DrawCall::Kind::Clip;
        call.src[0] = r.x;
        call.src[1] = r.y;
        call.src[2] = r.w;
        call.src[3] = r.h;
        log_->push_back(call);
    }
}

void Renderer::fillRect(float x, float y, float w, float h, Color c) {
    if (digesting_) {
        openMark();
        mix(static_cast<uint64_t>(3));
        mix(x);
        mix(y);
        mix(w);
        mix(h);
        mix(c);
        // One pixel more on each side covers the edges of a fill at fractional positions.
        closeMark(grown({x, y, w, h}, 1.0f, 1.0f));
        return;
    }
    if (!reaches({x, y, w, h})) return;
    // An opaque fill overwrites what is there; only a translucent one needs blending.
    SDL_SetRenderDrawBlendMode(renderer_, c.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    SDL_FRect r{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &r);
    if (log_) {
        DrawCall call;
        call.kind = DrawCall::Kind::Fill;
        call.dst[0] = x;
        call.dst[1] = y;
        call.dst[2] = w;
        call.dst[3] = h;
        call.rgba[0] = channel(c.r);
        call.rgba[1] = channel(c.g);
        call.rgba[2] = channel(c.b);
        call.rgba[3] = channel(c.a);
        call.blend = c.a < 1.0f;
        log_->push_back(call);
    }
}

void Renderer::drawSprite(const std::string& name, float x, float y, float w, float h, float angle,
                          Vec2 centre, Color color, bool flipX, bool flipY, float cornerRadius) {
    // Returns before the digest, so an invisible sprite leaves no mark. One that fades to alpha 0
    // thus changes the number of marks, and changedSince reports the whole output.
    if (w <= 0.0f || h <= 0.0f || color.a <= 0.0f) return;
    if (digesting_) {
        openMark();
        mix(name);
        mix(x);
        mix(y);
        mix(w);
        mix(h);
        mix(angle);  // an eighth of a degree
        mix(centre.x);
        mix(centre.y);
        mix(color);
        mix(static_cast<uint64_t>((flipX ? 1 : 0) | (flipY ? 2 : 0)));
        mix(cornerRadius);
        closeMark(grown(turnedBounds(x, y, w, h, angle, centre), 2.0f, 2.0f));
        return;
    }
    // Beyond the part being drawn again: not even its texture is looked up.
    if (!reaches(turnedBounds(x, y, w, h, angle, centre))) return;
    ++stats_.sprites;
    SDL_RendererFlip flip = static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                                          (flipY ? SDL_FLIP_VERTICAL : 0));
    if (sprites_.kindOf(name) != SpriteBook::Kind::NineSlice) {
        // A single square texture, sized by the longer side, serves any proportions: at 200 x 100
        // with a texture of 200, kx is 1 and ky 0.5, so content 160 tall is drawn 80 tall.
        const SpriteCache::Sprite* s = sprites_.square(name, std::max(w, h));
        if (!s) return;
        // Only the texture's content is drawn, at the place it has in the whole rectangle.
        const float kx = w / s->size, ky = h / s->size;
        // SDL mirrors the content only within its own rectangle, so its place in the whole must be
        // mirrored here: content 60 wide at 10 in a texture of 100 moves to 100 - 10 - 60 = 30.
        int cx = flipX ? s->size - s->contentX - s->contentW : s->contentX;
        int cy = flipY ? s->size - s->contentY - s->contentH : s->contentY;
        SDL_Rect src{s->contentX, s->contentY, s->contentW, s->contentH};
        SDL_FRect dst{x + cx * kx, y + cy * ky, s->contentW * kx, s->contentH * ky};
        // SDL takes the centre relative to the destination, so it is moved from the whole sprite's
        // corner to the content's corner.
        copyTurned(s->texture, src, dst, angle, x + centre.x - dst.x, y + centre.y - dst.y, flip,
                   color);
        return;
    }
    float shorter = std::min(w, h);
    // A negative radius asks for the default, 30% of the shorter side. At 200 x 40 that is 12,
    // while a requested 30 is cut to 20 so that opposite corners do not overlap. Very small radii
    // are raised to 1 pixel, or to half the shorter side if that is less.
    float r = cornerRadius >= 0.0f ? cornerRadius : 0.3f * shorter;
    r = std::min(r, shorter * 0.5f);
    if (r < 1.0f) r = std::min(1.0f, shorter * 0.5f);
    const SpriteCache::Sprite* s = sprites_.nineSlice(name, r);
    if (!s) return;
    const int b = s->border, t = s->size;
    // The texture's cuts at its border pair with the cuts at the radius in dx and dy: corners keep
    // their shape, while the middle row and column stretch.
    const int srcEdge[4] = {0, b, t - b, t};
    float dx[4] = {x, x + r, x + w - r, x + w};
    float dy[4] = {y, y + r, y + h - r, y + h};
    if (angle == 0.0f)  // straight pieces meet on whole pixels: no seams, no overlaps
        for (int i = 0; i < 4; ++i) {
            dx[i] = std::round(dx[i]);
            dy[i] = std::round(dy[i]);
        }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_FRect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // A middle strip vanishes when the radius is half a side: at height 40 with radius 20
            // the middle row has no height.
            if (d.w <= 0.0f || d.h <= 0.0f) continue;
            SDL_Rect src{srcEdge[col], srcEdge[row], srcEdge[col + 1] - srcEdge[col],
                         srcEdge[row + 1] - srcEdge[row]};
            // Every piece turns about the same point of the whole sprite.
            copyTurned(s->texture, src, d, angle, x + centre.x - d.x, y + centre.y - d.y,
                       SDL_FLIP_NONE, color);
        }
}

// Can be called without drawFrame, as RenderTarget::renderCamera does, so it picks the scene's
// sprite book itself.
void Renderer::drawWorld(Scene& scene, const Camera& cam, const ViewMapping& map) {
    sprites_.use(SpriteBook::of(scene.runtime()));
    Color bg = cam.backgroundColor;
    // The background must hide the previous frame completely, whatever alpha the camera's colour
    // carries.
    bg.a = 1.0f;
    fillRect(map.view.x, map.view.y, map.view.w, map.view.h, bg);
    setClip(&map.view);

    items_.clear();
    for (Component* c : scene.components()) {
        if (!c) continue;
        if (auto* sr = componentCast<SpriteRenderer>(c)) {
            if (!sr->sprite.empty() && sr->isActiveAndEnabled())
                items_.push_back({sr, sr->sortingOrder, false});
        } else if (auto* ps = componentCast<ParticleSystem>(c)) {
            if (ps->isPlaying() && ps->isActiveAndEnabled())
                items_.push_back({ps, ps->sortingOrder, true});
        }
    }
    // Sprites and bursts share one order, and the stable sort keeps the scene's component order
    // among equals; otherwise overlapping items of equal order could swap.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.order < b.order; });

    const float ppu = map.pixelsPerUnit(cam);
    const Rect& v = map.view;
    auto visible = [&v](Vec2 p, float reach) {
        return p.x + reach >= v.x && p.x - reach <= v.x + v.w && p.y + reach >= v.y &&
               p.y - reach <= v.y + v.h;
    };
    for (const Item& item : items_) {
        Object& o = item.component->object();
        Vec3 scale = o.lossyScale();
        Vec2 at = map.worldToPixel(cam, o.position());
        if (!item.particles) {
            auto* sr = static_cast<SpriteRenderer*>(item.component);
            float w = sr->size.x * std::fabs(scale.x) * ppu,
                  h = sr->size.y * std::fabs(scale.y) * ppu;
            // The diagonal reaches every corner at any angle, even with the pivot in a corner of
            // the sprite, so nothing in view is skipped.
            if (!visible(at, std::hypot(w, h))) continue;
            // The pivot counts upwards from the bottom and pixels count downwards: pivot.y 0 gives
            // cy = h, the lower edge.
            float cx = w * sr->pivot.x, cy = h * (1.0f - sr->pivot.y);
            // The angle is negated because SDL turns clockwise. A negative scale gives a mirrored
            // sprite, its size having been taken from the absolute value.
            drawSprite(sr->sprite, at.x - cx, at.y - cy, w, h, -o.eulerAngles().z, {cx, cy},
                       sr->color, scale.x < 0, scale.y < 0);
        } else {
            auto* ps = static_cast<ParticleSystem*>(item.component);
            ps->particles(particles_);
            const std::string shape = ps->shape ? ps->shape : "circle";
            // Only the horizontal scale counts for a burst, so particles stay square and the burst
            // round under an uneven scale.
            float k = std::fabs(scale.x) * ppu;
            for (const auto& p : particles_) {
                float size = p.size * k;
                Vec2 q{at.x + p.offset.x * k, at.y - p.offset.y * k};
                if (!visible(q, size)) continue;
                drawSprite(shape, q.x - size * 0.5f, q.y - size * 0.5f, size, size, -p.angle,
                           {size * 0.5f, size * 0.5f}, p.color);
            }
        }
    }
    setClip(nullptr);
}

void Renderer::drawUi(Scene& scene, const ViewMapping& map, double realNow) {
    sprites_.use(SpriteBook::of(scene.runtime()));
    UiRenderer(*this).draw(scene, map, realNow);
}

void Renderer::drawGuiLabels(const std::vector<GuiLabel>& labels, const ViewMapping& map,
                             float ppp) {
    setClip(&map.view);
    for (const GuiLabel& l : labels) {
        // `ppp` turns points into pixels: at 2, a font of 14 points is 28 pixels and a label at x
        // 10 starts 20 pixels into the view. The size never falls below 1.
        int px = std::max(1, static_cast<int>(std::lround(l.style.fontSize * ppp)));
        Rect r{map.view.x + l.rect.x * ppp, map.view.y + l.rect.y * ppp, l.rect.w * ppp,
               l.rect.h * ppp};
        // While digesting, this hashes the label and skips the text cache, so no text is looked up
        // for a frame that is not drawn.
        if (digestText(l.text, px, false, r, static_cast<int>(l.style.alignment),
                       l.style.normalTextColor, {}))
            continue;
        const TextCache::Entry* e = texts_.get(
            l.text, px, false, static_cast<int>(std::max(0.0f, r.w)), lineAlign(l.style.alignment));
        if (!e) continue;
        ++stats_.texts;
        UiRenderer::placeText(*this, *e, r, l.style.alignment, l.style.normalTextColor);
    }
    setClip(nullptr);
}

// To be called once the frame's draws have been flushed, as RenderTarget does, since both texture
// caches end their frame here.
void Renderer::endFrame() {
    sprites_.endFrame();
    texts_.endFrame();
}

void Renderer::releaseTextures() {
    sprites_.clear();
    texts_.clear();
}

}  // namespace engine
