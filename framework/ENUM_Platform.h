#pragma once
// The platform families the framework's scenes tell apart.

#include <cstdint>

namespace Corvander {

enum class ENUM_Platform : int32_t {
    EDITOR = 0,
    WINDOWS = 1,
    MOBILE = 2,
    MOBILE_EDITOR = 3,
    IPHONE = 4,
    HMD = 5,
    GEARVR = 6,
    COUNT = 7
};

}  // namespace Corvander
