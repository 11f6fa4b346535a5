#pragma once
// Runs the timed routines of the components: starts them, resumes them at their waits, ends them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Time;

/// Routines resume in the order they were started. A routine that suspends during a pass is not
/// resumed again in the same pass, and a frame-bound wait never resumes in the frame it began.
///
/// Each suspended routine sits in the queue of its wait: a list of next-frame waits, a list of
/// end-of-frame waits, and one heap of seconds waits per clock (game, real), earliest end first.
/// A pass touches only the routines it resumes. A routine stopped while it waits stays in its
/// queue, marked, until its turn comes or a purge of the heaps drops it; the slot's hold on
/// itself (RoutineSlot::self) keeps it until then.
class Scheduler {
  public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();

    RoutineRef start(Component* owner, Routine routine,
                     std::vector<std::shared_ptr<RoutineSlot>>& ownerList);
    /// Ends a routine now; if it is the one running, it ends when it next suspends.
    void stop(RoutineSlot& slot);

    /// Step 6: next-frame waits and elapsed seconds waits.
    void resumeFrameWaits();
    /// Step 8: end-of-frame waits.
    void resumeEndOfFrame();

    size_t activeCount() const;

  private:
    /// A seconds wait: the routine and the time on its clock at which the wait ends.
    struct Timer {
        double until;
        RoutineSlot* slot;
    };
    /// Heap order: the earliest end on top.
    static bool endsLater(const Timer& a, const Timer& b) { return a.until > b.until; }
    /// Waiting routines in the order they suspended; `sorted` while that is their start order.
    struct WaitList {
        std::vector<RoutineSlot*> slots;
        uint64_t lastSeq = 0;
        bool sorted = true;
        void push(RoutineSlot* slot) {
            if (slot->startSeq < lastSeq) sorted = false;
            lastSeq = slot->startSeq;
            slots.push_back(slot);
        }
    };

    void resume(RoutineSlot& slot);
    /// Resumes a routine taken from its queue: to its next wait, where it is queued again, or
    /// to its end, where the scheduler lets it go. A routine stopped while it waited is let go.
    /// Every queue is filled in time order, and each entry notes the frame it was queued in.
    void run(RoutineSlot& slot);
    void queueTimer(RoutineSlot& slot);
    /// Moves the timers of `heap` that are due at `now` into `due_`; those that began in this
    /// frame wait for the next one.
    void takeDue(std::vector<Timer>& heap, double now, uint64_t frame);
    void purgeTimers();

    const Time& time_;
    WaitList nextFrame_;
    WaitList endOfFrame_;
    std::vector<Timer> gameTimers_;
    std::vector<Timer> realTimers_;
    size_t deadTimers_ = 0;  ///< about how many timers belong to routines stopped while waiting
    // Scratch lists of one pass, kept to reuse their memory.
    std::vector<RoutineSlot*> batch_;
    std::vector<RoutineSlot*> due_;
    std::vector<Timer> deferred_;
    uint64_t startSeq_ = 0;
};

}  // namespace engine
