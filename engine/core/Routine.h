#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
// A routine is written as a member or free function returning `Routine` and taking its
// parameters by value. It runs when a component starts it (`Component::startRoutine`), at once
// up to its first wait. Waits:
//   co_await NextFrame{};        resumes in the next frame, after the per-frame steps
//   co_await EndOfFrame{};       resumes at the end of this frame, after drawing
//   co_await Seconds{t};         resumes once t seconds of game time have passed
//   co_await RealSeconds{t};     resumes once t seconds of real time have passed
//   co_await innerRoutine;       runs a routine to its end inside this one (name it first)
// A routine ends when it returns, when it is stopped, or when its component's object is
// removed or deactivated; ending it destroys its frame and the locals in it.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds };

/// The scheduler's record of one started routine. It owns the routine's frames and outlives
/// them while anything holds it: the scheduler (from the start until the routine has ended and
/// left the queue of its wait), its component's list and the handles that name it. The routine
/// step resumes a routine without reading it (see Routine::promise_type::wait).
struct RoutineSlot final {
    Component* owner = nullptr;
    uint64_t startSeq = 0;               ///< order of starting: routines resume in this order
    double seconds = 0.0;                ///< length of a seconds wait, from the moment it began
    std::coroutine_handle<> root;        ///< outermost routine, until its frame is destroyed
    std::coroutine_handle<> leaf;        ///< innermost routine to resume
    RoutineSlot* nextOfOwner = nullptr;  ///< in its component's RoutineList
    uint32_t holds = 0;
    /// Place in the scheduler's next-frame list (where a stop marks its entry), or -1.
    int32_t listIndex = -1;
    WaitKind wait = WaitKind::None;  ///< what the routine waits for since it last suspended
    bool done = false;
    bool stopped = false;

    // Records come from slabs of their own (RoutineSlot.cpp), so that the routine frames, which
    // the routine step walks through, lie close together.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    RoutineSlot() = default;
    RoutineSlot(const RoutineSlot&) = delete;
    RoutineSlot& operator=(const RoutineSlot&) = delete;
    ~RoutineSlot() { destroyFrame(); }

    bool ended() const { return done || stopped; }
    /// Ends the frames (their locals' destructors run); the record lives on while it is held.
    void destroyFrame() {
        if (!root) return;
        std::coroutine_handle<> r = root;
        root = nullptr;
        r.destroy();
    }
    void hold() { ++holds; }
    void letGo() {
        if (--holds == 0) delete this;
    }
};

/// A counted hold on a routine's record (not on its frame).
class RoutineHold {
  public:
    RoutineHold() = default;
    explicit RoutineHold(RoutineSlot* s) : slot_(s) {
        if (slot_) slot_->hold();
    }
    RoutineHold(const RoutineHold& o) : RoutineHold(o.slot_) {}
    RoutineHold(RoutineHold&& o) noexcept : slot_(o.slot_) { o.slot_ = nullptr; }
    RoutineHold& operator=(RoutineHold o) noexcept {
        std::swap(slot_, o.slot_);
        return *this;
    }
    ~RoutineHold() {
        if (slot_) slot_->letGo();
    }
    RoutineSlot* get() const { return slot_; }

  private:
    RoutineSlot* slot_ = nullptr;
};

/// A component's started routines: a list through their records, holding each. Ended ones
/// leave it when the next one joins.
class RoutineList {
  public:
    RoutineList() = default;
    RoutineList(RoutineList&& o) noexcept : head_(o.head_) { o.head_ = nullptr; }
    RoutineList(const RoutineList&) = delete;
    RoutineList& operator=(const RoutineList&) = delete;
    ~RoutineList() {
        for (RoutineSlot* s = head_; s;) {
            RoutineSlot* next = s->nextOfOwner;
            s->letGo();
            s = next;
        }
    }
    /// Adds a record at the end, in start order.
    void add(RoutineSlot& slot) {
        RoutineSlot** at = &head_;
        while (*at) {
            RoutineSlot* s = *at;
            if (s->ended()) {
                *at = s->nextOfOwner;
                s->letGo();
            } else {
                at = &s->nextOfOwner;
            }
        }
        slot.hold();
        slot.nextOfOwner = nullptr;
        *at = &slot;
    }
    /// Hands every record over; the list is empty after (a routine started meanwhile joins it).
    RoutineList takeAll() { return RoutineList(std::move(*this)); }
    template <class F>
    void forEach(F f) const {
        for (RoutineSlot* s = head_; s; s = s->nextOfOwner) f(*s);
    }

  private:
    RoutineSlot* head_ = nullptr;
};

/// The coroutine type of a timed routine. Owns its frame until a component starts it.
class Routine {
  public:
    struct promise_type {
        RoutineSlot* slot = nullptr;
        std::coroutine_handle<> continuation;
        /// What this coroutine waits for since the scheduler last resumed it (None: it handed
        /// over or ended). Kept in the frame just resumed rather than in the record.
        WaitKind wait = WaitKind::None;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Hands back to the awaiting routine by naming it the slot's leaf; the scheduler resumes
        // it (no symmetric transfer, which needs tail calls some targets lack).
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) {
                    if (p.slot) p.slot->leaf = p.continuation;
                    return;
                }
                if (p.slot) p.slot->done = true;
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives the frame away (to the scheduler).
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

    // Awaiting a routine runs it inside the awaiting one: it becomes the slot's leaf, which the
    // scheduler resumes at once.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> outer) noexcept {
        auto& inner = handle_.promise();
        inner.slot = outer.promise().slot;
        inner.continuation = outer;
        if (inner.slot) inner.slot->leaf = handle_;
    }
    void await_resume() const noexcept {}

  private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

/// Records the wait in the suspending coroutine's promise, where the scheduler reads it once the
/// routine has suspended (a seconds wait also leaves its length in the routine's record).
template <WaitKind K>
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = K;
    }
    void await_resume() const noexcept {}
};

template <WaitKind K>
struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        auto& p = h.promise();
        p.wait = K;
        if (p.slot) p.slot->seconds = seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits until the next frame's routine step.
struct NextFrame : WaitAwaiter<WaitKind::NextFrame> {};
/// Waits until the end of the current frame (after drawing).
struct EndOfFrame : WaitAwaiter<WaitKind::EndOfFrame> {};
/// Waits the given seconds of game time (scaled by the time scale).
struct Seconds : SecondsAwaiter<WaitKind::GameSeconds> {
    explicit Seconds(double s) : SecondsAwaiter{s} {}
};
/// Waits the given seconds of real time (not scaled, keeps running at time scale 0).
struct RealSeconds : SecondsAwaiter<WaitKind::RealSeconds> {
    explicit RealSeconds(double s) : SecondsAwaiter{s} {}
};

/// A handle to a started routine: it keeps the routine's record, not the routine, which ends
/// on its own terms.
class RoutineRef {
  public:
    RoutineRef() = default;
    explicit RoutineRef(RoutineSlot* s) : slot_(s) {}
    /// True while the routine has neither finished nor been stopped.
    bool running() const {
        const RoutineSlot* s = slot_.get();
        return s && !s->ended();
    }
    explicit operator bool() const { return running(); }
    /// The routine's record (it stays readable after the routine ended).
    RoutineSlot* slot() const { return slot_.get(); }

  private:
    RoutineHold slot_;
};

}  // namespace engine
