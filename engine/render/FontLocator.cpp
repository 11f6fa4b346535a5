#include "engine/render/FontLocator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Relative to the usual font roots of Linux distributions.
const char* const kRoots[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
const char* const kFolders[] = {"/truetype/dejavu/", "/TTF/", "/dejavu/", "/dejavu-sans-fonts/",
                                "/truetype/"};

bool readable(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

// Runs fc-match (no shell) and returns its one line of output.
std::string fcMatch(const char* pattern) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        // The child's standard output becomes the pipe, after which both original descriptors are
        // surplus.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execlp("fc-match", "fc-match", "-f", "%{file}", pattern, static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and the non-zero status makes the parent return an empty path.
        _exit(127);
    }
    // The parent must drop its own write end, or the read loop would never see end of file.
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, so the child can't block on a full pipe, and it
    // reaps the process.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string searchFile(const char* file, const char* pattern) {
    for (const char* root : kRoots)
        for (const char* folder : kFolders) {
            std::string p = std::string(root) + folder + file;
            if (readable(p)) return p;
        }
    // fc-match answers with its closest match, so this may be another family when DejaVu Sans is
    // absent.
    std::string p = fcMatch(pattern);
    return readable(p) ? p : std::string();
}

}  // namespace

void FontLocator::search() {
    if (searched_) return;
    searched_ = true;
    const char* env = variable_.empty() ? nullptr : std::getenv(variable_.c_str());
    if (env && *env) {
        if (readable(env))
            regular_ = env;
        else
            Log::shared().warning("FONT: " + variable_ + "=" + env +
                                  " is not a readable file; searching the usual places");
    }
    if (regular_.empty()) regular_ = searchFile("DejaVuSans.ttf", "DejaVu Sans:style=Book");
    if (regular_.empty()) {
        Log::shared().warning("FONT: DejaVu Sans not found (install fonts-dejavu-core" +
                              (variable_.empty() ? std::string() : " or set " + variable_) +
                              "); text is not drawn");
        return;
    }
    // Bold text (titles, buttons, numbers) is set in the rounded display face when it is
    // installed and the player named no font of their own; else in the bold face beside the
    // regular one.
    if (!(env && *env)) {
        for (const char* root : kRoots) {
            const std::string p = std::string(root) + "/truetype/comfortaa/Comfortaa-Bold.ttf";
            if (readable(p)) {
                bold_ = p;
                return;
            }
        }
    }
    // The bold face sits beside the regular one under the same naming.
    std::string b = regular_;
    size_t dot = b.rfind(".ttf");
    if (dot != std::string::npos) {
        b.insert(dot, "-Bold");
        if (readable(b)) bold_ = b;
    }
}

FontLocator& FontLocator::of(Runtime& runtime) { return runtime.service<FontLocator>(); }

const std::string& FontLocator::regular() {
    search();
    return regular_;
}

const std::string& FontLocator::bold() {
    search();
    return bold_;
}

void FontLocator::setVariable(const std::string& name) {
    if (variable_ == name) return;
    variable_ = name;
    searched_ = false;
    regular_.clear();
    bold_.clear();
}

}  // namespace engine
