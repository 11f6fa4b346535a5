/*
 * Returns at the first place that fits, and remembers the installed path it tried so that the
 * final error can name it beside the project search's own message.
 */
#include "DataLocation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/io/Resources.h"
#include "levels/LevelManager.h"
#include "tickshot/InstallLayout.h"

namespace fs = std::filesystem;

DataLocation DataLocation::find(const std::string& programPath) {
    const std::string projectFolder = LevelManager::ROOT_FOLDER;
    // A variable set to an empty text counts as not set.
    if (const char* root = std::getenv("TICKSHOT_ROOT"); root && *root)
        return {root, projectFolder};

    std::error_code ec;
    // The error code forms keep a failure here from throwing: it skips the installed place and the
    // search goes on to the project tree.
    fs::path program = programPath.empty() ? fs::read_symlink("/proc/self/exe", ec)
                                           : fs::absolute(programPath, ec);
    std::string installed;
    if (!ec && !program.empty()) {
        fs::path data = (program.parent_path() / TICKSHOT_DATA_FROM_PROGRAM).lexically_normal();
        installed = (data / TICKSHOT_DATA_ASSET_FOLDER).string();
        // A missing folder simply gives false.
        if (fs::is_directory(data / TICKSHOT_DATA_ASSET_FOLDER / "Resources", ec))
            return {data.string(), TICKSHOT_DATA_ASSET_FOLDER, true};
    }
    try {
        return {engine::Resources::findProjectRoot(projectFolder, programPath), projectFolder};
    } catch (const engine::FileError& e) {
        throw engine::FileError(
            std::string(e.what()) +
            (installed.empty() ? "" : "; nor is the game installed in " + installed));
    }
}
