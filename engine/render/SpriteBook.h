#pragma once
// The named sprites a run can draw, each painted in code by the program that registered it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SpriteNames.h"
#include "engine/render/SdfPainter.h"

namespace engine {

class Runtime;

/// Every sprite is painted from distance fields, so it can be made at any pixel size. Square
/// sprites paint the shape space [-1, 1] x [-1, 1] and stretch to the drawn rectangle;
/// nine-slice sprites (rounded boxes) keep their corner radius whatever the rectangle's shape.
/// A new book holds the engine's plain shapes ("circle", "square" and the nine-slice "panel");
/// the program adds its own and sets the book on the runtime (`install`). Scenes check their
/// sprite names against the runtime's book when they are built.
class SpriteBook : public SpriteNames {
  public:
    enum class Kind { Unknown, Square, NineSlice };
    /// Paints a square sprite into the shape space [-1, 1] x [-1, 1].
    using SquarePainter = std::function<void(SdfPainter&)>;
    /// Paints a nine-slice sprite of corner radius `radius` pixels on a canvas of
    /// (2 radius + 2) pixels square whose origin is its centre, one unit a pixel.
    using NineSlicePainter = std::function<void(SdfPainter&, int radius)>;

    SpriteBook();

    /// Adds (or replaces) a sprite.
    void addSquare(const std::string& name, SquarePainter paint);
    void addNineSlice(const std::string& name, NineSlicePainter paint);

    Kind kind(const std::string& name) const;
    bool has(const std::string& name) const override { return kind(name) != Kind::Unknown; }
    /// A square sprite at size x size pixels (a magenta box with a cross for a name that is not
    /// in the book: the scene check has reported it).
    Bitmap paint(const std::string& name, int size) const;
    /// A nine-slice sprite whose corners have `radius` pixels: (2 radius + 2) pixels square,
    /// the border to keep on each side is `radius` pixels.
    Bitmap paintNineSlice(const std::string& name, int radius) const;
    /// The names in the book, sorted.
    std::vector<std::string> names() const;

    /// Sets `book` as the runtime's (on its services, also as its SpriteNames).
    static void install(Runtime& runtime, std::shared_ptr<SpriteBook> book);
    /// The runtime's book, or the engine's plain shapes when none is set.
    static const SpriteBook& of(Runtime& runtime);

  private:
    std::map<std::string, SquarePainter> square_;
    std::map<std::string, NineSlicePainter> nine_;
};

}  // namespace engine
