#pragma once
// What the game may ask about the device it runs on.

#include <string>

namespace engine {

class Prefs;

/// The platform families the game tells apart; every desktop is Other.
enum class Platform { Android, IPhone, Other };

/// The device's identity: an identifier made once and kept in the preference store, the
/// platform family and the application's version.
class Device {
  public:
    /// The key under which the identifier lives in the preference store.
    static constexpr const char* kDeviceIdKey = "tickshot.deviceId";

    /// 32 lowercase hex digits (128 random bits), made on the first call and stored in `prefs`;
    /// later calls, and later runs on the same store, return the same value. A stored value
    /// that is not such an identifier is replaced. Throws PrefsError if the store cannot write.
    static std::string deviceId(Prefs& prefs);
    /// The family this build runs on, fixed at compile time.
    static Platform platform();
    /// The project version of this build ("0.1.0").
    static std::string appVersion();
};

}  // namespace engine
