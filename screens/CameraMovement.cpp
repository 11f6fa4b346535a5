/*
 * Turns held arrow keys into a damped speed and adds that to a position kept here, which
 * overwrites the object's own each frame.
 */
#include "screens/CameraMovement.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

void CameraMovement::onStart() {
    m_Style.fontSize = 32;
    m_Style.normalTextColor = engine::Color::white();
    m_Style.alignment = engine::TextAlign::UpperCenter;
}

void CameraMovement::onUpdate() {
    const float dt = time().deltaTime();
    const engine::Input& input = runtime().input();
    // Damping runs before the key's push: at 60 frames a second, a speed of 20/3 loses 1/6 here
    // and a held Right adds 1/6 back.
    m_CameraSpeed += dt * (0.0f - m_CameraSpeed) * 1.5f;
    const bool arrows = !keyboardElsewhere;
    if (arrows && input.held(engine::Key::Left))
        m_CameraSpeed = std::max(m_CameraSpeed - 10.0f * dt, -10.0f);
    else if (arrows && input.held(engine::Key::Right))
        m_CameraSpeed = std::min(m_CameraSpeed + 10.0f * dt, 10.0f);
    m_CameraPosition.x = std::clamp(m_CameraPosition.x + m_CameraSpeed * dt, kMinX, kMaxX);
    object().setPosition(m_CameraPosition);
}

void CameraMovement::onGui() {
    engine::Gui& gui = engine::Gui::of(runtime());
    gui.label({0.0f, 0.0f, gui.screenWidth(), 100.0f}, kHint, m_Style);
}
