#pragma once
// Dear ImGui on the window's SDL renderer, for the immediate-mode labels.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct ImFont;
struct ImGuiIO;

namespace engine {

class FontLocator;
struct GuiLabel;

/// Owns the ImGui context of the window: one frame per drawn frame, labels on its foreground
/// draw list in DejaVu Sans (ImGui's own font when none is found).
class ImGuiLayer {
  public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// `keyboardNavigation`: a tool's panel is worked by keyboard too (useKeyboardNavigation).
    bool init(SDL_Window* window, SDL_Renderer* renderer, FontLocator& fonts,
              bool keyboardNavigation = false);
    /// The arrow keys move over the focused window's controls and Enter presses the one
    /// highlighted (or starts typing in a field); space is left to the game (it shoots in a
    /// play-test), never a press of a control. Call after the platform backend set the key map.
    static void useKeyboardNavigation(ImGuiIO& io);
    void shutdown();
    void processEvent(const SDL_Event& event);
    void beginFrame();
    /// A label whose rectangle is in points from `origin` (window points of the view's corner).
    void label(const GuiLabel& label, Vec2 origin);
    /// Draws the frame's lists with the SDL renderer.
    void render();
    /// Ends the frame without drawing it: a number that is the same for two frames whose
    /// lists draw the same (vertices, indices, textures and clips); 0 when not running.
    uint64_t finish();
    /// Draws the lists of the frame that finish ended. The lists that draw only inside `kept`
    /// (points; a tool's panel beside the view, over a plain `under`) are drawn on a texture of
    /// their own when they change and copied from it otherwise: rasterising a panel's text in
    /// software costs as much as the whole scene.
    void submit(const Rect* kept = nullptr, Color under = Color::black());
    /// The renderer lost its textures: the font atlas is made again.
    void deviceReset();

  private:
    void dropKept();

    bool ready_ = false;
    ImFont* font_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* kept_ = nullptr;
    int keptW_ = 0, keptH_ = 0;
    uint64_t keptDigest_ = 0;
};

}  // namespace engine
