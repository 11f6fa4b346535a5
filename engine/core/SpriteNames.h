#pragma once
// The sprite names a run can draw, as the components that name sprites check them.

#include <string>

namespace engine {

class Component;

/// Set on a runtime's services by its sprite book (engine::SpriteBook::install); the drawing
/// components check their names against it when their scene is built.
class SpriteNames {
  public:
    virtual ~SpriteNames() = default;
    virtual bool has(const std::string& name) const = 0;

    /// Reports a programmer error when `name` is neither empty nor a sprite of `who`'s runtime
    /// (a run without a sprite book checks nothing).
    static void check(const Component& who, const std::string& name);
};

}  // namespace engine
