#pragma once
// A text file split at one byte, indexed without holding it, read piece by piece.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The text of a file (its bytes after a leading UTF-8 byte-order mark, as Resources::readText
/// gives them) split at every `separator` (empty pieces count, so k separators make k + 1
/// pieces), indexed in one pass through a buffer of fixed size: a file of many megabytes costs
/// one small entry per piece, never its size in memory. The file stays open and a piece is read
/// when asked for. Every read checks that the file is still the one indexed (same size and
/// modification time); a file changed underneath, truncated or rewritten in place, gives a
/// FileError that says so, never a short or mixed piece (a rewrite of the same size within the
/// file system's clock tick of the index cannot be told). A file replaced by a rename is not
/// changed: the one indexed stays readable. Reads may come from several threads.
class SplitFile {
  public:
    /// Bytes of the start of each piece handed to the head reader.
    static constexpr size_t kHeadBytes = 64;
    /// Called once per piece in order while indexing, with the piece's first kHeadBytes bytes
    /// after its leading ASCII whitespace (space, tab, CR, LF, VT, FF); fewer at the piece's end.
    using HeadReader = std::function<void(size_t index, std::string_view head)>;

    /// Opens and indexes the file. Throws FileError naming the path (missing, unreadable, not a
    /// regular file, changed while being indexed).
    SplitFile(const std::string& path, char separator, const HeadReader& onHead = {});
    ~SplitFile();
    SplitFile(SplitFile&& other) noexcept;
    SplitFile& operator=(SplitFile&& other) noexcept;
    SplitFile(const SplitFile&) = delete;
    SplitFile& operator=(const SplitFile&) = delete;

    const std::string& path() const { return path_; }
    /// Pieces (at least one).
    size_t size() const { return spans_.size(); }
    /// Where piece `index` begins in the text, in bytes (the byte-order mark not counted).
    uint64_t offset(size_t index) const { return spans_[index].begin; }
    uint64_t length(size_t index) const { return spans_[index].size; }
    /// The bytes of piece `index`, read from the file. Throws FileError when the file changed
    /// since it was indexed or cannot be read.
    std::string read(size_t index) const;

  private:
    struct Span {
        uint64_t begin;
        uint64_t size;
    };
    /// What the file system says of the open file: a write changes one of these (the change
    /// time is left out: a rename over the file changes it, not its bytes).
    struct Stamp {
        off_t size = -1;
        timespec modified{};
        bool operator==(const Stamp& o) const;
    };
    Stamp stamp() const;
    void index(char separator, const HeadReader& onHead);
    [[noreturn]] void changed() const;

    std::string path_;
    int fd_ = -1;
    uint64_t textStart_ = 0;  // 3 after a byte-order mark
    Stamp stamp_;
    std::vector<Span> spans_;
};

}  // namespace engine
