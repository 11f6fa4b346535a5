#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

#include "engine/platform/ProgrammerError.h"

namespace engine {

void emptyRefDereferenced(const char* kind) {
    int status = 0;
    char* readable = abi::__cxa_demangle(kind, nullptr, nullptr, &status);
    const std::string name = status == 0 && readable ? readable : kind;
    std::free(readable);
    programmerError("*ref of an empty Ref<" + name +
                    ">: its target was never set or is gone; test the handle first");
    std::abort();
}

}  // namespace engine
