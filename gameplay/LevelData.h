#pragma once
// One level: its number, its star time and its clocks in creation order.

#include <cstdint>
#include <vector>

#include "gameplay/ClockData.h"

/// Plain record; always has its own (possibly empty) clock list.
struct LevelData {
    int32_t levelNumber = 0;
    /// Seconds.
    float getStarTime = 0.0f;
    std::vector<ClockData> listClockData;

    bool operator==(const LevelData&) const = default;
};
