// The end panels of a quest level: the card behind their texts is as tall as what they show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "screens/GameplayUI.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/ListedLevels.h"

namespace {

engine::Rect rectOf(const engine::Object& o) { return o.get<engine::RectTransform>()->rect(); }

TEST(EndPanel, TheCardHoldsTheTextsItShowsAndNoMore) {
    // The two outcomes show different sets of texts, so a card of one fixed height could not pass
    // both.
    for (const bool miss : {true, false}) {
        SCOPED_TRACE(miss ? "a miss: game over" : "solved with its star");
        GameRun run;
        GameManager::gameMode = GameMode::Quest;
        GameManager::levelLoaded = 3;
        run.rt.prefs().setInt("MaxLevelSolved", 2);  // open, so its star is earned for the record
        ListedLevels::install(
            run.rt, {makeLevel(3, 30.0f, {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 1.2f)})});
        run.load();
        run.step();
        ASSERT_TRUE(run.shootWhenAimed(miss));
        run.resolveShot();
        GameplayUI& ui = run.ui();
        // The wait is capped at 300 frames, so a panel that never comes fails the assertion below
        // instead of hanging the test.
        for (int i = 0; i < 300 && !ui.endPanelShown(); ++i) run.step();
        run.step(2);
        ASSERT_TRUE(ui.endPanelShown());

        engine::Object* card = run.rt.scene().findObject("endCard");
        ASSERT_NE(card, nullptr);
        const engine::Rect c = rectOf(*card);
        // Starting values beyond any real rectangle, so the first item held sets both ends.
        float low = 1e9f, high = -1e9f;
        std::vector<const engine::Object*> held;
        // Hidden or empty texts are left out: they still have a rectangle, but the player sees
        // nothing there and the card need not cover it.
        for (const engine::Text* t :
             {ui.txtLevelComplete.get(), ui.txtRandomText.get(), ui.txtFinalScoreValue.get()})
            if (t && t->object().activeInHierarchy() && !t->text.empty())
                held.push_back(&t->object());
        if (engine::Object* star = run.rt.scene().findObject("starEarned")) held.push_back(star);
        // Fixes how many items are shown, so the loop below cannot pass by checking nothing.
        EXPECT_EQ(held.size(), miss ? 1u : 3u);
        for (const engine::Object* o : held) {
            SCOPED_TRACE(o->name());
            const engine::Rect r = rectOf(*o);
            EXPECT_LE(c.y, r.y);
            EXPECT_GE(c.y + c.h, r.y + r.h);
            low = std::min(low, r.y);
            high = std::max(high, r.y + r.h);
        }
        // Together with the checks in the loop this bounds the height from both sides: items
        // spanning 300 units need a card of 300 to 360. The 60 units are the margins above and
        // below taken together.
        EXPECT_LE(c.h, high - low + 60.0f) << "no empty band in the card";
    }
}

}  // namespace
