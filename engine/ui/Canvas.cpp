/*
 * Asks the run's Screen for canvas geometry on each call; Canvas caches nothing.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/Screen.h"

namespace engine {

Vec2 Canvas::size() const { return Screen::of(runtime()).canvasSize(referenceResolution); }

Rect Canvas::layoutRect() const { return Screen::of(runtime()).safeArea(size()); }

}  // namespace engine
