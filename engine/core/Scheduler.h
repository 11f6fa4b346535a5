#pragma once
// Runs the timed routines of the components: starts them, resumes them at their waits, ends them.

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Time;

/// Routines resume in the order they were started. A routine that suspends during a pass is not
/// resumed again in the same pass, and a frame-bound wait never resumes in the frame it began.
///
/// Each suspended routine sits in the queue of its wait: a list of next-frame waits, a list of
/// end-of-frame waits, and one heap of seconds waits per clock (game, real), earliest end first.
/// A pass touches only the routines it resumes, and one that waits for the next frame again
/// costs it no look at the routine's record: the coroutine leaves its wait in its own promise, a
/// stop empties the routine's entry in the next-frame list (the record knows the place), and a
/// stop of the routine being resumed raises a flag. Elsewhere a routine stopped while it waits
/// stays in its queue, marked in its record, until its turn comes or a purge of the heaps drops
/// it. The scheduler's hold keeps the record until then; the frame is gone at once.
class Scheduler {
  public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();

    RoutineRef start(Component* owner, Routine routine, RoutineList& ownerList);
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
        uint64_t begun;  ///< frame in which the wait began
    };
    /// Heap order: the earliest end on top.
    static bool endsLater(const Timer& a, const Timer& b) { return a.until > b.until; }
    /// A next-frame wait: the routine's record and the coroutine to resume (its leaf), empty
    /// once the routine has been stopped.
    struct Waiting {
        RoutineSlot* slot;
        std::coroutine_handle<> leaf;
    };
    /// Waiting routines in the order they suspended; `sorted` while that is their start order.
    template <class Entry>
    struct WaitList {
        std::vector<Entry> entries;
        uint64_t lastSeq = 0;
        bool sorted = true;
        void push(RoutineSlot* slot, Entry entry) {
            if (slot->startSeq < lastSeq) sorted = false;
            lastSeq = slot->startSeq;
            entries.push_back(entry);
        }
        void restart(uint64_t seq) {
            lastSeq = seq;
            sorted = true;
        }
    };

    /// A routine being resumed outside the step's list; routines started by a running one nest.
    struct Running {
        const RoutineSlot* slot;
        const Running* outer;
    };
    bool isRunning(const RoutineSlot& slot) const;
    /// Resumes the next-frame waits in places [i, end) of the list in the routine step; those
    /// that wait for the next frame again are kept in the first places: returns how many are.
    size_t resumeListed(size_t i, size_t end, size_t kept, uint64_t frame);
    /// The rest of a resumption from the list that handed over, ended, waits for something else
    /// or was stopped.
    size_t settleListed(Waiting w, WaitKind wait, size_t kept, uint64_t frame);
    /// After a resumption that came back without a wait, or during which a routine was stopped:
    /// runs the routine's hand-overs (`leaf` follows them) and returns its wait, or None once it
    /// has ended (it is still to be let go).
    WaitKind settle(RoutineSlot& slot, std::coroutine_handle<>& leaf, WaitKind wait);
    /// Resumes a routine (one stopped while it waited ends) and queues it at its next wait, as
    /// suspended in `frame`, the current one.
    void run(RoutineSlot& slot, uint64_t frame);
    void finish(RoutineSlot& slot);
    /// Queues a routine at its wait, as suspended in `frame`.
    void queue(RoutineSlot& slot, uint64_t frame);
    /// Moves the next-frame waits begun in an earlier frame, before its routine step, where the
    /// next step finds them.
    void promoteEarly();
    /// Appends to the next-frame list, noting the place in the routine's record.
    void pushNextFrame(Waiting w);
    /// Moves the timers of `heap` that are due at `now` into `due_`; those that began in this
    /// frame wait for the next one.
    void takeDue(std::vector<Timer>& heap, double now, uint64_t frame);
    void purgeTimers();

    const Time& time_;
    /// Next-frame waits for the next routine step, in start order unless marked otherwise.
    WaitList<Waiting> nextFrame_;
    /// Next-frame waits begun in frame `earlyFrame_` before its routine step: the step after it.
    WaitList<Waiting> early_;
    uint64_t earlyFrame_ = 0;
    /// Next-frame waits begun during a routine step, joining `nextFrame_` after it.
    std::vector<Waiting> incoming_;
    WaitList<RoutineSlot*> endOfFrame_;
    std::vector<Timer> gameTimers_;
    std::vector<Timer> realTimers_;
    size_t deadTimers_ = 0;   ///< about how many timers belong to routines stopped while waiting
    uint64_t passFrame_ = 0;  ///< frame of the latest routine step
    bool inPass_ = false;     ///< a routine step runs
    const RoutineSlot* passing_ = nullptr;  ///< the one the step resumes from its list
    const Running* running_ = nullptr;      ///< innermost one resumed otherwise
    bool passingStopped_ = false;           ///< the one the step resumes was stopped
    // Scratch lists of one pass, kept to reuse their memory.
    std::vector<RoutineSlot*> batch_;
    std::vector<RoutineSlot*> due_;
    std::vector<Timer> deferred_;
    uint64_t startSeq_ = 0;
};

}  // namespace engine
