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
    std::vector<RoutineSlot*> held = endOfFrame_.entries;
    for (const auto* list : {&nextFrame_.entries, &early_.entries, &incoming_})
        for (const Waiting& w : *list) held.push_back(w.slot);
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
    run(*slot, time_.frame());  // runs to its first wait at once
    return ref;
}

// Inlined into the routine step, where it runs once per waiting routine each frame.
[[gnu::always_inline]] inline WaitKind Scheduler::resume(RoutineSlot& slot,
                                                         std::coroutine_handle<> leaf) {
    if (!ended(slot)) {
        slot.running = true;
        // A routine suspends without a wait when it hands over: to a routine it awaits, or,
        // ending, back to the one awaiting it. The new leaf runs at once, in this loop rather
        // than deeper on the stack.
        slot.wait = WaitKind::None;
        leaf.resume();
        while (slot.wait == WaitKind::None && !ended(slot)) slot.leaf.resume();
        slot.running = false;
        if (!ended(slot)) return slot.wait;
    }
    finish(slot);
    return WaitKind::None;
}

void Scheduler::run(RoutineSlot& slot, uint64_t frame) {
    if (resume(slot, slot.leaf) != WaitKind::None) queue(slot, frame);
}

void Scheduler::finish(RoutineSlot& slot) {
    // Stopped (from inside itself, or while it waited) or finished: the frame can go now that it
    // is suspended, and the scheduler lets the routine go.
    slot.done = true;
    if (slot.root) {
        slot.root.destroy();
        slot.root = nullptr;
    }
    release(slot);
}

void Scheduler::queue(RoutineSlot& slot, uint64_t frame) {
    slot.suspendedFrame = frame;
    switch (slot.wait) {
        case WaitKind::NextFrame:
            if (inPass_) {
                incoming_.push_back({&slot, slot.leaf});
            } else if (passFrame_ == frame) {
                nextFrame_.push(&slot, {&slot, slot.leaf});  // this frame's step is over
            } else {
                if (earlyFrame_ != frame) promoteEarly();
                earlyFrame_ = frame;
                early_.push(&slot, {&slot, slot.leaf});
            }
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push(&slot, &slot);
            break;
        case WaitKind::GameSeconds:
        case WaitKind::RealSeconds: {
            const bool game = slot.wait == WaitKind::GameSeconds;
            double until = (game ? time_.time() : time_.realTimeSinceStart()) + slot.seconds;
            // A wait of no number of seconds never ends; kept last, it keeps the heap ordered.
            if (std::isnan(until)) until = std::numeric_limits<double>::infinity();
            auto& heap = game ? gameTimers_ : realTimers_;
            heap.push_back({until, &slot});
            std::push_heap(heap.begin(), heap.end(), endsLater);
            break;
        }
        case WaitKind::None:
            break;  // a routine returns to the scheduler only at a wait or at its end
    }
}

void Scheduler::promoteEarly() {
    for (const Waiting& w : early_.entries) nextFrame_.push(w.slot, w);
    early_.entries.clear();
    early_.restart(0);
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
    // Next-frame waits begun in an earlier frame whose routine step did not run are due too.
    if (!early_.entries.empty() && earlyFrame_ < frame) promoteEarly();
    auto& waiting = nextFrame_.entries;
    if (!nextFrame_.sorted)
        std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
            return a.slot->startSeq < b.slot->startSeq;
        });
    takeDue(gameTimers_, time_.time(), frame);
    takeDue(realTimers_, time_.realTimeSinceStart(), frame);
    if (due_.size() > 1) std::sort(due_.begin(), due_.end(), startedBefore);

    // Both in start order. A routine that waits for the next frame again keeps its place in the
    // list (which stays in start order); one stopped by a routine resumed before it is let go;
    // what begins a wait during the pass is queued for a later pass.
    inPass_ = true;
    passFrame_ = frame;
    const size_t n = waiting.size();
    const size_t nd = due_.size();
    size_t kept = 0;
    uint64_t lastKept = 0;
    size_t i = 0;
    size_t j = 0;
    while (i < n || j < nd) {
        if (j == nd || (i < n && waiting[i].slot->startSeq < due_[j]->startSeq)) {
            Waiting w = waiting[i++];
            RoutineSlot& slot = *w.slot;
            const WaitKind next = resume(slot, w.leaf);
            if (next == WaitKind::NextFrame) {
                waiting[kept++] = {&slot, slot.leaf};
                lastKept = slot.startSeq;
            } else if (next != WaitKind::None) {
                queue(slot, frame);
            }
        } else {
            run(*due_[j++], frame);
        }
    }
    inPass_ = false;
    waiting.resize(kept);
    nextFrame_.restart(lastKept);
    // Then those begun in this frame before the pass, and during it.
    if (earlyFrame_ == frame) promoteEarly();
    for (const Waiting& w : incoming_) nextFrame_.push(w.slot, w);
    incoming_.clear();
    due_.clear();
    if (deadTimers_ >= kPurgeAtLeast && 2 * deadTimers_ > gameTimers_.size() + realTimers_.size())
        purgeTimers();
}

void Scheduler::resumeEndOfFrame() {
    // Only the routines that asked for the end of the frame, in the order they were started; one
    // that asks again during this pass waits for the next frame's end.
    batch_.swap(endOfFrame_.entries);
    if (!endOfFrame_.sorted) std::sort(batch_.begin(), batch_.end(), startedBefore);
    endOfFrame_.restart(0);
    const uint64_t frame = time_.frame();
    for (RoutineSlot* slot : batch_) run(*slot, frame);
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
    for (const auto* list : {&endOfFrame_.entries, &batch_, &due_})
        n += static_cast<size_t>(std::count_if(list->begin(), list->end(), live));
    for (const auto* list : {&nextFrame_.entries, &early_.entries, &incoming_})
        for (const Waiting& w : *list) n += live(w.slot) ? 1 : 0;
    for (const auto* heap : {&gameTimers_, &realTimers_})
        for (const Timer& t : *heap) n += live(t.slot) ? 1 : 0;
    return n;
}

}  // namespace engine
