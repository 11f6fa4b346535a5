#include "engine/io/SplitFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/io/Resources.h"

namespace engine {

namespace {

// Large enough that the system calls cost little beside the copy, small enough that the copy
// lands in the nearest cache (measured: a 64 KiB buffer reads a file of 139 MB three times as
// fast as one of 1 MiB).
constexpr size_t kBufferBytes = size_t{64} << 10;

[[noreturn]] void throwErrno(const std::string& path, const std::string& what, int error) {
    throw FileError(path + ": " + what + ": " + std::strerror(error));
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

/// Reads up to `size` bytes at `at`, as many as the file holds; -1 with errno on failure.
ssize_t readAt(int fd, char* into, size_t size, uint64_t at) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

bool SplitFile::Stamp::operator==(const Stamp& o) const {
    return size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
}

SplitFile::SplitFile(const std::string& path, char separator, const HeadReader& onHead)
    : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throwErrno(path, "cannot read", errno);
    try {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throwErrno(path, "cannot read", errno);
        // Pieces are read again by their offsets: a pipe or a device cannot be.
        if (!S_ISREG(st.st_mode)) throw FileError(path + ": cannot read: not a regular file");
        stamp_ = stamp();
        index(separator, onHead);
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

SplitFile::~SplitFile() {
    if (fd_ >= 0) ::close(fd_);
}

SplitFile::SplitFile(SplitFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      textStart_(other.textStart_),
      stamp_(other.stamp_),
      spans_(std::move(other.spans_)) {}

SplitFile& SplitFile::operator=(SplitFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        textStart_ = other.textStart_;
        stamp_ = other.stamp_;
        spans_ = std::move(other.spans_);
    }
    return *this;
}

SplitFile::Stamp SplitFile::stamp() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwErrno(path_, "cannot read", errno);
    return {st.st_size, st.st_mtim};
}

void SplitFile::changed() const {
    throw FileError(path_ +
                    ": changed since it was read (rewritten in place or cut short); start again "
                    "to read it anew");
}

void SplitFile::index(char separator, const HeadReader& onHead) {
    std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
    uint64_t at = 0;  // file offset of the buffer's first byte
    bool first = true;
    uint64_t pieceBegin = 0;  // text offset
    std::string head;
    head.reserve(kHeadBytes);
    bool leading = true;  // still in the piece's leading whitespace
    auto endPiece = [&](uint64_t end) {
        if (onHead) onHead(spans_.size(), head);
        spans_.push_back({pieceBegin, end - pieceBegin});
        pieceBegin = end + 1;
        head.clear();
        leading = true;
    };
    // Bytes of the current piece: the head takes what it still lacks.
    auto take = [&](const char* bytes, size_t count) {
        size_t i = 0;
        if (leading) {
            while (i < count && isSpace(bytes[i])) ++i;
            if (i < count) leading = false;
        }
        if (head.size() < kHeadBytes && i < count)
            head.append(bytes + i, std::min(count - i, kHeadBytes - head.size()));
    };
    for (;;) {
        const ssize_t got = readAt(fd_, buffer.get(), kBufferBytes, at);
        if (got < 0) throwErrno(path_, "cannot read", errno);
        if (got == 0) break;
        const char* data = buffer.get();
        size_t size = static_cast<size_t>(got);
        if (first) {
            first = false;
            if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) textStart_ = 3;
            data += textStart_;
            size -= static_cast<size_t>(textStart_);
        }
        const uint64_t base = at + (data - buffer.get()) - textStart_;  // text offset of data
        size_t from = 0;
        while (from < size) {
            const void* found = std::memchr(data + from, separator, size - from);
            if (!found) {
                take(data + from, size - from);
                break;
            }
            const size_t sep = static_cast<size_t>(static_cast<const char*>(found) - data);
            take(data + from, sep - from);
            endPiece(base + sep);
            from = sep + 1;
        }
        at += static_cast<uint64_t>(got);
    }
    if (static_cast<off_t>(at) != stamp_.size || !(stamp() == stamp_)) changed();
    endPiece(at > textStart_ ? at - textStart_ : 0);
}

std::string SplitFile::read(size_t index) const {
    const Span& span = spans_.at(index);
    // The stamp first: a file cut short must not be read past its new end.
    if (!(stamp() == stamp_)) changed();
    std::string bytes(static_cast<size_t>(span.size), '\0');
    const ssize_t got = readAt(fd_, bytes.data(), bytes.size(), textStart_ + span.begin);
    if (got < 0) throwErrno(path_, "cannot read", errno);
    if (static_cast<size_t>(got) != bytes.size() || !(stamp() == stamp_)) changed();
    return bytes;
}

}  // namespace engine
