// Writes the game's icon into a hicolor theme folder: PNGs at the usual sizes and the SVG; or,
// with --web, the icons of the browser page's manifest into a folder.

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

namespace {

// Turns the false result and message of Png::write into an exception, so a failed picture ends in
// the same catch blocks of main as a failed folder: message on stderr, exit status 1. Callers
// create the folder first.
void writePng(const fs::path& path, const icon::VectorIcon& picture, int size) {
    std::string error;
    if (!engine::Png::write(path.string(), picture.paint(size), &error))
        throw engine::FileError(error);
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument after --web selects this form; any other count goes on to the theme
    // form and its argument check.
    if (argc == 3 && std::string(argv[1]) == "--web") {
        try {
            const fs::path folder(argv[2]);
            fs::create_directories(folder);
            for (int size : {192, 512}) {
                const std::string px = std::to_string(size);
                writePng(folder / ("icon-" + px + ".png"), icon::tickshotIcon(), size);
                writePng(folder / ("icon-maskable-" + px + ".png"), icon::tickshotMaskableIcon(),
                         size);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tickshot_icon: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s THEME_FOLDER ICON_NAME SIZE...\n       %s --web FOLDER\n",
                     argv[0], argv[0]);
        // Status 2 marks a wrong call, apart from the 1 of work that failed.
        return 2;
    }
    try {
        const fs::path theme(argv[1]);
        const std::string name(argv[2]);
        // Built once for all sizes, since the shapes don't depend on the pixel size.
        const icon::VectorIcon picture = icon::tickshotIcon();
        for (int i = 3; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            // atoi gives 0 for text without a leading number, so the lower bound refuses that too.
            // The check runs as each size is reached: with 48 0, the 48 pixel file is already
            // written when the 0 throws, and the SVG is not.
            if (size < 1 || size > 4096)
                throw std::invalid_argument(std::string("bad size ") + argv[i]);
            fs::path folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            fs::create_directories(folder);
            writePng(folder / (name + ".png"), picture, size);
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
