#pragma once
// What the game may ask about the device it runs on.

#include <string>

namespace engine {

/// The platform families the game tells apart; every desktop is Other.
enum class Platform { Android, IPhone, Other };

/// The device the game runs on (its identifier is engine/prefs/DeviceId).
class Device {
  public:
    /// The family this build runs on, fixed at compile time.
    static Platform platform();
};

}  // namespace engine
