/*
 * Settles which file the editor gets: an empty result leaves the choice to the project, otherwise
 * the player's own path comes back with a notice saying whether the file was found, copied or is
 * new.
 */
#include "EditorLevelFile.h"

#include <filesystem>
#include <system_error>

#include "engine/io/Resources.h"

namespace fs = std::filesystem;

EditorLevelFile EditorLevelFile::choose(bool installed, const std::string& shipped,
                                        const std::string& dataDir) {
    if (!installed || dataDir.empty()) return {};
    const fs::path own = fs::absolute(fs::path(dataDir) / kFileName).lexically_normal();
    std::error_code ec;
    // An existing file returns before the copy below, so the player's edits are not overwritten by
    // the shipped levels.
    if (fs::exists(own, ec))
        return {own.string(), "Editing your own level file " + own.string() +
                                  " (the installed levels are read-only)"};
    fs::create_directories(own.parent_path(), ec);
    if (ec)
        throw engine::FileError("cannot make " + own.parent_path().string() + ": " + ec.message());
    // A missing `shipped` is no error: `ec` stays clear, `copied` is false, and the path is
    // returned without a file being made there.
    const bool copied = fs::exists(shipped, ec) && fs::copy_file(shipped, own, ec);
    if (ec)
        throw engine::FileError("cannot copy " + shipped + " to " + own.string() + ": " +
                                ec.message());
    // Copied files keep the installed file's read-only mode: the player's copy is the player's.
    if (copied)
        fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        ec);
    return {own.string(), "Editing your own level file " + own.string() +
                              (copied ? ", a copy of the installed levels (those are read-only)"
                                      : ", new (no installed levels were found to copy)")};
}
