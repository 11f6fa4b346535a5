#pragma once
// Runs the timed routines of the components: starts them, resumes them at their waits, ends them.

#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Time;

/// Routines resume in the order they were started. A routine that suspends during a pass is not
/// resumed again in the same pass, and a frame-bound wait never resumes in the frame it began.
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
    void suspendOn(RoutineSlot& slot, std::coroutine_handle<> leaf, WaitKind kind, double seconds);

  private:
    void resume(RoutineSlot& slot);
    void compact();

    const Time& time_;
    std::vector<std::shared_ptr<RoutineSlot>> slots_;
    std::vector<std::shared_ptr<RoutineSlot>> endOfFrame_;
    uint64_t seq_ = 0;
    uint64_t startSeq_ = 0;
    size_t finished_ = 0;  ///< routines ended since the last compaction
};

}  // namespace engine
