#pragma once
// The pieces of a text by the level file's split rule, as views into the one text they hold.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

/// The pieces of one text split at every ';' (empty pieces count), kept as the text itself and
/// where each piece stands in it: splitting a file of many megabytes copies none of it and makes
/// one small entry per piece. The piece after the last ';' is not an item, so k pieces hold
/// k - 1 items (see LevelFile).
class LevelPieces {
  public:
    /// The pieces of the empty text: one empty piece.
    LevelPieces() : LevelPieces(std::string()) {}
    /// The pieces of `text`, which the table keeps.
    explicit LevelPieces(std::string text);
    /// Pieces given one by one: the table of their text joined by ';' (so none may hold a ';',
    /// and no pieces at all are the one empty piece).
    LevelPieces(std::initializer_list<std::string_view> pieces);
    explicit LevelPieces(const std::vector<std::string>& pieces);

    size_t size() const { return spans_.size(); }
    std::string_view operator[](size_t index) const {
        const Span& s = spans_[index];
        return std::string_view(text_).substr(s.begin, s.size);
    }
    /// The piece after the last ';' (the text's tail, which holds no item).
    std::string_view back() const { return (*this)[size() - 1]; }
    /// Where piece `index` begins in the text, in bytes.
    size_t offset(size_t index) const { return spans_[index].begin; }
    /// The whole text the pieces were split from.
    const std::string& text() const { return text_; }

    /// The pieces in order, each a view into the table (valid while the table lives).
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator(const LevelPieces& pieces, size_t index) : pieces_(&pieces), index_(index) {}
        std::string_view operator*() const { return (*pieces_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return index_ == o.index_; }
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }

      private:
        const LevelPieces* pieces_;
        size_t index_;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

    /// The same pieces in the same order (where they stand in the text does not matter).
    bool operator==(const LevelPieces& other) const;

  private:
    struct Span {
        size_t begin;
        size_t size;
    };
    void split();

    std::string text_;
    std::vector<Span> spans_;
};
