#pragma once
// The game's icon: a shooting clock firing at a clock, on the field's teal.

#include "VectorIcon.h"

namespace icon {

/// The picture of the menu entry and the software centre, at every size.
VectorIcon tickshotIcon();

}  // namespace icon
