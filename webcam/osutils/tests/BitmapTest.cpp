/*
 * Tests the BMP writer, the image header functions and the buffer helpers. The bitmap tests write
 * a file to the temporary directory, read it back as raw bytes or through stb_image, and compare
 * it with the expected layout or the source pixels. Images are held in a small owner that releases
 * them at the end of the scope, so a test that lends it stack memory must clear the data pointer
 * first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include "osutils/DebugBitmap.h"
#include "osutils/ImageType.h"

namespace {

std::string TempFile(const std::string& leaf) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // files.
    return testing::TempDir() + "/bmp_" + std::to_string(getpid()) + "_" + leaf;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is cast before shifting because a value of 128 or more would not fit a signed
    // int. The caller makes sure that at + 3 is inside the vector.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Releases the header together with its pixels, so the pixels must be malloc memory or null by
// then. A copy would release the same image twice.
struct Header {
    image_type* h;
    explicit Header(image_type* header) : h(header) {}
    ~Header() { ReleaseImageType(h, 1); }
};

TEST(DebugBitmap, HeaderFieldsAndRowPadding) {
    // rowBytes is the stored row length at 3 bytes per pixel, whatever the channel count: width 6
    // has 18 bytes and is stored in 20.
    const struct {
        int width, channels;
        uint32_t rowBytes;
    } cases[] = {{1, 3, 4}, {2, 3, 8}, {3, 3, 12}, {4, 3, 12}, {5, 4, 16}, {1, 1, 4}, {6, 1, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x2, " + std::to_string(c.channels) + " channels");
        Header img(CreateImageType(2, c.width, c.channels, 1, nullptr));
        // Starting at 1 keeps pixel bytes non-zero, so one that slipped into the padding would
        // show.
        for (int i = 0; i < c.width * c.channels * 2; ++i) img.h->data[i] = static_cast<uint8_t>(i + 1);
        const std::string path = TempFile("fields.bmp");
        const int length = WriteDebugBitmap(img.h, path.c_str());
        auto b = ReadBytes(path);
        // A failed write gives -1 against 0 bytes read and stops the test here, before b is
        // indexed.
        ASSERT_EQ(length, static_cast<int>(b.size()));
        EXPECT_EQ(b.size(), c.rowBytes * 2 + 54);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Le32(b, 2), b.size());
        EXPECT_EQ(Le32(b, 10), 54u);
        EXPECT_EQ(Le32(b, 14), 40u);
        EXPECT_EQ(Le32(b, 18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(Le32(b, 22), 2u);
        EXPECT_EQ(b[26] | (b[27] << 8), 1);
        EXPECT_EQ(b[28] | (b[29] << 8), 24);
        EXPECT_EQ(Le32(b, 30), 0u);
        EXPECT_EQ(Le32(b, 34), c.rowBytes * 2);
        EXPECT_EQ(Le32(b, 38), 2925u);
        EXPECT_EQ(Le32(b, 42), 2925u);
        // Padding follows the first stored row: for width 1 it is the single byte at 54 + 3 = 57.
        for (int pad = 0; pad < c.width % 4; ++pad) EXPECT_EQ(b[54 + c.width * 3 + pad], 0);
        std::remove(path.c_str());
    }
}

TEST(DebugBitmap, PixelBytesAndRowOrder) {
    // 1 x 1 RGB (1, 2, 3): 58 bytes ending 3, 2, 1, 0.
    uint8_t rgb[3] = {1, 2, 3};
    Header one(CreateImageType(1, 1, 3, 1, rgb));
    const std::string path = TempFile("one.bmp");
    EXPECT_EQ(WriteDebugBitmap(one.h, path.c_str()), 58);
    auto b = ReadBytes(path);
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{3, 2, 1, 0}));
    // The owner would otherwise pass a stack address to free; freeing null does nothing.
    one.h->data = nullptr;   // the caller's buffer

    // One grey pixel of 7: 7, 7, 7 and one padding byte.
    uint8_t grey = 7;
    Header g(CreateImageType(1, 1, 1, 1, &grey));
    // The writer expands grey into a temporary image and frees that one, so the borrowed pixel is
    // left alone.
    EXPECT_EQ(WriteDebugBitmap(g.h, path.c_str()), 58);
    b = ReadBytes(path);
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{7, 7, 7, 0}));
    g.h->data = nullptr;

    // Two rows with a padded step: the last image row is stored first.
    Header two(CreateImageType(2, 1, 3, 4, nullptr));
    // A row of 3 bytes is rounded up to 4; the 99 in each gap must not reach the file.
    ASSERT_EQ(two.h->step, 4);
    const uint8_t rows[8] = {10, 11, 12, 99, 20, 21, 22, 99};
    std::copy(rows, rows + 8, two.h->data);
    // 54 header bytes and two rows of 4 make 62.
    EXPECT_EQ(WriteDebugBitmap(two.h, path.c_str()), 62);
    b = ReadBytes(path);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.end()), (std::vector<uint8_t>{22, 21, 20, 0, 12, 11, 10, 0}));
    std::remove(path.c_str());
}

TEST(DebugBitmap, ARealReaderDecodesTheFile) {
    // Width 7 needs 3 padding bytes per row, and unequal sides would reveal swapped dimensions.
    const int w = 7, h = 5;
    Header img(CreateImageType(h, w, 3, 1, nullptr));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.h->data + y * img.h->step + x * 3;
            // The channels follow x, y and x + y, so swapped channels or flipped rows change the
            // picture.
            p[0] = static_cast<uint8_t>(x * 30), p[1] = static_cast<uint8_t>(y * 40), p[2] = static_cast<uint8_t>(x + y);
        }
    }
    const std::string path = TempFile("real.bmp");
    ASSERT_GT(WriteDebugBitmap(img.h, path.c_str()), 0);
    int rw = 0, rh = 0, rc = 0;
    // Asking for 3 components gives packed red, green, blue with the top row first, the same order
    // as the source.
    stbi_uc* pixels = stbi_load(path.c_str(), &rw, &rh, &rc, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    for (int i = 0; i < w * h * 3; ++i) {
        // Splits the packed index into a row and a byte within it, as source rows are step bytes
        // apart: i = 25 gives row 1, byte 4.
        const int y = i / (w * 3), rest = i % (w * 3);
        ASSERT_EQ(pixels[i], img.h->data[y * img.h->step + rest]) << i;
    }
    stbi_image_free(pixels);
    std::remove(path.c_str());
}

TEST(DebugBitmap, UnwritablePathOrUnsupportedHeaderGivesMinusOne) {
    Header img(CreateImageType(1, 1, 3, 1, nullptr));
    // The folder does not exist and fopen does not create one, so opening fails.
    const std::string path = testing::TempDir() + "/no/such/folder/x.bmp";
    EXPECT_EQ(WriteDebugBitmap(img.h, path.c_str()), -1);
    EXPECT_FALSE(std::ifstream(path).good());
    Header two(CreateImageType(1, 1, 2, 1, nullptr));
    // Calls WriteBitmapFile directly, because WriteDebugBitmap would expand two channels instead
    // of refusing them.
    EXPECT_EQ(WriteBitmapFile(two.h, TempFile("two.bmp").c_str()), -1);
}

TEST(ImageType, GeometryAndOwnership) {
    // Covers rounding up (15 to 16, and 5 to 8 with 3 bytes of padding), alignment 0 acting as 1,
    // and a row that already fits.
    const struct {
        int width, channels, alignment, step, padding;
        uint32_t type;
    } cases[] = {{5, 3, 4, 16, 1, 769}, {5, 3, 0, 15, 0, 769}, {5, 3, 1, 15, 0, 769}, {5, 1, 8, 8, 3, 257},
                 {4, 4, 4, 16, 0, 769}};
    for (const auto& c : cases) {
        Header img(CreateImageType(3, c.width, c.channels, c.alignment, nullptr));
        ASSERT_NE(img.h, nullptr);
        EXPECT_EQ(img.h->step, c.step);
        EXPECT_EQ(img.h->rowPadding, c.padding);
        EXPECT_EQ(img.h->type, c.type);
        EXPECT_EQ(img.h->attachment, nullptr);
        // The last slack byte: step 16 and 3 rows put it at 63 of 64.
        img.h->data[c.step * 3 + 15] = 1;   // the 16 bytes of slack are there
    }

    Header grey(CreateImageType(4, 4, 1, 1, nullptr));
    uint8_t* pixels = grey.h->data;
    // An equal size must return the same header and leave the pixel buffer where it was.
    EXPECT_EQ(ResizeImageType(grey.h, 4, 4, 1, 1), grey.h);
    EXPECT_EQ(grey.h->data, pixels);
    // The result replaces grey.h because a failed resize frees the old header, which must not be
    // released again.
    grey.h = ResizeImageType(grey.h, 4, 4, 3, 1);
    EXPECT_EQ(grey.h->type, 769u);
    EXPECT_EQ(grey.h->step, 12);
    // Byte 47 ends the 4 rows of 12; the earlier buffer of 16 pixels and 16 slack bytes would be
    // too short for it.
    grey.h->data[4 * 12 - 1] = 5;
    // Resizing releases the attachment with free, so it has to come from calloc or malloc. The
    // zeroed second pointer is fine, since free accepts null.
    grey.h->attachment = static_cast<image_type_attachment*>(std::calloc(1, sizeof(image_type_attachment)));
    grey.h->attachment->first = std::malloc(8);
    grey.h = ResizeImageType(grey.h, 2, 2, 3, 1);
    EXPECT_EQ(grey.h->attachment, nullptr);

    // freeData other than 1 leaves the pixels to their owner.
    image_type* borrowed = CreateImageType(2, 2, 1, 1, nullptr);
    uint8_t* owned = borrowed->data;
    ReleaseImageType(borrowed, 2);
    // Writing after the release shows that the pixels are still allocated; the test then frees
    // them itself.
    owned[3] = 1;
    std::free(owned);
    ReleaseImageType(nullptr, 1);
}

TEST(BufferHelpers, JoinStringsAndClearFieldPair) {
    const char* parts[] = {"ab", "c", nullptr, "d"};
    char* out = nullptr;
    // Starts at -1 so that a length that was never stored would be noticed.
    int length = -1;
    // The null entry ends the list, so "d" is not reached although the count is 4.
    char* joined = JoinStrings(parts, 4, &out, &length);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined, out);
    EXPECT_STREQ(joined, "abc");
    EXPECT_EQ(length, 3);
    // joined and out are the same pointer, so one free is enough.
    std::free(joined);

    int32_t record[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(ClearFieldPair(record), record);
    // The neighbours at 1 and 4 must keep their values, which shows that just the pair between
    // them is cleared.
    EXPECT_EQ(record[1], 2);
    EXPECT_EQ(record[2], 0);
    EXPECT_EQ(record[3], 0);
    EXPECT_EQ(record[4], 5);
}

}  // namespace
