/*
 * Checks that a device id is made on the first request, written to the given preference store and
 * read from there afterwards, and that a stored value without the form of an id gives way to a new
 * one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/testkit/ServicesTestSupport.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"

namespace {

using engine::Device;
using engine::Prefs;
using services_test::TempDir;

// An id is exactly 32 lowercase hexadecimal digits; npos means that no other character was found.
bool looksLikeId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(Device, IdIsMadeOnceAndKeptInTheStore) {
    TempDir dir;
    std::string path = Prefs::pathIn(dir.path());
    std::string first;
    {
        // The store is closed at the end of this block, so the id read later comes from the file.
        auto prefs = Prefs::open(path);
        first = Device::deviceId(*prefs);
        EXPECT_TRUE(looksLikeId(first)) << first;
        EXPECT_EQ(Device::deviceId(*prefs), first);
        EXPECT_EQ(prefs->getString(Device::kDeviceIdKey), first);
    }
    auto reopened = Prefs::open(path);
    EXPECT_EQ(Device::deviceId(*reopened), first);

    auto other = Prefs::openInMemory();
    // A second store gets another id, so the id is not a fixed property of the machine.
    EXPECT_NE(Device::deviceId(*other), first);
}

TEST(Device, StoredValueThatIsNoIdIsReplaced) {
    auto prefs = Prefs::openInMemory();
    const std::function<void(Prefs&)> bad[] = {
        [](Prefs& p) { p.setString(Device::kDeviceIdKey, ""); },
        [](Prefs& p) { p.setString(Device::kDeviceIdKey, "not-an-id"); },
        [](Prefs& p) { p.setString(Device::kDeviceIdKey, std::string(32, 'G')); },
        [](Prefs& p) { p.setInt(Device::kDeviceIdKey, 1234); },
    };
    // The rounds share one store: each bad value overwrites the good id left by the round before.
    for (const auto& store : bad) {
        store(*prefs);
        std::string id = Device::deviceId(*prefs);
        EXPECT_TRUE(looksLikeId(id)) << id;
        EXPECT_EQ(prefs->getString(Device::kDeviceIdKey), id);
    }
}

TEST(Device, DesktopIsOtherPlatform) { EXPECT_EQ(Device::platform(), engine::Platform::Other); }

}  // namespace
