#pragma once
// The level grid's long press: the best replay kept of that level, watched.

#include "engine/core/Component.h"

namespace engine {
class Scene;
}

/// Watches the level grid's buttons: one held for `kHoldSeconds` plays the best replay kept of
/// its level (the starred solve, else the fastest) instead of the level; with none kept, or one
/// that cannot play in this version or on this record, the player is told why and the release
/// plays the level as a tap does. Present only in runs that keep replays (a ReplayRecorder).
class LevelReplayPress : public engine::Component {
  public:
    static constexpr double kHoldSeconds = 0.6;

    /// Adds the component to the menu scene; nothing without a ReplayRecorder.
    static void build(engine::Scene& scene);

  protected:
    void onUpdate() override;

  private:
    int heldLevel_ = 0;
    double heldSince_ = 0.0;
    bool answered_ = false;
};
