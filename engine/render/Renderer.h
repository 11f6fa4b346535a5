#pragma once
// Draws a scene with an SDL renderer: the main camera's world, then the user interface.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/TextCache.h"
#include "engine/render/ViewMapping.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class Camera;
class Component;
class Scene;
struct GuiLabel;

/// Draws, for the main camera, the background, then the world sprites of active objects and
/// the particles by sorting order (ties in creation order), then every canvas. The output is
/// letterboxed (bars in the main camera's background colour). It never presents: the backend does.
/// One Renderer per SDL renderer; its textures belong to it.
class Renderer {
  public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The view for an output of this size, shaped like the main camera (9:16 without one).
    static ViewMapping mappingFor(Scene& scene, int outputWidth, int outputHeight);

    /// A whole frame: bars, the main camera's view and the canvases. `realNow` is the run's
    /// real time (buttons look pressed for a moment after a press).
    void drawFrame(Scene& scene, const ViewMapping& map, double realNow);
    /// What drawFrame would draw, as a number: every sprite, fill, clip and text with its
    /// place in eighths of a pixel and its colour in 8-bit channels, drawing nothing. Two frames
    /// with the same digest look the same, so a backend may leave the shown one on screen.
    uint64_t digest(Scene& scene, const ViewMapping& map, double realNow);
    /// After a digest: the part of the output (whole pixels) where this frame's drawing differs
    /// from that of the frame digested before it, each call compared with the call in its place
    /// (the old and new place of a changed one both count); false when every call is the same.
    /// The whole output when the calls are not the same in number or the output's size changed.
    bool changedSince(Rect& pixels) const;
    /// Limits the drawing that follows to this part of the output (nullptr: all of it): a frame
    /// drawn over the one digested before, within changedSince's part, gives the very pixels of
    /// drawing it whole.
    void limitTo(const Rect* pixels);
    /// Mixes an immediate-mode label (rectangle in output pixels from the view) into a digest.
    static void digestLabel(uint64_t& digest, const std::string& text, int fontSize,
                            const Rect& pixels, int align, Color color);
    /// Feeds a text's drawing (its broken lines, size, place and colour) to the digest being made;
    /// false (nothing fed) when no digest is being made.
    bool digestText(const std::string& text, int pixelSize, bool bold, const Rect& pixels,
                    int align, Color color, Vec2 offset);
    /// A camera's view alone: background, sprites, particles.
    void drawWorld(Scene& scene, const Camera& camera, const ViewMapping& map);
    void drawUi(Scene& scene, const ViewMapping& map, double realNow);
    /// Immediate-mode labels drawn with our own text (backends without Dear ImGui); rectangles
    /// are in points of the view, `pixelsPerPoint` output pixels each.
    void drawGuiLabels(const std::vector<GuiLabel>& labels, const ViewMapping& map,
                       float pixelsPerPoint);

    /// A sprite into an output rectangle (pixels, y down), turned `angle` degrees clockwise on
    /// screen about `centre` (pixels from the rectangle's top left). `cornerRadius` is for
    /// nine-slice sprites (negative: a share of the shorter side).
    void drawSprite(const std::string& name, float x, float y, float w, float h, float angle,
                    Vec2 centre, Color color, bool flipX = false, bool flipY = false,
                    float cornerRadius = -1.0f);
    /// Fills a rectangle (pixels) with a colour, blended.
    void fillRect(float x, float y, float w, float h, Color color);
    /// Sets the clip rectangle in output pixels (nullptr: none).
    void setClip(const Rect* pixels);

    /// Cache upkeep once the frame is shown.
    void endFrame();
    /// Frees every texture (the device lost them, or their pixel sizes no longer fit).
    void releaseTextures();

    SDL_Renderer* sdl() const { return renderer_; }
    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }

    /// One call the renderer made to SDL, as a benchmark replays it with bare SDL2.
    struct DrawCall {
        enum class Kind { Copy, Fill, Clip, NoClip };
        Kind kind = Kind::Copy;
        SDL_Texture* texture = nullptr;  ///< Copy
        bool wholeSource = false;        ///< Copy: the whole texture (src unused)
        int src[4] = {0, 0, 0, 0};       ///< Copy: x, y, w, h in texels; Clip: the clip in pixels
        float dst[4] = {0, 0, 0, 0};     ///< Copy and Fill: x, y, w, h in pixels
        float angle = 0.0f;              ///< Copy: degrees clockwise about `centre`
        float centre[2] = {0, 0};
        int flip = 0;  ///< Copy: SDL_RendererFlip
        unsigned char rgba[4] = {255, 255, 255,
                                 255};  ///< Copy: colour and alpha mods; Fill: colour
        bool blend = true;              ///< Fill: blended (else written)
    };
    /// While set, every call of a frame is also appended to `log` (nullptr: none).
    void record(std::vector<DrawCall>* log) { log_ = log; }
    /// A texture into an output rectangle (pixels), tinted; the whole texture when `src` is null.
    void copyTexture(SDL_Texture* texture, const int* src, const float* dst, Color color);

    /// Draw calls of the last frame, for benchmarks.
    struct Stats {
        int sprites = 0;
        int texts = 0;
    };
    const Stats& stats() const { return stats_; }
    Stats& mutableStats() { return stats_; }

  private:
    /// A part of a texture, turned `angle` degrees about a centre (pixels from `dst`'s corner).
    void copyTurned(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, float angle,
                    float centreX, float centreY, int flip, Color color);

    struct Item {
        Component* component;
        int order;
        bool particles;
    };

    /// A call's own share of the digest: its values go to a number of their own, kept with the
    /// pixels it may touch (within the clip).
    void openMark();
    void closeMark(Rect box);
    /// False when the clip and the limit leave nothing of this box (output pixels) to draw.
    bool reaches(const Rect& box) const;

    /// Mixes numbers into the digest being made.
    void mix(uint64_t value);
    /// Places and sizes in eighths of a pixel: a frame is drawn again when anything moved by
    /// more than that, so what stays on screen is where a whole drawing would put it.
    void mix(float value) {
        mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(value * 8.0f))));
    }
    void mix(Color c);
    void mix(const std::string& text);

    SDL_Renderer* renderer_;
    /// Set while `digest` runs: primitives mix themselves in instead of drawing.
    bool digesting_ = false;
    uint64_t digest_ = 0;
    struct Mark {
        uint64_t hash;
        Rect box;
    };
    std::vector<Mark> marks_, lastMarks_;
    uint64_t markOuter_ = 0;
    Rect digestClip_;  ///< the clip while digesting (the whole output without one)
    Rect output_, lastOutput_;
    bool limited_ = false;
    Rect limit_;
    bool limitedAway_ = false;
    SpriteCache sprites_;
    TextCache texts_;
    std::vector<Item> items_;
    std::vector<ParticleSystem::Particle> particles_;
    Stats stats_;
    std::vector<DrawCall>* log_ = nullptr;
};

}  // namespace engine
