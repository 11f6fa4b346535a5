/*
 * Picks the platform family by preprocessor tests; TARGET_OS_IPHONE, from TargetConditionals.h,
 * leaves macOS builds as Other.
 */
#include "engine/platform/Device.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

Platform Device::platform() {
#if defined(__ANDROID__)
    return Platform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return Platform::IPhone;
#else
    return Platform::Other;
#endif
}

}  // namespace engine
