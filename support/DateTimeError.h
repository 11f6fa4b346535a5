#pragma once
// The error of a date-time that cannot be represented or read.

#include <stdexcept>

namespace Brenvik {

/// A date-time outside 0001-01-01 to 9999-12-31, or stored text that is not a date-time code.
class DateTimeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Brenvik
