/*
 * Finds the pictures folder by trying sources in order and taking the first that gives an absolute
 * path; an unset variable reads as "" and so falls through like an empty one.
 */
#include "engine/platform/UserFolders.h"

#include <cstdlib>
#include <fstream>

namespace engine {

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

/// The value of `XDG_PICTURES_DIR="..."` in a user-dirs.dirs file, "$HOME" expanded.
std::string fromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    const std::string prefix = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The prefix test runs first, so back() is never asked of an empty line. The first
        // matching line wins.
        if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // With home "/home/u", "$HOME/Pics" becomes "/home/u" + "/Pics".
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        return value;
    }
    return "";
}

}  // namespace

std::string UserFolders::pictures() {
    std::string folder = env("XDG_PICTURES_DIR");
    if (!folder.empty() && folder.front() == '/') return folder;
    const std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        // A file that cannot be opened yields no lines and so "", which leads on to the HOME
        // fallback.
        folder = fromUserDirs(config + "/user-dirs.dirs", home);
        if (!folder.empty() && folder.front() == '/') return folder;
    }
    if (!home.empty() && home.front() == '/') return home + "/Pictures";
    return "";
}

}  // namespace engine
