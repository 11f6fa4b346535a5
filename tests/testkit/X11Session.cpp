/*
 * Runs programs as child processes, one of them a private Xvfb, and cuts window pictures out of
 * that server's screen dump. Process::start, X11Session::start and X11Session::run launch through
 * spawn(), which gives the child a merged environment and a single descriptor for its output.
 * X11Session::start hands Xvfb to server_ and reads the display number into display_, which run()
 * passes on as DISPLAY. waitForWindow() and capture() question xdotool through run(), and
 * capture() then decodes the dump in screenDir_ with decodeXwd(). A session must therefore have
 * started before its other methods are of use.
 */
#include "tests/testkit/X11Session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace windowtest {

namespace {

// Copies this process's environment except for the names in `changes`, then appends the changes
// that have a value. An empty value thus removes a variable: {"DISPLAY", ""} drops the inherited
// entry and adds none. Dropping the old entry first keeps a changed name from appearing twice.
std::vector<std::string> mergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [k, v] : changes)
            if (k == key) replaced = true;
        if (!replaced) out.push_back(entry);
    }
    for (const auto& [k, v] : changes)
        if (!v.empty()) out.push_back(k + "=" + v);
    return out;
}

// Execs argv with envp in a child whose stdout/stderr go to `outFd` (and stdin from /dev/null).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& envp, int outFd,
            int keepFd) {
    // The pointer arrays borrow the strings of argv and envp and end in the null that exec
    // requires. They are built before fork() so that the child needs no allocation between fork
    // and exec.
    std::vector<char*> av, ev;
    for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);
    for (const auto& e : envp) ev.push_back(const_cast<char*>(e.c_str()));
    ev.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own keeps signals sent to the tests' group, such as Ctrl-C in a
        // terminal, from reaching the child directly.
        setpgid(0, 0);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, STDIN_FILENO);
        if (outFd >= 0) {
            dup2(outFd, STDOUT_FILENO);
            dup2(outFd, STDERR_FILENO);
        }
        // This comes after the dup2 calls because it closes outFd's original number too. Inherited
        // pipe ends must go, or a reader would wait for an end of file that a stray copy holds
        // back. keepFd stays open under its own number, which Xvfb was given on its command line.
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd) close(fd);
        execvpe(av[0], av.data(), ev.data());
        // Reached only when exec fails. _exit skips the exit handlers and buffered output copied
        // from the test program, and 127 is the shell's status for a command that was not found.
        _exit(127);
    }
    return pid;
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Counts the zero bits below the mask's lowest set bit: 0xff0000 gives 16. A zero mask gives 0
// instead of looping forever.
int shiftOf(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

bool Process::start(const std::vector<std::string>& argv,
                    const std::vector<std::pair<std::string, std::string>>& env,
                    const std::string& logPath) {
    int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // DISPLAY is not set here, so a program meant for the private server needs the session's
    // display() in `env`.
    pid_ = spawn(argv, mergedEnvironment(env), fd, -1);
    if (fd >= 0) close(fd);
    status_ = -1;
    // True means that the fork worked. A program that cannot be executed still counts as started
    // and shows up later as exit status 127.
    return pid_ > 0;
}

bool Process::running() {
    if (pid_ <= 0) return false;
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0) return true;
    // A death by signal is recorded as 128 plus its number, as shells do: SIGTERM (15) gives 143.
    // Clearing pid_ afterwards keeps a later stop() from signalling a process that has since been
    // given the same number.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    pid_ = -1;
    return false;
}

void Process::stop() {
    if (!running()) return;
    kill(pid_, SIGTERM);
    // Allows 50 waits of 0.05 s, about 2.5 s, for a clean end before SIGKILL. Each running() call
    // also reaps the child if it has ended, so the loop stops early.
    for (int i = 0; i < 50 && running(); ++i) sleepSeconds(0.05);
    if (running()) {
        kill(pid_, SIGKILL);
        int st = 0;
        // SIGKILL cannot be caught, so a blocking wait is enough here. status_ is not updated on
        // this path and keeps the -1 set when the child was taken on.
        waitpid(pid_, &st, 0);
        pid_ = -1;
    }
}

int Process::terminate(double seconds) {
    // A program that has already ended, even before this call, yields its recorded status and gets
    // no signal.
    if (!running()) return status_;
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < deadline) sleepSeconds(0.05);
    // stop() sends SIGTERM once more and grants its own 2.5 s, so the call can outlast `seconds`
    // by about that much.
    if (running()) {
        stop();
        return -1;
    }
    return status_;
}

bool X11Session::start(int width, int height, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        if (error) *error = "pipe failed";
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The process ID in the name keeps test programs that run side by side out of each other's
    // dumps.
    screenDir_ =
        (std::filesystem::temp_directory_path() / ("tickshot-xvfb-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(screenDir_);
    std::string log = screenDir_ + "/xvfb.log";
    // -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
    std::vector<std::string> argv = {"Xvfb",   "-displayfd", std::to_string(fds[1]),
                                     "-fbdir", screenDir_,   "-screen",
                                     "0",      screen,       "-nolisten",
                                     "tcp",    "-noreset"};
    int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = spawn(argv, mergedEnvironment({}), logFd, fds[1]);
    if (logFd >= 0) close(logFd);
    // The parent's copy of the write end has to go: with Xvfb as the only holder, its death ends
    // the pipe and the read below returns 0 instead of blocking.
    close(fds[1]);
    if (pid <= 0) {
        close(fds[0]);
        if (error) *error = "cannot start Xvfb";
        return false;
    }
    server_.adopt(pid);  // ours from here on, whatever happens
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && server_.running()) {
        // The 200 ms limit lets the loop look again at the deadline and at whether the server
        // still lives. Digits are taken one at a time up to the newline, so "99\n" makes the
        // display ":99".
        if (poll(&pfd, 1, 200) > 0) {
            char c;
            if (read(fds[0], &c, 1) <= 0 || c == '\n') break;
            number.push_back(c);
        }
    }
    close(fds[0]);
    if (number.empty()) {
        server_.stop();
        if (error) *error = "Xvfb did not report a display within 20 s (log: " + log + ")";
        return false;
    }
    display_ = ":" + number;
    return true;
}

std::string X11Session::run(const std::vector<std::string>& argv) const {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // spawn() points stdout and stderr at the same pipe, so error messages arrive mixed into the
    // returned text and callers have to pick out what they need.
    pid_t pid = spawn(argv, mergedEnvironment({{"DISPLAY", display_}}), fds[1], -1);
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    // The output is read to its end before waitpid; the other way round, a child that filled the
    // pipe would block on its write and never exit.
    close(fds[0]);
    int st = 0;
    if (pid > 0) waitpid(pid, &st, 0);
    return out;
}

std::string X11Session::waitForWindow(const std::string& title, double seconds,
                                      Process* owner) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // A search that meets a window closing as it looks prints an X error among the ids.
        std::istringstream lines(run({"xdotool", "search", "--name", "^" + title + "$"}));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                return line;
        // Checked after the search, so that a program that died ends the wait at once. With a null
        // owner the full time is waited.
        if (owner && !owner->running()) return "";
        sleepSeconds(0.1);
    }
    return "";
}

X11Session::~X11Session() {
    // The server goes first because it keeps its screen file in the folder removed next.
    // screenDir_ is empty when start() never got as far as naming it.
    server_.stop();
    if (!screenDir_.empty()) std::filesystem::remove_all(screenDir_);
}

bool X11Session::capture(const std::string& windowId, engine::Bitmap& out,
                         std::string* error) const {
    // "Position: 90,160 (screen: 0)" and "Geometry: 540x960"; without a window manager the
    // window has no frame, so this is where its pixels are on the screen.
    std::string geometry = run({"xdotool", "getwindowgeometry", windowId});
    int x = 0, y = 0, w = 0, h = 0;
    size_t p = geometry.find("Position: "), g = geometry.find("Geometry: ");
    if (p == std::string::npos || g == std::string::npos ||
        std::sscanf(geometry.c_str() + p, "Position: %d,%d", &x, &y) != 2 ||
        std::sscanf(geometry.c_str() + g, "Geometry: %dx%d", &w, &h) != 2) {
        if (error) *error = "no geometry for window " + windowId + ": " + geometry;
        return false;
    }
    // Xvfb keeps screen 0 in this file under its -fbdir folder. If the file cannot be opened,
    // `bytes` stays empty and decodeXwd() reports it as shorter than its header.
    std::ifstream in(screenDir_ + "/Xvfb_screen0", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    engine::Bitmap screen;
    if (!decodeXwd(bytes, screen, error)) return false;
    x = std::max(0, x);
    y = std::max(0, y);
    // Cuts the size to what the screen holds: on a screen 720 wide, a window 540 wide at x = 600
    // leaves 120 columns. A window wholly past the right or bottom edge leaves 0 or less and is
    // refused below.
    w = std::min(w, screen.width - x);
    h = std::min(h, screen.height - y);
    if (w <= 0 || h <= 0) {
        if (error) *error = "window " + windowId + " is off the screen";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * h * 4);
    for (int row = 0; row < h; ++row)
        std::memcpy(&out.rgba[size_t(row) * w * 4],
                    &screen.rgba[(size_t(y + row) * screen.width + x) * 4], size_t(w) * 4);
    return true;
}

bool decodeXwd(const std::vector<uint8_t>& b, engine::Bitmap& out, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = "xwd: " + why;
        return false;
    };
    if (b.size() < 100) return fail("file shorter than its header");
    // Header fields are big-endian whatever the order of the pixel bytes, which has a field of its
    // own (byteOrder).
    uint32_t headerSize = be32(&b[0]), version = be32(&b[4]), format = be32(&b[8]);
    uint32_t width = be32(&b[16]), height = be32(&b[20]), byteOrder = be32(&b[28]);
    uint32_t bpp = be32(&b[44]), bytesPerLine = be32(&b[48]);
    uint32_t rmask = be32(&b[56]), gmask = be32(&b[60]), bmask = be32(&b[64]),
             ncolors = be32(&b[76]);
    if (version != 7 || format != 2) return fail("not a version 7 ZPixmap dump");
    if (bpp != 32 && bpp != 24) return fail("unsupported " + std::to_string(bpp) + " bits a pixel");
    // Pixels follow the header and a colour table of 12 bytes an entry: a 160-byte header with 256
    // colours puts them at 160 + 3072 = 3232. The casts keep the sum from wrapping at 32 bits.
    size_t data = static_cast<size_t>(headerSize) + static_cast<size_t>(ncolors) * 12;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        data + size_t(bytesPerLine) * height > b.size())
        return fail("image data shorter than its size says");
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // Filling with 255 makes each pixel opaque; the loop below writes only red, green and blue.
    out.rgba.assign(size_t(width) * height * 4, 255);
    const int rs = shiftOf(rmask), gs = shiftOf(gmask), bs = shiftOf(bmask);
    const size_t step = bpp / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[data + size_t(y) * bytesPerLine + x * step];
            // Assembles the pixel value in the dump's byte order, 0 meaning lowest byte first. The
            // bytes 60 40 20 00 then give 0x00204060, and a red mask of 0xff0000 with its shift of
            // 16 takes out 0x20.
            uint32_t v = 0;
            for (size_t i = 0; i < step; ++i)
                v |= uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : step - 1 - i));
            uint8_t* q = &out.rgba[(size_t(y) * width + x) * 4];
            q[0] = uint8_t((v & rmask) >> rs);
            q[1] = uint8_t((v & gmask) >> gs);
            q[2] = uint8_t((v & bmask) >> bs);
        }
    return true;
}

}  // namespace windowtest
