/*
 * Turns strings into SDL textures with SDL_ttf and remembers both the textures and the layouts
 * that led to them. Layout (fit, through breakLines, width and lineHeight) and rendering (get)
 * both reach a face through font, which opens the fonts on first need. A face is shared state: its
 * size, style and alignment are changed in place, so they are set again before it measures or
 * renders. endFrame moves the frame counter by which unused textures age out.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <mutex>

#include "engine/platform/Log.h"
#include "engine/render/FontLocator.h"

namespace engine {

namespace {

// The recorded sizes start from this value too, so that font knows when a face needs resizing.
constexpr int kOpenSize = 32;

/// SDL2_ttf's start, its font files' opening and closing and its end share one FreeType library
/// of the process, which is not safe to enter from two threads at once; a face once opened is
/// used by its own cache alone.
std::mutex& fontLibrary() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// The textures go first, while the renderer must still exist. bold_ may be the same pointer as
// regular_, and closing it twice would free one face twice. TTF_Quit answers only a successful
// opening, because available has already undone a failed one.
TextCache::~TextCache() {
    clear();
    std::lock_guard<std::mutex> lock(fontLibrary());
    if (regular_) TTF_CloseFont(regular_);
    if (bold_ && bold_ != regular_) TTF_CloseFont(bold_);
    if (opened_) TTF_Quit();
}

// The outcome is kept either way: after a failure later calls return false at once, without
// another try or log line. An empty regular path fails silently.
bool TextCache::available() {
    if (opened_ || failed_) return opened_;
    const std::string path = fonts_->regular();
    const std::string boldPath = fonts_->bold();
    std::lock_guard<std::mutex> lock(fontLibrary());
    if (TTF_Init() != 0) {
        failed_ = true;
        Log::shared().error(std::string("FONT: SDL_ttf cannot start: ") + TTF_GetError());
        return false;
    }
    regular_ = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), kOpenSize);
    if (!regular_) {
        if (!path.empty())
            Log::shared().error("FONT: " + path + ": " + TTF_GetError() + "; text is not drawn");
        TTF_Quit();
        failed_ = true;
        return false;
    }
    regularSize_ = kOpenSize;
    bold_ = boldPath.empty() ? nullptr : TTF_OpenFont(boldPath.c_str(), kOpenSize);
    if (!bold_) {
        // Without a bold file the regular face serves both weights, and font switches its style on
        // each call.
        bold_ = regular_;
        syntheticBold_ = true;
    }
    boldSize_ = kOpenSize;
    opened_ = true;
    return true;
}

TTF_Font* TextCache::font(int px, bool bold) {
    if (!available()) return nullptr;
    px = std::clamp(px, 4, 512);
    TTF_Font* f = bold ? bold_ : regular_;
    // A shared face has one real size, so both weights must then track it in regularSize_. With
    // separate records, bold at 20 after regular at 32 would leave regular believing the face is
    // still at 32.
    int& current = (bold && !syntheticBold_) ? boldSize_ : regularSize_;
    // Resizing drops the face's rendered glyphs, so an unchanged size is left alone.
    if (current != px) {
        TTF_SetFontSize(f, px);
        current = px;
    }
    if (syntheticBold_) TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    return f;
}

int TextCache::lineHeight(int px, bool bold) {
    TTF_Font* f = font(px, bold);
    return f ? TTF_FontLineSkip(f) : px;
}

// Gives 0 when there is no font or measuring fails, so fit takes such a line as fitting.
int TextCache::width(const std::string& line, int px, bool bold) {
    if (line.empty()) return 0;
    TTF_Font* f = font(px, bold);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Gives at least one line, and a final newline adds an empty one. Wrapping collapses runs of
// spaces; without it they are kept.
std::vector<std::string> TextCache::breakLines(const std::string& text, int px, bool bold,
                                               int maxWidth, bool wrap) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!wrap || maxWidth <= 0) {
            lines.push_back(paragraph);
        } else {
            // Greedy: each word goes on the line if the line still fits, else starts the next.
            std::string line;
            size_t at = 0;
            while (at <= paragraph.size()) {
                size_t space = paragraph.find(' ', at);
                if (space == std::string::npos) space = paragraph.size();
                const std::string word = paragraph.substr(at, space - at);
                at = space + 1;
                if (word.empty()) continue;
                const std::string longer = line.empty() ? word : line + " " + word;
                // A word wider than maxWidth still gets a line to itself, uncut; fit finds it too
                // wide and tries a smaller size.
                if (line.empty() || width(longer, px, bold) <= maxWidth) {
                    line = longer;
                } else {
                    lines.push_back(line);
                    line = word;
                }
            }
            // Pushed even when empty, so a blank paragraph keeps its height.
            lines.push_back(line);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

const TextCache::Fitted& TextCache::fit(const std::string& text, int px, bool bold, int maxWidth,
                                        int maxHeight, bool wrap) {
    if (auto it = fitted_.find(text); it != fitted_.end())
        for (const FittedFor& f : it->second)
            if (f.pixelSize == px && f.bold == bold && f.maxWidth == maxWidth &&
                f.maxHeight == maxHeight && f.wrap == wrap)
                return f.fitted;
    // Counts stored layouts, not distinct texts. Clearing ends the references that earlier calls
    // returned.
    if (fittedCount_ > 4096) {  // texts that change every frame (a countdown)
        fitted_.clear();
        fittedCount_ = 0;
        fittedCount_ = 0;
    }

    Fitted out{px, text};
    if (available() && px > 0 && !text.empty()) {
        // A quarter of the wanted size, but at least 6: 40 may shrink to 10, and 16 to 6.
        const int smallest = std::max(6, std::min(px, px / 4));
        for (int size = px; size >= smallest; --size) {
            std::vector<std::string> lines = breakLines(text, size, bold, maxWidth, wrap);
            bool fits = true;
            for (const std::string& line : lines)
                if (maxWidth > 0 && width(line, size, bold) > maxWidth) fits = false;
            const int height = static_cast<int>(lines.size()) * lineHeight(size, bold);
            if (maxHeight > 0 && height > maxHeight) fits = false;
            // Stored before the fit is judged, so if no size fits, the smallest one tried remains.
            out.pixelSize = size;
            out.text.clear();
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i > 0) out.text.push_back('\n');
                out.text += lines[i];
            }
            if (fits) break;
        }
    }
    ++fittedCount_;
    return fitted_[text]
        .emplace_back(FittedFor{px, bold, maxWidth, maxHeight, wrap, std::move(out)})
        .fitted;
}

const TextCache::Entry* TextCache::get(const std::string& text, int px, bool bold, int wrapWidth,
                                       LineAlign align) {
    if (text.empty() || px <= 0) return nullptr;
    std::string key;
    key.reserve(text.size() + 24);
    // Size, weight, wrap width and alignment come before the text: 24 pixels bold, wrapped at 300,
    // starts "24b300", then the alignment digit and '|'. The text comes last, so a '|' inside it
    // does no harm.
    key.append(std::to_string(px)).push_back(bold ? 'b' : 'r');
    key.append(std::to_string(wrapWidth))
        .push_back(static_cast<char>('0' + static_cast<int>(align)));
    key.push_back('|');
    key.append(text);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(px, bold);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, align == LineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                               : align == LineAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                            : TTF_WRAPPED_ALIGN_RIGHT);
    // White pixels can be tinted to any colour by the texture's colour mod, so colour stays out of
    // the key.
    SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks only at newlines; a negative one is raised to 0, as the unsigned
    // cast would make it huge.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white,
                                                    static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!s) {
        Log::shared().warning("FONT: cannot draw the text '" + text.substr(0, 40) +
                              "': " + TTF_GetError());
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    Entry e{t, s->w, s->h, frame_};
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return &entries_.emplace(std::move(key), e).first->second;
}

// Sweeps on every 30th frame, so an entry may outlive kKeepFrames by up to 30 frames. Pointers
// from get to a swept entry end here.
void TextCache::endFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// The faces stay open, so texts can be rendered again straight away.
void TextCache::clear() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
    entries_.clear();
    fitted_.clear();
    fittedCount_ = 0;
}

}  // namespace engine
