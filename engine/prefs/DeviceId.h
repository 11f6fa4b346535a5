#pragma once
// The device's identifier, made once and kept in the preference store.

#include <string>

namespace engine {

class Prefs;

/// 32 lowercase hex digits (128 random bits) that name this device.
class DeviceId {
  public:
    /// The identifier stored under `key`, made and stored on the first call; later calls, and
    /// later runs on the same store, return the same value. A stored value that is not such an
    /// identifier is replaced. Throws PrefsError if the store cannot write.
    static std::string get(Prefs& prefs, const std::string& key);
};

}  // namespace engine
