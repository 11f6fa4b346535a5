#pragma once
// A 3D trigger volume that selects the forte layer of the music when anything enters it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class battle_master;

/// On an object with a 3D trigger collider: any collider that begins to touch it calls
/// `battle_script.Forte_OnClick()`; the entering collider is not examined.
class ForteCollider : public engine::Component {
  public:
    engine::Ref<battle_master> battle_script;

  protected:
    void onTriggerEnter3D(engine::BoxCollider3D& other) override;
};
