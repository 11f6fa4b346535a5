#include "engine/render/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Gamepad.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/MachineView.h"
#include "engine/platform/Log.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLocator.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// An EM_ASM block without arguments.
#pragma clang diagnostic ignored "-Wgnu-zero-variadic-macro-arguments"
#endif

namespace engine {

namespace {

// Longest time one step may cover: after a stall of half a second the game advances 0.1 s instead
// of jumping.
constexpr double kMaxDt = 0.1;
constexpr double kFirstDt = 1.0 / 60.0;

bool mapKey(SDL_Keycode k, Key& out) {
    switch (k) {
        case SDLK_SPACE:
            out = Key::Space;
            return true;
        case SDLK_ESCAPE:
            out = Key::Escape;
            return true;
        case SDLK_LEFT:
            out = Key::Left;
            return true;
        case SDLK_RIGHT:
            out = Key::Right;
            return true;
        case SDLK_UP:
            out = Key::Up;
            return true;
        case SDLK_DOWN:
            out = Key::Down;
            return true;
        case SDLK_F1:
            out = Key::F1;
            return true;
        case SDLK_F11:
            out = Key::F11;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = Key::Return;
            return true;
        case SDLK_DELETE:
            out = Key::Delete;
            return true;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            out = Key::Control;
            return true;
        case SDLK_s:
            out = Key::S;
            return true;
        case SDLK_y:
            out = Key::Y;
            return true;
        case SDLK_z:
            out = Key::Z;
            return true;
        case SDLK_TAB:
            out = Key::Tab;
            return true;
        case SDLK_PAGEUP:
            out = Key::PageUp;
            return true;
        case SDLK_PAGEDOWN:
            out = Key::PageDown;
            return true;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            out = Key::Shift;
            return true;
        case SDLK_p:
        case SDLK_PAUSE:
            out = Key::Pause;
            return true;
        default:
            return false;
    }
}

// One input event kept for the frame's input step.
struct PendingInput {
    enum class Kind { Key, Down, Move, Up, PadButton, PadAxis, PadGone } kind;
    Key key = Key::Space;
    bool keyDown = false;
    Vec2 points;  // window points; for a pad's axis, x is its value
    int pad = 0;  // PadButton or PadAxis
};

// The game controller's controls the game answers (Gamepad).
std::optional<PadButton> padButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

}  // namespace

struct WindowRunner::Impl {
    Runtime& runtime;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    ImGuiLayer imgui;
    UiSystem ui;
    std::vector<PendingInput> pending;
    ViewMapping map;
    Uint64 start = 0;
    Uint64 last = 0;
    double owed = 0.0;      ///< real time not yet stepped, with a fixed step
    bool skipDraw = false;  ///< a step that another follows in the same frame draws nothing
    long frames = 0;
    bool videoStarted = false;
    bool padsStarted = false;
    // The controllers plugged in, opened as they come (SDL reports those present at the start
    // as coming too) and closed as they go.
    std::vector<SDL_GameController*> pads;
    bool closed = false;
    bool minimised = false;
    bool hidden = false;
    bool hadFocus = false;
    bool focusLost = false;
    bool wasPaused = false;
    bool isFullscreen = false;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool redrawNeeded = false;
    bool showMachines = false;
    // The digest of the frame on screen, and whether it must be drawn again regardless.
    uint64_t shownDigest = 0;
    uint64_t shownLabels = 0;  ///< and of its immediate-mode labels, drawn over it
    bool mustDraw = true;
    bool drewThisFrame = false;
    long framesDrawn = 0;
    // The frame as last drawn, kept between frames so that a new one draws only the part that
    // changed; copied to the screen, which keeps nothing, for each frame shown.
    SDL_Texture* canvas = nullptr;
    int canvasW = 0, canvasH = 0;
    void dropCanvas() {
        if (canvas) SDL_DestroyTexture(canvas);
        canvas = nullptr;
    }
    /// The canvas at the output's size, made when missing; nullptr when the renderer has none.
    SDL_Texture* canvasForOutput();
    /// The scene's frame on the screen, drawn on the canvas where it changed since the last
    /// digest (`digest` is this frame's), when it or what goes over it (`overlayChanged`)
    /// changed; false when nothing is drawn and the frame on screen stands.
    bool drawScene(Runtime& rt, const ViewMapping& view, double now, uint64_t digest,
                   bool overlayChanged);
    int fpsCap = 0;

    Impl(Runtime& r, WindowOptions o)
        : runtime(r), options(std::move(o)), showMachines(options.showMachines) {}

    // The ticks are unsigned, so from must not be later than to.
    double seconds(Uint64 from, Uint64 to) const {
        return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    bool paused() const { return minimised || hidden || focusLost; }
    /// Tells the game when it stops or starts again; a stop drops held keys and the pointer.
    void updatePause();
    // Besides routing events, this chooses the path in draw: when it is true, every frame is drawn
    // and no digest is compared.
    bool imguiTakesInput() const {
        return !options.drawOnlyChanges || showMachines || options.sidePanelWidth > 0;
    }

    // Output pixels per window point (above 1 on high-density screens).
    Vec2 pixelRatio() const {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        return {ww > 0 ? static_cast<float>(ow) / ww : 1.0f,
                wh > 0 ? static_cast<float>(oh) / wh : 1.0f};
    }

    void updateMapping() {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        // The side panel's points are kept clear: the view is letterboxed in the rest.
        const int side =
            static_cast<int>(static_cast<float>(options.sidePanelWidth) * pixelRatio().x);
        // At least one pixel of width is kept, even when the side panel is as wide as the window.
        map = Renderer::mappingFor(runtime.scene(), std::max(ow - side, 1), oh);
        Screen::of(runtime).setPixels({map.outputWidth, map.outputHeight});
    }

    // SDL reports the pointer in window points while the mapping works in output pixels: at a
    // ratio of 2, point (100, 50) is pixel (200, 100) before it becomes canvas units.
    Vec2 toCanvas(Vec2 points) const {
        Vec2 k = pixelRatio();
        return map.pixelToCanvas(UiTree::kDefaultReference, {points.x * k.x, points.y * k.y});
    }

    void handle(const SDL_Event& e);
    void windowEvent(const SDL_WindowEvent& w);
    void input(Runtime& rt);
    void draw(Runtime& rt);
};

void WindowRunner::Impl::windowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus = true;
            focusLost = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (hadFocus) focusLost = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // While paused nothing else draws: show the last state again.
            if (paused() && renderer) redrawNeeded = true;
            mustDraw = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Sprites are painted for their pixel size: a new size wants new textures.
            if (renderer) renderer->releaseTextures();
            dropCanvas();
            mustDraw = true;
            break;
        default:
            break;
    }
}

// Acts only when the combined state of minimised, hidden and focusLost changes, so onPause is
// called once per change, after the input state or the clock has been put right.
void WindowRunner::Impl::updatePause() {
    bool now = paused();
    if (now == wasPaused) return;
    wasPaused = now;
    if (now) {
        runtime.input().releaseAll();
        ui.cancel(runtime.scene());
        // Events queued before the pause would otherwise reach the game when it resumes.
        pending.clear();
    } else {
        // The pause took no game time: the first frame after it is a usual one.
        last = SDL_GetPerformanceCounter() -
               static_cast<Uint64>(kFirstDt * SDL_GetPerformanceFrequency());
    }
    if (options.onPause) options.onPause(now);
}

void WindowRunner::Impl::handle(const SDL_Event& e) {
    // Only a tool's panel and the machine view take input through Dear ImGui; labels need none,
    // and frames that are not drawn would leave its queue of input growing.
    if (imguiTakesInput()) imgui.processEvent(e);
    switch (e.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            windowEvent(e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
            if (renderer) renderer->releaseTextures();
            dropCanvas();
            mustDraw = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            if (renderer) renderer->releaseTextures();
            dropCanvas();
            imgui.deviceReset();
            mustDraw = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key k;
            if (e.key.repeat || !mapKey(e.key.keysym.sym, k)) break;
            bool down = e.type == SDL_KEYDOWN;
            if (down && k == Key::F1) showMachines = !showMachines;
            if (down && k == Key::F11) {
                isFullscreen = !isFullscreen;
                SDL_SetWindowFullscreen(window, isFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
            pending.push_back({PendingInput::Kind::Key, k, down, {}});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
            auto it = std::find(pads.begin(), pads.end(), gone);
            if (it != pads.end()) {
                SDL_GameControllerClose(gone);
                pads.erase(it);
            }
            pending.push_back({PendingInput::Kind::PadGone, Key::Space, false, {}, 0});
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = padButtonOf(e.cbutton.button))
                pending.push_back({PendingInput::Kind::PadButton,
                                   Key::Space,
                                   e.type == SDL_CONTROLLERBUTTONDOWN,
                                   {},
                                   static_cast<int>(*b)});
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                pending.push_back(
                    {PendingInput::Kind::PadAxis,
                     Key::Space,
                     false,
                     {std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f), 0.0f},
                     static_cast<int>(e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadAxis::LeftX
                                                                                : PadAxis::LeftY)});
            break;
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID: those are skipped, or
        // every tap would count twice.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pending.push_back(
                {e.type == SDL_MOUSEBUTTONDOWN ? PendingInput::Kind::Down : PendingInput::Kind::Up,
                 Key::Space,
                 false,
                 {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pending.push_back({PendingInput::Kind::Move,
                               Key::Space,
                               false,
                               {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The first finger down is the pointer; others are ignored until it lifts.
            if (e.type == SDL_FINGERDOWN && !fingerDown) {
                fingerDown = true;
                finger = e.tfinger.fingerId;
            } else if (!fingerDown || e.tfinger.fingerId != finger) {
                break;
            }
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            Vec2 p{e.tfinger.x * ww, e.tfinger.y * wh};
            auto kind = e.type == SDL_FINGERDOWN ? PendingInput::Kind::Down
                        : e.type == SDL_FINGERUP ? PendingInput::Kind::Up
                                                 : PendingInput::Kind::Move;
            if (e.type == SDL_FINGERUP) fingerDown = false;
            pending.push_back({kind, Key::Space, false, p});
            break;
        }
        default:
            break;
    }
}

void WindowRunner::Impl::input(Runtime& rt) {
    Scene& scene = rt.scene();
    updateMapping();
    for (const PendingInput& in : pending) {
        switch (in.kind) {
            case PendingInput::Kind::Key:
                rt.input().setKey(in.key, in.keyDown);
                break;
            case PendingInput::Kind::PadButton:
                Gamepad::of(rt).button(rt.input(), static_cast<PadButton>(in.pad), in.keyDown);
                break;
            case PendingInput::Kind::PadAxis:
                Gamepad::of(rt).axis(rt.input(), static_cast<PadAxis>(in.pad), in.points.x);
                break;
            case PendingInput::Kind::PadGone:
                Gamepad::of(rt).release(rt.input());
                break;
            case PendingInput::Kind::Down:
                ui.pointerDown(scene, toCanvas(in.points));
                break;
            case PendingInput::Kind::Move:
                ui.pointerMove(scene, toCanvas(in.points));
                break;
            case PendingInput::Kind::Up:
                ui.pointerUp(scene, toCanvas(in.points));
                break;
        }
    }
    pending.clear();
    ui.step(scene);
    if (options.onInput) options.onInput(rt);
}

SDL_Texture* WindowRunner::Impl::canvasForOutput() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    if (canvas && (w != canvasW || h != canvasH)) dropCanvas();
    if (!canvas && w > 0 && h > 0 && SDL_RenderTargetSupported(sdl)) {
        canvas = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (canvas) SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        canvasW = w;
        canvasH = h;
        mustDraw = true;  // a new canvas holds nothing yet
    }
    return canvas;
}

bool WindowRunner::Impl::drawScene(Runtime& rt, const ViewMapping& view, double now,
                                   uint64_t digest, bool overlayChanged) {
    // A window that draws every frame draws it whole, straight on the screen.
    SDL_Texture* target = options.drawOnlyChanges ? canvasForOutput() : nullptr;
    Rect part;
    const bool changed = renderer->changedSince(part);
    shownDigest = digest;
    // The calls differ only where nothing shows (beyond a clip): the frame on screen stands.
    if (!mustDraw && target && !changed && !overlayChanged) return false;
    drewThisFrame = true;
    if (target && SDL_SetRenderTarget(sdl, target) == 0) {
        if (mustDraw || changed) {
            renderer->limitTo(mustDraw ? nullptr : &part);
            renderer->drawFrame(rt.scene(), view, now);
            renderer->limitTo(nullptr);
        }
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_RenderCopy(sdl, target, nullptr, nullptr);
    } else {
        renderer->drawFrame(rt.scene(), view, now);
    }
    mustDraw = false;
    return true;
}

void WindowRunner::Impl::draw(Runtime& rt) {
    if (skipDraw) return;
    updateMapping();
    Vec2 k = pixelRatio();
    Vec2 origin{map.view.x / k.x, map.view.y / k.y};
    const Vec2 screen{map.view.w / k.x, map.view.h / k.y};
    const double now = rt.time().realTimeSinceStart();
    // A tool's panel and the machine view speak to Dear ImGui in the pass itself: its frame is
    // made every frame, and drawn when its lists or the scene's drawing changed.
    if (imguiTakesInput()) {
        imgui.beginFrame();
        Gui& gui = Gui::of(rt);
        gui.beginFrame(
            screen, [this, origin](const GuiLabel& l) { imgui.label(l, origin); }, origin);
        rt.scene().runGui();
        gui.endFrame();
        if (showMachines) fsm::MachineView::draw(rt.scene());
        const uint64_t lists = imgui.finish();
        const uint64_t digest = renderer->digest(rt.scene(), map, now);
        if (!options.drawOnlyChanges) mustDraw = true;  // every frame drawn whole
        const bool listsChanged = lists == 0 || lists != shownLabels;
        if (!mustDraw && digest == shownDigest && !listsChanged) return;
        shownLabels = lists;
        if (!drawScene(rt, map, now, digest, listsChanged)) return;
        // Right of the view a tool's panel stands over the bars alone: it is drawn again only
        // when it changes.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        const float right = (map.view.x + map.view.w) / k.x;
        const Rect side{right, 0.0f, static_cast<float>(ow) / k.x - right,
                        static_cast<float>(oh) / k.y};
        const Camera* camera = Camera::main(rt.scene());
        imgui.submit(options.sidePanelWidth > 0 && side.w > 0.0f ? &side : nullptr,
                     camera ? camera->backgroundColor : Color::black());
        return;
    }
    Gui& gui = Gui::of(rt);
    gui.beginFrame(screen, {}, origin);
    rt.scene().runGui();
    gui.endFrame();
    const std::vector<GuiLabel>& labels = gui.labels();
    const uint64_t digest = renderer->digest(rt.scene(), map, now);
    uint64_t labelDigest = 0;
    for (const GuiLabel& l : labels) {
        const Rect r{l.rect.x * k.x, l.rect.y * k.y, l.rect.w * k.x, l.rect.h * k.y};
        renderer->digestLabel(labelDigest, l.text, l.style.fontSize, r,
                              static_cast<int>(l.style.alignment), l.style.normalTextColor);
    }
    const bool labelsChanged = labelDigest != shownLabels;
    if (!mustDraw && digest == shownDigest && !labelsChanged) return;
    shownLabels = labelDigest;
    if (!drawScene(rt, map, now, digest, labelsChanged)) return;
    imgui.beginFrame();
    for (const GuiLabel& l : labels) imgui.label(l, origin);
    imgui.render();
}

WindowRunner::WindowRunner(Runtime& runtime, WindowOptions options)
    : impl_(std::make_unique<Impl>(runtime, std::move(options))) {}

WindowRunner::~WindowRunner() { close(); }

bool WindowRunner::open(std::string* error) {
    Impl& m = *impl_;
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        close();
        return false;
    };
    if (m.window) return true;
    if (!m.options.renderDriver.empty()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, m.options.renderDriver.c_str());
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");  // naming a driver turns batching off otherwise
        if (m.options.renderDriver == "software")
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("window: SDL video");
    m.videoStarted = true;
    // A pad is welcome, not needed: without the subsystem the game plays as before.
    m.padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Without a display SDL falls back to a driver that draws into memory: an invisible window
    // that costs a core. Only a run that asks for such a driver by name gets one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        if (error)
            *error =
                "no display to open a window on (DISPLAY and WAYLAND_DISPLAY name none "
                "that answers); without a display, run headless";
        close();
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window =
        SDL_CreateWindow(m.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(m.options.width + m.options.sidePanelWidth, 90),
                         std::max(m.options.height, 160), flags);
    if (!m.window) return fail("window: cannot open");
    SDL_SetWindowMinimumSize(m.window, 90, 160);
    m.isFullscreen = m.options.fullscreen;
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (m.options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    m.sdl = SDL_CreateRenderer(m.window, -1, rflags);
    if (!m.sdl)
        m.sdl = SDL_CreateRenderer(m.window, -1, m.options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!m.sdl) return fail("window: no renderer");
    m.renderer = std::make_unique<Renderer>(m.sdl);
    if (!m.imgui.init(m.window, m.sdl, FontLocator::of(m.runtime), m.options.panelKeyboard))
        Log::shared().warning("WINDOW: Dear ImGui did not start; labels are not drawn");
    m.fpsCap = m.options.maxFps;
    if (m.fpsCap < 0) {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(m.window);
        m.fpsCap =
            display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                ? mode.refresh_rate
                : 60;
    }
    m.runtime.setInputHook([&m](Runtime& rt) { m.input(rt); });
    m.runtime.setDrawHook([&m](Runtime& rt) { m.draw(rt); });
    m.start = m.last = SDL_GetPerformanceCounter();
    return true;
}

bool WindowRunner::frame() {
    Impl& m = *impl_;
    if (!m.window || m.closed) return false;
    Uint64 begin = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) m.handle(e);
    if (m.closed) return false;

    m.updatePause();
    bool paused = m.paused();
    if (paused) {
        if (m.redrawNeeded) redraw();
        m.redrawNeeded = false;
        // No game time passes; wait for the window to come back without spinning. (Waiting
        // on SDL's queue instead would hold back the events of the next poll.)
        m.pending.clear();
        if (m.fpsCap > 0) SDL_Delay(50);
        return true;
    }

    Uint64 now = SDL_GetPerformanceCounter();
    double dt = m.frames == 0 ? kFirstDt : std::clamp(m.seconds(m.last, now), 0.0, kMaxDt);
    m.last = now;
    m.drewThisFrame = false;
    if (m.options.fixedStep > 0.0f) {
        // As many steps as the time measured holds (within half a step, so a display at the
        // step's own rate makes one step a frame), each of exactly the step, drawn once after
        // the last. A machine too slow for two steps a frame plays slower rather than falling
        // further behind.
        const double step = m.options.fixedStep;
        const int speed = std::max(1, m.runtime.service<WindowControl>().speed);
        m.owed += dt * speed;
        int steps = 0;
        for (; m.owed >= step * 0.5 && steps < 2 * speed; ++steps) m.owed -= step;
        m.owed = std::clamp(m.owed, -step, step);
        for (int i = 0; i < steps; ++i) {
            m.skipDraw = i + 1 < steps;
            m.runtime.step(m.options.fixedStep, m.seconds(m.start, now));
        }
        m.skipDraw = false;
    } else {
        m.runtime.step(static_cast<float>(dt), m.seconds(m.start, now));
    }
    if (auto& control = m.runtime.service<WindowControl>(); control.toggleFullscreenRequested) {
        control.toggleFullscreenRequested = false;
        setFullscreen(!fullscreen());
    }
    if (auto& control = m.runtime.service<WindowControl>(); control.quitRequested) {
        control.quitRequested = false;
        m.closed = true;
    }
    if (m.drewThisFrame) {
        SDL_RenderPresent(m.sdl);
        m.renderer->endFrame();
        ++m.framesDrawn;
    }
    ++m.frames;

    if (m.fpsCap > 0) {
        double spent = m.seconds(begin, SDL_GetPerformanceCounter());
        double budget = 1.0 / m.fpsCap;
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    return !(m.options.maxFrames > 0 && m.frames >= m.options.maxFrames);
}

// Draws and presents the current state without stepping the game. mustDraw gets it past the digest
// comparison, which would otherwise skip an unchanged scene.
void WindowRunner::redraw() {
    Impl& m = *impl_;
    if (!m.window) return;
    m.mustDraw = true;
    m.draw(m.runtime);
    SDL_RenderPresent(m.sdl);
    m.renderer->endFrame();
}

void WindowRunner::close() {
    Impl& m = *impl_;
    if (m.window || m.sdl) {
        m.runtime.setInputHook(nullptr);
        m.runtime.setDrawHook(nullptr);
    }
    m.imgui.shutdown();
    m.dropCanvas();
    m.renderer.reset();
    if (m.sdl) SDL_DestroyRenderer(m.sdl);
    if (m.window) SDL_DestroyWindow(m.window);
    m.sdl = nullptr;
    m.window = nullptr;
    for (SDL_GameController* pad : m.pads) SDL_GameControllerClose(pad);
    m.pads.clear();
    if (m.padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m.padsStarted = false;
    if (m.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m.videoStarted = false;
}

bool WindowRunner::paused() const { return impl_->paused(); }

// With a window open the pause takes effect at once, including the onPause call; otherwise the
// flag waits for the next frame.
void WindowRunner::setHidden(bool hidden) {
    impl_->hidden = hidden;
    if (impl_->window) impl_->updatePause();
}

void WindowRunner::setFullscreen(bool on) {
    impl_->isFullscreen = on;
#ifdef __EMSCRIPTEN__
    // The page asks the browser at once, while the tap that asked still counts as the player's
    // gesture; SDL would wait for the next input event, a second tap.
    EM_ASM(Module.engineToggleFullscreen());
#else
    if (impl_->window)
        SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
}

bool WindowRunner::fullscreen() const { return impl_->isFullscreen; }
long WindowRunner::frames() const { return impl_->frames; }
long WindowRunner::framesDrawn() const { return impl_->framesDrawn; }
int WindowRunner::frameRateCap() const { return impl_->fpsCap; }
UiSystem& WindowRunner::ui() { return impl_->ui; }
// Null before open has succeeded and after close.
Renderer* WindowRunner::renderer() { return impl_->renderer.get(); }

std::string WindowRunner::driverName() const {
    SDL_RendererInfo info;
    if (!impl_->sdl || SDL_GetRendererInfo(impl_->sdl, &info) != 0) return "";
    return info.name;
}

// Blocks until the window closes or the frame limit is reached. Returns 1 when the window cannot
// open, else 0; the runner's destructor closes the window either way.
int runWindow(Runtime& runtime, const WindowOptions& options) {
    WindowRunner runner(runtime, options);
    std::string error;
    if (!runner.open(&error)) {
        Log::shared().error("WINDOW: " + error);
        return 1;
    }
    while (runner.frame()) {
    }
    return 0;
}

}  // namespace engine
