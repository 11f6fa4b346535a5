/*
 * Tests the helper component for storing times, waiting in real time, finding its current instance
 * and passing button sounds and muting on to the sound manager. The time tests call static
 * functions on a prefs store under a fake zone. The wait tests run routines on a runtime, both
 * directly and nested in another routine. The sound test compares the same calls before and after
 * a sound manager exists.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "support/SoundManager.h"
#include "support/Utilities.h"
#include "tests/testkit/ForwardingPrefs.h"
#include "tests/testkit/TimeTestSupport.h"

using Brenvik::DateTime;
using Brenvik::DateTimeError;
using Brenvik::DateTimeKind;
using Brenvik::Utilities;

namespace {

/// An in-memory store that counts its flushes.
class CountingPrefs : public prefs_test::ForwardingPrefs {
  public:
    // Counts the call without passing it on. Values set earlier can still be read, since the other
    // calls go to the store in memory.
    void flush() override { ++flushes; }

    int flushes = 0;
};

/// Runs a routine to its end inside a routine of its own, then notes it.
class Waiter : public engine::Component {
  public:
    // The inner routine is a local, so it lives in this coroutine's frame for as long as it is
    // awaited. The flag is set only once it has ended, which shows that the wait also works when
    // nested.
    engine::Routine waitThenNote(float seconds) {
        engine::Routine wait = Utilities::CRWaitForRealSeconds(seconds);
        co_await wait;
        done = true;
    }
    bool done = false;
};

}  // namespace

TEST(UtilitiesTime, StoreTimeWritesTheTextFormAndFlushes) {
    time_test::FakeTime zone(2 * 3600);
    CountingPrefs prefs;
    const DateTime local(630'822'816'000'000'000, DateTimeKind::Local);  // 2000-01-01 00:00
    Utilities::StoreTime(prefs, "WHEN", local);
    // Midnight at +2 h is 22:00 UTC the day before; the code holds those UTC ticks with the local
    // bit set.
    EXPECT_EQ(prefs.getString("WHEN", ""), "-8592549292854775808");
    EXPECT_EQ(prefs.flushes, 1);
    EXPECT_EQ(Utilities::GetTime(prefs, "WHEN", DateTime()), local);
    // The stored instant does not change, but 22:00 UTC reads as 01:00 at +3 h.
    zone.setOffsetHours(3);
    EXPECT_EQ(Utilities::GetTime(prefs, "WHEN", DateTime()),
              DateTime::fromCivil(2000, 1, 1, 1, 0, 0, DateTimeKind::Local));
}

TEST(UtilitiesTime, GetTimeGivesTheDefaultOnlyForAnAbsentOrEmptyValue) {
    time_test::FakeTime zone(0);
    auto prefs = engine::Prefs::openInMemory();
    const DateTime fallback = DateTime::fromCivil(2021, 6, 1, 8, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(Utilities::GetTime(*prefs, "NEVER", fallback), fallback);
    prefs->setString("EMPTY", "");
    EXPECT_EQ(Utilities::GetTime(*prefs, "EMPTY", fallback), fallback);
    prefs->setString("BAD", "soon");
    // Text that is present but does not decode throws and does not fall back to the default, so
    // damage is not mistaken for a value that was never stored.
    EXPECT_THROW(Utilities::GetTime(*prefs, "BAD", fallback), DateTimeError);
    prefs->setInt("INT", 5);  // another kind reads as absent
    EXPECT_EQ(Utilities::GetTime(*prefs, "INT", fallback), fallback);
}

TEST(UtilitiesWait, ZeroSecondsEndsOnItsFirstStep) {
    engine::Runtime runtime;
    Waiter& waiter = runtime.scene().create("w").add<Waiter>();
    engine::RoutineRef direct = waiter.startRoutine(Utilities::CRWaitForRealSeconds(0.0f));
    // No frame has been stepped yet: startRoutine runs the routine up to its first real wait, and
    // with zero seconds there is none.
    EXPECT_FALSE(direct.running());
    // The nested form ends within the same call too, so awaiting a finished routine costs no extra
    // frame.
    waiter.startRoutine(waiter.waitThenNote(0.0f));
    EXPECT_TRUE(waiter.done);
}

TEST(UtilitiesWait, RealTimeRunsOnAtTimeScaleZero) {
    engine::Runtime runtime;
    Waiter& waiter = runtime.scene().create("w").add<Waiter>();
    runtime.time().setTimeScale(0.0f);
    engine::RoutineRef wait = waiter.startRoutine(Utilities::CRWaitForRealSeconds(1.0f));
    waiter.startRoutine(waiter.waitThenNote(1.0f));
    // Steps of 0.25 add up to 1.0 without rounding in binary, so the wait ends on exactly the
    // fourth frame. The nested wait must end on that same frame.
    for (int frame = 1; frame <= 4; ++frame) {
        runtime.step(0.25f);
        EXPECT_EQ(wait.running(), frame < 4) << "real time " << runtime.time().realTimeSinceStart();
        EXPECT_EQ(waiter.done, frame == 4);
    }
    EXPECT_EQ(runtime.time().time(), 0.0) << "no game time passed";
}

TEST(UtilitiesRegistration, TheNewestIsTheInstanceAndAnotherTakesOverWhenItGoes) {
    engine::Runtime runtime;
    runtime.registerScene("Next", [](engine::Scene&) {});
    engine::Object& a = runtime.scene().create("A");
    Utilities& first = a.add<Utilities>();
    EXPECT_EQ(Utilities::Instance().get(), &first);
    engine::Object& b = runtime.scene().create("B");
    Utilities& second = b.add<Utilities>();
    EXPECT_EQ(Utilities::Instance().get(), &second);
    // Unlike the daily reward controller, an older or newer instance is not asked to go; both stay
    // registered.
    EXPECT_FALSE(a.destroyRequested()) << "none is removed";

    runtime.scene().destroy(b);
    // Completes the requested destruction. The reference second must not be used after this.
    runtime.step(0.02f);
    EXPECT_EQ(Utilities::Instance().get(), &first);
    runtime.scene().destroyImmediate(a);
    EXPECT_FALSE(Utilities::Instance());

    // Two instances, so that the scene load has to unregister both and not just hand over from one
    // to the other.
    runtime.scene().create("C").add<Utilities>();
    runtime.scene().create("D").add<Utilities>();
    runtime.loadScene("Next");
    EXPECT_FALSE(Utilities::Instance()) << "Utilities lives with its scene";
    EXPECT_EQ(runtime.scene().findObject("C"), nullptr);
}

TEST(UtilitiesSound, ForwardsToTheSoundManagerWhenThereIsOne) {
    engine::Runtime runtime;
    engine::Object& noSound = runtime.scene().create("Buttons");
    Utilities& utilities = noSound.add<Utilities>();
    utilities.PlayButtonSound();  // no sound manager: nothing happens
    utilities.ToggleMute();
    // A toggle that had reached the mute setting would have left this key behind.
    EXPECT_FALSE(runtime.prefs().hasKey(Brenvik::SoundManager::MUTE_PREF_KEY));

    engine::Object& soundObject = runtime.scene().create("Sound");
    soundObject.add<engine::AudioSource>();
    Brenvik::SoundManager& sound = soundObject.add<Brenvik::SoundManager>();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "click";
    clip->length = 0.2f;
    sound.button.clip = clip;
    runtime.step(0.02f);

    utilities.PlayButtonSound();
    // The cast is unchecked and relies on the runtime's audio device being the silent one, which
    // records its plays.
    auto& audio = static_cast<engine::SilentAudio&>(runtime.audio());
    // Stops the test here when nothing was played, because back() on an empty list is undefined.
    ASSERT_FALSE(audio.plays().empty());
    EXPECT_EQ(audio.plays().back().kind, "oneshot");
    EXPECT_EQ(audio.plays().back().clip, "click");
    EXPECT_EQ(audio.plays().back().volume, 1.0f);
    // Toggled twice to check both directions, from sound to mute and back.
    utilities.ToggleMute();
    EXPECT_TRUE(sound.IsMuted());
    utilities.ToggleMute();
    EXPECT_FALSE(sound.IsMuted());
    // The sound manager's statics outlive this runtime, so they are reset for the tests that
    // follow.
    Brenvik::SoundManager::resetStatics();
}
