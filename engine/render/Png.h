#pragma once
// PNG encoding and decoding of RGBA bitmaps (libpng).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/SdfPainter.h"

namespace engine {

/// Encodes without time chunks, so the same pixels (and caption) always give the same bytes.
class Png {
  public:
    /// The PNG file bytes of an RGBA bitmap; empty (and `error` set) on failure. A caption is
    /// kept as an international text chunk "Description" (UTF-8).
    static std::vector<uint8_t> encode(const Bitmap& image, std::string* error = nullptr,
                                       const std::string& caption = "");
    /// Decodes any PNG into RGBA; false (and `error` set, naming the problem) on bad data.
    static bool decode(const std::vector<uint8_t>& bytes, Bitmap& out,
                       std::string* error = nullptr);
    /// Encodes and writes the file atomically; false with `error` naming the path on failure.
    static bool write(const std::string& path, const Bitmap& image, std::string* error = nullptr,
                      const std::string& caption = "");
    /// The "Description" caption of PNG bytes; "" when there is none or the bytes are no PNG.
    static std::string caption(const std::vector<uint8_t>& bytes);
};

}  // namespace engine
