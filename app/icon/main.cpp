// Writes the game's icon into a hicolor theme folder: PNGs at the usual sizes and the SVG.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "TickshotIcon.h"
#include "engine/io/Resources.h"
#include "engine/render/Png.h"

namespace {

namespace fs = std::filesystem;

// The sizes desktops look for in the hicolor theme.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s THEME_FOLDER ICON_NAME\n", argv[0]);
        return 2;
    }
    try {
        const fs::path theme(argv[1]);
        const std::string name(argv[2]);
        const icon::VectorIcon picture = icon::tickshotIcon();
        for (int size : kSizes) {
            fs::path folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            fs::create_directories(folder);
            std::string error;
            if (!engine::Png::write((folder / (name + ".png")).string(), picture.paint(size),
                                    &error))
                throw engine::FileError(error);
        }
        fs::create_directories(theme / "scalable" / "apps");
        engine::Resources::writeAtomic((theme / "scalable" / "apps" / (name + ".svg")).string(),
                                       picture.svg(256));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tickshot_icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
