#pragma once
// The player's own folders, as the desktop names them.

#include <string>

namespace engine {

/// Folders of the user's desktop (freedesktop user directories).
class UserFolders {
  public:
    /// The pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
    /// $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs), else $HOME/Pictures;
    /// "" when none of them gives an absolute path.
    static std::string pictures();
};

}  // namespace engine
