// The player's notices stand clear of every button: a notice that covers one (the level grid's
// Close, say) hides what the player is to press.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "screens/NoticeBanner.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/MenuRun.h"

namespace {

engine::Rect rectOf(const engine::Object& o) { return o.get<engine::RectTransform>()->rect(); }

/// Buttons of the scene (on hidden panels too) that the notice banner covers.
std::string coveredButtons(engine::Scene& scene) {
    const std::vector<NoticeBanner*> banners = scene.findAll<NoticeBanner>(true);
    if (banners.size() != 1) return "not one notice banner";
    const engine::Rect notice = rectOf(banners[0]->object());
    std::string covered;
    for (engine::Button* button : scene.findAll<engine::Button>(true)) {
        const engine::Rect overlap = notice.intersect(rectOf(button->object()));
        if (overlap.w > 0.0f && overlap.h > 0.0f) covered += button->object().name() + " ";
    }
    return covered;
}

TEST(NoticePlacement, CoversNoButtonOfTheMenuOrThePlayScreen) {
    MenuRun menu(150);
    menu.start();
    EXPECT_EQ(coveredButtons(menu.rt.scene()), "");
    GameRun game;
    game.load();
    game.step();
    EXPECT_EQ(coveredButtons(game.rt.scene()), "");
}

}  // namespace
