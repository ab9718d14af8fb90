// The default textures: the checked-in files equal the generator's output, and the images are
// what the data set relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "TextureGen.h"

namespace brisko::texgen {
namespace {

// Compares each default texture, encoded as PNG, with the checked-in file, then samples single
// texels of the generated images in memory. Pixels are 32-bit values with alpha in the top byte,
// stored row by row.
TEST(TextureGenTest, CheckedInFilesEqualTheGeneratorsOutput) {
    for (const TextureFile& t : DefaultTextures()) {
        std::string relative = t.relativePath;
        // The generator's paths use backslashes, which are not separators on every platform.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::ifstream in(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / relative, std::ios::binary);
        const std::vector<uint8_t> shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Stands apart from the comparison so that an absent file is told from a changed one.
        EXPECT_FALSE(shipped.empty()) << relative << " is not checked in";
        EXPECT_TRUE(shipped == EncodePng(t.image)) << relative << " differs from the generator's output";
    }
}

TEST(TextureGenTest, CheckerAlternatesAndTheDotFadesToItsEdge) {
    const Image checker = FloorChecker();
    auto at = [](const Image& i, int x, int y) { return i.pixels[size_t(y) * size_t(i.width) + size_t(x)]; };
    // The squares are 32 texels wide: one step along the diagonal returns to the same colour,
    // while columns 31 and 32 lie on either side of an edge.
    EXPECT_EQ(at(checker, 0, 0), at(checker, 32, 32));
    EXPECT_NE(at(checker, 31, 0), at(checker, 32, 0));
    EXPECT_EQ(at(checker, 0, 0) >> 24, 0xFFu);
    const Image dot = SpriteDot();
    EXPECT_GT(at(dot, 31, 31) >> 24, 0xF0u);
    EXPECT_EQ(at(dot, 0, 0) >> 24, 0u);
    // The corner is fully transparent but keeps white colour bits.
    EXPECT_EQ(at(dot, 0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_GT(at(dot, 31, 16) >> 24, at(dot, 31, 4) >> 24);
}

TEST(TextureGenTest, MenuBackgroundDarkensAndTheWatermarksDiffer) {
    auto at = [](const Image& i, int x, int y) { return i.pixels[size_t(y) * size_t(i.width) + size_t(x)]; };
    const Image background = MenuBackground();
    EXPECT_EQ(at(background, 0, 0) >> 24, 0xFFu);
    // Compares the lowest colour byte near the top and further down the same column.
    EXPECT_GT(at(background, 10, 0) & 0xFFu, at(background, 10, 143) & 0xFFu);
    const Image first = Watermark(1), second = Watermark(2);
    EXPECT_EQ(at(first, 0, 0), 0x80FFFFFFu);
    EXPECT_EQ(at(first, 40, 4) >> 24, 0u);
    EXPECT_NE(first.pixels, second.pixels);
}

}  // namespace
}  // namespace brisko::texgen
