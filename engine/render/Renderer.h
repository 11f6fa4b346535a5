#pragma once
// Draws a scene with an SDL renderer: the main camera's world, then the user interface.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/TextCache.h"
#include "engine/render/ViewMapping.h"

struct SDL_Renderer;

namespace engine {

class Camera;
class Component;
class Scene;
struct GuiLabel;

/// Draws, for the main camera, the background, then the world sprites of active objects and
/// the particles by sorting order (ties in creation order), then every canvas. The output is
/// letterboxed (bars black). It never presents: the backend does. One Renderer per SDL
/// renderer; its textures belong to it.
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

    /// Draw calls of the last frame, for benchmarks.
    struct Stats {
        int sprites = 0;
        int texts = 0;
    };
    const Stats& stats() const { return stats_; }
    Stats& mutableStats() { return stats_; }

  private:
    struct Item {
        Component* component;
        int order;
        bool particles;
    };

    SDL_Renderer* renderer_;
    SpriteCache sprites_;
    TextCache texts_;
    std::vector<Item> items_;
    std::vector<ParticleSystem::Particle> particles_;
    Stats stats_;
};

}  // namespace engine
