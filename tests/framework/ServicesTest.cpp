// The framework's services: session values and saves, the session id, the system's app store.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "framework/MUV_Server.h"
#include "framework/MUV_Session.h"
#include "framework/MUV_System.h"
#include "tests/testkit/TestSupport.h"

using namespace Corvander;

TEST(MUV_Session, TypedReadsWritesAddAndSavesOnlyWhenModified) {
    test_support::LogCapture log;
    engine::Runtime rt;
    MUV_Session& s = rt.scene().create("Session").add<MUV_Session>();
    s.setVerbose(ENUM_Verbose::STATUS);
    ASSERT_EQ(MUV_Session::Instance().get(), &s);
    rt.step(0.1f);

    EXPECT_EQ(MUV_Session::Float("Player", "Speed"), 0.0f);
    EXPECT_EQ(MUV_Session::String("Player", "Name"), "");
    // Reads without a value return 0 or an empty text and leave the modified flag alone, so the
    // save that follows has nothing to do and returns false.
    EXPECT_FALSE(s.m_IsModified) << "float and string reads create nothing";
    EXPECT_FALSE(rt.prefs().hasKey("GAME | Player: Speed"));
    EXPECT_FALSE(MUV_Session::Save());

    EXPECT_EQ(MUV_Session::Int("Player", "Coins"), 0);
    EXPECT_TRUE(rt.prefs().hasKey("GAME | Player: Coins")) << "an int read creates the key";
    EXPECT_TRUE(s.m_IsModified);
    EXPECT_TRUE(MUV_Session::Save());
    // The successful save cleared the flag, so a second one right after it is refused.
    EXPECT_FALSE(MUV_Session::Save());

    // Add counts a missing key from 0, giving 1 and then 2.
    EXPECT_EQ(MUV_Session::Add("Player", "Games"), 1);
    EXPECT_EQ(MUV_Session::Add("Player", "Games"), 2);
    EXPECT_EQ(MUV_Session::String("Player", "Name", "Ada"), "Ada");
    EXPECT_EQ(MUV_Session::Float("Player", "Speed", 2.5f), 2.5f);
    EXPECT_EQ(MUV_Session::Int("Player", "Games"), 2);
    EXPECT_EQ(rt.prefs().getString("GAME | Player: Name"), "Ada");
    EXPECT_TRUE(MUV_Session::Save());

    // The four saves above returned false, true, false and true, which makes two lines of each
    // kind and four lines with the session's prefix.
    EXPECT_EQ(log.count("<color=red><b>NOT SAVING:</b></color> to disk"), 2u);
    EXPECT_EQ(log.count("<color=green><b>SAVING:</b></color> to disk"), 2u);
    EXPECT_EQ(log.count(") Session:</b> </color> "), 4u);

    // The newest session wins, and its own prefix addresses other keys.
    MUV_Session& other = rt.scene().create("Other").add<MUV_Session>();
    other.m_Sufijo = "TEST";
    // The key is built from m_Sufijo, the group and the name. Under "TEST" the counter does not
    // exist yet, so the result is 0 rather than the 2 stored under "GAME", and the read creates
    // the new key.
    EXPECT_EQ(MUV_Session::Int("Player", "Games"), 0);
    EXPECT_TRUE(rt.prefs().hasKey("TEST | Player: Games"));
}

TEST(MUV_Server, SessionIdDigitsAndTheDuplicateThatRefreshesTheSurvivor) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 2 means March. With two digits for each
    // later part the id is 2026 03 07 09 05 02.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 2;
    EXPECT_EQ(MUV_Server::SessionIdAt(t), "20260307090502");
    // Year 999 is stored as -901. It is written with three digits, so this id has 13 characters
    // instead of 14.
    t.tm_year = 999 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 10;
    EXPECT_EQ(MUV_Server::SessionIdAt(t), "9991231235910") << "the year has no leading zeros";

    engine::Runtime rt;
    MUV_Server& first = rt.scene().create("Server").add<MUV_Server>();
    EXPECT_EQ(first.m_SessionId.size(), 14u);
    EXPECT_EQ(MUV_Server::uniqueId().size(), 32u);
    // A marker of three characters, so that a length of 14 afterwards proves the id was written
    // anew.
    first.m_SessionId = "old";
    engine::Object& copy = rt.scene().create("Copy");
    engine::Ref<engine::Object> copyRef(copy);
    copy.add<MUV_Server>();
    EXPECT_EQ(MUV_Server::Instance().get(), &first);
    EXPECT_EQ(first.m_SessionId.size(), 14u) << "the duplicate refreshed the survivor's id";
    EXPECT_EQ(MUV_Server::GetUniqueId(), first.m_Id);
    rt.step(0.1f);
    EXPECT_FALSE(copyRef);
}

TEST(MUV_System, AppStoreDetectionAndOneSystemForTheRun) {
    EXPECT_EQ(MUV_System::DetectAppStore(engine::Platform::IPhone), ENUM_AppStore::APPLE);
    EXPECT_EQ(MUV_System::DetectAppStore(engine::Platform::Android), ENUM_AppStore::ANDROID);
    EXPECT_EQ(MUV_System::DetectAppStore(engine::Platform::Other), ENUM_AppStore::ANDROID);

    engine::Runtime rt;
    // The function runs at each load and builds a fresh system with the same two settings, which
    // makes the second load produce a duplicate.
    rt.registerScene("S", [](engine::Scene& scene) {
        auto& sys = scene.create("System").add<MUV_System>();
        sys.m_AppStore = ENUM_AppStore::HUAWEI;
        sys.m_TimeUI = 4.0f;
    });
    rt.loadScene("S");
    rt.step(0.1f);
    MUV_System* first = MUV_System::Instance().get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isReady());
    EXPECT_EQ(MUV_System::appStore(), ENUM_AppStore::HUAWEI) << "a chosen store stays";
    // Differs from the 4.0 set by the scene, so the later check can tell the surviving system's
    // value from that of the new copy.
    MUV_System::setTimeUI(2.0f);
    rt.loadScene("S");  // the new copy removes itself; the first one's values stay
    rt.step(0.1f);
    rt.step(0.1f);
    EXPECT_EQ(MUV_System::Instance().get(), first);
    EXPECT_EQ(MUV_System::timeUI(), 2.0f);
    EXPECT_EQ(rt.scene().findAll<MUV_System>(true).size(), 1u);
    // Instance() takes no runtime, so the first system is removed at once, before a second runtime
    // creates its own. Otherwise its chosen store could still be the one that is read.
    rt.scene().destroyImmediate(first->object());

    engine::Runtime plain;
    plain.scene().create("System").add<MUV_System>();
    plain.step(0.1f);
    // No store was chosen on this system, so the one detected for the current platform is
    // expected.
    EXPECT_EQ(MUV_System::appStore(), MUV_System::DetectAppStore(engine::Device::platform()));
}
