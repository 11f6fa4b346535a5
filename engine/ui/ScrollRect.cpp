/*
 * Moves a content object under a dragged pointer and lets it glide or spring back afterwards.
 * onBeginDrag() records where pointer and content started, dragTo() places the content from those
 * two points, and onEndDrag() hands it over to onUpdate(). onUpdate() measures the glide speed
 * while a drag lasts and spends it once the drag is over. Both use boundsOffset() to learn how far
 * the content is out of place.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/platform/ProgrammerError.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Follows `target` critically damped over about `smoothTime` seconds, never overshooting.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for dt >= 0.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step passed the target from either side; it then lands exactly there and
    // stops.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

// Resistance of an elastic view pulled `over` units past its edge.
float rubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // Nears viewSize but stays below it: 100 units over in a view of 1000 give (1 - 1 / 1.055) *
    // 1000, about 52.
    float r = (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize;
    return over < 0.0f ? -r : r;
}

}  // namespace

void ScrollRect::onBuilt() {
    if (contentRect()) return;
    programmerError("UI: scroll view '" + object().name() + "' has " +
                    (content ? "content '" + content->name() + "' without a RectTransform"
                             : std::string("no content")) +
                    ", so it can never scroll: set ScrollRect::content to the object it moves, "
                    "with a RectTransform, in the builder that makes it");
}

RectTransform* ScrollRect::contentRect() const {
    Object* c = content.get();
    return c ? c->get<RectTransform>() : nullptr;
}

Rect ScrollRect::viewRect() const {
    const Object* v = viewport ? viewport.get() : &object();
    if (auto* rt = v->get<RectTransform>()) return rt->rect();
    return parentRectOf(*v);
}

Vec2 ScrollRect::boundsOffset() const {
    RectTransform* crt = contentRect();
    if (!crt || movementType == MovementType::Unrestricted) return {};
    Rect view = viewRect(), c = crt->rect();
    Vec2 off;
    // Content smaller than the view sits at its left and top edges.
    if (horizontal) {
        // A view from 0 to 500 and content from -700 to 300 leave a gap of 200 at the right, so
        // off.x = 500 - 300 = 200.
        if (c.x > view.x || c.w <= view.w)
            off.x = view.x - c.x;
        else if (c.x + c.w < view.x + view.w)
            off.x = view.x + view.w - (c.x + c.w);
    }
    if (vertical) {
        float cTop = c.y + c.h, vTop = view.y + view.h;
        if (cTop < vTop || c.h <= view.h)
            off.y = vTop - cTop;
        else if (c.y > view.y)
            off.y = view.y - c.y;
    }
    return off;
}

void ScrollRect::onBeginDrag(const PointerEvent& event) {
    RectTransform* crt = contentRect();
    if (!crt) return;
    dragging_ = true;
    // Measured from the press, not from here, so the distance covered before the drag began is
    // made up at once.
    pointerStart_ = event.pressPosition;
    contentStart_ = crt->anchoredPosition();
    velocity_ = springVelocity_ = {};
}

void ScrollRect::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::dragTo(Vec2 pointer) {
    RectTransform* crt = contentRect();
    if (!crt || !dragging_) return;
    Vec2 d = pointer - pointerStart_;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    Vec2 pos = contentStart_ + d;
    // boundsOffset() reads the content's current rectangle, so the unlimited position is written
    // first and corrected below.
    crt->setAnchoredPosition(pos);
    Vec2 off = boundsOffset();
    if (movementType == MovementType::Clamped) {
        pos += off;
    } else if (movementType == MovementType::Elastic) {
        Rect view = viewRect();
        // With off.x = -100 and a view 1000 wide, -100 + 52 moves the content back 48, leaving it
        // about 52 past the edge.
        if (off.x != 0.0f) pos.x += off.x - rubberDelta(off.x, view.w);
        if (off.y != 0.0f) pos.y += off.y - rubberDelta(off.y, view.h);
    }
    crt->setAnchoredPosition(pos);
}

void ScrollRect::onUpdate() {
    RectTransform* crt = contentRect();
    float dt = time().unscaledDeltaTime();
    if (!crt || dt <= 0.0f) return;
    Vec2 pos = crt->anchoredPosition();
    if (!dragging_) {
        Vec2 off = boundsOffset();
        bool springX = movementType == MovementType::Elastic && off.x != 0.0f;
        bool springY = movementType == MovementType::Elastic && off.y != 0.0f;
        if (springX) {
            pos.x = smoothDamp(pos.x, pos.x + off.x, springVelocity_.x, elasticity, dt);
            velocity_.x = 0;
        }
        if (springY) {
            pos.y = smoothDamp(pos.y, pos.y + off.y, springVelocity_.y, elasticity, dt);
            velocity_.y = 0;
        }
        if (inertia) {
            // A power of dt makes the slowdown independent of the frame rate: at 0.135, half a
            // second leaves about 0.37 of the speed.
            float decay = std::pow(decelerationRate, dt);
            if (!springX)
                velocity_.x = std::fabs(velocity_.x * decay) < 1.0f ? 0.0f : velocity_.x * decay;
            if (!springY)
                velocity_.y = std::fabs(velocity_.y * decay) < 1.0f ? 0.0f : velocity_.y * decay;
            pos += velocity_ * dt;
        } else {
            velocity_ = {};
        }
        if (!horizontal) velocity_.x = 0;
        if (!vertical) velocity_.y = 0;
        crt->setAnchoredPosition(pos);
        if (movementType == MovementType::Clamped) {
            // Measured again after the move: an axis that ran past an edge loses its speed and is
            // put back on it.
            Vec2 c = boundsOffset();
            if (c.x != 0.0f) velocity_.x = 0;
            if (c.y != 0.0f) velocity_.y = 0;
            crt->setAnchoredPosition(pos + c);
        }
    } else if (inertia && hasPrevious_) {
        // The glide speed follows the drag, smoothed over a few frames.
        Vec2 now = (pos - previous_) / dt;
        // At 60 frames a second k is about 0.17; from 0.1 s per frame on it is 1 and the newest
        // speed is taken whole.
        float k = std::min(1.0f, dt * 10.0f);
        velocity_ = velocity_ + (now - velocity_) * k;
    }
    // Kept up to date outside drags too, so the first frame of a drag measures from the last
    // position and not from an old drag.
    previous_ = crt->anchoredPosition();
    hasPrevious_ = true;
}

}  // namespace engine
