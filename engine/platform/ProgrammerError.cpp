/*
 * The NDEBUG macro picks the behaviour at compile time: abort after logging, or a process-wide set
 * of messages that lets each distinct text reach the log once.
 */
#include "engine/platform/ProgrammerError.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "engine/platform/Log.h"

namespace engine {

void programmerError(const std::string& message) {
#ifndef NDEBUG
    Log::shared().error(message);
    std::fprintf(stderr, "programmer error: %s\n", message.c_str());
    std::abort();
#else
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!told.insert(message).second) return;
    }
    // Logged after the lock is released, so the mutex covers only the set.
    Log::shared().error(message);
#endif
}

}  // namespace engine
