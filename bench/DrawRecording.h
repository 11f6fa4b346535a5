#pragma once
// A frame of our renderer's SDL calls with the textures they read, written by bench_draw_scene
// and replayed with bare SDL2 by bench_draw_baseline: the two draw the same pixels with the same
// calls, so the difference between them is what our renderer spends around the calls.

#include <SDL2/SDL.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace drawbench {

/// Both programs run with the same allocator settings: glibc's default trims the heap top
/// whenever enough is free, which costs a frame page faults in whichever program happens to
/// free more at its end.
inline void sameAllocatorSettings() {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

/// CPU seconds of the whole process (every thread, user and system) so far.
inline double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

/// FNV-1a of the output's pixels as RGBA (before present); 0 when they cannot be read.
inline uint32_t frameHash(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (px.empty() || SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4))
        return 0;
    uint32_t hash = 2166136261u;
    for (uint8_t b : px) hash = (hash ^ b) * 16777619u;
    return hash;
}

struct Texture {
    int w = 0, h = 0;
    uint32_t format = 0;
    int blend = 0;
    int scale = 0;
    std::vector<uint8_t> pixels;  ///< rows of w * 4 bytes in `format`
};

using Call = engine::Renderer::DrawCall;

/// The calls of one frame; textures by index (Call::texture holds the index + 1 once loaded).
struct Recording {
    int width = 0, height = 0;
    std::vector<Texture> textures;
    std::vector<Call> calls;
    std::vector<int> textureOf;  ///< per call: index into textures, or -1
};

/// Reads a texture's pixels by drawing it unblended into a target texture of its format.
inline bool readTexture(SDL_Renderer* r, SDL_Texture* t, Texture& out) {
    int access = 0;
    if (SDL_QueryTexture(t, &out.format, &access, &out.w, &out.h) != 0) return false;
    SDL_BlendMode blend;
    SDL_ScaleMode scale;
    Uint8 cr, cg, cb, ca;
    SDL_GetTextureBlendMode(t, &blend);
    SDL_GetTextureScaleMode(t, &scale);
    SDL_GetTextureColorMod(t, &cr, &cg, &cb);
    SDL_GetTextureAlphaMod(t, &ca);
    out.blend = static_cast<int>(blend);
    out.scale = static_cast<int>(scale);
    SDL_Texture* target = SDL_CreateTexture(r, out.format, SDL_TEXTUREACCESS_TARGET, out.w, out.h);
    if (!target) return false;
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    out.pixels.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4);
    bool ok = SDL_RenderReadPixels(r, nullptr, out.format, out.pixels.data(), out.w * 4) == 0;
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetTextureScaleMode(t, scale);
    SDL_SetTextureColorMod(t, cr, cg, cb);
    SDL_SetTextureAlphaMod(t, ca);
    return ok;
}

template <class T>
void put(std::FILE* f, const T& v) {
    std::fwrite(&v, sizeof v, 1, f);
}
template <class T>
bool get(std::FILE* f, T& v) {
    return std::fread(&v, sizeof v, 1, f) == 1;
}

/// Writes the calls with the pixels of every texture they read. False on failure.
inline bool save(const std::string& path, SDL_Renderer* r, const std::vector<Call>& calls) {
    std::map<SDL_Texture*, int> index;
    std::vector<Texture> textures;
    for (const Call& c : calls)
        if (c.texture && !index.count(c.texture)) {
            Texture t;
            if (!readTexture(r, c.texture, t)) return false;
            index[c.texture] = static_cast<int>(textures.size());
            textures.push_back(std::move(t));
        }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    put(f, w);
    put(f, h);
    put(f, textures.size());
    for (const Texture& t : textures) {
        put(f, t.w);
        put(f, t.h);
        put(f, t.format);
        put(f, t.blend);
        put(f, t.scale);
        std::fwrite(t.pixels.data(), 1, t.pixels.size(), f);
    }
    put(f, calls.size());
    for (const Call& c : calls) {
        Call copy = c;
        copy.texture = nullptr;
        put(f, copy);
        put(f, c.texture ? index[c.texture] : -1);
    }
    return std::fclose(f) == 0;
}

inline bool load(const std::string& path, Recording& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t n = 0;
    bool ok = get(f, out.width) && get(f, out.height) && get(f, n);
    for (size_t i = 0; ok && i < n; ++i) {
        Texture t;
        ok = get(f, t.w) && get(f, t.h) && get(f, t.format) && get(f, t.blend) && get(f, t.scale);
        if (!ok) break;
        t.pixels.resize(static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4);
        ok = std::fread(t.pixels.data(), 1, t.pixels.size(), f) == t.pixels.size();
        out.textures.push_back(std::move(t));
    }
    ok = ok && get(f, n);
    for (size_t i = 0; ok && i < n; ++i) {
        Call c;
        int texture = -1;
        ok = get(f, c) && get(f, texture);
        out.calls.push_back(c);
        out.textureOf.push_back(texture);
    }
    std::fclose(f);
    return ok;
}

}  // namespace drawbench
