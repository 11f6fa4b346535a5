#include "engine/render/FontLocator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// Relative to the usual font roots of Linux distributions.
const char* const kRoots[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
const char* const kFolders[] = {"/truetype/dejavu/", "/TTF/", "/dejavu/", "/dejavu-sans-fonts/",
                                "/truetype/"};

struct State {
    std::mutex mutex;
    bool searched = false;
    std::string variable;
    std::string override;
    std::string regular;
    std::string bold;
};

State& state() {
    static State s;
    return s;
}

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
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execlp("fc-match", "fc-match", "-f", "%{file}", pattern, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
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
    std::string p = fcMatch(pattern);
    return readable(p) ? p : std::string();
}

void search(State& s) {
    if (s.searched) return;
    s.searched = true;
    const char* env = s.variable.empty() ? nullptr : std::getenv(s.variable.c_str());
    if (env && *env) {
        if (readable(env))
            s.regular = env;
        else
            Log::shared().warning("FONT: " + s.variable + "=" + env +
                                  " is not a readable file; searching the usual places");
    }
    if (s.regular.empty() && !s.override.empty()) {
        if (readable(s.override))
            s.regular = s.override;
        else
            Log::shared().warning("FONT: the font setting " + s.override +
                                  " is not a readable file");
    }
    if (s.regular.empty()) s.regular = searchFile("DejaVuSans.ttf", "DejaVu Sans:style=Book");
    if (s.regular.empty()) {
        Log::shared().warning("FONT: DejaVu Sans not found (install fonts-dejavu-core" +
                              (s.variable.empty() ? std::string() : " or set " + s.variable) +
                              "); text is not drawn");
        return;
    }
    // Bold text (titles, buttons, numbers) is set in the rounded display face when it is
    // installed and the player named no font of their own; else in the bold face beside the
    // regular one.
    if (!(env && *env) && s.override.empty()) {
        for (const char* root : kRoots) {
            const std::string p = std::string(root) + "/truetype/comfortaa/Comfortaa-Bold.ttf";
            if (readable(p)) {
                s.bold = p;
                return;
            }
        }
    }
    // The bold face sits beside the regular one under the same naming.
    std::string b = s.regular;
    size_t dot = b.rfind(".ttf");
    if (dot != std::string::npos) {
        b.insert(dot, "-Bold");
        if (readable(b)) s.bold = b;
    }
}

}  // namespace

const std::string& FontLocator::regular() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    search(s);
    return s.regular;
}

const std::string& FontLocator::bold() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    search(s);
    return s.bold;
}

void FontLocator::setOverride(const std::string& path) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.override = path;
    s.searched = false;
    s.regular.clear();
    s.bold.clear();
}

void FontLocator::setVariable(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.variable == name) return;
    s.variable = name;
    s.searched = false;
    s.regular.clear();
    s.bold.clear();
}

}  // namespace engine
