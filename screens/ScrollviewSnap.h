#pragma once
// Moves the level grid to the nearest page when a drag ends.

#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine

/// On the level grid's scroll view: at the end of a drag it glides the content linearly to the
/// nearest page (one step of the content's grid layout: cell width + horizontal spacing) and keeps
/// that position in LevelScroller::anchoredPositionX; a new drag stops a running snap. A fast
/// swipe carries on: the page is the one nearest to where the content would be `flingSeconds`
/// later at the speed of the drag's last tenth of a second, so a flick may turn several pages.
/// Page Down and Page Up turn one page while the grid is shown (from the page a running snap goes
/// to, so a key pressed during the glide is not lost); the keyboard's focus moving past
/// the grid's edge turns to the page of the button it goes to (ScrollRect::reveal).
class ScrollviewSnap : public engine::Component {
  public:
    /// Seconds of game time the snap takes (0 or less: it jumps).
    float snapTime = 0.3f;
    /// Seconds of the drag's final speed added to where it was released.
    float flingSeconds = 0.15f;

    /// The page (from 0) nearest to a content at local x, for pages `step` apart: -x / step
    /// rounded half to even, limited to 0 .. pageCount - 1 (0 without pages or step).
    static int nearestPage(float x, float step, int pageCount);

    /// Glides to a page (from 0, limited to the pages there are), unless a drag holds the grid.
    void turnTo(int page);
    /// Stops a running snap.
    void OnBeginDrag();
    /// Starts a snap to the page nearest to the content's position.
    void OnEndDrag();
    /// The snap: moves the content's local position from where it is to `newPos`.
    engine::Routine CRSnap(engine::Vec3 newPos, float duration);

  protected:
    void onCreate() override;
    void onBeginDrag(const engine::PointerEvent& event) override;
    void onEndDrag(const engine::PointerEvent& event) override;
    void onUpdate() override;

  private:
    struct Sample {
        double time;  ///< real seconds
        float x;
    };
    /// The content's x over the drag's last tenth of a second.
    std::deque<Sample> samples_;

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::GridLayoutGroup> contentGridLayoutGroup;
    engine::RoutineRef snapRoutine;
    /// The page the running snap goes to.
    int snapPage_ = 0;
};
