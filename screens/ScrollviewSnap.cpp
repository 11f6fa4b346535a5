/*
 * Turns drags, page keys and focus moves into a glide of the content to a whole page. While a drag
 * runs, `onUpdate` records the content's x in `samples_`; the end of the drag takes a speed from
 * them, adds the carry to the content's x and asks `nearestPage` for the goal. Keys and the reveal
 * callback go through `turnTo` instead. Both ways stop the routine held in `snapRoutine` before
 * starting another, so that two glides don't pull at the content at once, and note the goal in
 * `snapPage_`.
 */
#include "screens/ScrollviewSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "screens/LevelScroller.h"

namespace {

// Seconds of the drag kept to measure its final speed.
constexpr double kSpeedWindow = 0.1;

}  // namespace

int ScrollviewSnap::nearestPage(float x, float step, int pageCount) {
    // Written as a negation, the step test also refuses NaN, which `step <= 0` would let through.
    if (pageCount < 1 || !(step > 0.0f) || !std::isfinite(x)) return 0;
    const double pages = -static_cast<double>(x) / static_cast<double>(step);
    double page = std::floor(pages);
    // With a step of 100, x = -250 is 2.5 pages: the floor 2 is even and stays. x = -350 is 3.5:
    // the floor 3 is odd, so the page becomes 4.
    const double fraction = pages - page;
    // Halves go to the even page.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(page, 2.0) != 0.0)) page += 1.0;
    // The limits are applied while the page is still a double, because a far-off x could give a
    // number that no int holds.
    if (page < 0.0) return 0;
    if (page > pageCount - 1) return pageCount - 1;
    return static_cast<int>(page);
}

void ScrollviewSnap::onCreate() {
    scrollRect = object().get<engine::ScrollRect>();
    if (!scrollRect) {
        engine::Log::shared().error("MENU: scroll view snap on '" + object().name() +
                                    "' has no scroll view on its object");
        return;
    }
    if (engine::Object* c = scrollRect->content.get()) {
        content = c->get<engine::RectTransform>();
        contentGridLayoutGroup = c->get<engine::GridLayoutGroup>();
    }
    // The snap alone decides where the content rests.
    scrollRect->movementType = engine::ScrollRect::MovementType::Unrestricted;
    scrollRect->inertia = false;
    // The keyboard's focus past the grid's edge: the page that holds the button it goes to.
    engine::Ref<ScrollviewSnap> self(this);
    // The scroll view keeps this callback, so it holds a Ref and asks it at each call instead of
    // relying on `this` still being there.
    scrollRect->reveal = [self](engine::Object& descendant) {
        ScrollviewSnap* snap = self.get();
        if (!snap || !snap->content) return;
        const engine::Object* contentObject = &snap->content->object();
        // Climbs to the ancestor that is a direct child of the content, whose index among the
        // children is the page number. An object outside the content climbs to null and turns
        // nothing.
        const engine::Object* page = &descendant;
        while (page && page->parent() != contentObject) page = page->parent();
        if (!page) return;
        const auto& pages = contentObject->children();
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i] == page) snap->turnTo(static_cast<int>(i));
    };
}

void ScrollviewSnap::turnTo(int page) {
    if (!content || !contentGridLayoutGroup || (scrollRect && scrollRect->dragging())) return;
    const float step = contentGridLayoutGroup->cellSize.x + contentGridLayoutGroup->spacing.x;
    const int pageCount = static_cast<int>(content->object().childCount());
    // The inner max keeps the upper limit at 0 when the content has no children, since clamp needs
    // its low limit not above its high one.
    page = std::clamp(page, 0, std::max(pageCount - 1, 0));
    if (snapRoutine) stopRoutine(snapRoutine);
    snapPage_ = page;
    // Later pages need the content further left: page 2 with a step of 500 rests at x = -1000.
    snapRoutine = startRoutine(CRSnap({-static_cast<float>(page) * step, 0.0f, 0.0f}, snapTime));
}

void ScrollviewSnap::onBeginDrag(const engine::PointerEvent&) { OnBeginDrag(); }

void ScrollviewSnap::onEndDrag(const engine::PointerEvent&) { OnEndDrag(); }

void ScrollviewSnap::onUpdate() {
    // Page Down and Page Up turn one page, as a swipe would.
    const engine::Input& keys = runtime().input();
    const int turn =
        keys.pressed(engine::Key::PageDown) ? 1 : (keys.pressed(engine::Key::PageUp) ? -1 : 0);
    if (turn != 0 && content && contentGridLayoutGroup) {
        const float step = contentGridLayoutGroup->cellSize.x + contentGridLayoutGroup->spacing.x;
        const int pageCount = static_cast<int>(content->object().childCount());
        // A key pressed while the grid glides turns on from the page it glides to.
        const int from = snapRoutine
                             ? snapPage_
                             : nearestPage(content->object().localPosition().x, step, pageCount);
        turnTo(from + turn);
    }
    if (!scrollRect || !scrollRect->dragging() || !content) {
        samples_.clear();
        return;
    }
    const double now = time().realTimeSinceStart();
    // The front sample goes only once the one after it is itself a full window old, so the samples
    // kept span at least the window when the drag is that long. With samples at 0, 0.05, 0.12 and
    // 0.16 s, the first is dropped and the speed is taken over 0.11 s.
    samples_.push_back({now, content->object().localPosition().x});
    while (samples_.size() > 2 && now - samples_[1].time >= kSpeedWindow) samples_.pop_front();
}

void ScrollviewSnap::OnBeginDrag() {
    if (snapRoutine) stopRoutine(snapRoutine);
    snapRoutine = {};
    samples_.clear();
}

void ScrollviewSnap::OnEndDrag() {
    engine::RectTransform* rect = content.get();
    engine::GridLayoutGroup* grid = contentGridLayoutGroup.get();
    if (!rect || !grid) return;
    float x = rect->object().localPosition().x;
    // Where the swipe would carry the content at its final speed.
    if (samples_.size() >= 2) {
        // Samples with the same time would divide by zero, so they add no carry. Moving 300 units
        // left in 0.1 s adds -3000 * 0.15 = -450: a release at x = -100 counts as -550, which with
        // a step of 500 is page 1 instead of 0.
        const double span = samples_.back().time - samples_.front().time;
        if (span > 0.0)
            x += static_cast<float>((samples_.back().x - samples_.front().x) / span * flingSeconds);
    }
    samples_.clear();
    const float step = grid->cellSize.x + grid->spacing.x;
    const int pageCount = static_cast<int>(rect->object().childCount());
    const int page = nearestPage(x, step, pageCount);
    if (snapRoutine) stopRoutine(snapRoutine);
    snapPage_ = page;
    snapRoutine = startRoutine(CRSnap({-static_cast<float>(page) * step, 0.0f, 0.0f}, snapTime));
}

engine::Routine ScrollviewSnap::CRSnap(engine::Vec3 newPos, float duration) {
    if (!content) co_return;
    const engine::Vec3 start = content->object().localPosition();
    float elapsed = 0.0f;
    // The clamp stops a long frame from overshooting: with a duration of 0.3 and frames of 0.2 s,
    // f is 0.67 and then 1, not 1.33.
    while (elapsed < duration) {
        elapsed += time().deltaTime();
        const float f = engine::clampf(elapsed / duration, 0.0f, 1.0f);
        content->object().setLocalPosition(start + (newPos - start) * f);
        engine::NextFrame next;
        co_await next;
        // The content may have gone while the routine waited, so it is asked again before the next
        // use.
        if (!content) co_return;
    }
    // Without a duration the loop never runs: jump, so the content still rests on the page.
    if (duration <= 0.0f) content->object().setLocalPosition(newPos);
    // Reached only when the glide has run its course, so a glide stopped midway leaves the kept
    // position as it was.
    LevelScroller::keepPosition(content->anchoredPosition().x);
}
