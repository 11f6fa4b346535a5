#pragma once
// What a scene may ask of the window it runs in (Runtime::service<WindowControl>()).

namespace engine {

/// Requests that the window runner carries out after the frame; without a window they are
/// simply never taken.
struct WindowControl {
    bool toggleFullscreenRequested = false;
    /// The player asked to quit: the window closes after this frame, as by its close button.
    bool quitRequested = false;
    /// Steps of game time a frame's worth of real time makes, with a fixed step (2: a replay
    /// watched at double speed).
    int speed = 1;
};

}  // namespace engine
