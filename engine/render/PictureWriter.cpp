/*
 * Passes a picture request and its error pointer straight to renderScreenshot and returns what
 * that reports.
 */
#include "engine/render/PictureWriter.h"

#include "engine/render/Screenshot.h"

namespace engine {

bool PictureWriter::write(Runtime& runtime, int width, int height, const std::string& path,
                          std::string* error) const {
    return renderScreenshot(runtime, width, height, path, error);
}

}  // namespace engine
