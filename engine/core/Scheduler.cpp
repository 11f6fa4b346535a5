#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

RoutineSlot::~RoutineSlot() {
    if (root) root.destroy();
}

namespace detail {
void suspendOn(RoutineSlot* slot, std::coroutine_handle<> leaf, WaitKind kind, double seconds) {
    if (slot && slot->scheduler) slot->scheduler->suspendOn(*slot, leaf, kind, seconds);
}
}  // namespace detail

Scheduler::~Scheduler() {
    for (auto& s : slots_) {
        s->stopped = true;
        s->owner = nullptr;
    }
    slots_.clear();
}

RoutineRef Scheduler::start(Component* owner, Routine routine,
                            std::vector<std::shared_ptr<RoutineSlot>>& ownerList) {
    if (!routine.valid()) return {};
    auto slot = std::make_shared<RoutineSlot>();
    Routine::Handle h = routine.release();
    h.promise().slot = slot.get();
    slot->root = h;
    slot->leaf = h;
    slot->owner = owner;
    slot->scheduler = this;
    slot->startSeq = ++startSeq_;
    slots_.push_back(slot);
    // Forget the owner's finished routines so its list stays short.
    ownerList.erase(
        std::remove_if(ownerList.begin(), ownerList.end(),
                       [](const std::shared_ptr<RoutineSlot>& s) { return s->done || s->stopped; }),
        ownerList.end());
    ownerList.push_back(slot);
    RoutineRef ref(slot);
    resume(*slot);  // runs to its first wait at once
    return ref;
}

void Scheduler::suspendOn(RoutineSlot& slot, std::coroutine_handle<> leaf, WaitKind kind,
                          double seconds) {
    slot.leaf = leaf;
    slot.wait = kind;
    slot.suspendedFrame = time_.frame();
    slot.suspendSeq = ++seq_;
    if (kind == WaitKind::EndOfFrame) endOfFrame_.push_back(slot.shared_from_this());
    if (kind == WaitKind::GameSeconds)
        slot.until = time_.time() + seconds;
    else if (kind == WaitKind::RealSeconds)
        slot.until = time_.realTimeSinceStart() + seconds;
}

void Scheduler::resume(RoutineSlot& slot) {
    if (slot.done || slot.stopped) return;
    slot.running = true;
    // A routine suspends without a wait when it hands over: to a routine it awaits, or, ending,
    // back to the one awaiting it. The new leaf runs at once, in this loop rather than deeper
    // on the stack.
    do {
        slot.wait = WaitKind::None;
        slot.leaf.resume();
    } while (slot.wait == WaitKind::None && !slot.done && !slot.stopped);
    slot.running = false;
    if (slot.stopped || slot.done) {
        // Stopped from inside itself, or finished: the frame can go now that it is suspended.
        slot.done = true;
        ++finished_;
        if (slot.root) {
            slot.root.destroy();
            slot.root = nullptr;
        }
    }
}

void Scheduler::stop(RoutineSlot& slot) {
    if (slot.done || slot.stopped) return;
    slot.stopped = true;
    ++finished_;
    if (slot.running) return;  // destroyed when it next suspends
    if (slot.root) {
        slot.root.destroy();
        slot.root = nullptr;
    }
}

void Scheduler::resumeFrameWaits() {
    const uint64_t passSeq = seq_;
    const uint64_t frame = time_.frame();
    // By index: routines started during the pass are appended and have already run.
    // By index and by raw pointer: slots are freed only by compact(), after the pass.
    for (size_t i = 0; i < slots_.size(); ++i) {
        RoutineSlot* slot = slots_[i].get();
        if (slot->done || slot->stopped || slot->suspendSeq > passSeq ||
            slot->suspendedFrame >= frame)
            continue;
        bool ready = false;
        switch (slot->wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                ready = time_.time() >= slot->until;
                break;
            case WaitKind::RealSeconds:
                ready = time_.realTimeSinceStart() >= slot->until;
                break;
            default:
                break;
        }
        if (ready) resume(*slot);
    }
    compact();
}

void Scheduler::resumeEndOfFrame() {
    // Only the routines that asked for the end of the frame, in the order they were started; one
    // that asks again during this pass waits for the next frame's end.
    auto batch = std::move(endOfFrame_);
    endOfFrame_.clear();
    std::sort(batch.begin(), batch.end(),
              [](const std::shared_ptr<RoutineSlot>& a, const std::shared_ptr<RoutineSlot>& b) {
                  return a->startSeq < b->startSeq;
              });
    for (auto& slot : batch)
        if (!slot->done && !slot->stopped && slot->wait == WaitKind::EndOfFrame) resume(*slot);
    compact();
}

void Scheduler::compact() {
    if (finished_ == 0) return;
    finished_ = 0;
    slots_.erase(
        std::remove_if(slots_.begin(), slots_.end(),
                       [](const std::shared_ptr<RoutineSlot>& s) { return s->done || s->stopped; }),
        slots_.end());
}

size_t Scheduler::activeCount() const {
    return static_cast<size_t>(std::count_if(
        slots_.begin(), slots_.end(),
        [](const std::shared_ptr<RoutineSlot>& s) { return !s->done && !s->stopped; }));
}

}  // namespace engine
