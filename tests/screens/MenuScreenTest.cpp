// The menu screen: background colour, panels, mode buttons, level presses, sound and music
// settings, the star counter and the Escape key.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/platform/Log.h"
#include "engine/platform/WindowControl.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "music/battle_master.h"
#include "screens/GameplayUI.h"
#include "screens/LevelSelectionUI.h"
#include "support/CoinManager.h"
#include "support/SoundManager.h"
#include "tests/testkit/MenuRun.h"

namespace {

using Strings = std::vector<std::string>;

// Plays recorded by the silent device of one kind ("oneshot", "main", "pause", ...).
Strings playsOf(MenuRun& run, const std::string& kind) {
    // Keeps the order of playing and any repeats, so comparing the result with a list also checks
    // the sequence and that nothing played twice.
    Strings out;
    for (const engine::AudioPlay& p : run.audio().plays())
        if (p.kind == kind) out.push_back(p.clip);
    return out;
}

TEST(MenuScreen, BackgroundIsNeverTheLastColour) {
    std::set<size_t> drawn;
    // Copied out of the loop because the colour list belongs to a run that ends with each round.
    size_t count = 0;
    // The seeds are fixed, so the 40 draws are the same in each execution and the check that every
    // allowed colour appears cannot fail by chance.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        MenuRun run(1, seed);
        run.start();
        const std::vector<engine::Color>& colors = run.menu().colors;
        ASSERT_GE(colors.size(), 4u);
        count = colors.size();
        auto it = std::find(colors.begin(), colors.end(), run.camera().backgroundColor);
        ASSERT_NE(it, colors.end()) << "seed " << seed;
        const size_t index = static_cast<size_t>(it - colors.begin());
        // With five colours, for example, only indexes 0 to 3 may be drawn, and the set must end
        // up with four entries.
        EXPECT_LT(index, count - 1) << "seed " << seed;
        drawn.insert(index);
    }
    EXPECT_EQ(drawn.size(), count - 1);  // every other colour comes up
}

TEST(MenuScreen, PanelsStartHiddenAndOpenInTheBackgroundColour) {
    MenuRun run(3);
    run.start();
    LevelSelectionUI& menu = run.menu();
    const engine::Color bg = run.camera().backgroundColor;
    EXPECT_FALSE(menu.levelScrollView->activeSelf());
    EXPECT_FALSE(menu.settingUI->activeSelf());
    // Captions of the white buttons follow the background colour.
    EXPECT_EQ(run.button("btnLevelMode").object().getInChildren<engine::Text>()->color, bg);

    struct Panel {
        const char* open;
        const char* close;
        engine::Object* panel;
    };
    // Each panel is closed before the next is opened, because an open one covers the button that
    // the next round has to press.
    for (Panel p : {Panel{"btnLevelMode", "btnExitLevelChooser", menu.levelScrollView.get()},
                    Panel{"btnSetting", "btnExitSettings", menu.settingUI.get()}}) {
        SCOPED_TRACE(p.open);
        ASSERT_TRUE(run.press(run.button(p.open)));
        EXPECT_TRUE(p.panel->activeSelf());
        EXPECT_EQ(p.panel->get<engine::Image>()->color, bg);
        ASSERT_TRUE(run.press(run.button(p.close)));
        EXPECT_FALSE(p.panel->activeSelf());
    }
    // Leaderboard and achievements only click and stay on the menu; the back key closes each
    // panel, which covers the menu's buttons while it is open.
    for (const char* name : {"btnLeaderboard", "btnAchievement"}) {
        // Cleared in each round so that the exact comparison below sees this press alone.
        run.log.clear();
        ASSERT_TRUE(run.press(run.button(name)));
        run.step();
        EXPECT_EQ(run.log, Strings{"sound:button"});
        EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
        run.pressKey(engine::Key::Escape);
    }
}

// One way of starting a game and what it must lead to. The log is compared as a whole, so an extra
// or reordered entry fails too.
struct StartCase {
    const char* name;
    const char* button;  ///< a menu button, or nullptr for the level button `level`
    int level;
    Strings log;
    GameMode mode;
    int levelLoaded;
};

const StartCase kStartCases[] = {
    {"endless button: no sound", "btnSurvivalMode", 0, {"scene:GameScene"}, GameMode::Endless, 1},
    {"level button: the button sound, then the play scene",
     nullptr,
     2,
     {"sound:button", "scene:GameScene"},
     GameMode::Quest,
     2},
};

TEST(MenuScreen, ModeAndLevelButtonsHandOverToThePlayScene) {
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        MenuRun run(3);
        // Level 1 is stored as solved before the menu starts, for the case that presses level 2.
        run.rt.prefs().setString("LevelSolved", "1;");
        run.rt.prefs().setInt("MaxLevelSolved", 1);
        run.start();
        // Starts from the opposite mode, so the later check passes only if the press itself set
        // it: Quest is expected after Endless was in place, and the other way round.
        GameManager::gameMode = c.mode == GameMode::Quest ? GameMode::Endless : GameMode::Quest;
        run.log.clear();
        run.audio().clear();

        if (c.button) {
            ASSERT_TRUE(run.press(run.button(c.button)));
        } else {
            ASSERT_TRUE(run.press(run.button("btnLevelMode")));
            // Opening the grid may log and play something of its own, so both records are emptied
            // and only the level press is counted.
            run.log.clear();
            run.audio().clear();
            ASSERT_TRUE(run.press(*run.levelButton(c.level).get<engine::Button>()));
        }
        EXPECT_EQ(run.log, c.log);
        EXPECT_EQ(run.rt.activeSceneName(), "GameScene");
        EXPECT_EQ(GameManager::gameMode, c.mode);
        EXPECT_EQ(GameManager::levelLoaded, c.levelLoaded);
        EXPECT_EQ(playsOf(run, "oneshot").size(), c.button ? 0u : 1u);
    }
}

TEST(MenuScreen, LevelButtonWithABadLabelIsIgnoredAndLogged) {
    // The labels cover no digits, empty text, a trailing letter, a leading space and a number
    // beyond a 32-bit int, whose maximum is 2147483647. Parsing that accepts a numeric prefix or
    // skips blanks would let some of them through.
    for (const char* label : {"abc", "", "2x", " 2", "99999999999"}) {
        SCOPED_TRACE(std::string("label \"") + label + "\"");
        MenuRun run(3);
        run.start();
        ASSERT_TRUE(run.press(run.button("btnLevelMode")));
        engine::Object& b = run.levelButton(1);
        // The label is changed after the menu has been built, so the handler must read the text at
        // the moment of the press.
        b.getInChildren<engine::Text>()->text = label;
        Strings lines;
        // The sink writes into a local of this round, so it has to be taken off the shared log
        // before the round ends.
        engine::Log::shared().setSink(
            [&lines](engine::LogLevel, const std::string& line) { lines.push_back(line); });
        run.log.clear();
        // The press itself succeeds because the button is active; it is the handler that turns the
        // label down.
        EXPECT_TRUE(run.press(*b.get<engine::Button>()));
        run.step();
        engine::Log::shared().setSink(nullptr);

        EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
        EXPECT_EQ(run.log, Strings{});
        EXPECT_EQ(GameManager::levelLoaded, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("MENU: level button"), std::string::npos) << lines[0];
        // The label is searched for with its quotes, so even the empty one must be visible in the
        // message, as a pair of quotes.
        EXPECT_NE(lines[0].find(std::string("\"") + label + "\""), std::string::npos) << lines[0];
    }
}

TEST(MenuScreen, StarCounterShowsTheCoinBalance) {
    MenuRun run(3);
    run.rt.prefs().setInt(Brenvik::CoinManager::PPK_COINS, 4);
    run.start();
    run.step();
    EXPECT_EQ(run.menu().txtStar->text, "4");
    Brenvik::CoinManager::Instance()->AddCoins(3);  // coins from any source count
    run.step();
    EXPECT_EQ(run.menu().txtStar->text, "7");
    // The balance may go below zero: 4 + 3 - 10 gives -3, and the counter shows it unchanged.
    Brenvik::CoinManager::Instance()->RemoveCoins(10);
    run.step();
    EXPECT_EQ(run.menu().txtStar->text, "-3");
}

TEST(MenuScreen, SoundButtonsFollowTheMuteSetting) {
    MenuRun run(3);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnSetting")));
    engine::Object& on = run.button("btnSoundOn").object();
    engine::Object& off = run.button("btnSoundOff").object();
    auto* source = Brenvik::SoundManager::Instance()->AudioSource();

    struct Step {
        engine::Object* press;
        bool muted;
    };
    // The visible button names the present state, so pressing "on" mutes and brings up "off". The
    // third step mutes again to show that the pair keeps working after a full cycle.
    for (Step s : {Step{&on, true}, Step{&off, false}, Step{&on, true}}) {
        SCOPED_TRACE(s.muted ? "muting" : "unmuting");
        ASSERT_TRUE(run.press(*s.press->get<engine::Button>()));
        run.step();
        EXPECT_EQ(on.activeSelf(), !s.muted);
        EXPECT_EQ(off.activeSelf(), s.muted);
        EXPECT_EQ(run.rt.prefs().getInt("MutePreference", 0), s.muted ? 1 : 0);
        EXPECT_EQ(source->mute(), s.muted);
    }
}

// The menu plays the soft layer of the layered music; the music button mutes and unmutes its
// three sources, which play on in step.
TEST(MenuScreen, MenuPlaysTheSoftLayerAndTheMusicButtonSilencesIt) {
    MenuRun run(3);
    run.start();
    const Strings layers{"1_soft", "2_medium", "3_forte"};
    // All three layers start together in this order; only the volume of their mixer groups decides
    // which is heard, 0 dB being full level and -80 dB practically silent.
    EXPECT_EQ(playsOf(run, "main"), layers);
    run.step();
    EXPECT_FLOAT_EQ(run.audio().groupDecibels("soft"), 0.0f);
    EXPECT_FLOAT_EQ(run.audio().groupDecibels("med"), -80.0f);
    EXPECT_FLOAT_EQ(run.audio().groupDecibels("forte"), -80.0f);
    ASSERT_TRUE(run.press(run.button("btnSetting")));

    battle_master* music = run.rt.scene().find<battle_master>();
    ASSERT_NE(music, nullptr);
    // Mute records from sources with a lower id, such as the sound manager's, are left out by
    // comparing with the first layer's id.
    const int firstLayer = music->layerSource(0)->id();
    // Reads the whole record afresh at each call, so the entries add up: three after the first
    // press, six after the second.
    auto mutes = [&] {
        std::vector<bool> out;
        for (const engine::AudioPlay& p : run.audio().plays())
            if (p.kind == "mute" && p.source >= firstLayer) out.push_back(p.muted);
        return out;
    };
    // The button's caption says the setting, as the sound button's does.
    const engine::Text& caption =
        *run.button("btnMusic").object().findChild("Text")->get<engine::Text>();
    EXPECT_EQ(caption.text, "Music: on");
    ASSERT_TRUE(run.press(run.button("btnMusic")));
    run.step();
    // The default given here is the opposite of the expected value, as in the check after the
    // second press, so a key that was never written fails.
    EXPECT_EQ(run.rt.prefs().getInt("MusicPreference", 1), 0);
    EXPECT_EQ(mutes(), std::vector<bool>(3, true));
    EXPECT_EQ(caption.text, "Music: off");
    ASSERT_TRUE(run.press(run.button("btnMusic")));
    run.step();
    EXPECT_EQ(run.rt.prefs().getInt("MusicPreference", 0), 1);
    EXPECT_EQ(caption.text, "Music: on");
    EXPECT_EQ(mutes().size(), 6u);
    EXPECT_FALSE(mutes().back());
    // Muting must not pause or restart anything: no pause is recorded and the list of main plays
    // is still the first three, which keeps the layers in step.
    EXPECT_TRUE(playsOf(run, "pause").empty());
    EXPECT_EQ(playsOf(run, "main"), layers);
}

TEST(MenuScreen, MusicSwitchedOffBeforeTheRunStartsTheLayersMuted) {
    MenuRun run(3);
    run.rt.prefs().setInt("MusicPreference", 0);
    run.start();
    // Counted because the loop alone would also pass if no layer had been played at all.
    size_t mains = 0;
    for (const engine::AudioPlay& p : run.audio().plays())
        if (p.kind == "main") {
            ++mains;
            // The flag is taken from the play record itself, so a layer that started audibly and
            // was muted a moment later would fail.
            EXPECT_TRUE(p.muted) << p.clip;
        }
    EXPECT_EQ(mains, 3u);
}

// One music at a time: a track the sound manager plays mutes the layers until it stops.
TEST(MenuScreen, ATrackOfTheSoundManagerSilencesTheLayers) {
    MenuRun run(3);
    run.start();
    battle_master* music = run.rt.scene().find<battle_master>();
    ASSERT_NE(music, nullptr);
    Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get();
    Brenvik::Sound track;
    // Borrows the first layer's clip, so the test needs no other music asset.
    track.clip = music->layerSource(0)->clip;
    sound->PlayMusic(track, true);
    run.step();
    for (int layer = 0; layer < 3; ++layer) EXPECT_TRUE(music->layerSource(layer)->mute());
    sound->StopMusic();
    run.step();
    for (int layer = 0; layer < 3; ++layer) EXPECT_FALSE(music->layerSource(layer)->mute());
    // Being unmuted is not enough; the layer must have gone on playing beneath the track.
    EXPECT_TRUE(music->layerSource(0)->isPlaying());
}

// The settings are kept between reads, yet a value written straight into the store (as a test,
// the settings panel or the browser's store does) reaches the music at the next frame.
TEST(MenuScreen, ASettingWrittenStraightIntoTheStoreReachesTheMusicAtTheNextFrame) {
    MenuRun run(3);
    run.start();
    battle_master* music = run.rt.scene().find<battle_master>();
    ASSERT_NE(music, nullptr);
    struct Write {
        const char* key;
        int value;
        bool silenced;
    };
    // The writes build on one another: music off silences, mute on keeps it so, music on changes
    // nothing while mute is set, and only mute off brings the sound back. The layers are heard
    // only when both settings allow it.
    for (Write w : {Write{"MusicPreference", 0, true}, Write{"MutePreference", 1, true},
                    Write{"MusicPreference", 1, true}, Write{"MutePreference", 0, false}}) {
        SCOPED_TRACE(std::string(w.key) + " = " + std::to_string(w.value));
        run.rt.prefs().setInt(w.key, w.value);
        run.step();
        for (int layer = 0; layer < 3; ++layer)
            EXPECT_EQ(music->layerSource(layer)->mute(), w.silenced);
    }
}

TEST(MenuScreen, EscapeClosesTheTopmostOpenPanel) {
    MenuRun run(3);
    run.start();
    LevelSelectionUI& menu = run.menu();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    // Called directly because the open grid covers the settings button, so a press could not reach
    // it.
    menu.HandleSettingButton();  // both open: settings lie above the grid

    struct After {
        bool grid;
        bool settings;
    };
    // The first Escape closes the settings and leaves the grid open; the second closes the grid.
    for (After a : {After{true, false}, After{false, false}}) {
        run.pressKey(engine::Key::Escape);
        EXPECT_EQ(menu.levelScrollView->activeSelf(), a.grid);
        EXPECT_EQ(menu.settingUI->activeSelf(), a.settings);
    }
    EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");

    // With nothing open, Escape asks whether to quit; Escape again stays, Quit quits.
    engine::Object* question = run.rt.scene().findObject("quitUI", true);
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->activeSelf());
    run.pressKey(engine::Key::Escape);
    EXPECT_TRUE(question->activeSelf());
    EXPECT_FALSE(menu.levelScrollView->activeSelf());
    run.pressKey(engine::Key::Escape);
    EXPECT_FALSE(question->activeSelf()) << "Escape on the question stays";
    auto& window = run.rt.service<engine::WindowControl>();
    // Asking and then staying must leave the flag unset; only btnQuit on the reopened question
    // sets it. The flag records the request, so the test process keeps running.
    EXPECT_FALSE(window.quitRequested);
    run.pressKey(engine::Key::Escape);
    ASSERT_TRUE(question->activeSelf());
    ASSERT_TRUE(run.press(run.button("btnQuit")));
    EXPECT_TRUE(window.quitRequested);
}

}  // namespace
