// The window's event handling under SDL's dummy video driver: touch and mouse drive one
// pointer, keys reach the input state, and a minimised or unfocused window stops game time.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/render/WindowRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/testkit/RenderTestSupport.h"

namespace {

using namespace rendertest;

// Opens a window runner on a world with one button and feeds it made-up SDL events, so that a test
// can look at clicks, keys, pauses and drawn frames after each call of frame(). Events wait in
// SDL's queue until the next frame() handles them, so several pushed together fall into one frame.
// Each test starts after one frame, with an empty queue. `told` is declared before the runner
// because the runner's options hold a reference to it: it must be built first and destroyed last.
struct Windowed : World {
    int clicks = 0;
    std::vector<bool> told;  // what onPause was told
    WindowRunner runner;

    Windowed() : runner(runtime, options(told)) {
        Object& b = ui("button", {0, 0, 1080, 960});  // the lower half of the view
        b.add<Image>().sprite = "button";
        b.add<Button>().addListener([this] { ++clicks; });
        std::string error;
        EXPECT_TRUE(runner.open(&error)) << error;
        runner.frame();
        // Pumping first moves what the system still holds into the queue; SDL_FlushEvents drops
        // just what is already queued.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // whatever opening the window queued
    }
    // Static because it runs while the runner member is still being built; it touches nothing but
    // the vector passed in.
    static WindowOptions options(std::vector<bool>& told) {
        WindowOptions o;
        o.onPause = [&told](bool paused) { told.push_back(paused); };
        o.width = 270;
        o.height = 480;
        o.vsync = false;
        o.maxFps = 0;
        return o;
    }
    // SDL_PushEvent copies the event into its queue, so the address of a parameter is enough.
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    // `which` tells the source apart: SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a
    // touch, while the tests pass 0 for a real mouse. The position is in window pixels, y down.
    void mouse(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    // SDL gives touch positions as fractions of the window: (0.5, 0.75) in 270x480 is pixel (135,
    // 360).
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // Just the key code is filled in; the scancode stays zero, so the keys under test have to be
    // recognised by their code.
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
};

TEST(WindowInput, ATapCountsOnceThoughSdlAlsoSendsItAsAMouseClick) {
    Windowed w;
    w.finger(SDL_FINGERDOWN, 1, 0.5f, 0.75f);
    // The same tap at the same pixel, as SDL repeats it. Handling both would give two clicks or a
    // second press.
    w.mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 135, 360);
    w.finger(SDL_FINGERUP, 1, 0.5f, 0.75f);
    w.mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 135, 360);
    w.runner.frame();
    EXPECT_EQ(w.clicks, 1);
    // A real mouse click counts too; one in the upper half misses the button.
    w.mouse(SDL_MOUSEBUTTONDOWN, 0, 135, 400);
    w.mouse(SDL_MOUSEBUTTONUP, 0, 135, 400);
    // Row 100 lies above the button, which starts at row 240, so this click must not add to the
    // count.
    w.mouse(SDL_MOUSEBUTTONDOWN, 0, 135, 100);
    w.mouse(SDL_MOUSEBUTTONUP, 0, 135, 100);
    w.runner.frame();
    EXPECT_EQ(w.clicks, 2);
}

TEST(WindowInput, ASecondFingerIsNotAPointer) {
    Windowed w;
    w.finger(SDL_FINGERDOWN, 1, 0.5f, 0.2f);  // upper half: no button
    // The second finger taps at row 384, over the button, while the first is still down. Taken as
    // a pointer, it would click.
    w.finger(SDL_FINGERDOWN, 2, 0.5f, 0.8f);
    w.finger(SDL_FINGERUP, 2, 0.5f, 0.8f);
    w.finger(SDL_FINGERUP, 1, 0.5f, 0.2f);
    w.runner.frame();
    EXPECT_EQ(w.clicks, 0);
}

TEST(WindowInput, KeysReachTheInputStateOfTheFrame) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    // Both enter keys map to Key::Return, so each round has to end with the key released;
    // otherwise the last one would not count as newly pressed.
    const Case cases[] = {{SDLK_SPACE, Key::Space},   {SDLK_ESCAPE, Key::Escape},
                          {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},
                          {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
                          {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return}};
    Windowed w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdl);
        w.key(SDL_KEYDOWN, c.sdl);
        w.runner.frame();
        EXPECT_TRUE(w.runtime.input().pressed(c.key));
        EXPECT_TRUE(w.runtime.input().held(c.key));
        // With no new event the key is still held, but `pressed` is true for a single frame.
        w.runner.frame();
        EXPECT_FALSE(w.runtime.input().pressed(c.key));
        EXPECT_TRUE(w.runtime.input().held(c.key));
        w.key(SDL_KEYUP, c.sdl);
        w.runner.frame();
        EXPECT_FALSE(w.runtime.input().held(c.key));
    }
}

TEST(WindowInput, F11TogglesFullscreen) {
    Windowed w;
    EXPECT_FALSE(w.runner.fullscreen());
    // Down and up arrive within one frame, and the toggle as well as the press must still be seen.
    w.key(SDL_KEYDOWN, SDLK_F11);
    w.key(SDL_KEYUP, SDLK_F11);
    w.runner.frame();
    EXPECT_TRUE(w.runner.fullscreen());
    EXPECT_TRUE(w.runtime.input().pressed(Key::F11));
    w.key(SDL_KEYDOWN, SDLK_F11);
    w.runner.frame();
    EXPECT_FALSE(w.runner.fullscreen());
}

TEST(WindowInput, NoGameTimePassesWhileMinimisedOrUnfocused) {
    struct Case {
        const char* what;
        // Window events pushed in this order, all before one frame.
        std::vector<Uint8> stop, resume;
    };
    const Case cases[] = {
        {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, {SDL_WINDOWEVENT_RESTORED}},
        {"focus lost after having it",
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST},
         {SDL_WINDOWEVENT_FOCUS_GAINED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Windowed w;
        for (Uint8 e : c.stop) w.window(e);
        w.runner.frame();
        EXPECT_TRUE(w.runner.paused());
        // Read after the frame that began the pause, so the two frames below must leave both
        // values exactly as they are.
        uint64_t frame = w.runtime.time().frame();
        double gameTime = w.runtime.time().time();
        w.runner.frame();
        w.runner.frame();
        EXPECT_EQ(w.runtime.time().frame(), frame);
        EXPECT_EQ(w.runtime.time().time(), gameTime);
        for (Uint8 e : c.resume) w.window(e);
        w.runner.frame();
        EXPECT_FALSE(w.runner.paused());
        EXPECT_EQ(w.runtime.time().frame(), frame + 1);
        EXPECT_LE(w.runtime.time().deltaTime(), 0.1f);  // the pause is not one long frame
        // Three frames ran paused and one resumed, yet the callback got one true and one false: it
        // is called on a change, not per frame.
        EXPECT_EQ(w.told, (std::vector<bool>{true, false}));
    }
}

TEST(WindowInput, FocusLostWithoutEverHavingItKeepsTheGameRunning) {
    Windowed w;
    w.window(SDL_WINDOWEVENT_FOCUS_LOST);
    uint64_t frame = w.runtime.time().frame();
    w.runner.frame();
    EXPECT_FALSE(w.runner.paused());
    // The frame still advances the game: a window that never had the focus must not be stopped by
    // a message of losing it.
    EXPECT_EQ(w.runtime.time().frame(), frame + 1);
}

TEST(WindowInput, AGamepadPluggedInWhileRunningPlaysAndLetsGoWhenUnplugged) {
    Windowed w;
    // A virtual controller stands for one plugged in while the game runs; the dummy driver's
    // window never has the focus, and SDL holds back a pad's input from a window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test needs a handle of its own to set the virtual button and axis.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // Lets the runner take in the arrival of the pad before any input is set on it.
    w.runner.frame();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED), 0);
    // Stick axes run from -32768 to 32767, so this is almost fully left.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000), 0);
    w.runner.frame();
    EXPECT_TRUE(w.runtime.input().held(Key::Space)) << "A";
    EXPECT_TRUE(w.runtime.input().held(Key::Left)) << "the stick to the left";
    // Pulled out with A still down: nothing stays held.
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // The removal reaches the runner with this frame, which has to release both keys although no
    // button-up was set.
    w.runner.frame();
    EXPECT_FALSE(w.runtime.input().held(Key::Space));
    EXPECT_FALSE(w.runtime.input().held(Key::Left));
}

TEST(WindowInput, ClosingEndsTheFrames) {
    Windowed w;
    EXPECT_TRUE(w.runner.frame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    w.push(quit);
    EXPECT_FALSE(w.runner.frame());
    // The quit event was used up by the call before, so the runner has to remember that it is
    // closed.
    EXPECT_FALSE(w.runner.frame());
}

}  // namespace

namespace {

TEST(WindowDrawing, AFrameThatLooksAsTheShownOneIsNotDrawnAgain) {
    Windowed w;
    // The frame run by the constructor is already counted here; the test works with differences
    // from this number.
    const long drawn = w.runner.framesDrawn();
    w.runner.frame();
    w.runner.frame();
    EXPECT_EQ(w.runner.framesDrawn(), drawn) << "nothing changed";

    // A move of less than a sixteenth of a pixel looks the same; two pixels do not.
    SpriteRenderer& dotSprite = w.sprite("dot", "circle", {0, 0, 0}, {0.5f, 0.5f}, Color::white());
    Object& dot = dotSprite.object();
    w.runner.frame();
    EXPECT_EQ(w.runner.framesDrawn(), drawn + 1);
    dot.setPosition({0.001f, 0, 0});  // 48 pixels a unit: 0.05 pixels
    w.runner.frame();
    EXPECT_EQ(w.runner.framesDrawn(), drawn + 1);
    // 0.04 x 48 is 1.92 pixels from the place last drawn, which is still 0, since the smaller move
    // was not drawn.
    dot.setPosition({0.04f, 0, 0});
    w.runner.frame();
    EXPECT_EQ(w.runner.framesDrawn(), drawn + 2);

    // A button's pressed look, a colour, a caption: each is drawn.
    w.mouse(SDL_MOUSEBUTTONDOWN, 0, 135, 360);
    w.runner.frame();
    EXPECT_EQ(w.runner.framesDrawn(), drawn + 3);
    // The mouse button is still down, so the button's look stays as it was and the new colour
    // alone causes the drawing.
    dotSprite.color = Color::hex(0xff0000);
    w.runner.frame();
    EXPECT_EQ(w.runner.framesDrawn(), drawn + 4);

    // Uncovered, the window is drawn again though nothing changed.
    w.window(SDL_WINDOWEVENT_EXPOSED);
    w.runner.frame();
    EXPECT_EQ(w.runner.framesDrawn(), drawn + 5);
    // The three frames not drawn are the two idle ones at the start and the one after the tiny
    // move.
    EXPECT_EQ(w.runner.frames(), w.runner.framesDrawn() + 3);
}

}  // namespace
