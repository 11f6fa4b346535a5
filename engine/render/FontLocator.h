#pragma once
// Finds the font files of the user interface (DejaVu Sans, Comfortaa for bold) on this machine.

#include <string>

namespace engine {

/// Looks in order at: the environment variable the program names (a .ttf path), an override
/// set by the program, the usual Debian and other distributions' places, then fontconfig's
/// `fc-match`. The result is looked up once and remembered.
class FontLocator {
  public:
    /// The environment variable that names a font to use first (AppIdentity::fontVariable);
    /// "" for none. Set by the program before the first text is drawn; a change searches again.
    static void setVariable(const std::string& name);

    /// The regular face, or "" when no font was found (a warning is logged once).
    static const std::string& regular();
    /// The face of bold text: the rounded display face (Comfortaa Bold, fonts-comfortaa) when
    /// it is installed and no font was named by the variable or the setting, else the bold face
    /// beside the regular one, or "" (text is then emboldened synthetically).
    static const std::string& bold();
    /// A path to use instead of searching (a setting); "" searches again.
    static void setOverride(const std::string& path);
};

}  // namespace engine
