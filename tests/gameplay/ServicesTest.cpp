// The score, sound and coin services: registration, notifications, the store, the play cap.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "support/CoinManager.h"
#include "support/ScoreManager.h"
#include "support/SoundManager.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/GameRun.h"

using Brenvik::CoinManager;
using Brenvik::PlayingState;
using Brenvik::ScoreManager;
using Brenvik::SoundManager;

namespace {

// Checks the sound, score and coin services mostly on a bare runtime with no game around them; one
// test plays real games to see the best score survive in the store file. Calls go straight to a
// service, and the results are read back from its getters, the preferences, the silent audio
// device's list of plays, the telemetry events and the subscribers' logs. The first instance of a
// service is held in static state and later copies remove themselves, so tests that create one
// reset the statics before and after.
engine::AudioClipPtr clip(const std::string& name, float length) {
    return std::make_shared<engine::AudioClip>(engine::AudioClip{name, length, {}});
}

// A run with one sound manager whose six entries have clips of 1 second.
struct SoundRun : ::testing::Test {
    engine::Runtime rt;
    SoundManager* sounds = nullptr;
    std::vector<engine::TelemetryEvent> events;

    void SetUp() override {
        // The manager created below has to be the first one. With an instance left from an earlier
        // test it would remove itself as a copy.
        SoundManager::resetStatics();
        // Set before the manager exists, so no event of its start is missed; tests that count
        // events clear the list first.
        rt.telemetry().setSink([this](const engine::Telemetry::Event& e) { events.push_back(e); });
        engine::Object& o = rt.scene().create("SoundManager");
        o.add<engine::AudioSource>();
        sounds = &o.add<SoundManager>();
        for (Brenvik::Sound* s :
             {&sounds->button, &sounds->passLevelWithStar, &sounds->passLevel,
              &sounds->hitNormalClock, &sounds->hitUnNormalClock, &sounds->gameOver})
            s->clip = clip(sounds->soundName(*s), 1.0f);
        rt.step(0.1f);
    }
    void TearDown() override { SoundManager::resetStatics(); }

    // A cast to a reference throws std::bad_cast if the runtime has some other audio device, so a
    // wrong setup fails at once.
    engine::SilentAudio& audio() { return dynamic_cast<engine::SilentAudio&>(rt.audio()); }
    // Picks the plays of one kind and keeps their order, so an index is also the place in time.
    std::vector<engine::AudioPlay> plays(const std::string& kind) {
        std::vector<engine::AudioPlay> out;
        for (const auto& p : audio().plays())
            if (p.kind == kind) out.push_back(p);
        return out;
    }
};

}  // namespace

TEST_F(SoundRun, CapsOverlappingPlaysPerEntryAndScalesTheirVolume) {
    struct Case {
        bool autoScale;
        float maxScale;
    };
    for (Case c : {Case{true, 1.0f}, Case{false, 0.8f}}) {
        // Clears only the logs. The play counts live in the sound entries and must have run down
        // by themselves before the second case.
        audio().clear();
        events.clear();
        // Eight calls against a cap of seven: the last one makes no sound but still leaves an
        // event.
        for (int i = 0; i < 8; ++i)
            sounds->PlaySound(sounds->hitNormalClock, c.autoScale, c.maxScale);
        sounds->PlaySound(sounds->button, true, 1.0f);
        auto oneShots = plays("oneshot");
        // Seven accepted plays and the button, whose own entry has its own count and is not held
        // back by the full one.
        ASSERT_EQ(oneShots.size(), 8u);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(oneShots[i].clip, "hitNormalClock");
            // With scaling, each play is divided by the number now sounding: 1, 1/2, 1/3 and so on
            // down to 1/7. Without it, all seven keep 0.8.
            EXPECT_FLOAT_EQ(oneShots[i].volume, c.autoScale ? c.maxScale / (i + 1) : c.maxScale);
        }
        EXPECT_EQ(oneShots[7].clip, "button");
        EXPECT_FLOAT_EQ(oneShots[7].volume, 1.0f);
        // Eight calls for the hit sound and one for the button. Index 7 is the eighth call, the
        // refused one.
        ASSERT_EQ(events.size(), 9u);
        EXPECT_EQ(textOf(events[7], "name"), "hitNormalClock");
        EXPECT_FALSE(flagOf(events[7], "played"));
        EXPECT_EQ(sounds->hitNormalClock.simultaneousPlayCount, 7);

        // Counts fall at 70 % of the clip's length.
        for (int i = 0; i < 6; ++i) rt.step(0.1f);
        EXPECT_EQ(sounds->hitNormalClock.simultaneousPlayCount, 7);
        rt.step(0.1f);
        rt.step(0.1f);
        EXPECT_EQ(sounds->hitNormalClock.simultaneousPlayCount, 0);
        // With the counts back at 0 the next play is a first one again and gets the full volume.
        sounds->PlaySound(sounds->hitNormalClock, true, 1.0f);
        EXPECT_FLOAT_EQ(plays("oneshot").back().volume, 1.0f);
        // Lets 0.8 s pass, so this last play is released too and the next case starts from 0.
        for (int i = 0; i < 8; ++i) rt.step(0.1f);
    }
}

TEST_F(SoundRun, MutedPlaysStillCountAndAPlayCutShortReleasesItsCount) {
    sounds->ToggleMute();
    EXPECT_TRUE(sounds->AudioSource()->mute());
    // Muting silences a play but does not refuse it, so the cap of seven still applies and the
    // eighth call is dropped.
    for (int i = 0; i < 8; ++i) sounds->PlaySound(sounds->gameOver, true, 1.0f);
    auto oneShots = plays("oneshot");
    ASSERT_EQ(oneShots.size(), 7u);
    for (const auto& p : oneShots) EXPECT_TRUE(p.muted);
    // No time has passed for the counts to fall by themselves; switching the object off has to
    // release them at once.
    sounds->object().setActive(false);
    EXPECT_EQ(sounds->gameOver.simultaneousPlayCount, 0);
}

TEST_F(SoundRun, MuteSettingTogglesThroughTheStore) {
    std::vector<bool> notified;
    SoundManager::MuteStatusChanged.subscribe([&](bool muted) { notified.push_back(muted); });
    EXPECT_FALSE(sounds->IsMuted());
    EXPECT_FALSE(sounds->IsMusicOff());
    sounds->ToggleMute();
    EXPECT_EQ(rt.prefs().getInt(SoundManager::MUTE_PREF_KEY), 1);
    EXPECT_TRUE(sounds->AudioSource()->mute());
    sounds->ToggleMute();
    EXPECT_EQ(rt.prefs().getInt(SoundManager::MUTE_PREF_KEY), 0);
    EXPECT_FALSE(sounds->AudioSource()->mute());
    // Only 1 means muted. Any other value, such as 2, reads as not muted, so the next toggle
    // writes 1 and not 0.
    rt.prefs().setInt(SoundManager::MUTE_PREF_KEY, 2);
    EXPECT_FALSE(sounds->IsMuted());
    sounds->ToggleMute();
    EXPECT_EQ(rt.prefs().getInt(SoundManager::MUTE_PREF_KEY), 1);
    // Three toggles, three notices. Writing the setting straight to the store told nobody.
    EXPECT_EQ(notified, (std::vector<bool>{true, false, true}));
}

TEST_F(SoundRun, MusicPausesWhenTurnedOffAndResumesOnlyAPausedTrack) {
    std::vector<bool> notified;
    SoundManager::MusicStatusChanged.subscribe([&](bool on) { notified.push_back(on); });
    Brenvik::Sound music{clip("theme", 30.0f), 0};

    // Stopped: toggling only writes the setting and notifies.
    sounds->ToggleMusic();
    // Here 0 means off, the opposite sense of the mute key, where 1 means silent. Nothing was
    // playing, so there is nothing to pause.
    EXPECT_EQ(rt.prefs().getInt(SoundManager::MUSIC_PREF_KEY), 0);
    EXPECT_TRUE(plays("pause").empty());
    // Music that is switched off is not started and not remembered: turning it on again below
    // leaves the state at Stopped until PlayMusic is called once more.
    sounds->PlayMusic(music, true);
    EXPECT_EQ(sounds->musicPlayingState(), PlayingState::Stopped);
    EXPECT_TRUE(plays("main").empty());
    sounds->ToggleMusic();
    EXPECT_EQ(sounds->musicPlayingState(), PlayingState::Stopped);

    sounds->PlayMusic(music, true);
    ASSERT_EQ(plays("main").size(), 1u);
    EXPECT_EQ(plays("main")[0].clip, "theme");
    EXPECT_TRUE(plays("main")[0].loop);
    EXPECT_EQ(sounds->musicPlayingState(), PlayingState::Playing);
    // Resuming a track that plays does nothing, just as pausing a paused one below does not add a
    // second pause.
    sounds->ResumeMusic();
    EXPECT_TRUE(plays("resume").empty());
    sounds->ToggleMusic();
    EXPECT_EQ(sounds->musicPlayingState(), PlayingState::Paused);
    EXPECT_EQ(plays("pause").size(), 1u);
    sounds->PauseMusic();
    EXPECT_EQ(plays("pause").size(), 1u);
    sounds->ToggleMusic();
    EXPECT_EQ(sounds->musicPlayingState(), PlayingState::Playing);
    EXPECT_EQ(plays("resume").size(), 1u);
    sounds->StopMusic();
    EXPECT_EQ(sounds->musicPlayingState(), PlayingState::Stopped);
    EXPECT_EQ(notified, (std::vector<bool>{false, true, false, true}));
}

TEST_F(SoundRun, ALaterCopyRemovesItselfAndTheFirstKeepsItsCounts) {
    sounds->PlaySound(sounds->passLevel, true, 1.0f);
    engine::Object& copy = rt.scene().create("SoundManager2");
    copy.add<engine::AudioSource>();
    copy.add<SoundManager>();
    // The copy is gone as soon as the component is added, with no frame in between, so two
    // managers are not active side by side.
    EXPECT_TRUE(copy.removed());
    EXPECT_EQ(SoundManager::Instance().get(), sounds);
    // The copy must not disturb the plays the first manager is still counting.
    EXPECT_EQ(sounds->passLevel.simultaneousPlayCount, 1);
    EXPECT_TRUE(sounds->object().keptAcrossLoads());
}

TEST(ScoreManagerTest, NotifiesInOrderAndRaisesTheBestScoreOnlyWhenPassed) {
    ScoreManager::resetStatics();
    engine::Runtime rt;
    ScoreManager& score = rt.scene().create("Score").add<ScoreManager>();
    rt.step(0.1f);
    EXPECT_EQ(score.Score(), 0);
    EXPECT_EQ(score.HighScore(), 0);
    EXPECT_FALSE(score.HasNewHighScore());

    std::vector<std::string> log;
    ScoreManager::ScoreUpdated.subscribe(
        [&](int s) { log.push_back("score " + std::to_string(s)); });
    // Notes the flag as it stands during the notice. "best 1" without "flagged" shows that
    // HasNewHighScore turns true only after the listeners have been told.
    ScoreManager::HighscoreUpdated.subscribe([&](int h) {
        log.push_back("best " + std::to_string(h) + (score.HasNewHighScore() ? " flagged" : ""));
    });
    score.AddScore(1);
    EXPECT_EQ(log, (std::vector<std::string>{"score 1", "best 1"}));
    EXPECT_TRUE(score.HasNewHighScore());
    EXPECT_EQ(rt.prefs().getInt(ScoreManager::HIGHSCORE), 1);

    log.clear();
    rt.prefs().setInt(ScoreManager::HIGHSCORE, 99);  // shows whether the next calls write
    // Adding 0 still tells the score listeners, but it is no new best and clears the flag from the
    // call before.
    score.AddScore(0);
    EXPECT_FALSE(score.HasNewHighScore());
    score.AddScore(-3);
    EXPECT_EQ(score.Score(), -2);
    EXPECT_EQ(score.HighScore(), 1);
    // A score equal to the best is not a new best: there is no notice, and the 99 in the store
    // stays.
    score.UpdateHighScore(1);
    EXPECT_EQ(log, (std::vector<std::string>{"score 1", "score -2"}));
    EXPECT_EQ(rt.prefs().getInt(ScoreManager::HIGHSCORE), 99);

    engine::Object& copy = rt.scene().create("Score2");
    copy.add<ScoreManager>();
    EXPECT_TRUE(copy.removed());
    EXPECT_EQ(ScoreManager::Instance().get(), &score);
    EXPECT_EQ(score.Score(), -2);
    ScoreManager::resetStatics();
}

TEST(ScoreManagerTest, BestScorePersistsInTheStoreFileAcrossRuns) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("tickshot-score-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string path = engine::Prefs::pathIn(dir.string());
    int best = 0;
    {
        // The first run lives in a block of its own, so its store is closed before the second run
        // opens the same file.
        GameRun run(13, engine::Prefs::open(path));
        run.load("GameScene", [](GameManager& g) { g.fillGridClockFrequency = 0.0f; });
        run.step();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(run.shootWhenAimed());
            run.resolveShot();
        }
        best = ScoreManager::Instance()->Score();
        EXPECT_EQ(best, 3);
    }
    {
        GameRun run(14, engine::Prefs::open(path));
        run.load();
        run.step(2);
        // Only the best score comes back from the store; the running score starts at 0.
        EXPECT_EQ(ScoreManager::Instance()->Score(), 0);
        EXPECT_EQ(ScoreManager::Instance()->HighScore(), best);
        EXPECT_EQ(run.ui().txtBestScore->text, std::to_string(best));
        EXPECT_EQ(run.ui().txtScore->text, "0");
    }
    fs::remove_all(dir);
}

TEST(CoinManagerTest, KeepsTheBalanceInTheStore) {
    CoinManager::resetStatics();
    engine::Runtime rt;
    CoinManager& coins = rt.scene().create("Coins").add<CoinManager>();
    rt.step(0.1f);
    EXPECT_EQ(coins.Coins(), 0);
    std::vector<int> notified;
    CoinManager::CoinsUpdated.subscribe([&](int c) { notified.push_back(c); });
    coins.AddCoins(1);
    EXPECT_EQ(rt.prefs().getInt(CoinManager::PPK_COINS), 1);
    // There is no floor at zero: 1 - 5 leaves a balance of -4, which is also what is stored.
    coins.RemoveCoins(5);
    EXPECT_EQ(coins.Coins(), -4);
    EXPECT_EQ(rt.prefs().getInt(CoinManager::PPK_COINS), -4);
    EXPECT_EQ(notified, (std::vector<int>{1, -4}));
    rt.prefs().setInt(CoinManager::PPK_COINS, 12);
    // Reset reads the balance again from the store. It tells no listener, so the count of notices
    // stays at 2.
    coins.Reset();
    EXPECT_EQ(coins.Coins(), 12);
    EXPECT_EQ(notified.size(), 2u);

    // The balance saturates at the ends of int instead of wrapping around.
    const int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    rt.prefs().setInt(CoinManager::PPK_COINS, top - 1);
    coins.Reset();
    // One below the top plus 5 would overflow, so the balance stops at the top.
    coins.AddCoins(5);
    EXPECT_EQ(coins.Coins(), top);
    EXPECT_EQ(rt.prefs().getInt(CoinManager::PPK_COINS), top);
    rt.prefs().setInt(CoinManager::PPK_COINS, bottom + 1);
    coins.Reset();
    // The balance is one above the bottom and the largest int is taken away, which would go far
    // below the range; it stops at the bottom.
    coins.RemoveCoins(top);
    EXPECT_EQ(coins.Coins(), bottom);
    // Bottom minus bottom is 0. This fails if the amount is negated first, because the positive of
    // the smallest int does not fit in an int.
    coins.RemoveCoins(bottom);
    EXPECT_EQ(coins.Coins(), 0);
    notified.clear();

    engine::Object& copy = rt.scene().create("Coins2");
    copy.add<CoinManager>();
    EXPECT_TRUE(copy.removed());
    EXPECT_EQ(CoinManager::Instance().get(), &coins);
    CoinManager::resetStatics();
}
