/*
 * Rounds to two decimals, then trims: 1.50 gives 1.5, and -0.001 passes through -0.00 to 0.
 */
#include "levels/ShortNumber.h"

#include <cstdio>

std::string shortNumber(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}
