#pragma once
// Object templates: builders that make an object tree with its components and settings.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Object;

/// An object template. `build` fills the root object (components, children, settings); the
/// creation steps of everything it adds run after it returns, so components may look each other
/// up in their creation step.
struct Template {
    std::string name;
    std::function<void(Object& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

/// Templates are shared between the scene builder and the components that instantiate them.
using TemplatePtr = std::shared_ptr<const Template>;

}  // namespace engine
