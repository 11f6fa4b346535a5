#pragma once
// What the clock that is hit last shares with the screen that runs the star countdown.

#include "engine/core/Component.h"

/// The star flags of the gameplay screen (screens/GameplayUI derives from it). The game manager
/// holds the screen as this kind, so the clocks read and write the flags without knowing the
/// screen: the last clock hit reads `stopCountTime` to decide the star and writes both.
class StarFlags : public engine::Component {
  public:
    /// True stops the star countdown; set before the last hit, the level ends without its star.
    bool stopCountTime = false;
    /// Set at level completion: the star has been earned.
    bool isCompleteWithStar = false;
};
