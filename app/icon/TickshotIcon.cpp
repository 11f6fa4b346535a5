#include "TickshotIcon.h"

#include <cmath>

namespace icon {

using engine::Color;
using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;
const Color kField = Color::hex(0x0E4D45);
const Color kWhite = Color::white();
const Color kRim{0.80f, 0.80f, 0.82f, 1.0f};
const Color kDial = Color::hex(0x1B1B1B);
const Color kBullet = Color::hex(0xFFD23F);

Vec2 polar(Vec2 centre, float radius, float degrees) {
    float r = degrees * kPi / 180.0f;
    return {centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)};
}

/// The two clocks and the bullet, their picture scaled by `s` about the centre.
void drawClocks(VectorIcon& icon, float s) {
    auto at = [s](Vec2 p) { return Vec2{p.x * s, p.y * s}; };

    // The clock that is shot at: a white face, four ticks and a hand.
    const Vec2 target = at({0.42f, 0.42f});
    icon.circle(target, 0.36f * s, kRim);
    icon.circle(target, 0.31f * s, kWhite);
    for (int k = 0; k < 4; ++k)
        icon.capsule(polar(target, 0.19f * s, 90.0f * k), polar(target, 0.25f * s, 90.0f * k),
                     0.03f * s, kField);
    icon.capsule(target, polar(target, 0.20f * s, 120.0f), 0.035f * s, kField);
    icon.circle(target, 0.06f * s, kField);

    // The shooting clock: ring, dark dial and the arrow aimed at the other clock.
    const Vec2 shooter = at({-0.36f, -0.36f});
    icon.circle(shooter, 0.48f * s, kWhite);
    icon.circle(shooter, 0.40f * s, kDial);
    icon.capsule(shooter, polar(shooter, 0.17f * s, 45.0f), 0.045f * s, kWhite);
    icon.polygon({polar(shooter, 0.33f * s, 45.0f), polar(shooter, 0.19f * s, 15.0f),
                  polar(shooter, 0.19f * s, 75.0f)},
                 kWhite);
    icon.circle(shooter, 0.07f * s, kWhite);

    // The bullet on its way.
    icon.circle(polar(shooter, 0.60f * s, 45.0f), 0.075f * s, kBullet);
}

}  // namespace

VectorIcon tickshotIcon() {
    VectorIcon icon;
    icon.box({0, 0}, {0.94f, 0.94f}, 0.30f, kField);
    drawClocks(icon, 1.0f);
    return icon;
}

VectorIcon tickshotMaskableIcon() {
    // The whole square is field; the clocks keep inside the circle of 80% of the width that
    // every mask leaves (they reach out to about 0.99 of the half width at full size).
    VectorIcon icon;
    icon.box({0, 0}, {1.0f, 1.0f}, 0.0f, kField);
    drawClocks(icon, 0.8f);
    return icon;
}

}  // namespace icon
