// Writes the game's icon into a hicolor theme folder: PNGs at the usual sizes and the SVG.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "TickshotIcon.h"
#include "engine/io/Resources.h"
#include "engine/render/Png.h"

namespace fs = std::filesystem;

// Builds the icon once, then renders it afresh for every size on the command line into
// <size>x<size>/apps and finally writes one SVG into scalable/apps. Too few arguments return 2; an
// exception, including a size out of range or a failed PNG, is reported on stderr and returns 1.
// Files written before a failure stay in place.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s THEME_FOLDER ICON_NAME SIZE...\n", argv[0]);
        return 2;
    }
    try {
        const fs::path theme(argv[1]);
        const std::string name(argv[2]);
        const icon::VectorIcon picture = icon::tickshotIcon();
        for (int i = 3; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            // Text that is no number reads as 0 and is refused here too, while "64px" passes as
            // 64.
            if (size < 1 || size > 4096)
                throw std::invalid_argument(std::string("bad size ") + argv[i]);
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
