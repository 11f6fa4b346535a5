/*
 * Steps the object along x each frame; the x read back after the last step picks the direction,
 * which stands between the turning points.
 */
#include "music/scroll.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

void scroll::onStart() { rTrans = object().get<engine::RectTransform>(); }

void scroll::onUpdate() {
    if (x >= RIGHT_TURN) scroll_final = right_scroll;
    if (x <= LEFT_TURN) scroll_final = left_scroll;
    engine::Vec3 p = object().position();
    p.x += scroll_final;
    object().setPosition(p);
    x = object().position().x;
}
