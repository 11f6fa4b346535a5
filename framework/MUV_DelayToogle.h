#pragma once
// After an optional delay, flips, activates, deactivates and destroys lists of objects.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/MUV_Base.h"

namespace Corvander {

/// Each time it is enabled: waits `m_Delay` seconds of game time (none when 0 or less), then in
/// one frame flips every object of `m_Toogle` (by its own active flag), activates `m_Activate`,
/// deactivates `m_Deactivate`, destroys `m_Destroy` (end of frame), in that order; one frame
/// later, with `m_SelfTurnOff`, switches its own object off. Empty entries are skipped.
class MUV_DelayToogle : public MUV_Base {
  public:
    /// Seconds of game time.
    float m_Delay = 0.0f;
    bool m_SelfTurnOff = false;
    std::vector<engine::Ref<engine::Object>> m_Toogle;
    std::vector<engine::Ref<engine::Object>> m_Activate;
    std::vector<engine::Ref<engine::Object>> m_Deactivate;
    std::vector<engine::Ref<engine::Object>> m_Destroy;

    const char* className() const override { return "Corvander.MUV_DelayToogle"; }

  protected:
    void onEnable() override;

  private:
    engine::Routine run();
};

}  // namespace Corvander
