/*
 * Hands out SDL textures of sprites, painting a sprite the first time a name is needed at a given
 * size and reusing it afterwards. A request is reduced to an integer key, looked up by name and
 * key, and on a miss painted by the book, uploaded and stored. Each hit or creation stamps the
 * sprite with the current frame, and endFrame uses the stamps to free what has gone unused.
 * Returned pointers refer to entries of the cache, so they hold until that entry is evicted or the
 * cache is cleared, which also happens on a change of book.
 */
#include "engine/render/SpriteCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr int kSteps[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024};

// Takes the first step that fits, so the table must stay in ascending order: 100 pixels gives 128.
// Requests beyond the last step get kMaxSize.
int stepFor(float pixels) {
    for (int s : kSteps)
        if (static_cast<float>(s) >= pixels) return s;
    return SpriteCache::kMaxSize;
}

SDL_Texture* upload(SDL_Renderer* r, const Bitmap& bmp) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       bmp.width, bmp.height);
    if (!t) return nullptr;
    // The pitch is in bytes: four per pixel, with no padding between rows.
    SDL_UpdateTexture(t, nullptr, bmp.rgba.data(), bmp.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

template <class Map>
void evict(Map& map, uint64_t now, uint64_t keep) {
    for (auto& [name, sizes] : map)
        for (auto it = sizes.begin(); it != sizes.end();) {
            // Stamps are never later than the current frame, so the unsigned difference can't
            // wrap.
            if (now - it->second.lastUsed > keep) {
                SDL_DestroyTexture(it->second.texture);
                // erase returns the next entry, so the iterator is advanced in just one of the two
                // branches.
                it = sizes.erase(it);
            } else {
                ++it;
            }
        }
}

template <class Map>
void destroyAll(Map& map) {
    for (auto& [name, sizes] : map)
        for (auto& [key, s] : sizes) SDL_DestroyTexture(s.texture);
    map.clear();
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// The renderer must still exist here, since SDL frees a renderer's textures along with it.
SpriteCache::~SpriteCache() { clear(); }

void SpriteCache::noteUnknown(const std::string& name) {
    // insert reports whether the name is new, which limits the warning to one per name until the
    // book changes.
    if (unknownLogged_.insert(name).second)
        Log::shared().warning("RENDER: no sprite named '" + name +
                              "'; it is drawn as a magenta box");
}

void SpriteCache::use(const SpriteBook& book) {
    // Books are told apart by address, so sprites replaced inside the same book don't drop the
    // textures or kinds already cached.
    if (book_ == &book) return;
    clear();
    kinds_.clear();
    unknownLogged_.clear();
    book_ = &book;
}

SpriteBook::Kind SpriteCache::kindOf(const std::string& name) {
    auto it = kinds_.find(name);
    if (it != kinds_.end()) return it->second;
    return kinds_.emplace(name, bookInUse().kind(name)).first->second;
}

const SpriteBook& SpriteCache::bookInUse() {
    static const SpriteBook plain;
    return book_ ? *book_ : plain;
}

// Paints, uploads and stores one sprite; key is the size step, or the corner radius for a
// nine-slice. On failure nothing is stored, so the next request tries again.
const SpriteCache::Sprite* SpriteCache::make(const std::string& name, int key, bool nine) {
    SpriteBook::Kind kind = kindOf(name);
    if (kind == SpriteBook::Kind::Unknown) noteUnknown(name);
    const SpriteBook& book = bookInUse();
    Bitmap bmp = nine ? book.paintNineSlice(name, key) : book.paint(name, key);
    SDL_Texture* t = upload(renderer_, bmp);
    if (!t) {
        Log::shared().error("RENDER: cannot make a texture for sprite '" + name +
                            "': " + SDL_GetError());
        return nullptr;
    }
    auto& map = nine ? nine_ : square_;
    Sprite& s = map[name][key];
    s = {t, bmp.width, nine ? key : 0, kind, frame_};
    // Starts as an inverted rectangle, so x1 stays -1 when no pixel has any alpha; the whole
    // texture then counts as content. A nine-slice also keeps its full area, because its borders
    // are measured from the texture's edges.
    int x0 = bmp.width, y0 = bmp.height, x1 = -1, y1 = -1;
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x)
            if (bmp.rgba[(static_cast<size_t>(y) * bmp.width + x) * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (nine || x1 < 0) {
        s.contentW = bmp.width;
        s.contentH = bmp.height;
    } else {
        // One pixel of margin keeps the filtered edge.
        s.contentX = std::max(0, x0 - 1);
        s.contentY = std::max(0, y0 - 1);
        // x1 is inclusive, so + 2 makes an exclusive end with one pixel of margin. In an 8 pixel
        // bitmap with content in columns 2 to 5, contentX is 1 and contentW is 7 - 1 = 6.
        s.contentW = std::min(bmp.width, x1 + 2) - s.contentX;
        s.contentH = std::min(bmp.height, y1 + 2) - s.contentY;
    }
    return &s;
}

const SpriteCache::Sprite* SpriteCache::square(const std::string& name, float pixels) {
    int key = stepFor(pixels);
    auto byName = square_.find(name);
    if (byName != square_.end()) {
        auto it = byName->second.find(key);
        if (it != byName->second.end()) {
            it->second.lastUsed = frame_;
            return &it->second;
        }
    }
    return make(name, key, false);
}

const SpriteCache::Sprite* SpriteCache::nineSlice(const std::string& name, float radius) {
    // Rounds up, so 2.3 uses a radius of 3. The upper limit of 256 keeps the texture at 514 pixels
    // or less.
    int key = std::clamp(static_cast<int>(std::ceil(radius)), 1, kMaxSize / 4);
    auto byName = nine_.find(name);
    if (byName != nine_.end()) {
        auto it = byName->second.find(key);
        if (it != byName->second.end()) {
            it->second.lastUsed = frame_;
            return &it->second;
        }
    }
    return make(name, key, true);
}

void SpriteCache::endFrame() {
    ++frame_;
    // Sweeping once in 60 frames saves walking the maps each frame, so a texture can outlive
    // kKeepFrames a little: one last used in frame 1 survives the sweep at 600 and goes at 660.
    if (frame_ % 60 == 0) {
        evict(square_, frame_, kKeepFrames);
        evict(nine_, frame_, kKeepFrames);
    }
}

void SpriteCache::clear() {
    destroyAll(square_);
    destroyAll(nine_);
}

size_t SpriteCache::textureCount() const {
    size_t n = 0;
    for (auto& [name, sizes] : square_) n += sizes.size();
    for (auto& [name, sizes] : nine_) n += sizes.size();
    return n;
}

}  // namespace engine
