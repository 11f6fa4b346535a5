#pragma once
// Helpers of the level tests: a scratch project root, a log capture, file text in and out.

#include <filesystem>
#include <string>

#include "engine/io/Resources.h"
#include "levels/LevelManager.h"
#include "tests/testkit/TestSupport.h"

namespace levels_test {

using test_support::LogCapture;
using test_support::readFile;
using test_support::writeFile;

/// A fresh project root (with the game's asset folder and its Resources) under the temporary
/// folder, removed with everything in it.
class TempRoot : public test_support::TempDir {
  public:
    TempRoot() {
        std::filesystem::create_directories(path() + "/" + LevelManager::ROOT_FOLDER +
                                            "/Resources");
    }
    /// The game's files in this root.
    engine::Resources resources() const {
        return engine::Resources(path(), LevelManager::ROOT_FOLDER);
    }
};

}  // namespace levels_test
