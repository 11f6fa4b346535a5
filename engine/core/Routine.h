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

#include <cstdint>
#include <exception>
#include <memory>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds };

/// The scheduler's record of one started routine; shared with the handles that name it. What
/// each resumption reads and writes comes first, in one cache line.
struct RoutineSlot {
    std::coroutine_handle<> leaf;    ///< innermost routine to resume
    WaitKind wait = WaitKind::None;  ///< what the routine waits for since it last suspended
    bool done = false;
    bool stopped = false;
    bool running = false;
    uint64_t suspendedFrame = 0;  ///< frame in which it last suspended
    uint64_t startSeq = 0;        ///< order of starting: routines resume in this order
    double seconds = 0.0;         ///< length of a seconds wait, from the moment it began
    std::coroutine_handle<> root;
    Component* owner = nullptr;
    /// The scheduler's hold on the slot: from the start until the routine has ended and left
    /// the queue of its wait.
    std::shared_ptr<RoutineSlot> self;
    ~RoutineSlot();
};

/// The coroutine type of a timed routine. Owns its frame until a component starts it.
class Routine {
  public:
    struct promise_type {
        RoutineSlot* slot = nullptr;
        std::coroutine_handle<> continuation;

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

/// Records the wait in the routine's slot; the scheduler queues the routine by it once the
/// routine has suspended. A routine frame that no scheduler runs records nothing.
template <WaitKind K>
struct WaitAwaiter {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        if (RoutineSlot* slot = h.promise().slot) {
            slot->leaf = h;
            slot->wait = K;
            if constexpr (K == WaitKind::GameSeconds || K == WaitKind::RealSeconds)
                slot->seconds = seconds;
        }
    }
    void await_resume() const noexcept {}
};

/// Waits until the next frame's routine step.
struct NextFrame : WaitAwaiter<WaitKind::NextFrame> {};
/// Waits until the end of the current frame (after drawing).
struct EndOfFrame : WaitAwaiter<WaitKind::EndOfFrame> {};
/// Waits the given seconds of game time (scaled by the time scale).
struct Seconds : WaitAwaiter<WaitKind::GameSeconds> {
    explicit Seconds(double s) { seconds = s; }
};
/// Waits the given seconds of real time (not scaled, keeps running at time scale 0).
struct RealSeconds : WaitAwaiter<WaitKind::RealSeconds> {
    explicit RealSeconds(double s) { seconds = s; }
};

/// A weak handle to a started routine: empty once it has ended.
class RoutineRef {
  public:
    RoutineRef() = default;
    explicit RoutineRef(std::weak_ptr<RoutineSlot> s) : slot_(std::move(s)) {}
    /// True while the routine has neither finished nor been stopped.
    bool running() const {
        auto s = slot_.lock();
        return s && !s->done && !s->stopped;
    }
    explicit operator bool() const { return running(); }
    std::shared_ptr<RoutineSlot> lock() const { return slot_.lock(); }

  private:
    std::weak_ptr<RoutineSlot> slot_;
};

}  // namespace engine
