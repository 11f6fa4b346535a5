// The settings panel: every setting is kept in the store across restarts and takes effect
// from the first frame; a reset of progress asks first and keeps the settings; the panel opens
// with the focus on its first setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Presentation.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/LevelSelectionUI.h"
#include "screens/PlayerSettings.h"
#include "support/SoundManager.h"
#include "tests/testkit/MenuRun.h"
#include "tests/testkit/TestSupport.h"

namespace {

// A menu on the player's store, as a restart of the game opens it.
struct StoredMenu {
    // The 30 is the number of levels in the grid. The runtime is made here, before the
    // constructor's body, so the body can still swap its store.
    MenuRun run{30};
    explicit StoredMenu(const std::string& store) {
        // The store goes in before start(), so that the menu's first frame already runs on the
        // kept settings; set later, the checks "from the first frame" would test nothing.
        run.rt.setPrefs(engine::Prefs::open(store));
        run.start();
    }
    void openSettings() {
        // A failed ASSERT in this helper leaves only the helper: the calling test records the
        // failure and goes on.
        ASSERT_TRUE(run.press(run.button("btnSetting")));
        run.step();
    }
    // The caption of the settings button shown under this name ("btnSoundOn" or "btnSoundOff"
    // for sound).
    std::string caption(const std::string& button) {
        engine::Object& o = run.button(button).object();
        // A hidden button answers "", which equals none of the expected captions. So a matching
        // caption also proves that the button is the one on show.
        if (!o.activeInHierarchy()) return "";
        return o.findChild("Text")->get<engine::Text>()->text;
    }
    // Asks only whether the camera's colour is one of the high contrast ones, so the test holds
    // whichever of them the menu shows. It can tell on from off only while no ordinary background
    // is in that list.
    bool backgroundIsHighContrast() {
        const auto list = PlayerSettings::highContrastBackgrounds();
        return std::find(list.begin(), list.end(), run.camera().backgroundColor) != list.end();
    }
};

TEST(PlayerSettings, EverySettingIsKeptAcrossRestartsAndHoldsFromTheStart) {
    struct Case {
        const char* press;
        const char* shownAfter;
        const char* captionAfter;
        std::function<bool(StoredMenu&)> inEffect;
    };
    // Sound has two buttons that take each other's place, so the button to press and the one shown
    // afterwards differ. The other settings keep one button and change its caption. The two sound
    // checks ask SoundManager::Instance() and ignore the menu passed to them.
    const Case cases[] = {
        {"btnSoundOn", "btnSoundOff", "Sound: off",
         [](StoredMenu&) { return Brenvik::SoundManager::Instance()->IsMuted(); }},
        {"btnMusic", "btnMusic", "Music: off",
         [](StoredMenu&) { return Brenvik::SoundManager::Instance()->IsMusicOff(); }},
        {"btnReducedMotion", "btnReducedMotion", "Reduced motion: on",
         [](StoredMenu& m) { return engine::Presentation::of(m.run.rt).reducedMotion; }},
        {"btnHighContrast", "btnHighContrast", "High contrast: on",
         [](StoredMenu& m) { return m.backgroundIsHighContrast(); }},
        {"btnLargerText", "btnLargerText", "Larger text: on",
         [](StoredMenu& m) {
             // Compared for equality: the scale must be the constant itself, not merely larger
             // than before.
             return engine::Presentation::of(m.run.rt).textScale ==
                    PlayerSettings::kLargerTextScale;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // A new folder for each case, so no setting switched on by an earlier case is found in
        // this store.
        test_support::TempDir dir;
        const std::string store = dir / "prefs.sqlite";
        {
            // This menu ends with the block, before the same store is opened again, as a game that
            // quits and is started anew.
            StoredMenu menu(store);
            EXPECT_FALSE(c.inEffect(menu)) << "off on a new store";
            menu.openSettings();
            ASSERT_TRUE(menu.run.press(menu.run.button(c.press)));
            menu.run.step();
            EXPECT_EQ(menu.caption(c.shownAfter), c.captionAfter);
            EXPECT_TRUE(c.inEffect(menu)) << "at once";
        }
        StoredMenu again(store);
        EXPECT_TRUE(c.inEffect(again)) << "after a restart, from the first frame";
        again.openSettings();
        EXPECT_EQ(again.caption(c.shownAfter), c.captionAfter);
        // Pressed again: off, and off after the next restart.
        ASSERT_TRUE(again.run.press(again.run.button(c.shownAfter)));
        // Pressed by shownAfter and not by press: for sound the button now on show is btnSoundOff,
        // and pressing it switches sound on again.
        again.run.step();
        EXPECT_FALSE(c.inEffect(again));
        // The menu before this one is still alive here, so a setting saved only when a menu closes
        // would not be seen and the check would fail.
        StoredMenu third(store);
        EXPECT_FALSE(c.inEffect(third));
    }
}

TEST(PlayerSettings, ReducedMotionStopsTheShakeOfALockedLevel) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full motion");
        MenuRun run(30);
        // Written straight to the store before start(), which spares the walk through the settings
        // panel.
        run.rt.prefs().setInt(PlayerSettings::REDUCED_MOTION_KEY, reduced ? 1 : 0);
        run.start();
        ASSERT_TRUE(run.press(run.button("btnLevelMode")));
        run.step();
        // No level is solved in this run, so level 5 is locked. Its press is refused, and that
        // refusal is what sets off the shake.
        engine::Object& locked = run.levelButton(5);
        EXPECT_FALSE(run.press(*locked.get<engine::Button>()));
        float moved = 0.0f;
        for (int i = 0; i < 20; ++i) {
            run.step();
            // Keeps the widest swing of 20 frames, to either side. A single sample could fall on a
            // moment when the shake passes through its middle.
            moved = std::max(moved, std::abs(locked.get<engine::RectTransform>()->offset.x));
        }
        // More than one unit counts as a shake. With reduced motion the widest swing must stay at
        // or below 1, so both sides are false; with full motion it must exceed 1, so both are
        // true.
        EXPECT_EQ(moved > 1.0f, !reduced);
    }
}

TEST(PlayerSettings, ResetOfProgressAsksFirstAndKeepsTheSettings) {
    test_support::TempDir dir;
    const std::string store = dir / "prefs.sqlite";
    {
        // The block gives up this handle on the store before the menu opens the file.
        auto prefs = engine::Prefs::open(store);
        // The first five keys are progress and must go; the last two are settings and must stay.
        // Music is stored as off and larger text as on, so a reset that put the settings back to
        // their start would show.
        prefs->setString("LevelSolved", "1;2;");
        prefs->setInt("MaxLevelSolved", 2);
        prefs->setInt("HIGHSCORE", 31);
        prefs->setInt("BRENVIK_COINS", 2);
        prefs->setInt("HintSeen_shoot", 1);
        prefs->setInt(Brenvik::SoundManager::MUSIC_PREF_KEY, 0);
        prefs->setInt(PlayerSettings::LARGER_TEXT_KEY, 1);
    }
    StoredMenu menu(store);
    menu.openSettings();
    ASSERT_TRUE(menu.run.press(menu.run.button("btnResetProgress")));
    menu.run.step();
    // The question first; keeping progress deletes nothing.
    EXPECT_TRUE(menu.run.menu().resetUI->activeInHierarchy());
    ASSERT_TRUE(menu.run.press(menu.run.button("btnCancelReset")));
    menu.run.step();
    EXPECT_FALSE(menu.run.menu().resetUI->activeInHierarchy());
    EXPECT_EQ(menu.run.rt.prefs().getInt("MaxLevelSolved"), 2);
    // Asked again, Escape answers as Keep does.
    ASSERT_TRUE(menu.run.press(menu.run.button("btnResetProgress")));
    menu.run.step();
    menu.run.pressKey(engine::Key::Escape);
    // Escape closes the question alone: the settings panel beneath it has to stay open, and the
    // progress untouched.
    EXPECT_FALSE(menu.run.menu().resetUI->activeInHierarchy());
    EXPECT_TRUE(menu.run.menu().settingUI->activeInHierarchy());
    EXPECT_EQ(menu.run.rt.prefs().getInt("HIGHSCORE"), 31);

    ASSERT_TRUE(menu.run.press(menu.run.button("btnResetProgress")));
    menu.run.step();
    ASSERT_TRUE(menu.run.press(menu.run.button("btnConfirmReset")));
    menu.run.step(2);
    EXPECT_EQ(menu.run.log.back(), "scene:FirstScene") << "the menu starts again";
    const engine::Prefs& prefs = menu.run.rt.prefs();
    for (const char* gone :
         {"LevelSolved", "MaxLevelSolved", "HIGHSCORE", "BRENVIK_COINS", "HintSeen_shoot"})
        EXPECT_FALSE(prefs.hasKey(gone)) << gone;
    // The fallback is 1, so a deleted key would read as 1 and fail; only the stored 0 passes.
    EXPECT_EQ(prefs.getInt(Brenvik::SoundManager::MUSIC_PREF_KEY, 1), 0);
    EXPECT_EQ(prefs.getInt(PlayerSettings::LARGER_TEXT_KEY), 1);
    // The restarted grid must follow the emptied store. With MaxLevelSolved still at 2, level 2
    // would be open; with the key gone only level 1 may be.
    EXPECT_TRUE(menu.run.levelButton(1).get<engine::Button>()->interactable);
    EXPECT_FALSE(menu.run.levelButton(2).get<engine::Button>()->interactable);
}

TEST(PlayerSettings, TheSettingsOpenWithTheFocusOnTheirFirstSetting) {
    MenuRun run(3);
    run.start();
    const engine::FocusNavigator* focus = run.rt.scene().find<engine::FocusNavigator>(true);
    ASSERT_NE(focus, nullptr);
    // A keyboard player walks to Settings and presses it.
    for (int i = 0;
         i < 12 && !(focus->focused() && focus->focused()->object().name() == "btnSetting"); ++i)
        run.pressKey(engine::Key::Tab);
    // The walk gives up after 12 presses of Tab, so a focus that never reaches the button fails
    // here instead of looping for ever.
    ASSERT_NE(focus->focused(), nullptr);
    ASSERT_EQ(focus->focused()->object().name(), "btnSetting");
    run.pressKey(engine::Key::Return);
    run.step();
    ASSERT_TRUE(run.menu().settingUI->activeInHierarchy());
    ASSERT_NE(focus->focused(), nullptr);
    // The focus has to have left btnSetting, the button that opened the panel, without a further
    // key press.
    EXPECT_EQ(focus->focused()->object().name(), "btnSoundOn");
}

}  // namespace
