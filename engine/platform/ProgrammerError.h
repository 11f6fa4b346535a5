#pragma once
// Mistakes in the program's own code or scene setup, as opposed to bad data.

#include <string>

namespace engine {

/// Reports a programmer error (a scene built without a template it needs, an unregistered
/// sprite, a re-parenting loop): the message says what is wrong and how to fix it. Debug
/// builds log it and stop there, so the mistake is seen at once; release builds log it once
/// (the same message again is dropped) and the caller goes on with its safe fallback.
void programmerError(const std::string& message);

}  // namespace engine
