#pragma once
// A short sideways shake of a button that refuses a press.

#include "engine/core/Component.h"

/// On a button that can refuse presses (a locked level of the grid): `refuse` plays the button
/// sound and shakes the button sideways for `seconds` of real time, through its rectangle's
/// offset, so that the layout that places it keeps its place; it ends exactly where it was.
class RefusalShake : public engine::Component {
  public:
    /// Canvas units of the first swing.
    float amplitude = 28.0f;
    float seconds = 0.36f;
    /// Swings to each side.
    int swings = 4;

    /// Starts the shake (again from the start when one is running).
    void refuse();
    bool shaking() const { return shaking_; }

  protected:
    void onUpdate() override;
    void onDisable() override;

  private:
    void stop();

    bool shaking_ = false;
    float age_ = 0.0f;
};
