#pragma once
// Which level file `tickshot edit` works on when the author names none.

#include <string>

/// The file and what the editor tells the author about it.
struct EditorLevelFile {
    /// Absolute path, or "" for the project's own level file.
    std::string path;
    /// Shown in the editor's panel at start ("" when there is nothing to say).
    std::string notice;

    /// In a project tree: the project's own file. Installed, the shipped levels stand in a
    /// system folder that is not the player's to write: the editor works on the player's own
    /// file in `dataDir`, made on first use as a copy of `shipped` (or empty when that is
    /// missing) and kept from then on. Throws engine::FileError when the copy cannot be made.
    static EditorLevelFile choose(bool installed, const std::string& shipped,
                                  const std::string& dataDir);

    /// Its name in the data folder.
    static constexpr const char* kFileName = "levels.json";
};
