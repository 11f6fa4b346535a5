// The headless input script on any bytes: actions in time order, or a ScriptError naming a
// line; never a crash or another exception.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tickshot/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<ScriptAction> actions = parseInputScript(text, "fuzz");
        for (size_t i = 1; i < actions.size(); ++i)
            if (actions[i].t < actions[i - 1].t) std::abort();
    } catch (const ScriptError& e) {
        if (std::string(e.what()).rfind("fuzz:", 0) != 0) std::abort();
    }
    return 0;
}
