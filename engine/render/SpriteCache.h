#pragma once
// Textures of the named sprites, painted at the pixel sizes they are drawn at.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/render/SpriteBook.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

/// Sprites come from the book in use (`use`). A square sprite is painted at the smallest size step
/// that covers the pixels it is drawn at (steps grow by 1.5x or less, so it is never scaled down by
/// more than that, never up), a nine-slice one at its corner radius. Textures not drawn for a while
/// are freed; all are freed by `clear` (window resized, render targets or device lost).
class SpriteCache {
  public:
    struct Sprite {
        SDL_Texture* texture = nullptr;
        int size = 0;    ///< width and height of the texture in pixels
        int border = 0;  ///< nine-slice: pixels kept at each side
        SpriteBook::Kind kind = SpriteBook::Kind::Unknown;
        uint64_t lastUsed = 0;
        /// The part of the texture that is not fully transparent (x, y, w, h in pixels, y
        /// down): drawing only it spares the blending of empty margins (a hand is mostly
        /// margin).
        int contentX = 0, contentY = 0, contentW = 0, contentH = 0;
    };

    explicit SpriteCache(SDL_Renderer* renderer);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// Paints from `book` from now on (it must outlive its use); a new book frees the textures
    /// of the old one.
    void use(const SpriteBook& book);
    /// The kind of a sprite name, remembered.
    SpriteBook::Kind kindOf(const std::string& name);
    /// A square sprite for drawing at `pixels` pixels across (nullptr only if SDL fails).
    const Sprite* square(const std::string& name, float pixels);
    /// A nine-slice sprite whose corners are `radius` pixels.
    const Sprite* nineSlice(const std::string& name, float radius);

    /// Counts a frame and frees textures unused for `kKeepFrames` frames.
    void endFrame();
    void clear();
    size_t textureCount() const;

    static constexpr uint64_t kKeepFrames = 600;
    static constexpr int kMaxSize = 1024;

  private:
    const Sprite* make(const std::string& name, int key, bool nine);
    void noteUnknown(const std::string& name);
    const SpriteBook& bookInUse();

    SDL_Renderer* renderer_;
    // name -> (size step or radius) -> sprite
    std::unordered_map<std::string, std::unordered_map<int, Sprite>> square_;
    std::unordered_map<std::string, std::unordered_map<int, Sprite>> nine_;
    std::unordered_map<std::string, SpriteBook::Kind> kinds_;
    const SpriteBook* book_ = nullptr;
    std::set<std::string> unknownLogged_;
    uint64_t frame_ = 0;
};

}  // namespace engine
