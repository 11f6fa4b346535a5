/*
 * Keeps a single text and describes its pieces as start and length within it. Each constructor
 * here first completes the text, then calls split(), which rebuilds the spans.
 */
#include "levels/LevelPieces.h"

#include <cstring>

LevelPieces::LevelPieces(std::string text) : text_(std::move(text)) { split(); }

LevelPieces::LevelPieces(std::initializer_list<std::string_view> pieces) {
    bool first = true;
    for (std::string_view piece : pieces) {
        // Joined and cut again, so a given piece that itself holds ';' becomes several.
        if (!first) text_ += ';';
        text_ += piece;
        first = false;
    }
    split();
}

LevelPieces::LevelPieces(const std::vector<std::string>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) text_ += ';';
        text_ += pieces[i];
    }
    split();
}

void LevelPieces::split() {
    spans_.clear();
    const char* const base = text_.data();
    const size_t size = text_.size();
    size_t start = 0;
    for (;;) {
        const void* found = std::memchr(base + start, ';', size - start);
        // The rest after the last ';' is stored even when empty: "A;B;" gives (0,1), (2,1) and
        // (4,0), and an empty text gives one empty piece.
        if (!found) {
            spans_.push_back({start, size - start});
            return;
        }
        const size_t semicolon = static_cast<size_t>(static_cast<const char*>(found) - base);
        spans_.push_back({start, semicolon - start});
        start = semicolon + 1;
    }
}

bool LevelPieces::operator==(const LevelPieces& other) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] != other[i]) return false;
    return true;
}
