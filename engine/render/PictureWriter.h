#pragma once
// The picture writer a runtime offers its scenes: the current frame as a PNG file.

#include <string>

namespace engine {

class Runtime;

/// Renders the current frame offscreen (see renderScreenshot); set on a runtime's services by
/// programs that let their scenes take pictures (the level store's level pictures).
class PictureWriter {
  public:
    virtual ~PictureWriter() = default;
    /// Draws the current frame of `runtime` at width x height pixels and writes it as a PNG
    /// file at `path` (atomically). False with `error` set (naming the path) when it cannot.
    virtual bool write(Runtime& runtime, int width, int height, const std::string& path,
                       std::string* error) const;
};

}  // namespace engine
