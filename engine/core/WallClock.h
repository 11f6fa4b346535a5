#pragma once
// The clock of real (calendar) time that a run reads.

#include <cstdint>

namespace engine {

/// The current instant, as the run sees it: the system clock unless the program or a test set
/// another on the runtime.
class WallClock {
  public:
    virtual ~WallClock() = default;
    /// Microseconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t unixMicroseconds() const;
};

}  // namespace engine
