#include "engine/platform/Device.h"

#include <cstdint>
#include <random>

#include "engine/prefs/Prefs.h"
#include "tickshot/Version.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

namespace {

bool isDeviceId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!hex) return false;
    }
    return true;
}

std::string makeDeviceId() {
    static const char kDigits[] = "0123456789abcdef";
    std::random_device entropy;
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        // random_device yields unsigned int; take exactly 32 bits of each draw.
        auto bits = static_cast<uint32_t>(entropy());
        for (int shift = 28; shift >= 0; shift -= 4) id += kDigits[(bits >> shift) & 0xfu];
    }
    return id;
}

}  // namespace

std::string Device::deviceId(Prefs& prefs) {
    std::string id = prefs.getString(kDeviceIdKey);
    if (isDeviceId(id)) return id;
    id = makeDeviceId();
    prefs.setString(kDeviceIdKey, id);
    return id;
}

Platform Device::platform() {
#if defined(__ANDROID__)
    return Platform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return Platform::IPhone;
#else
    return Platform::Other;
#endif
}

std::string Device::appVersion() { return TICKSHOT_VERSION; }

}  // namespace engine
