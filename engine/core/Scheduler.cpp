#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace engine {

namespace {

bool startedBefore(const RoutineSlot* a, const RoutineSlot* b) { return a->startSeq < b->startSeq; }

/// The scheduler lets a routine go: the record lives on while a handle or its owner holds it.
void release(RoutineSlot& slot) { slot.letGo(); }

Routine::promise_type& promiseOf(std::coroutine_handle<> h) {
    return Routine::Handle::from_address(h.address()).promise();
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
        s->destroyFrame();
        release(*s);
    }
}

RoutineRef Scheduler::start(Component* owner, Routine routine, RoutineList& ownerList) {
    if (!routine.valid()) return {};
    Routine::Handle h = routine.release();
    auto* slot = new RoutineSlot();
    h.promise().slot = slot;
    slot->root = h;
    slot->leaf = h;
    slot->owner = owner;
    slot->startSeq = ++startSeq_;
    slot->hold();  // the scheduler's
    ownerList.add(*slot);
    RoutineRef ref(slot);
    run(*slot, time_.frame());  // runs to its first wait at once
    return ref;
}

bool Scheduler::isRunning(const RoutineSlot& slot) const {
    if (&slot == passing_) return true;
    for (const Running* r = running_; r; r = r->outer)
        if (r->slot == &slot) return true;
    return false;
}

// The hot path of the routine step: a routine that waits for the next frame again, and was not
// stopped while it ran, stays where it is in the list and costs no look at its record. The list
// does not move during the pass (what begins a wait then is queued elsewhere).
size_t Scheduler::resumeListed(size_t i, size_t end, size_t kept, uint64_t frame) {
    Waiting* const list = nextFrame_.entries.data();
    for (; i < end; ++i) {
        // Not const: the browser's old libc++ resumes no const handle.
        std::coroutine_handle<> leaf = list[i].leaf;
        if (!leaf) {  // stopped while it waited
            finish(*list[i].slot);
            continue;
        }
        passing_ = list[i].slot;
        auto& promise = promiseOf(leaf);
        promise.wait = WaitKind::None;
        leaf.resume();
        if (promise.wait == WaitKind::NextFrame && !passingStopped_) [[likely]] {
            if (kept != i) {
                list[kept] = list[i];
                list[kept].slot->listIndex = static_cast<int32_t>(kept);
            }
            ++kept;
        } else {
            kept = settleListed(list[i], promise.wait, kept, frame);
        }
    }
    passing_ = nullptr;
    return kept;
}

size_t Scheduler::settleListed(Waiting w, WaitKind wait, size_t kept, uint64_t frame) {
    passingStopped_ = false;
    RoutineSlot& slot = *w.slot;
    const WaitKind next = settle(slot, w.leaf, wait);
    passing_ = nullptr;
    passingStopped_ = false;
    if (next == WaitKind::None) {
        finish(slot);
    } else if (next == WaitKind::NextFrame) {
        nextFrame_.entries[kept] = w;
        slot.listIndex = static_cast<int32_t>(kept++);
    } else {
        slot.listIndex = -1;
        slot.wait = next;
        queue(slot, frame);
    }
    return kept;
}

WaitKind Scheduler::settle(RoutineSlot& slot, std::coroutine_handle<>& leaf, WaitKind wait) {
    // A routine suspends without a wait when it hands over: to a routine it awaits, or, ending,
    // back to the one awaiting it. The new leaf runs at once, in this loop rather than deeper on
    // the stack. A stop during the resumption may have been its own.
    while (!slot.ended()) {
        if (wait != WaitKind::None) return wait;
        leaf = slot.leaf;
        auto& promise = promiseOf(leaf);
        promise.wait = WaitKind::None;
        leaf.resume();
        wait = promise.wait;
    }
    return WaitKind::None;
}

void Scheduler::run(RoutineSlot& slot, uint64_t frame) {
    if (slot.ended()) {  // stopped while it waited
        finish(slot);
        return;
    }
    // Routines run here nest (one may start another), so the running ones form a chain.
    const Running me{&slot, running_};
    running_ = &me;
    std::coroutine_handle<> leaf = slot.leaf;
    auto& promise = promiseOf(leaf);
    promise.wait = WaitKind::None;
    leaf.resume();
    const WaitKind next = settle(slot, leaf, promise.wait);
    running_ = me.outer;
    if (next == WaitKind::None) {
        finish(slot);
    } else {
        slot.wait = next;
        queue(slot, frame);
    }
}

void Scheduler::finish(RoutineSlot& slot) {
    // Stopped (from inside itself, or while it waited) or finished: the frame can go now that it
    // is suspended, and the scheduler lets the routine go.
    slot.done = true;
    slot.listIndex = -1;
    slot.destroyFrame();
    release(slot);
}

void Scheduler::queue(RoutineSlot& slot, uint64_t frame) {
    switch (slot.wait) {
        case WaitKind::NextFrame:
            if (inPass_) {
                incoming_.push_back({&slot, slot.leaf});
            } else if (passFrame_ == frame) {
                pushNextFrame({&slot, slot.leaf});  // this frame's step is over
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
            heap.push_back({until, &slot, frame});
            std::push_heap(heap.begin(), heap.end(), endsLater);
            break;
        }
        case WaitKind::None:
            break;  // a routine returns to the scheduler only at a wait or at its end
    }
}

void Scheduler::pushNextFrame(Waiting w) {
    if (w.slot->ended()) w.leaf = {};  // stopped while it waited elsewhere: let go at its turn
    w.slot->listIndex = static_cast<int32_t>(nextFrame_.entries.size());
    nextFrame_.push(w.slot, w);
}

void Scheduler::promoteEarly() {
    for (const Waiting& w : early_.entries) pushNextFrame(w);
    early_.entries.clear();
    early_.restart(0);
}

void Scheduler::stop(RoutineSlot& slot) {
    if (slot.ended()) return;
    slot.stopped = true;
    if (&slot == passing_) passingStopped_ = true;
    if (isRunning(slot)) return;  // destroyed when it next suspends
    slot.destroyFrame();
    // It leaves its queue when its turn comes: in the next-frame list its entry says so from now
    // on; elsewhere its record does (the timer may already be out of its heap, in a pass, so the
    // count is an estimate).
    if (slot.listIndex >= 0) nextFrame_.entries[static_cast<size_t>(slot.listIndex)].leaf = {};
    if (slot.wait == WaitKind::GameSeconds || slot.wait == WaitKind::RealSeconds) ++deadTimers_;
}

void Scheduler::takeDue(std::vector<Timer>& heap, double now, uint64_t frame) {
    deferred_.clear();
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), endsLater);
        Timer t = heap.back();
        heap.pop_back();
        if (t.slot->ended()) {
            if (deadTimers_ > 0) --deadTimers_;
            release(*t.slot);
        } else if (t.begun >= frame) {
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
    if (!nextFrame_.sorted) {
        std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
            return a.slot->startSeq < b.slot->startSeq;
        });
        for (size_t k = 0; k < waiting.size(); ++k)
            waiting[k].slot->listIndex = static_cast<int32_t>(k);
    }
    takeDue(gameTimers_, time_.time(), frame);
    takeDue(realTimers_, time_.realTimeSinceStart(), frame);
    if (due_.size() > 1) std::sort(due_.begin(), due_.end(), startedBefore);

    // Both in start order. A routine that waits for the next frame again keeps its place in the
    // list (which stays in start order); one stopped by a routine resumed before it is let go;
    // what begins a wait during the pass is queued for a later pass.
    inPass_ = true;
    passFrame_ = frame;
    // Between the due timers, the stretches of the list that started before them.
    const size_t n = waiting.size();
    size_t kept = 0;
    size_t i = 0;
    for (RoutineSlot* due : due_) {
        const size_t upTo = static_cast<size_t>(
            std::partition_point(
                waiting.begin() + static_cast<std::ptrdiff_t>(i),
                waiting.begin() + static_cast<std::ptrdiff_t>(n),
                [due](const Waiting& w) { return w.slot->startSeq < due->startSeq; }) -
            waiting.begin());
        kept = resumeListed(i, upTo, kept, frame);
        i = upTo;
        run(*due, frame);
    }
    kept = resumeListed(i, n, kept, frame);
    inPass_ = false;
    waiting.resize(kept);
    nextFrame_.restart(kept ? waiting[kept - 1].slot->startSeq : 0);
    // Then those begun in this frame before the pass, and during it.
    if (earlyFrame_ == frame) promoteEarly();
    for (const Waiting& w : incoming_) pushNextFrame(w);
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
                                   [](const Timer& t) { return !t.slot->ended(); });
        for (auto it = live; it != heap->end(); ++it) release(*it->slot);
        heap->erase(live, heap->end());
        std::make_heap(heap->begin(), heap->end(), endsLater);
    }
    deadTimers_ = 0;
}

size_t Scheduler::activeCount() const {
    auto live = [](const RoutineSlot* s) { return !s->ended(); };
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
