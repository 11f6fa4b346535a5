// The store of replays: one per kind and level, the better play kept.

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "levels/ReplayStore.h"

namespace {

// offer() returns the kinds whose stored replay was replaced, so an empty list means the offer was
// turned down. The offers build on one another in a single store, and their order matters.
TEST(ReplayStore, KeepsTheFastestAndTheFastestStarredSolveAndTheBestEndlessGame) {
    auto store = engine::Prefs::openInMemory();
    auto solve = [](int64_t frames, bool star) {
        Replay r;
        r.version = "1";
        r.level = 4;
        r.record = "AQ";
        r.solved = true;
        r.star = star;
        r.frames = frames;
        return r;
    };
    using Kind = ReplayStore::Kind;
    EXPECT_EQ(ReplayStore::offer(*store, solve(900, false)), std::vector<Kind>{Kind::Fastest});
    // 1000 frames do not beat the 900 under Fastest, but no starred solve is stored yet, so Star
    // alone takes it.
    EXPECT_EQ(ReplayStore::offer(*store, solve(1000, true)), std::vector<Kind>{Kind::Star});
    EXPECT_EQ(ReplayStore::offer(*store, solve(950, true)), std::vector<Kind>{Kind::Star});
    EXPECT_EQ(ReplayStore::offer(*store, solve(960, true)), std::vector<Kind>{});
    // 800 beats both 900 under Fastest and 950 under Star.
    EXPECT_EQ(ReplayStore::offer(*store, solve(800, true)),
              (std::vector<Kind>{Kind::Fastest, Kind::Star}));
    // With 100 frames it would beat every stored solve, so only solved = false can turn it down.
    Replay lost = solve(100, false);
    lost.solved = false;
    EXPECT_EQ(ReplayStore::offer(*store, lost), std::vector<Kind>{});
    // A level since changed: its new solves replace the old ones, slower or not.
    Replay changed = solve(2000, false);
    changed.record = "AR";
    EXPECT_EQ(ReplayStore::offer(*store, changed), std::vector<Kind>{Kind::Fastest});
    // The changed solve has no star, so Star keeps the 800 of the old record, and best() prefers
    // it to the 2000 now under Fastest.
    EXPECT_EQ(ReplayStore::load(*store, Kind::Star, 4)->frames, 800);
    EXPECT_EQ(ReplayStore::best(*store, 4)->frames, 800);

    Replay endless;
    endless.version = "1";
    endless.mode = GameMode::Endless;
    endless.score = 12;
    EXPECT_EQ(ReplayStore::offer(*store, endless), std::vector<Kind>{Kind::Endless});
    endless.score = 12;
    // An equal score does not replace the stored game.
    EXPECT_EQ(ReplayStore::offer(*store, endless), std::vector<Kind>{});
    endless.score = 13;
    EXPECT_EQ(ReplayStore::offer(*store, endless), std::vector<Kind>{Kind::Endless});
    int kept = 0;
    for (const std::string& key : store->keys()) kept += key.rfind("Replay", 0) == 0 ? 1 : 0;
    EXPECT_EQ(kept, 3) << "one per kind and level";
}

}  // namespace
