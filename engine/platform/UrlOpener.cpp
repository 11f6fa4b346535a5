#include "engine/platform/UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>

#include "engine/platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// EM_ASM blocks name their arguments $0, $1...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
#endif

namespace engine {

namespace {

std::string schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

}  // namespace

bool UrlOpener::isAllowed(const std::string& url) {
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        // The opener is itself a script; keep line breaks and other controls away from it.
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    // A scheme starts with a letter, so an allowed link can never be read as an option ("-x").
    std::string scheme = schemeOf(url);
    std::string rest = scheme.empty() ? "" : url.substr(scheme.size() + 1);
    if (scheme == "http" || scheme == "https") {
        return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest[2] != '/';
    }
    if (scheme == "mailto") return !rest.empty();
    return false;
}

bool UrlOpener::open(const std::string& url) const {
    if (!isAllowed(url)) {
        Log::shared().warning("URL: refused to open '" + url +
                              "': only http, https and mailto links are opened");
        return false;
    }
    const std::vector<std::string> argv = {"xdg-open", url};
    const Launcher& launcher = launcher_;
#ifdef __EMSCRIPTEN__
    // In the browser no program starts: the page opens the link (a new tab, the mail app).
    bool started =
        launcher ? launcher(argv)
                 : EM_ASM_INT({ return Module.engineOpenUrl(UTF8ToString($0)); }, url.c_str()) != 0;
#else
    bool started = launcher ? launcher(argv) : launchDetached(argv);
#endif
    if (!started) Log::shared().warning("URL: could not open '" + url + "'");
    return started;
}

bool UrlOpener::launchDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        if (devNull >= 0) close(devNull);
        return false;
    }
    if (child == 0) {
        // Fork twice so the opener is adopted by init: never waited for, never a zombie.
        pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        setsid();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        // Headless runs print JSON on stdout; the opener's chatter goes to stderr.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(args[0], args.data());
        int error = errno;
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }

    close(report[1]);
    if (devNull >= 0) close(devNull);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return forked && got == 0;
}

}  // namespace engine
