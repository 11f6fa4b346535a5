/*
 * Keeps three Euler angles, optionally seeded at random on start, and writes them to the object
 * every frame.
 */
#include "framework/MUV_Rotate.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Corvander {

void MUV_Rotate::onStart() {
    if (m_XRandom) m_X = random().range(0.0f, 359.9f);
    if (m_YRandom) m_Y = random().range(0.0f, 359.9f);
    if (m_ZRandom) m_Z = random().range(0.0f, 359.9f);
}

void MUV_Rotate::onUpdate() {
    const float dt = time().deltaTime();
    const engine::Vec3 world = object().eulerAngles();
    auto turn = [dt](float& angle, float speed, float current) {
        if (speed > 0.0f) {
            angle += dt * speed;
            // At 100 degrees per second and a frame of 0.1 s, 355 becomes 365 and then 0, not 5.
            if (angle >= 360.0f) angle = 0.0f;
        } else {
            angle = current;
        }
    };
    turn(m_X, m_XSpeed, world.x);
    turn(m_Y, m_YSpeed, world.y);
    turn(m_Z, m_ZSpeed, world.z);
    object().setEulerAngles({m_X, m_Y, m_Z});
}

}  // namespace Corvander
