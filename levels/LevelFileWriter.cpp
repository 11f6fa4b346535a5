#include "levels/LevelFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/io/Resources.h"
#include "levels/LevelFile.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void fail(const std::string& path, const char* what, int error) {
    throw engine::FileError(path + ": " + what + ": " + std::strerror(error));
}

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
    for (int n = 1;; ++n) {
        const std::string aside = path + ".torn-" + std::to_string(n);
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) fail(aside, "cannot keep the text after the last ';'", errno);
        size_t done = 0;
        while (done < tail.size()) {
            ssize_t wrote = ::write(fd, tail.data() + done, tail.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                const int error = wrote < 0 ? errno : ENOSPC;
                ::close(fd);
                ::unlink(aside.c_str());
                fail(aside, "cannot keep the text after the last ';'", error);
            }
            done += static_cast<size_t>(wrote);
        }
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

std::optional<LevelFileWriter::KeptTail> LevelFileWriter::append(const std::string& path,
                                                                 std::string_view record) {
    std::string bytes;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) bytes = engine::Resources::readBytes(path);
    const size_t mark =
        bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
    const size_t last = bytes.rfind(';');
    const size_t tailStart = last == std::string::npos ? mark : last + 1;
    std::optional<KeptTail> kept;
    if (std::string_view tail = LevelFile::trim(std::string_view(bytes).substr(tailStart));
        !tail.empty()) {
        const size_t at = static_cast<size_t>(tail.data() - bytes.data());
        kept = KeptTail{at - mark, keepAside(path, tail)};
        bytes.resize(at);  // the whitespace before it stays, as the append would have found it
    }
    bytes.append(record);
    bytes += ";\n";
    replace(path, bytes, kept);
    return kept;
}

std::optional<LevelFileWriter::KeptTail> LevelFileWriter::rewrite(const std::string& path,
                                                                  const LevelPieces& pieces,
                                                                  std::optional<size_t> replaced,
                                                                  std::string_view record) {
    std::string text;
    const size_t records = LevelFile::recordCount(pieces);
    for (size_t j = 0; j < records; ++j) {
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
