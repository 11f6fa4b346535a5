/*
 * Writes the seconds variable as text on entry and, with everyFrame, on later updates; the last
 * target and seconds are remembered so that an unchanged clock is not built again.
 */
#include "stateactions/SecondsToClock.h"

#include <cmath>
#include <cstdlib>

#include "engine/fsm/Settings.h"

void SecondsToClock::reset() {
    secondsToCalculate.reset();
    storeResult.reset();
    everyFrame = false;
    // Forgetting the last target makes the next call format even for the same seconds.
    formattedFor_ = nullptr;
}

void SecondsToClock::settings(engine::fsm::Settings& s) {
    s.variable("secondsToCalculate", secondsToCalculate);
    s.variable("storeResult", storeResult);
    s.value("everyFrame", everyFrame);
}

void SecondsToClock::onEnter() {
    DoFormatClock();
    if (!everyFrame) finish();
}

void SecondsToClock::onUpdate() { DoFormatClock(); }

std::string SecondsToClock::Format(int32_t seconds) {
    const float minutesF = std::floor(static_cast<float>(seconds) / 60.0f);
    // Wide arithmetic: a float quotient of an extreme value may round past the 32-bit range.
    const int64_t m = static_cast<int64_t>(minutesF);
    // Floor rounds down, so a small negative count keeps a positive remainder: -61 gives m = -2
    // and r = 59, "-02:59".
    const int64_t r = static_cast<int64_t>(seconds) - 60 * m;
    auto twoDigits = [](int64_t v) {
        std::string digits = std::to_string(v < 0 ? -v : v);
        if (digits.size() < 2) digits.insert(0, 1, '0');
        return (v < 0 ? "-" : "") + digits;
    };
    return twoDigits(m) + ":" + twoDigits(r);
}

void SecondsToClock::DoFormatClock() {
    // A missing seconds variable counts as 0.
    const int32_t s = secondsToCalculate ? secondsToCalculate->value : 0;
    if (!storeResult) return;
    if (storeResult.get() == formattedFor_ && s == formattedSeconds_) return;
    storeResult->value = Format(s);
    formattedFor_ = storeResult.get();
    formattedSeconds_ = s;
}
