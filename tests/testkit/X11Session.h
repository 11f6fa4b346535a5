#pragma once
// A private X server (Xvfb) for end-to-end tests, programs run on it, and window captures.

#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/render/SdfPainter.h"

namespace windowtest {

/// A started program; stopped (SIGTERM, then SIGKILL) and reaped when destroyed.
class Process {
  public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { stop(); }

    /// Starts argv[0] (searched on PATH) with `env` added to (or, with an empty value, removed
    /// from) this process's environment; its stdout and stderr go to `logPath`.
    bool start(const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& env,
               const std::string& logPath);
    /// True while it runs; reaps it once it has ended.
    bool running();
    int exitStatus() const { return status_; }
    void stop();
    /// Asks it to end (SIGTERM) and waits up to `seconds`; its exit status, or -1 if it is
    /// still running (it is then killed).
    int terminate(double seconds);
    /// Takes charge of a child started otherwise.
    void adopt(pid_t pid) {
        pid_ = pid;
        status_ = -1;
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

/// Xvfb on a display number it picks itself (-displayfd), ready once started. Its screen is
/// kept as a window dump in a file (-fbdir), so captures need no tool beyond xdotool.
class X11Session {
  public:
    ~X11Session();
    /// Starts the server; false with `error` set when it does not come up in time.
    bool start(int width, int height, std::string* error);
    const std::string& display() const { return display_; }

    /// Runs a program on this display to its end and returns its stdout ("" on failure).
    std::string run(const std::vector<std::string>& argv) const;
    /// The id of the first window with this exact title, or "" once `seconds` have passed.
    std::string waitForWindow(const std::string& title, double seconds, Process* owner) const;
    /// The window's pixels, cut from the screen; false with `error` set on failure.
    bool capture(const std::string& windowId, engine::Bitmap& out, std::string* error) const;

  private:
    Process server_;
    std::string display_;
    std::string screenDir_;
};

/// Pixels of an X window dump (ZPixmap, 24 or 32 bits a pixel) as RGBA.
bool decodeXwd(const std::vector<uint8_t>& bytes, engine::Bitmap& out, std::string* error);

void sleepSeconds(double seconds);

}  // namespace windowtest
