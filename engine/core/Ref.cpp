/*
 * Reports the dereference of an empty handle, naming its kind as cut from the function signature
 * text, then aborts.
 */
#include "engine/core/Ref.h"

#include <cstdlib>
#include <string>

#include "engine/platform/ProgrammerError.h"

namespace engine {

void emptyRefDereferenced(const char* signature) {
    // "... [with T = engine::Button]" (gcc) or "... [T = engine::Button]" (clang).
    const std::string text = signature;
    std::string kind = "?";
    const size_t at = text.find("T = ");
    if (at != std::string::npos) {
        const size_t from = at + 4;
        kind = text.substr(from, text.find_first_of(";]", from) - from);
    }
    programmerError("*ref of an empty Ref<" + kind +
                    ">: its target was never set or is gone; test the handle first");
    // Keeps the noreturn promise even if programmerError returns.
    std::abort();
}

}  // namespace engine
