#pragma once
// The information channel: leveled lines with rich-text tags, to the terminal and a log file.

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// Where lines go and how their tags look. A line may carry tags: <b>..</b>, <i>..</i>,
/// <color=red>..</color> (a name or #rrggbb[aa]; "<color=>" names none) and <size=N>..</size>.
/// In Terminal mode they become ANSI escapes (size is dropped; black and white are the
/// terminal's own text colour, readable on dark and light themes); in Stripped mode (stderr
/// that is no terminal, NO_COLOR, the log file: what people and grep read) they are taken out;
/// in Plain mode (sinks) they stay literally. Text that only looks like a tag stays as it is.
/// Safe to call from several threads.
class Log {
  public:
    enum class Mode { Terminal, Plain, Stripped };
    /// Receives each line already rendered, without a trailing newline.
    using Sink = std::function<void(LogLevel level, const std::string& line)>;

    /// Writes to stderr, in Terminal mode when stderr is a terminal and NO_COLOR is not set,
    /// else Stripped.
    Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    /// The program's log, used by the engine's own warnings.
    static Log& shared();

    void debug(const std::string& message) { write(LogLevel::Debug, message); }
    void info(const std::string& message) { write(LogLevel::Info, message); }
    void warning(const std::string& message) { write(LogLevel::Warning, message); }
    void error(const std::string& message) { write(LogLevel::Error, message); }
    /// One line at `level`; lines below the minimum level are dropped. The message goes
    /// through escapeControls first, so that no outside text in it can break the line or send
    /// escape sequences to the terminal.
    void write(LogLevel level, const std::string& message);
    /// One entry of several lines (a line format that holds a line break): as write, but its
    /// line breaks stay.
    void writeEntry(LogLevel level, const std::string& message);

    /// Lines below `minimum` are dropped (default Info).
    void setMinimumLevel(LogLevel minimum);
    /// Sends lines to `sink`, rendered in `mode`, instead of stderr; an empty sink restores
    /// stderr. The log file, if open, still gets every line. The sink runs under the log's
    /// lock: it must not log itself.
    void setSink(Sink sink, Mode mode = Mode::Plain);
    /// Also appends every line (Stripped mode) to this file, flushed per line so a crash keeps
    /// them. Throws FileError naming the path.
    void openFile(const std::string& path);
    void closeFile();

    /// The line as shown in `mode`: tags to ANSI escapes, taken out, or kept literally.
    static std::string render(std::string_view message, Mode mode);
    /// The text with its control characters as escapes (\n, \r, \t, else \xNN), and as \xNN
    /// every byte that is no part of a UTF-8 character and the C1 controls; escaping twice
    /// changes nothing more.
    static std::string escapeControls(std::string_view text, bool keepLineBreaks = false);
    /// The level word that starts a line ("warning: ..."); Info lines have none.
    static const char* prefix(LogLevel level);

  private:
    void write(LogLevel level, const std::string& message, bool keepLineBreaks);
    std::string format(LogLevel level, const std::string& message, Mode mode,
                       bool keepLineBreaks) const;

    std::mutex mutex_;
    LogLevel minimum_ = LogLevel::Info;
    Sink sink_;
    Mode sinkMode_ = Mode::Plain;
    Mode stderrMode_ = Mode::Plain;
    std::FILE* file_ = nullptr;
};

}  // namespace engine
