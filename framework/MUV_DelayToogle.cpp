/*
 * Starts a coroutine on each enabling that waits, changes four lists of objects in a fixed order
 * and may then switch its own object off.
 */
#include "framework/MUV_DelayToogle.h"

#include "engine/core/Scene.h"

namespace Corvander {

void MUV_DelayToogle::onEnable() { startRoutine(run()); }

engine::Routine MUV_DelayToogle::run() {
    if (m_Delay > 0.0f) co_await engine::Seconds{m_Delay};
    for (const auto& ref : m_Toogle)
        if (engine::Object* o = ref.get()) o->setActive(!o->activeSelf());
    for (const auto& ref : m_Activate)
        if (engine::Object* o = ref.get()) o->setActive(true);
    for (const auto& ref : m_Deactivate)
        if (engine::Object* o = ref.get()) o->setActive(false);
    // Comes last, so an object also listed above still gets those changes first.
    for (const auto& ref : m_Destroy)
        if (engine::Object* o = ref.get()) scene().destroy(*o);
    co_await engine::NextFrame{};
    if (m_SelfTurnOff) object().setActive(false);
}

}  // namespace Corvander
