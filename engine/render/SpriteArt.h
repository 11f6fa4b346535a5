#pragma once
// The catalogue of sprites the engine draws in code, by name.

#include <string>
#include <vector>

#include "engine/render/SdfPainter.h"

namespace engine {

/// Every named sprite is painted from distance fields, so it can be made at any pixel size.
/// Most are square and stretch to the drawn rectangle; the rounded boxes ("panel", "button",
/// "wall") are nine-slice: their corners keep their radius whatever the rectangle's shape.
class SpriteArt {
  public:
    enum class Kind { Unknown, Square, NineSlice };

    static Kind kind(const std::string& name);
    /// A square sprite at size x size pixels (a magenta box with a cross for unknown names).
    static Bitmap paint(const std::string& name, int size);
    /// A nine-slice sprite whose corners have `radius` pixels: (2 radius + 2) pixels square,
    /// the border to keep on each side is `radius` pixels.
    static Bitmap paintNineSlice(const std::string& name, int radius);
    /// The names known, for tools and tests.
    static std::vector<std::string> names();
};

}  // namespace engine
