#pragma once
// Helpers shared by the test programs: a scratch folder, environment and working-folder guards,
// the shared log's lines and a program's warning lines, whole-file bytes.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace test_support {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tickshot-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

/// Sets (or unsets, with nullopt) an environment variable for one scope.
class EnvGuard {
  public:
    EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

/// The lines of the shared log while it lives.
class LogCapture {
  public:
    LogCapture() {
        engine::Log::shared().setSink(
            [this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { engine::Log::shared().setSink({}); }

    /// Lines that contain `text`.
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::string> lines;
};

/// The lines of a program's output that its log marks as warnings or errors.
inline std::vector<std::string> warningLines(const std::string& output) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        for (engine::LogLevel level : {engine::LogLevel::Warning, engine::LogLevel::Error})
            if (line.rfind(engine::Log::prefix(level), 0) == 0) found.push_back(line);
        start = end + 1;
    }
    return found;
}

/// Replaces a file with these bytes; throws when it cannot.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

/// The bytes of a file; throws when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// What a child process reported: its exit status (-1 when it did not exit) and its text.
struct ChildResult {
    int status = -1;
    std::string text;
};

/// What the program printed on stdout and stderr, and its exit status (-1 when it did not exit).
struct ProgramOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the game's program with `arguments` (words for the shell, quoted by the caller), its
/// stdout and stderr kept apart.
inline ProgramOutcome runTickshot(const std::string& arguments) {
    TempDir dir;
    const std::string errPath = dir / "err.txt";
    const std::string command =
        std::string("\"") + TICKSHOT_BINARY + "\" " + arguments + " 2>\"" + errPath + "\"";
    ProgramOutcome o;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return o;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) o.out.append(buf, n);
    const int raw = ::pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.err = readFile(errPath);
    return o;
}

/// Runs `body` in a forked child after `prepare` (which returns false when it could not set
/// the child up: status 2). The text `body` returns is handed back; an exception's message
/// comes back with status 1.
inline ChildResult runInChild(const std::function<bool()>& prepare,
                              const std::function<std::string()>& body) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(pipeFds[0]);
        int status = prepare() ? 0 : 2;
        std::string text;
        if (status == 0) {
            try {
                text = body();
            } catch (const std::exception& e) {
                text = e.what();
                status = 1;
            }
        }
        (void)!write(pipeFds[1], text.data(), text.size());
        _exit(status);
    }
    close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

/// Runs `body` in a forked child whose files cannot grow past `fileSizeLimit` bytes, as on a
/// full disk: a write past it fails with EFBIG (SIGXFSZ is ignored).
inline ChildResult runWithFileSizeLimit(rlim_t fileSizeLimit,
                                        const std::function<std::string()>& body) {
    return runInChild(
        [fileSizeLimit] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{fileSizeLimit, fileSizeLimit};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        body);
}

/// Runs `body` in a forked child as a user whom file permissions bind: root (who passes them
/// by) becomes the user and group 65534 ("nobody") first. Files the child is to reach must be
/// open to that user.
inline ChildResult runUnprivileged(const std::function<std::string()>& body) {
    return runInChild([] { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); },
                      body);
}

}  // namespace test_support
