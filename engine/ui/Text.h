#pragma once
// A text label of the user interface.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text label, drawn in DejaVu Sans; `fontSize` is in canvas units. Lines break at '\n' and,
/// when `wrap` is on, between words that would pass the rectangle's width. Labels do not catch
/// the pointer unless `raycastTarget` is set, so a label over a button never hides it.
class Text : public Component {
  public:
    std::string text;
    Color color = Color::white();
    int fontSize = 64;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    bool raycastTarget = false;
};

}  // namespace engine
