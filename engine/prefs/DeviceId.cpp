/*
 * Returns the stored identifier when it has the right form and otherwise makes and stores a new
 * one, so an absent key (read as "") and a malformed value take the same path.
 */
#include "engine/prefs/DeviceId.h"

#include <cstdint>
#include <random>

#include "engine/prefs/Prefs.h"

namespace engine {

namespace {

// Has to accept whatever makeDeviceId writes, or get would replace the identifier on each call.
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
        // Highest four bits first: 0x1a2b3c4d gives "1a2b3c4d", so four draws fill the 32 digits.
        for (int shift = 28; shift >= 0; shift -= 4) id += kDigits[(bits >> shift) & 0xfu];
    }
    return id;
}

}  // namespace

std::string DeviceId::get(Prefs& prefs, const std::string& key) {
    std::string id = prefs.getString(key);
    if (isDeviceId(id)) return id;
    id = makeDeviceId();
    prefs.setString(key, id);
    return id;
}

}  // namespace engine
