#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace engine {

RoutineSlot::~RoutineSlot() {
    if (root) root.destroy();
}

namespace {

bool ended(const RoutineSlot& s) { return s.done || s.stopped; }

bool startedBefore(const RoutineSlot* a, const RoutineSlot* b) { return a->startSeq < b->startSeq; }

/// The scheduler lets a routine go: the slot lives on while a handle or its owner holds it.
void release(RoutineSlot& slot) {
    auto hold = std::move(slot.self);  // may free the slot, at the end of this scope
}

/// Dead timers are purged once there are this many and they are half of all timers.
constexpr size_t kPurgeAtLeast = 32;

}  // namespace

Scheduler::~Scheduler() {
    std::vector<RoutineSlot*> held = nextFrame_.slots;
    held.insert(held.end(), endOfFrame_.slots.begin(), endOfFrame_.slots.end());
    for (const auto* heap : {&gameTimers_, &realTimers_})
        for (const Timer& t : *heap) held.push_back(t.slot);
    for (RoutineSlot* s : held) {
        s->stopped = true;
        s->owner = nullptr;
        release(*s);
    }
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
    slot->startSeq = ++startSeq_;
    slot->self = slot;
    // Forget the owner's finished routines so its list stays short.
    ownerList.erase(std::remove_if(ownerList.begin(), ownerList.end(),
                                   [](const std::shared_ptr<RoutineSlot>& s) { return ended(*s); }),
                    ownerList.end());
    ownerList.push_back(slot);
    RoutineRef ref(slot);
    run(*slot);  // runs to its first wait at once
    return ref;
}

void Scheduler::resume(RoutineSlot& slot) {
    slot.running = true;
    // A routine suspends without a wait when it hands over: to a routine it awaits, or, ending,
    // back to the one awaiting it. The new leaf runs at once, in this loop rather than deeper
    // on the stack.
    do {
        slot.wait = WaitKind::None;
        slot.leaf.resume();
    } while (slot.wait == WaitKind::None && !ended(slot));
    slot.running = false;
    if (ended(slot)) {
        // Stopped from inside itself, or finished: the frame can go now that it is suspended.
        slot.done = true;
        if (slot.root) {
            slot.root.destroy();
            slot.root = nullptr;
        }
    }
}

void Scheduler::run(RoutineSlot& slot) {
    if (!ended(slot)) resume(slot);
    if (ended(slot)) {
        release(slot);
        return;
    }
    slot.suspendedFrame = time_.frame();
    if (slot.wait == WaitKind::NextFrame)
        nextFrame_.push(&slot);
    else if (slot.wait == WaitKind::EndOfFrame)
        endOfFrame_.push(&slot);
    else
        queueTimer(slot);
}

void Scheduler::queueTimer(RoutineSlot& slot) {
    const bool game = slot.wait == WaitKind::GameSeconds;
    double until = (game ? time_.time() : time_.realTimeSinceStart()) + slot.seconds;
    // A wait of no number of seconds never ends; kept last, it keeps the heap ordered.
    if (std::isnan(until)) until = std::numeric_limits<double>::infinity();
    auto& heap = game ? gameTimers_ : realTimers_;
    heap.push_back({until, &slot});
    std::push_heap(heap.begin(), heap.end(), endsLater);
}

void Scheduler::stop(RoutineSlot& slot) {
    if (ended(slot)) return;
    slot.stopped = true;
    if (slot.running) return;  // destroyed when it next suspends
    if (slot.root) {
        slot.root.destroy();
        slot.root = nullptr;
    }
    // It leaves its queue when its turn comes (the entry may already be out of its heap, in a
    // pass, so the count is an estimate).
    if (slot.wait == WaitKind::GameSeconds || slot.wait == WaitKind::RealSeconds) ++deadTimers_;
}

void Scheduler::takeDue(std::vector<Timer>& heap, double now, uint64_t frame) {
    deferred_.clear();
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), endsLater);
        Timer t = heap.back();
        heap.pop_back();
        if (ended(*t.slot)) {
            if (deadTimers_ > 0) --deadTimers_;
            release(*t.slot);
        } else if (t.slot->suspendedFrame >= frame) {
            deferred_.push_back(t);
        } else {
            due_.push_back(t.slot);
        }
    }
    for (const Timer& t : deferred_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), endsLater);
    }
}

void Scheduler::resumeFrameWaits() {
    const uint64_t frame = time_.frame();
    // Next-frame waits that began before this frame; those that began in it (the list's tail:
    // it is filled in time order) wait for the next one.
    batch_.swap(nextFrame_.slots);
    const bool sorted = nextFrame_.sorted;
    nextFrame_.sorted = true;
    nextFrame_.lastSeq = 0;
    size_t ready = batch_.size();
    while (ready > 0 && batch_[ready - 1]->suspendedFrame >= frame) --ready;
    for (size_t i = ready; i < batch_.size(); ++i) nextFrame_.push(batch_[i]);
    batch_.resize(ready);
    if (!sorted) std::sort(batch_.begin(), batch_.end(), startedBefore);

    takeDue(gameTimers_, time_.time(), frame);
    takeDue(realTimers_, time_.realTimeSinceStart(), frame);
    if (due_.size() > 1) std::sort(due_.begin(), due_.end(), startedBefore);

    // Both in start order. A routine stopped by one resumed before it is let go; what suspends
    // during the pass goes into the queues, for a later pass.
    if (due_.empty()) {
        for (RoutineSlot* slot : batch_) run(*slot);
    } else {
        const size_t nb = batch_.size();
        const size_t nd = due_.size();
        size_t i = 0;
        size_t j = 0;
        while (i < nb || j < nd) {
            const bool fromBatch = j == nd || (i < nb && batch_[i]->startSeq < due_[j]->startSeq);
            run(fromBatch ? *batch_[i++] : *due_[j++]);
        }
    }
    batch_.clear();
    due_.clear();
    if (deadTimers_ >= kPurgeAtLeast && 2 * deadTimers_ > gameTimers_.size() + realTimers_.size())
        purgeTimers();
}

void Scheduler::resumeEndOfFrame() {
    // Only the routines that asked for the end of the frame, in the order they were started; one
    // that asks again during this pass waits for the next frame's end.
    batch_.swap(endOfFrame_.slots);
    if (!endOfFrame_.sorted) std::sort(batch_.begin(), batch_.end(), startedBefore);
    endOfFrame_.sorted = true;
    endOfFrame_.lastSeq = 0;
    for (RoutineSlot* slot : batch_) run(*slot);
    batch_.clear();
}

void Scheduler::purgeTimers() {
    for (auto* heap : {&gameTimers_, &realTimers_}) {
        auto live = std::partition(heap->begin(), heap->end(),
                                   [](const Timer& t) { return !ended(*t.slot); });
        for (auto it = live; it != heap->end(); ++it) release(*it->slot);
        heap->erase(live, heap->end());
        std::make_heap(heap->begin(), heap->end(), endsLater);
    }
    deadTimers_ = 0;
}

size_t Scheduler::activeCount() const {
    auto live = [](const RoutineSlot* s) { return !ended(*s); };
    size_t n = 0;
    for (const auto* list : {&nextFrame_.slots, &endOfFrame_.slots, &batch_, &due_})
        n += static_cast<size_t>(std::count_if(list->begin(), list->end(), live));
    for (const auto* heap : {&gameTimers_, &realTimers_})
        for (const Timer& t : *heap) n += live(t.slot) ? 1 : 0;
    return n;
}

}  // namespace engine
