#pragma once
// Helpers of the level tests: a scratch project root, a log capture, file text in and out.

#include <filesystem>
#include <string>

#include "tests/testkit/TestSupport.h"

namespace levels_test {

using test_support::LogCapture;
using test_support::readFile;
using test_support::writeFile;

/// A fresh project root (with Assets/_Zendrival/Resources) under the temporary folder, removed
/// with everything in it.
class TempRoot : public test_support::TempDir {
  public:
    TempRoot() { std::filesystem::create_directories(path() + "/Assets/_Zendrival/Resources"); }
};

}  // namespace levels_test
