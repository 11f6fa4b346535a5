// Every background colour a scene may draw reads with white text: a contrast of 4.5:1 or more
// (the interface's labels and the clock faces are white).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "scenes/GameField.h"
#include "screens/PlayerSettings.h"

namespace {

double luminance(const engine::Color& c) {
    auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastWithWhite(const engine::Color& c) { return 1.05 / (luminance(c) + 0.05); }

TEST(Palette, EveryBackgroundReadsWithWhiteText) {
    for (const auto& list : {GameField::palette(), PlayerSettings::highContrastBackgrounds()})
        for (const engine::Color& c : list)
            EXPECT_GE(contrastWithWhite(c), 4.5) << c.r << " " << c.g << " " << c.b;
    // The measure itself: white on black is 21:1, white on mid grey about 4:1.
    EXPECT_NEAR(contrastWithWhite(engine::Color::hex(0x000000)), 21.0, 0.01);
    EXPECT_LT(contrastWithWhite(engine::Color::hex(0x808080)), 4.5);
}

}  // namespace
