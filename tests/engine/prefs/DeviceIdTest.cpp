/*
 * Checks an id kept in a preference store under a key the caller passes in: it is made once,
 * survives closing and reopening the store, and replaces a stored value that does not have its
 * form.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/Device.h"
#include "engine/prefs/DeviceId.h"
#include "engine/prefs/Prefs.h"
#include "tests/testkit/ServicesTestSupport.h"

namespace {

using engine::DeviceId;
using engine::Prefs;
using services_test::TempDir;

// A constant of the whole file, so the lambdas below can use it without capturing it.
const std::string kKey = "test.deviceId";

bool looksLikeId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DeviceId, IdIsMadeOnceAndKeptInTheStore) {
    TempDir dir;
    std::string path = Prefs::pathIn(dir.path());
    std::string first;
    {
        // Leaving this block closes the store, so the next open must find the id on disk.
        auto prefs = Prefs::open(path);
        first = DeviceId::get(*prefs, kKey);
        EXPECT_TRUE(looksLikeId(first)) << first;
        EXPECT_EQ(DeviceId::get(*prefs, kKey), first);
        EXPECT_EQ(prefs->getString(kKey), first);
    }
    auto reopened = Prefs::open(path);
    EXPECT_EQ(DeviceId::get(*reopened, kKey), first);

    auto other = Prefs::openInMemory();
    EXPECT_NE(DeviceId::get(*other, kKey), first);
}

TEST(DeviceId, StoredValueThatIsNoIdIsReplaced) {
    auto prefs = Prefs::openInMemory();
    // Covers an empty text, a wrong length, the right length with wrong characters, and a value of
    // another kind.
    const std::function<void(Prefs&)> bad[] = {
        [](Prefs& p) { p.setString(kKey, ""); },
        [](Prefs& p) { p.setString(kKey, "not-an-id"); },
        [](Prefs& p) { p.setString(kKey, std::string(32, 'G')); },
        [](Prefs& p) { p.setInt(kKey, 1234); },
    };
    for (const auto& store : bad) {
        store(*prefs);
        std::string id = DeviceId::get(*prefs, kKey);
        EXPECT_TRUE(looksLikeId(id)) << id;
        // The new id must be stored too, not just returned, or the next call would make yet
        // another.
        EXPECT_EQ(prefs->getString(kKey), id);
    }
}

TEST(Device, DesktopIsOtherPlatform) {
    EXPECT_EQ(engine::Device::platform(), engine::Platform::Other);
}

}  // namespace
