#pragma once
// The game's icon: a shooting clock firing at a clock, on the field's teal.

#include "VectorIcon.h"

namespace icon {

/// The picture of the menu entry and the software centre, at every size.
VectorIcon tickshotIcon();
/// The same picture for a launcher that cuts the icon to a shape of its own (a circle, a
/// rounded square): field to the edges, the clocks inside the central circle every cut keeps.
VectorIcon tickshotMaskableIcon();

}  // namespace icon
