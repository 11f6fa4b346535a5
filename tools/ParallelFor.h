#pragma once
// Runs independent jobs on a few threads; each job's result goes to its own slot.

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

/// Calls job(i) for every i in [0, count), on up to `threads` threads (the calling one among
/// them). Jobs must share nothing but what they only read.
inline void parallelFor(int count, int threads, const std::function<void(int)>& job) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < count;) job(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(threads, count); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& h : helpers) h.join();
}
