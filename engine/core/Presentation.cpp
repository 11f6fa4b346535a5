/*
 * Fetches the shared presentation settings from the runtime's services.
 */
#include "engine/core/Presentation.h"

#include "engine/core/Runtime.h"

namespace engine {

Presentation& Presentation::of(Runtime& runtime) { return runtime.services().get<Presentation>(); }

}  // namespace engine
