/*
 * Hands the component's own object or its parent to the scene for delayed destruction, on enabling
 * or by a direct call.
 */
#include "framework/MUV_Destroy.h"

#include "engine/core/Scene.h"

namespace Corvander {

void MUV_Destroy::onEnable() {
    if (m_SelfTrigger)
        DestroyMe();
    else if (m_Parent)
        DestroyParent();
}

void MUV_Destroy::DestroyMe() {
    VOK_echo("onEnabled: DestroyMe(" + object().name() + ");", ENUM_Verbose::STATUS);
    scene().destroy(object(), m_TimeToDie);
}

void MUV_Destroy::DestroyParent() {
    engine::Object* parent = object().parent();
    // A root object has no parent and is destroyed itself, with the same delay.
    if (!parent) {
        DestroyMe();
        return;
    }
    VOK_echo("onEnabled: DestroyParent(" + object().name() + ");", ENUM_Verbose::STATUS);
    scene().destroy(*parent, m_TimeToDie);
}

}  // namespace Corvander
