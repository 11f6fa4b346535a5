#pragma once
// Finds the font files of the user interface (DejaVu Sans, Comfortaa for bold) on this machine.

#include <string>

namespace engine {

class Runtime;

/// Looks in order at: the environment variable the program names (a .ttf path), the usual
/// Debian and other distributions' places, then fontconfig's `fc-match`. The result is looked
/// up once and remembered by this locator; each run has its own (FontLocator::of), so a run on
/// another thread neither waits for nor sees another's search.
class FontLocator {
  public:
    /// The run's locator (one per runtime).
    static FontLocator& of(Runtime& runtime);

    /// The environment variable that names a font to use first (AppIdentity::fontVariable);
    /// "" for none. Set by the program before the first text is drawn; a change searches again.
    void setVariable(const std::string& name);

    /// The regular face, or "" when no font was found (a warning is logged once).
    const std::string& regular();
    /// The face of bold text: the rounded display face (Comfortaa Bold, fonts-comfortaa) when
    /// it is installed and no font was named by the variable, else the bold face beside the
    /// regular one, or "" (text is then emboldened synthetically).
    const std::string& bold();

  private:
    void search();

    bool searched_ = false;
    std::string variable_;
    std::string regular_;
    std::string bold_;
};

}  // namespace engine
