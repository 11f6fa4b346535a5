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

}  // namespace

VectorIcon tickshotIcon() {
    VectorIcon icon;
    icon.box({0, 0}, {0.94f, 0.94f}, 0.30f, kField);

    // The clock that is shot at: a white face, four ticks and a hand.
    const Vec2 target{0.42f, 0.42f};
    icon.circle(target, 0.36f, kRim);
    icon.circle(target, 0.31f, kWhite);
    for (int k = 0; k < 4; ++k)
        icon.capsule(polar(target, 0.19f, 90.0f * k), polar(target, 0.25f, 90.0f * k), 0.03f,
                     kField);
    icon.capsule(target, polar(target, 0.20f, 120.0f), 0.035f, kField);
    icon.circle(target, 0.06f, kField);

    // The shooting clock: ring, dark dial and the arrow aimed at the other clock.
    const Vec2 shooter{-0.36f, -0.36f};
    icon.circle(shooter, 0.48f, kWhite);
    icon.circle(shooter, 0.40f, kDial);
    icon.capsule(shooter, polar(shooter, 0.17f, 45.0f), 0.045f, kWhite);
    icon.polygon(
        {polar(shooter, 0.33f, 45.0f), polar(shooter, 0.19f, 15.0f), polar(shooter, 0.19f, 75.0f)},
        kWhite);
    icon.circle(shooter, 0.07f, kWhite);

    // The bullet on its way.
    icon.circle(polar(shooter, 0.60f, 45.0f), 0.075f, kBullet);
    return icon;
}

}  // namespace icon
