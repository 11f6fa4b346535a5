/*
 * Runs the solver on one worker thread and hands back only the newest answer. A new draft replaces
 * one still waiting, so drafts overtaken in the queue are never played. Requests are numbered, and
 * a result is current while its number equals the last one given out. The mutex guards this
 * exchange; a running solver polls an atomic number without it.
 */
#include "editor/DraftProof.h"

DraftProof::~DraftProof() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and
        // falling asleep.
        stopping_ = true;
        requested_ = UINT64_MAX;  // the run in progress gives up
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

uint64_t DraftProof::request(const LevelData& draft) {
    uint64_t number;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        number = ++nextNumber_;
        next_ = draft;
        requested_ = number;
        // Started with the first request: sessions that never edit hold no thread.
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    wake_.notify_all();
    return number;
}

std::optional<ProofResult> DraftProof::latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // With result 2 stored and request 3 running, 2 != 3 hides the old result.
    if (resultNumber_ != nextNumber_) return std::nullopt;
    return result_;
}

bool DraftProof::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nextNumber_ != 0 && resultNumber_ != nextNumber_;
}

ProofResult DraftProof::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (nextNumber_ == 0) return ProofResult{};
    done_.wait(lock, [this] { return resultNumber_ == nextNumber_ || stopping_; });
    return result_ ? *result_ : ProofResult{};
}

void DraftProof::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || next_.has_value(); });
        if (stopping_) return;
        LevelData draft = std::move(*next_);
        next_.reset();
        // Read under the lock that took the draft, so the two belong together.
        const uint64_t number = nextNumber_;
        lock.unlock();

        ProofResult result;
        // The solver was told of a newer request; it may ask from several threads at once.
        std::atomic<bool> gaveUp{false};
        if (solver_) {
            result = solver_(draft, [this, number, &gaveUp] {
                if (requested_.load() != number) gaveUp.store(true);
                return gaveUp.load();
            });
        } else {
            result.verdict = ProofResult::Verdict::NoRoute;
            result.reason = "no solver in this run";
        }

        lock.lock();
        // request() needs this same lock, so no newer number can slip in before the result is
        // stored.
        if (requested_.load() != number) {
            if (gaveUp) cancelledRuns_.fetch_add(1);
            continue;
        }
        resultNumber_ = number;
        result_ = std::move(result);
        done_.notify_all();
    }
}
