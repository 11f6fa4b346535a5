#pragma once
// PNG encoding and decoding of RGBA bitmaps (libpng).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/SdfPainter.h"

namespace engine {

/// Encodes without time or text chunks, so the same pixels always give the same bytes.
class Png {
  public:
    /// The PNG file bytes of an RGBA bitmap; empty (and `error` set) on failure.
    static std::vector<uint8_t> encode(const Bitmap& image, std::string* error = nullptr);
    /// Decodes any PNG into RGBA; false (and `error` set, naming the problem) on bad data.
    static bool decode(const std::vector<uint8_t>& bytes, Bitmap& out,
                       std::string* error = nullptr);
    /// Encodes and writes the file atomically; false with `error` naming the path on failure.
    static bool write(const std::string& path, const Bitmap& image, std::string* error = nullptr);
};

}  // namespace engine
