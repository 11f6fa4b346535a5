#pragma once
// Where the program finds the game's data: an installed copy beside it, or a project tree.

#include <string>

/// The game's data in the form the engine's resources take: a root folder and the asset folder
/// under it that holds Resources/ (the level file, sounds, music loops) and Screenshots/.
struct DataLocation {
    std::string root;
    std::string assetFolder;
    /// The installed data (rule 2 below): a system folder, not the player's to write.
    bool installed = false;

    /// The data of this program (programPath, or the running executable when empty):
    /// 1. TICKSHOT_ROOT, when set: a project tree, used as it is;
    /// 2. the installed data, TICKSHOT_DATA_FROM_PROGRAM from the program's folder
    ///    (/usr/games/tickshot -> /usr/share/games/tickshot), when its asset folder holds
    ///    Resources/;
    /// 3. a project tree: the working folder or the nearest folder above the program that
    ///    holds Assets/_Zendrival (a build tree, or a clone).
    /// An installed program thus plays its own data even when started inside a clone. Throws
    /// engine::FileError naming every place it looked.
    static DataLocation find(const std::string& programPath = "");
};
