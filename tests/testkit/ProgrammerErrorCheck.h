#pragma once
// A check that a mistake in the program's own setup speaks: debug builds stop with its message,
// release builds log it once however often it happens and go on.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/testkit/TestSupport.h"

namespace test_support {

/// Makes the mistake: in a death-test child in debug builds, which must stop with `message`
/// (a regular expression: keep to words and quotes); twice in release builds, where the log
/// must hold `message` once. The message must be new to the process (name the case's objects
/// after it), since release builds say each message only once per run.
inline void expectProgrammerError(const std::function<void()>& mistake,
                                  const std::string& message) {
#ifdef NDEBUG
    LogCapture log;
    mistake();
    mistake();
    EXPECT_EQ(log.count(message), 1u) << "said once: " << message;
#else
    EXPECT_DEATH(mistake(), message);
#endif
}

}  // namespace test_support
