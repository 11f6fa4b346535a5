#pragma once
// The game in a desktop window: SDL2 events in, frames of the Runtime out.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Runtime;
class Renderer;
class UiSystem;

struct WindowOptions {
    /// Window size in points (portrait 9:16 is the game's shape; others are letterboxed).
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// Points at the window's right kept for a tool's panel (drawn in the immediate-mode
    /// pass); the window is that much wider and the game's view is letterboxed in the rest.
    int sidePanelWidth = 0;
    /// The tool's panel is worked by keyboard too (ImGuiLayer::useKeyboardNavigation).
    bool panelKeyboard = false;
    bool vsync = true;
    /// The window's title (the program names it).
    std::string title;
    /// An SDL render driver ("opengl", "opengles2", "software"); empty lets SDL choose.
    std::string renderDriver;
    /// Frames faster than this are held back (vsync does not block everywhere, e.g. under
    /// Xvfb); 0 never waits, also not while paused (a host that calls `frame()` from its own
    /// frame callback, such as a browser, paces the frames); below 0, the display's refresh
    /// rate (60 when it is not known).
    int maxFps = -1;
    /// A frame that would look as the one on screen is not drawn again (an idle menu costs
    /// almost nothing); the window is redrawn when it is uncovered or resized all the same.
    /// Windows with a tool's panel or the state-machine view draw every frame.
    bool drawOnlyChanges = true;
    /// Starts with the live view of the state machines shown (F1 toggles it).
    bool showMachines = false;
    /// Frames to run before runWindow returns (0: until the window is closed).
    long maxFrames = 0;
    /// Told when the game stops (true: minimised, or focus lost after having had it) and
    /// starts again (false).
    std::function<void(bool paused)> onPause;
    /// Above 0, the game steps by exactly this many seconds, as many steps as the real time
    /// measured holds (times WindowControl::speed), so that a play can be played again frame for
    /// frame; 0 steps once a frame by the time measured.
    float fixedStep = 0.0f;
    /// More input each frame, after the window's own (scripted gestures, bots).
    std::function<void(Runtime&)> onInput;
};

/// Opens the window and drives the Runtime one frame per `frame()` call, never in a loop of
/// its own, so a browser's frame callback can drive it too. Each frame: window events, then,
/// unless paused (minimised, hidden, or focus lost after having had it), `Runtime::step` with the
/// measured frame time (at most 0.1 s) whose input step feeds keys (space, Escape, arrows, F11,
/// Return) and the pointer (mouse or touch, one pointer) to the UI, and whose drawing step draws
/// the scene and the immediate-mode pass; then the frame is shown. While paused no game time
/// passes. F11 toggles fullscreen (so does a scene's WindowControl request); F1 shows or hides the
/// live view of the state machines.
class WindowRunner {
  public:
    WindowRunner(Runtime& runtime, WindowOptions options);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    /// Creates the window and its renderer; false with `error` set when it cannot, and when no
    /// display answers (SDL would draw into memory instead) unless SDL_VIDEODRIVER asks for that.
    bool open(std::string* error);
    /// One frame; false once the window has been closed (or maxFrames were run).
    bool frame();
    /// Draws and shows the current state again without a game step (benchmarks, and a
    /// window uncovered while paused).
    void redraw();
    void close();

    bool paused() const;
    /// The host tells that the game is out of sight (a browser page in the background, whose
    /// frame callbacks stop): the game pauses at once, not at the next frame.
    void setHidden(bool hidden);
    void setFullscreen(bool on);
    bool fullscreen() const;
    /// Frames stepped so far (paused frames do not count).
    long frames() const;
    /// Frames drawn and shown so far (frames that looked as the last one are not drawn).
    long framesDrawn() const;
    /// The frame rate the window holds to (0: none).
    int frameRateCap() const;
    UiSystem& ui();
    Renderer* renderer();
    /// The SDL render driver in use ("" before open).
    std::string driverName() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Opens a window and runs frames until it is closed. Returns the process exit code: 0 after
/// a clean close, 1 (with a message on the log) when no window could be opened.
int runWindow(Runtime& runtime, const WindowOptions& options);

}  // namespace engine
