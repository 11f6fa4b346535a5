/*
 * Turns a trigger entry into a forte selection when battle_script is set.
 */
#include "music/ForteCollider.h"

#include "music/battle_master.h"

void ForteCollider::onTriggerEnter3D(engine::BoxCollider3D&) {
    if (battle_script) battle_script->Forte_OnClick();
}
