#pragma once
// Text drawn with SDL2_ttf into textures, kept while they are in use.

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontLocator.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Texts are rendered once in white and tinted when drawn, so a colour change costs nothing;
/// the key is the text, pixel size, weight, wrap width and line alignment. Entries not drawn
/// for `kKeepFrames` frames are freed (a countdown makes a new text every frame).
class TextCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    enum class LineAlign { Left, Center, Right };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// Opens its fonts from `fonts` (it must outlive its use) when it first needs them; until
    /// a locator is given it searches with one of its own.
    void useFonts(FontLocator& fonts) { fonts_ = &fonts; }
    /// False when no font could be opened (text is then not drawn; logged once).
    bool available();
    /// The text's texture at `pixelSize` pixels, broken into lines at '\n' and, when wrapWidth
    /// is above 0, before words that would pass it. nullptr for empty text or on failure.
    const Entry* get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                     LineAlign align);
    /// Line height in pixels of the font at this size.
    int lineHeight(int pixelSize, bool bold);
    /// Width in pixels of one line of text at this size (0 without a font).
    int width(const std::string& line, int pixelSize, bool bold);

    /// A text laid out for a box: the pixel size it is drawn at and its lines, joined by '\n'.
    struct Fitted {
        int pixelSize = 0;
        std::string text;
    };
    /// Lays `text` out in a box of `maxWidth` x `maxHeight` pixels (0: no limit) at `pixelSize`
    /// or, when it does not fit there, at the largest smaller size at which it does (down to
    /// a quarter of the size, and no less than 6 pixels). With `wrap`, lines break between words
    /// that would pass the width, never inside a word: a word too wide for the box shrinks the
    /// text instead. Without it, lines break only at '\n'. Results are kept, so a label drawn
    /// every frame is measured once.
    const Fitted& fit(const std::string& text, int pixelSize, bool bold, int maxWidth,
                      int maxHeight, bool wrap);

    void endFrame();
    void clear();
    size_t entryCount() const { return entries_.size(); }

    static constexpr uint64_t kKeepFrames = 120;

  private:
    TTF_Font* font(int pixelSize, bool bold);

    SDL_Renderer* renderer_;
    FontLocator ownFonts_;
    FontLocator* fonts_ = &ownFonts_;
    /// The lines of `text` at this size, broken as `fit` breaks them.
    std::vector<std::string> breakLines(const std::string& text, int pixelSize, bool bold,
                                        int maxWidth, bool wrap);

    std::unordered_map<std::string, Entry> entries_;
    /// A text's layouts, one per box it was fitted to: found by the text itself, so a label
    /// asked for every frame builds no key. A list, so a layout handed out stays where it is.
    struct FittedFor {
        int pixelSize;
        bool bold;
        int maxWidth;
        int maxHeight;
        bool wrap;
        Fitted fitted;
    };
    std::unordered_map<std::string, std::list<FittedFor>> fitted_;
    size_t fittedCount_ = 0;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    int regularSize_ = 0;
    int boldSize_ = 0;
    bool opened_ = false;
    bool failed_ = false;
    bool syntheticBold_ = false;
    uint64_t frame_ = 0;
};

}  // namespace engine
