#pragma once
// The build's premium-features flag, held by a single-instance component.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

/// The first one registers in `Instance` and survives scene loads; a later one has its whole
/// object removed at the end of the frame. Nothing in the game reads the flag: the play screen
/// decides on its share button from the game manager's own flag of the same name.
class PremiumFeaturesManager : public engine::Component {
  public:
    /// The registered instance; empty when there is none.
    static const engine::Ref<PremiumFeaturesManager>& Instance() { return instance_; }

    bool enablePremiumFeatures = true;

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    static engine::Ref<PremiumFeaturesManager> instance_;
};
