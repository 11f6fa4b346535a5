/*
 * Turns a trigger entry into a med selection when battle_script is set.
 */
#include "music/MedCollider.h"

#include "music/battle_master.h"

void MedCollider::onTriggerEnter3D(engine::BoxCollider3D&) {
    if (battle_script) battle_script->Med_OnClick();
}
