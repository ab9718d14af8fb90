/*
 * Exercises the image layer from descriptor to pixel buffer. ImageInfos turns width, height,
 * channels, depth and pixel type into byte counts and names, Image allocates or keeps its buffer
 * from those counts, and ImageSizer maps a mode and a size to a pixel count. The Image tests
 * compare buffer addresses as well as bytes, because whether a resize or copy keeps its buffer is
 * part of the behaviour they pin down. Each test builds its own objects, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "mv/Image.h"
#include "mv/ImageInfos.h"
#include "mv/ImageSizer.h"

using namespace MV;

namespace {

// Takes plain numbers for depth and pixel type so that tests can loop over codes and pass values
// outside the named range, such as 0x7FFFFFFF.
ImageInfos infos(unsigned w, unsigned h, unsigned c, unsigned depth, unsigned type = 0) {
    return ImageInfos(w, h, c, static_cast<ImageDepthEnum>(depth), static_cast<PixelTypeEnum>(type));
}

bool alignedTo(const void* p, unsigned a) { return reinterpret_cast<uintptr_t>(p) % a == 0; }

}  // namespace

TEST(ImageInfos, SizesAndTexts) {
    ImageInfos f = infos(640, 480, 3, 6, 1);
    // 640 * 480 * 3 channels * 4 bytes = 3686400; one row is 640 * 3 * 4 = 7680 bytes and one
    // pixel 3 * 4 = 12.
    EXPECT_EQ(f.bytesRAW(), 3686400u);
    EXPECT_EQ(f.bytesWidth(), 7680u);
    EXPECT_EQ(f.bytesPerPixel(), 12u);
    EXPECT_EQ(f.pixels(), 307200u);
    EXPECT_EQ(f.bitsDepth(), 32u);
    EXPECT_TRUE(f.isFloating());
    EXPECT_STREQ(f.imageTypeString(), "Float");
    EXPECT_STREQ(f.pixelTypeToString(), "RGB");

    const ImageInfos d;
    EXPECT_STREQ(d.imageTypeString(), "");
    EXPECT_STREQ(d.pixelTypeToString(), "Custom");
    EXPECT_EQ(d.bytesRAW(), 0u);

    const char* depths[] = {"Bool", "UChar", "Char", "UShort", "Short", "Int", "Float"};
    const unsigned bytes[] = {1, 1, 1, 2, 2, 4, 4};
    // Bool takes a whole byte but reports 1 bit, so the bit count cannot be derived as bytes times
    // 8.
    const unsigned bits[] = {1, 8, 8, 16, 16, 32, 32};
    for (unsigned i = 0; i < 7; ++i) {
        const ImageInfos x = infos(1, 1, 1, i, i);
        EXPECT_STREQ(x.imageTypeString(), depths[i]);
        EXPECT_EQ(x.bytesDepth(), bytes[i]);
        EXPECT_EQ(x.bitsDepth(), bits[i]);
    }
    EXPECT_STREQ(infos(1, 1, 1, 1, 8).pixelTypeToString(), "");
    EXPECT_STREQ(infos(1, 1, 1, 1, 6).pixelTypeToString(), "YUV422");
    EXPECT_TRUE(infos(1, 1, 1, 1) != infos(1, 1, 1, 1, 2));
    EXPECT_FALSE(infos(1, 1, 1, 1) != infos(1, 1, 1, 1));
}

TEST(ImageInfos, UnknownDepthHasNoBytes) {
    // Depth codes beyond the tables are not looked up.
    const ImageInfos x = infos(100, 100, 3, 0x7FFFFFFF);
    EXPECT_EQ(x.bytesRAW(), 0u);
    EXPECT_EQ(x.bitsDepth(), 0u);
    EXPECT_STREQ(x.imageTypeString(), "");
}

TEST(Image, SmallImagesGetEightBytes) {
    Image img(infos(2, 2, 1, 1), 0);
    ASSERT_NE(img.getRAW(), nullptr);
    std::memset(img.getRAW(), 1, 8);  // under ASan this proves 8 bytes
    EXPECT_EQ(img.getAlignment(), 0);
}

TEST(Image, AlignedBuffers) {
    // Alignment travels as an unsigned char, and 128 is the largest power of two that fits.
    for (unsigned a : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u}) {
        Image img(infos(7, 3, 1, 1), static_cast<unsigned char>(a));
        EXPECT_TRUE(alignedTo(img.getRAW(), a)) << a;
        img.reset(0xAB);
        // 7 * 3 = 21 bytes, so index 20 is the last one and shows that reset fills to the end.
        EXPECT_EQ(img.getRAW()[20], 0xAB);
    }
}

TEST(Image, ResizeKeepsOrReplacesBuffer) {
    Image img(infos(4, 4, 2, 1), 16);
    img.reset(7);
    unsigned char* before = img.getRAW();
    img.resize(infos(4, 4, 2, 1), false, 16);
    EXPECT_EQ(img.getRAW(), before);
    EXPECT_EQ(img.getRAW()[31], 7);

    // Same width, height and byte count: the buffer and its bytes stay.
    img.resize(infos(4, 4, 1, 3), false, 16);
    // 4 * 4 * 2 channels * 1 byte and 4 * 4 * 1 channel * 2 bytes are both 32 bytes.
    EXPECT_EQ(img.getRAW(), before);
    EXPECT_EQ(img.getRAW()[0], 7);

    Image other(infos(4, 4, 1, 1), 16);
    unsigned char* keep = other.getRAW();
    other.resize(infos(4, 4, 1, 1), true, 16);
    EXPECT_NE(other.getRAW(), keep);  // forced: a new buffer
    EXPECT_NE(other.getRAW(), nullptr);

    img.resize(8, 2, false, 16);  // same byte count, other geometry: fresh buffer
    // This overload changes only width and height. The single two-byte channel set before carries
    // over, so 8 * 2 * 2 gives 32 bytes.
    EXPECT_EQ(img.getImageInfos().width, 8u);
    EXPECT_EQ(img.getImageInfos().bytesRAW(), 32u);

    // A zero size drops the buffer, and the image must still accept a later resize with another
    // alignment.
    img.resize(0, 0, false, 16);
    EXPECT_EQ(img.getRAW(), nullptr);
    EXPECT_EQ(img.getImageInfos().bytesRAW(), 0u);
    img.resize(infos(3, 3, 1, 1), false, 32);
    EXPECT_TRUE(alignedTo(img.getRAW(), 32));
    EXPECT_EQ(img.getAlignment(), 32);
}

TEST(Image, AssignmentAlignsTo16CopyKeepsAlignment) {
    Image src(infos(3, 2, 1, 1), 0);
    for (unsigned i = 0; i < 6; ++i) {
        src.getRAW()[i] = static_cast<unsigned char>(i + 1);
    }
    Image assigned;
    assigned = src;
    // Assignment ends at alignment 16 even though the source has 0, while the copy constructor
    // below takes over the source's value.
    EXPECT_EQ(assigned.getAlignment(), 16);
    EXPECT_TRUE(alignedTo(assigned.getRAW(), 16));
    EXPECT_EQ(std::memcmp(assigned.getRAW(), src.getRAW(), 6), 0);

    const Image copied(src);
    EXPECT_EQ(copied.getAlignment(), 0);
    EXPECT_EQ(std::memcmp(copied.getRAW(), src.getRAW(), 6), 0);
    EXPECT_NE(copied.getRAW(), src.getRAW());
}

TEST(Image, SelfAssignmentKeepsPixels) {
    for (unsigned char a : {0, 4, 16}) {
        Image img(infos(5, 5, 1, 1), a);
        for (unsigned i = 0; i < 25; ++i) {
            img.getRAW()[i] = static_cast<unsigned char>(i);
        }
        Image& self = img;
        // Starting from 0 or 4, the alignment still has to become 16 although source and target
        // are one object, so the pixels must not be lost before they are copied.
        img = self;
        EXPECT_EQ(img.getAlignment(), 16);
        for (unsigned i = 0; i < 25; ++i) {
            ASSERT_EQ(img.getRAW()[i], i) << int(a);
        }
    }
}

TEST(Image, CopyOfDefaultOwnsEightBytes) {
    const Image empty;
    EXPECT_EQ(empty.getRAW(), nullptr);
    Image copy(empty);
    ASSERT_NE(copy.getRAW(), nullptr);
    // A copy of an image without pixels does not stay null; it gets the same eight-byte minimum as
    // a tiny image.
    std::memset(copy.getRAW(), 0, 8);
}

TEST(Image, PositionsAndIndexes) {
    const Image img(infos(3, 4, 1, 1), 0);
    // x is the row and y the column: with width 3, index 7 = 2 * 3 + 1 gives row 2, column 1. The
    // reverse call takes the column first, so at(1, 2) is 2 * 3 + 1 = 7.
    EXPECT_EQ(img.at(7).x, 2);
    EXPECT_EQ(img.at(7).y, 1);
    EXPECT_EQ(img(7).x, 2);
    EXPECT_EQ(img.at(1, 2), 7u);
    EXPECT_EQ(img(1, 2), 7u);
    const Image noWidth;
    // With width 0 there is no row length to divide by, and the position comes back as (0, 0).
    EXPECT_EQ(noWidth.at(5).x, 0);
    EXPECT_EQ(noWidth.at(5).y, 0);
}

TEST(Image, OverflowingSizesAreRefusedAndImageIsKept) {
    EXPECT_THROW(Image(infos(65536, 65536, 1, 1), 16), std::length_error);
    Image img(infos(2, 2, 1, 1), 16);
    img.reset(3);
    unsigned char* before = img.getRAW();
    // 65536 x 65536 x 4 wraps to 0 in 32 bits; it must not be taken as an empty image.
    EXPECT_THROW(img.resize(infos(65536, 65536, 1, 6), false, 16), std::length_error);
    // 0x10000 * 0x8000 * 3 wraps to 0x80000000, which is not zero, so testing the wrapped product
    // for zero would not catch it.
    EXPECT_THROW(img.resize(infos(0x10000, 0x8000, 3, 1), false, 16), std::length_error);
    // A refused resize leaves buffer, descriptor and pixels as they were, so the size has to be
    // checked before anything changes.
    EXPECT_EQ(img.getRAW(), before);
    EXPECT_EQ(img.getImageInfos().width, 2u);
    EXPECT_EQ(img.getRAW()[3], 3);
}

TEST(ImageSizer, Modes) {
    struct Case {
        unsigned mode, w, h, expected;
    };
    // Each side is divided by the mode before multiplying: 641 / 2 * (481 / 2) = 320 * 240 =
    // 76800, and 3 / 4 = 0 makes the whole product 0. Mode 0 yields 0. Unlike Image, the sizer
    // does not throw on 65536 * 65536 but returns the wrapped 0.
    const Case cases[] = {{0, 640, 480, 0},  {1, 640, 480, 307200}, {2, 640, 480, 76800},
                          {4, 640, 480, 19200}, {2, 641, 481, 76800}, {4, 3, 1000, 0},
                          {1, 65536, 65536, 0}};
    for (const Case& c : cases) {
        const ImageSizer s(c.mode);
        EXPECT_EQ(s.size(c.w, c.h), c.expected) << c.mode;
        EXPECT_EQ(s.sizeFunction(c.w, c.h), c.expected);
    }
    const ImageSizer d;
    EXPECT_EQ(d.mode, 0u);
    EXPECT_EQ(d.size(640, 480), 0u);
}

TEST(ImageSizer, CopiesKeepModeAndFunctionAndBadModesAreRefused) {
    const ImageSizer two(2);
    ImageSizer copy;
    copy = two;
    const ImageSizer rebuilt(copy.mode);  // as the network reader does
    EXPECT_EQ(rebuilt.mode, 2u);
    // The function follows from the mode alone, so sending the mode is enough to rebuild an equal
    // sizer.
    EXPECT_EQ(rebuilt.sizeFunction, two.sizeFunction);
    for (unsigned bad : {3u, 5u, 8u, 0xFFFFFFFFu}) {
        EXPECT_THROW(ImageSizer{bad}, std::invalid_argument) << bad;
    }
}
