#pragma once
// The app store the game is published in.

#include <cstdint>

namespace Corvander {

enum class ENUM_AppStore : int32_t { DEFAULT = 0, ANDROID = 1, APPLE = 2, HUAWEI = 3, COUNT = 4 };

}  // namespace Corvander
