/*
 * Builds the complete new bytes of a level file in memory and swaps them in while holding the
 * writers' lock. Both changes follow one path: take the lock, read the file, copy any text after
 * the last ';' to a side file, then replace the level file. The side copy is written before the
 * replacement, so that text is on disk under some name throughout. The lock is a local object, so
 * it is released on return and on a throw alike.
 */
#include "levels/LevelFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/io/Resources.h"
#include "levels/LevelFile.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The error is a parameter because the callers close and unlink before they fail, and those calls
// may change errno.
[[noreturn]] void fail(const std::string& path, const char* what, int error) {
    throw engine::FileError(path + ": " + what + ": " + std::strerror(error));
}

/// The writers' turn on one level file, held while it lives (closing the lock file ends it).
class WritersLock {
  public:
    explicit WritersLock(const std::string& path) {
        const std::string file = LevelFileWriter::lockPath(path);
        // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would
        // keep the flock held after this one closed it. The lock file is left in place afterwards,
        // since unlinking it would let one writer lock the removed file while another locks a new
        // one of the same name.
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno == EACCES || errno == EROFS))
            fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a lock file made by another user
        // Where no lock file can be made the folder takes no rename either: the change goes on
        // unlocked, and the rewrite refuses it with its own reason.
        if (fd_ < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + LevelFileWriter::kLockWait;
        // A blocking flock has no time limit, so the lock is polled, about every 5 ms until the
        // deadline. The deadline is looked at after a failed try, so at least one try is made.
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR) continue;
            // A constructor that throws gets no destructor call, so the descriptor is closed by
            // hand on both failing ways out.
            if (error != EWOULDBLOCK) {
                ::close(fd_);
                fail(file, "cannot lock the level file for writing", error);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd_);
                throw engine::FileError(path +
                                        ": not saved: another program is saving this level "
                                        "file and keeps " +
                                        file + " locked");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A copy would close the same descriptor a second time and end the lock early.
    WritersLock(const WritersLock&) = delete;
    WritersLock& operator=(const WritersLock&) = delete;
    ~WritersLock() {
        if (fd_ >= 0) ::close(fd_);
    }

  private:
    int fd_ = -1;
};

/// Replaces the file with `bytes`; a tail kept aside for this change goes again when the
/// change fails, since the file still holds it.
void replace(const std::string& path, const std::string& bytes,
             const std::optional<LevelFileWriter::KeptTail>& kept) {
    try {
        engine::Resources::writeAtomic(path, bytes);
    } catch (const engine::FileError&) {
        if (kept) ::unlink(kept->path.c_str());
        throw;
    }
}

}  // namespace

std::string LevelFileWriter::keepAside(const std::string& path, std::string_view tail) {
    // O_EXCL makes the test for a free name and its creation one step. With torn-1 and torn-2
    // present, the text goes to torn-3.
    for (int n = 1;; ++n) {
        const std::string aside = path + ".torn-" + std::to_string(n);
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) fail(aside, "cannot keep the text after the last ';'", errno);
        size_t done = 0;
        while (done < tail.size()) {
            // A write may take only part of the bytes, so the loop goes on from `done`.
            ssize_t wrote = ::write(fd, tail.data() + done, tail.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                // A write that returns 0 sets no errno, so a full disk is reported in its place.
                const int error = wrote < 0 ? errno : ENOSPC;
                ::close(fd);
                ::unlink(aside.c_str());
                fail(aside, "cannot keep the text after the last ';'", error);
            }
            done += static_cast<size_t>(wrote);
        }
        // EINVAL means that this kind of file cannot be synced, which is no loss of data and is
        // let through.
        if (::fsync(fd) != 0 && errno != EINVAL) {
            const int error = errno;
            ::close(fd);
            ::unlink(aside.c_str());
            fail(aside, "cannot keep the text after the last ';'", error);
        }
        ::close(fd);
        return aside;
    }
}

std::string LevelFileWriter::lockPath(const std::string& path) {
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, so a level file still to be
    // created has a lock name too.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return (ec ? path : target.string()) + ".lock";
}

std::optional<LevelFileWriter::KeptTail> LevelFileWriter::append(const std::string& path,
                                                                 std::string_view record) {
    // The lock comes before the read: a change saved by another writer between the two would
    // otherwise be overwritten.
    WritersLock turn(path);
    std::string bytes;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) bytes = engine::Resources::readBytes(path);
    const size_t mark =
        bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
    const size_t last = bytes.rfind(';');
    // Without any ';' the tail starts after the byte order mark, so the mark stays in the file and
    // is not taken for torn text.
    const size_t tailStart = last == std::string::npos ? mark : last + 1;
    std::optional<KeptTail> kept;
    if (std::string_view tail = LevelFile::trim(std::string_view(bytes).substr(tailStart));
        !tail.empty()) {
        const size_t at = static_cast<size_t>(tail.data() - bytes.data());
        // The tail is a view into `bytes`, so it is copied out before the resize cuts it off. For
        // a mark followed by "{a};\n{b" the tail is at byte 8 and is reported as 5, and the new
        // record starts at byte 8.
        kept = KeptTail{at - mark, keepAside(path, tail)};
        bytes.resize(at);  // the whitespace before it stays, as the append would have found it
    }
    bytes.append(record);
    bytes += ";\n";
    replace(path, bytes, kept);
    return kept;
}

std::optional<LevelFileWriter::KeptTail> LevelFileWriter::rewrite(const std::string& path,
                                                                  const Pick& pick,
                                                                  std::string_view record) {
    WritersLock turn(path);
    const LevelPieces pieces = LevelFile::split(engine::Resources::readText(path));
    // An empty `pick` replaces nothing. What it throws leaves the file untouched, as nothing has
    // been written yet.
    const std::optional<size_t> replaced = pick ? pick(pieces) : std::nullopt;
    std::string text;
    const size_t records = LevelFile::recordCount(pieces);
    for (size_t j = 0; j < records; ++j) {
        // "a ;b;c" with piece 1 replaced by X becomes "a;\nX;\n", and "c" is kept aside with
        // offset 5. An empty piece is written as a bare ";\n", so the records after it keep their
        // index.
        text += replaced && j == *replaced ? record : LevelFile::trim(pieces[j]);
        text += ";\n";
    }
    std::optional<KeptTail> kept;
    if (std::string_view tail = LevelFile::trim(pieces.back()); !tail.empty()) {
        const size_t at =
            pieces.offset(records) + static_cast<size_t>(tail.data() - pieces.back().data());
        kept = KeptTail{at, keepAside(path, tail)};
    }
    replace(path, text, kept);
    return kept;
}
