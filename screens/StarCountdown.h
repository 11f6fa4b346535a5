#pragma once
// The star countdown that the gameplay screen and the level editor's screen both run.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Text;
class Time;
}  // namespace engine
class GameManager;

/// The counter lowers by one second at a time and the label shows seconds "." hundredths from
/// 99 down to 0 during each second. The state lives in the screen that starts the routine and
/// is shared with it by reference, so the routine must be owned by that screen.
class StarCountdown {
  public:
    /// What the routine reads and writes; every reference stays valid while the owning
    /// component lives.
    struct Target {
        const engine::Time* time = nullptr;
        /// Seconds left, lowered by whole seconds as each begins; 0 until the star time is known.
        float* getStarTime = nullptr;
        /// Set: the countdown ends at once; set by the routine when the counter is used up.
        bool* stopCountTime = nullptr;
        /// Set by the routine when the counter is used up (may be null).
        bool* starLost = nullptr;
        engine::Ref<GameManager> source;
        engine::Ref<engine::Text> label;
        engine::Ref<engine::Image> star;
    };

    /// Waits until the game manager's star time is known (above 0), counts it down, and when it
    /// is used up sets `stopCountTime`, waits 0.5 seconds and hides the label and the star.
    static engine::Routine run(Target target);

    /// Seconds as the label shows them: whole numbers without a fraction (7), others in their
    /// shortest form (6.5).
    static std::string secondsText(float seconds);
};
