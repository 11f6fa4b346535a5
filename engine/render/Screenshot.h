#pragma once
// A picture of the running game as a PNG file, without a window.

#include <string>

namespace engine {

class Runtime;

/// Draws the current frame of `runtime` (main camera, canvases, immediate-mode labels) at
/// width x height pixels offscreen and writes it as a PNG file (atomically). The same scene
/// state always gives the same bytes. False with `error` set (naming the path or the size)
/// when it cannot; nothing is written then. A caption goes into the file's "Description".
bool renderScreenshot(Runtime& runtime, int width, int height, const std::string& pngPath,
                      std::string* error, const std::string& caption = "");

}  // namespace engine
