#pragma once
// The short decimal text of a level's numbers in messages: positions, scales, times.

#include <string>

/// At most two decimals and no trailing zeros ("-0.7", "2", "1.25"; never "-0").
std::string shortNumber(double value);
