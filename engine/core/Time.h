#pragma once
// The run's clock: frame time, game time (scaled), real time, and the frame counter.

#include <cstdint>

namespace engine {

/// One time source per run. The runner advances it once per frame: by a fixed step when headless,
/// by the measured (and clamped) frame time in a window. Game time is scaled by `timeScale`;
/// real time is not.
class Time {
  public:
    /// Seconds of game time of the current frame (scaled).
    float deltaTime() const { return deltaTime_; }
    /// Seconds of the current frame, not scaled.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Game time in seconds since the run started (sum of scaled frame times).
    double time() const { return time_; }
    /// Real time in seconds since the run started; runs at time scale 0 too.
    double realTimeSinceStart() const { return realTime_; }
    /// Unscaled time of the latest fixed step of `kFixedStep` seconds.
    double fixedUnscaledTime() const { return fixedUnscaledTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// Number of the current frame; 1 during the first frame.
    uint64_t frame() const { return frame_; }

    /// Starts a new frame of `unscaledDt` seconds; `realNow` is the real time since start.
    void advance(float unscaledDt, double realNow);

    static constexpr double kFixedStep = 0.02;

  private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double realTime_ = 0.0;
    double fixedUnscaledTime_ = 0.0;
    float timeScale_ = 1.0f;
    uint64_t frame_ = 0;
};

}  // namespace engine
