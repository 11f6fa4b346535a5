#pragma once
// Destroys its own object, or its parent, a set time after it is enabled.

#include "framework/MUV_Base.h"

namespace Corvander {

/// Acts on every enabling: with `m_SelfTrigger` it destroys its own object, else with
/// `m_Parent` the parent (its own object when it has none), after `m_TimeToDie` seconds.
class MUV_Destroy : public MUV_Base {
  public:
    /// Seconds of game time.
    float m_TimeToDie = 0.0f;
    bool m_SelfTrigger = true;
    bool m_Parent = false;

    const char* className() const override { return "Corvander.MUV_Destroy"; }

    void DestroyMe();
    void DestroyParent();

  protected:
    void onEnable() override;
};

}  // namespace Corvander
