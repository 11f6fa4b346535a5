#pragma once
// The live proof: checks the latest draft on a worker thread, cancelled by the next change.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "editor/ProofResult.h"
#include "gameplay/LevelData.h"

/// Owns one worker thread that runs the solver on a copy of the draft, in a runtime of the
/// solver's own, so the window never waits for it. A new request cancels the one in progress
/// (the solver is asked `cancelled()` between frames and gives up) and only the result of the
/// latest request is kept. The solver must touch nothing shared with the main thread.
class DraftProof {
  public:
    /// Plays a draft and returns what it found; polls `cancelled` and returns early (any
    /// result) once it is true.
    using Solver =
        std::function<ProofResult(const LevelData& draft, const std::function<bool()>& cancelled)>;

    /// The solver is given by the program that has one (the level tools); without one every
    /// request reads "no solver in this run".
    explicit DraftProof(Solver solver = nullptr) : solver_(std::move(solver)) {}
    ~DraftProof();
    DraftProof(const DraftProof&) = delete;
    DraftProof& operator=(const DraftProof&) = delete;

    bool hasSolver() const { return static_cast<bool>(solver_); }

    /// Checks this draft next; returns its request number (1, 2, ...).
    uint64_t request(const LevelData& draft);
    /// The result of the latest request once it is ready (the same one until the next request).
    std::optional<ProofResult> latest() const;
    /// True while the latest request has no result yet.
    bool pending() const;
    /// Waits for the latest request's result (scripts and tests).
    ProofResult wait();
    /// Solver runs that gave up part-way, told by `cancelled` of a newer request (a run that
    /// ended before it asked is not counted: its result is only dropped).
    uint64_t cancelledRuns() const { return cancelledRuns_.load(); }

  private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const Solver solver_;
    std::thread worker_;
    bool stopping_ = false;
    std::optional<LevelData> next_;
    std::atomic<uint64_t> requested_{0};
    uint64_t nextNumber_ = 0;
    uint64_t resultNumber_ = 0;
    std::optional<ProofResult> result_;
    std::atomic<uint64_t> cancelledRuns_{0};
};
