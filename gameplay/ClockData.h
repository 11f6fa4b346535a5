#pragma once
// One clock of a level, as the level file, the editor and the retry snapshot hold it.

#include "engine/core/Math.h"
#include "gameplay/GameTypes.h"

/// Plain record. `arrowRoratingDirection` is spelled so: it is a key of the level file.
struct ClockData {
    bool isShootingClock = false;
    ClockType clockType = ClockType::NORMAL;
    ArrowRotatingDirection arrowRoratingDirection = ArrowRotatingDirection::CLOCKWISE;
    /// Degrees per second.
    float arrowRotatingSpeed = 0.0f;
    engine::Vec2 position;
    engine::Vec2 scale;

    bool operator==(const ClockData&) const = default;
};
