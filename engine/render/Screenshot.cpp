/*
 * Renders one frame of the runtime into an offscreen target and hands the pixels read back to the
 * PNG writer; an invalid target ends the call before anything is drawn.
 */
#include "engine/render/Screenshot.h"

#include "engine/render/Png.h"
#include "engine/render/RenderTarget.h"

namespace engine {

bool renderScreenshot(Runtime& runtime, int width, int height, const std::string& pngPath,
                      std::string* error, const std::string& caption) {
    RenderTarget target(width, height);
    if (!target.valid()) {
        if (error) *error = pngPath + ": " + target.error();
        return false;
    }
    target.renderFrame(runtime);
    return Png::write(pngPath, target.readPixels(), error, caption);
}

}  // namespace engine
