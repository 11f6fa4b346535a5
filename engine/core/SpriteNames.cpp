/*
 * Looks a sprite name up in the book set on the component's runtime and reports an unknown one
 * together with the object that draws it.
 */
#include "engine/core/SpriteNames.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ProgrammerError.h"

namespace engine {

void SpriteNames::check(const Component& who, const std::string& name) {
    if (name.empty()) return;
    // `find` gives null when no book is set; `get` would have to construct this abstract type.
    const SpriteNames* names = who.runtime().services().find<SpriteNames>();
    if (!names || names->has(name)) return;
    programmerError("RENDER: object '" + who.object().name() + "' draws the sprite '" + name +
                    "', which is not in the runtime's sprite book: add it (SpriteBook::addSquare "
                    "or addNineSlice) to the book the program installs before the scene is built");
}

}  // namespace engine
