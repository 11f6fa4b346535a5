/*
 * Runs the star timer as a coroutine on the caller's own variables, reached through pointers, so a
 * stop flag set by the screen between frames ends a running second at the routine's next step.
 */
#include "screens/StarCountdown.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"

std::string StarCountdown::secondsText(float seconds) {
    // The size limit keeps the cast to long long in range.
    if (std::floor(seconds) == seconds && std::fabs(seconds) < 1e9f)
        return std::to_string(static_cast<long long>(seconds));
    char buffer[32];
    // Adds digits until the text reads back as the same float, which nine significant digits
    // guarantee; 6.5 stops at two.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(seconds));
        if (std::strtof(buffer, nullptr) == seconds) break;
    }
    return buffer;
}

engine::Routine StarCountdown::run(Target target) {
    float& left = *target.getStarTime;
    bool& stop = *target.stopCountTime;
    // The game manager learns the star time in its own start step, which may come later.
    while (left == 0.0f) {
        if (target.source) left = target.source->getStarTime;
        engine::NextFrame next;
        co_await next;
    }
    for (;;) {
        if (left <= 0.0f) {
            stop = true;
            if (target.starLost) *target.starLost = true;
            engine::Seconds half{0.5};
            co_await half;
            if (target.label) target.label->object().setActive(false);
            if (target.star) target.star->object().setActive(false);
            co_return;
        }
        // Lowered before it is shown: a star time of 7 starts at 6 and its hundredths.
        left -= 1.0f;
        float t = 0.0f;
        do {
            if (stop) co_return;
            t += target.time->deltaTime();
            // At t = 0.25, 99 - 24.75 is cut to 74.
            const int hundredths = static_cast<int>(99.0f - 99.0f * std::fmin(t, 1.0f));
            if (target.label)
                target.label->text = secondsText(left) + "." + std::to_string(hundredths);
            engine::NextFrame next;
            co_await next;
        } while (t < 1.0f);
    }
}
