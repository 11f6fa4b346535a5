/*
 * Turns a trigger entry into a music stop when battle_script is set.
 */
#include "music/StopCollider.h"

#include "music/battle_master.h"

void StopCollider::onTriggerEnter3D(engine::BoxCollider3D&) {
    if (battle_script) battle_script->Stop_OnClick();
}
