/*
 * Lets a test work in another folder for one scope, read and write whole files as raw bytes, and
 * list a folder's entries.
 */
#pragma once
// Helpers of the engine services tests: a scratch folder, environment and working-folder guards,
// raw file bytes.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/testkit/TestSupport.h"

namespace services_test {

using test_support::EnvGuard;
using test_support::TempDir;

/// Changes the working folder for one scope.
class CwdGuard {
  public:
    // The old folder is recorded before the change, so the destructor can go back to it.
    explicit CwdGuard(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    CwdGuard(const CwdGuard&) = delete;
    CwdGuard& operator=(const CwdGuard&) = delete;
    ~CwdGuard() {
        // With an error code the call does not throw on a filesystem error, such as the old folder
        // being gone.
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }

  private:
    std::filesystem::path old_;
};

// A file that cannot be opened gives an empty string.
inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void putFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bare names, subfolders included but not entered; the set makes comparisons independent of
// listing order.
inline std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace services_test
