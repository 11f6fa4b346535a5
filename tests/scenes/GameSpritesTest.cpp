// The game's sprites: smooth edges at every size, icons told apart by shape, every name the
// scenes draw in the book.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/SdfPainter.h"
#include "engine/render/SpriteBook.h"
#include "gameplay/GameArt.h"
#include "scenes/GameSprites.h"
#include "tests/testkit/RenderTestSupport.h"

namespace {

using namespace engine;
using rendertest::coverage;
using rendertest::partialPixels;

// Paints the registered sprites into bitmaps and judges them by their pixels, with no stored
// images to compare against. Both tests start from a freshly filled book. One walks its names and
// checks size, coverage, edges and the colour of clear pixels; the other compares five icons pair
// by pair.
engine::SpriteBook gameBook() {
    engine::SpriteBook book;
    addGameSprites(book);
    return book;
}

TEST(GameSprites, EverySpriteHasSmoothEdgesAndStaysInItsSquare) {
    const SpriteBook book = gameBook();
    for (const std::string& name : book.names()) {
        SCOPED_TRACE(name);
        bool nine = book.kind(name) == SpriteBook::Kind::NineSlice;
        Bitmap b = nine ? book.paintNineSlice(name, 20) : book.paint(name, 96);
        ASSERT_EQ(b.width, nine ? 42 : 96);
        ASSERT_EQ(b.rgba.size(), static_cast<size_t>(b.width * b.height * 4));
        // A blank or nearly blank sprite fails here: at 96 x 96 the coverage has to exceed 0.02 *
        // 9216 = 184.32.
        EXPECT_GT(coverage(b), b.width * b.height * 0.02);
        if (name != "square") {
            EXPECT_GT(partialPixels(b), b.width / 2);
        }
        // Transparent pixels keep a light colour, so filtering never darkens the edges.
        for (size_t i = 0; i < b.rgba.size(); i += 4)
            if (b.rgba[i + 3] == 0) {
                ASSERT_EQ(b.rgba[i], 255);
            }
    }
}

TEST(GameSprites, IconsDifferInShapeNotOnlyColour) {
    const SpriteBook book = gameBook();
    const char* icons[] = {"icon_big_bullet", "icon_fill_grid", "icon_speed_up", "icon_speed_down",
                           "icon_wall"};
    std::vector<Bitmap> masks;
    for (const char* n : icons) masks.push_back(book.paint(n, 64));
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            double both = 0, either = 0;
            // Starting at 3 and stepping by 4 reads alpha alone, so icons that differ just in
            // colour count as the same shape.
            for (size_t k = 3; k < masks[i].rgba.size(); k += 4) {
                double a = masks[i].rgba[k] / 255.0, b = masks[j].rgba[k] / 255.0;
                both += std::min(a, b);
                either += std::max(a, b);
            }
            // Overlap over union is 1 for equal masks and 0 for disjoint ones. A pixel with alphas
            // 1 and 0.5 adds 0.5 to both and 1 to either.
            EXPECT_LT(both / either, 0.6) << icons[i] << " looks like " << icons[j];
        }
}

}  // namespace
