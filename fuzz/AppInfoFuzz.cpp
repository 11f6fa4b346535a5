// The app's values file (AppInfo.json) on any bytes: values read, or problems that each name
// the file and keep the built-in values; never a crash or an exception.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/AppInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AppInfo info;
    const std::string problems = info.readValues(text, "fuzz.json");
    for (size_t at = 0; at < problems.size();) {
        if (problems.compare(at, 18, "APPINFO: fuzz.json") != 0) std::abort();
        const size_t end = problems.find('\n', at);
        if (end == std::string::npos) std::abort();  // every problem is a whole line
        at = end + 1;
    }
    return 0;
}
