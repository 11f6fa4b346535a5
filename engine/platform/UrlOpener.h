#pragma once
// Hands a web or mail link to the desktop's opener (or to the browser's page).

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Opens http, https and mailto links with `xdg-open`, started by fork and execvp with the
/// link as its one argument: no shell sees the link, so quotes, spaces or `;` in it are only
/// text. Any other scheme (file:, javascript:, a bare path) is refused and nothing runs. In the
/// browser build the page opens the same checked links (Module.engineOpenUrl: window.open).
/// Each run has its own (`runtime.service<UrlOpener>()`), so a test's launcher reaches no other
/// run.
class UrlOpener {
  public:
    /// Starts a program from its argument vector (argv[0] is searched on PATH); true when it
    /// started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    /// Opens the link; false when it is refused or the opener could not be started. Does not
    /// wait for the browser.
    bool open(const std::string& url) const;
    /// True for a link `open` would hand on: http(s)://host... or mailto:address, with no
    /// control characters.
    static bool isAllowed(const std::string& url);
    /// Replaces the launcher (tests: no browser starts); an empty function restores fork+exec.
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    /// The real launcher: starts argv detached (it is not waited for and leaves no zombie),
    /// with stdin from /dev/null and stdout onto stderr.
    static bool launchDetached(const std::vector<std::string>& argv);

  private:
    Launcher launcher_;
};

}  // namespace engine
