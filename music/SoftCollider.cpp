/*
 * Turns a trigger entry into a soft selection when battle_script is set.
 */
#include "music/SoftCollider.h"

#include "music/battle_master.h"

void SoftCollider::onTriggerEnter3D(engine::BoxCollider3D&) {
    if (battle_script) battle_script->Soft_OnClick();
}
