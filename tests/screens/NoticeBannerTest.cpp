// The player's notice belongs to its run: a banner shows its own run's notice only.

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "screens/NoticeBanner.h"
#include "support/PlayerNotice.h"

namespace {

// Each Screen owns its own Runtime, so two of them in one test are two separate runs. The banner
// sits on the panel's parent, so hiding the panel leaves the banner's own object active.
struct Screen {
    engine::Runtime rt;
    engine::Object* panel = nullptr;
    engine::Text* label = nullptr;

    Screen() {
        engine::Object& holder = rt.scene().create("noticeBanner");
        panel = &rt.scene().create("panel", &holder);
        label = &panel->add<engine::Text>();
        NoticeBanner& banner = holder.add<NoticeBanner>();
        banner.panel = panel;
        banner.label = label;
    }
};

}  // namespace

TEST(NoticeBanner, ShowsTheNoticeOfItsOwnRunOnly) {
    Screen first;
    Screen second;
    Brenvik::PlayerNotice::of(first.rt).show("Progress could not be saved: disk full");
    first.rt.step(1.0f / 60.0f);
    // The second run gets a frame as well, so its banner has had the chance to show a notice that
    // leaked across from the first.
    second.rt.step(1.0f / 60.0f);

    EXPECT_TRUE(first.panel->activeSelf());
    EXPECT_EQ(first.label->text, "Progress could not be saved: disk full");
    EXPECT_FALSE(second.panel->activeSelf());
    EXPECT_TRUE(Brenvik::PlayerNotice::of(second.rt).text().empty());

    Brenvik::PlayerNotice::of(first.rt).clear();
    // The banner needs another frame after the clear before the panel is checked.
    first.rt.step(1.0f / 60.0f);
    EXPECT_FALSE(first.panel->activeSelf());
}
