/*
 * Checks how source images of several sample types and channel counts become 32-bit pixels,
 * through the default converter and through the palette converter. The helpers build a one-row
 * image from a list of samples, convert it, and return the pixels as Bgra values to compare. Tests
 * that write into a caller's buffer fill it with a marker byte first, so that an untouched
 * destination can be recognised.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "mv/ColorConvertor.h"

using namespace MV;

namespace {

// Takes the depth as a plain number. The tests pair 1 with uint8_t, 3 with uint16_t, 4 with
// int16_t samples or their bit patterns, 5 with int32_t and 6 with float.
ImageInfos convertorInfos(unsigned w, unsigned h, unsigned c, unsigned depth) {
    return ImageInfos(w, h, c, static_cast<ImageDepthEnum>(depth), PIXEL_TYPE_CUSTOM);
}

template <typename T>
Image imageOf(unsigned channels, unsigned depth, const std::vector<T>& values) {
    // The number of values must be a multiple of channels, since the division truncates while the
    // copy below takes all of them. T must also match the size implied by depth.
    const unsigned pixels = static_cast<unsigned>(values.size()) / channels;
    Image img(convertorInfos(pixels, 1, channels, depth), 16);
    std::memcpy(img.getRAW(), values.data(), values.size() * sizeof(T));
    return img;
}

// Fields follow the byte order in memory. They are int so that a failed comparison prints numbers
// rather than characters.
struct Bgra {
    int b, g, r, a;
    bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

std::ostream& operator<<(std::ostream& os, const Bgra& p) {
    return os << "(" << p.b << "," << p.g << "," << p.r << "," << p.a << ")";
}

// Takes ownership of the image returned by toARGB32() and checks its format before reading it. The
// result is a plain vector, so it outlives that image.
std::vector<Bgra> convert(const ColorConvertor& c, const Image& src) {
    std::unique_ptr<Image> out(c.toARGB32(&src));
    const ImageInfos i = out->getImageInfos();
    EXPECT_EQ(i.channels, 4u);
    EXPECT_EQ(i.depth, IMAGE_DEPTH_UCHAR);
    EXPECT_EQ(i.pixelType, PIXEL_TYPE_ARGB);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(out->getRAW()) % 16, 0u);
    std::vector<Bgra> px;
    for (unsigned k = 0; k < i.pixels(); ++k) {
        // A 32-bit ARGB word lies in little-endian memory as B, G, R, A. Stepping by 4 bytes
        // assumes no padding between pixels, which fits the one-row images used here.
        const unsigned char* p = out->getRAW() + 4 * k;
        px.push_back({p[0], p[1], p[2], p[3]});
    }
    return px;
}

// A palette whose entry k is (r, g, b) = (k, 255 - k, k / 2) with alpha 7 (never copied).
Array<Color4c> ramp(unsigned n) {
    Array<Color4c> p;
    for (unsigned k = 0; k < n; ++k) {
        p.pushBack(Color4c(static_cast<unsigned char>(k), static_cast<unsigned char>(255 - k),
                           static_cast<unsigned char>(k / 2), 7));
    }
    return p;
}

// The expected pixel for ramp() entry k, with channels swapped to B, G, R and alpha forced to 255
// in place of the palette's 7. Entry 200 gives (100, 55, 200, 255).
Bgra entry(unsigned k) { return {static_cast<int>(k / 2), static_cast<int>(255 - k), static_cast<int>(k), 255}; }

}  // namespace

TEST(DefaultColorConvertor, Layouts) {
    const DefaultColorConvertor c;
    EXPECT_EQ(convert(c, imageOf<uint8_t>(1, 1, {200}))[0], (Bgra{200, 200, 200, 255}));
    EXPECT_EQ(convert(c, imageOf<uint8_t>(3, 1, {10, 20, 30}))[0], (Bgra{30, 20, 10, 255}));
    EXPECT_EQ(convert(c, imageOf<uint8_t>(4, 1, {10, 20, 30, 40}))[0], (Bgra{30, 20, 10, 40}));
    // Sixteen-bit samples keep their high byte: 0x1234 becomes 0x12.
    EXPECT_EQ(convert(c, imageOf<uint16_t>(1, 3, {0x1234}))[0], (Bgra{0x12, 0x12, 0x12, 255}));
    EXPECT_EQ(convert(c, imageOf<uint16_t>(1, 4, {0xFF00}))[0], (Bgra{0xFF, 0xFF, 0xFF, 255}));

    // Floats are scaled by 32 and cut to the low byte: 1.5 gives 48, 7.99 gives 255, and 8.0 gives
    // 256, which wraps to 0 instead of saturating.
    const auto grey = convert(c, imageOf<float>(1, 6, {1.5f, 7.99f, 8.0f, -1.0f}));
    EXPECT_EQ(grey[0].g, 48);
    EXPECT_EQ(grey[1].g, 255);
    EXPECT_EQ(grey[2].g, 0);
    EXPECT_EQ(grey[3].g, 224);  // -32 keeps its two's-complement low byte
    // Three channels: the second value of the pixel.
    EXPECT_EQ(convert(c, imageOf<float>(3, 6, {9.0f, 1.5f, 9.0f}))[0].g, 48);
    // With two channels the first value is used instead.
    EXPECT_EQ(convert(c, imageOf<float>(2, 6, {1.5f, 9.0f}))[0].g, 48);
}

TEST(DefaultColorConvertor, UnsupportedLeavesDestinationUntouched) {
    const DefaultColorConvertor c;
    const Image src = imageOf<int32_t>(1, 5, {1, 2});
    unsigned char dst[8];
    std::memset(dst, 0x5A, sizeof dst);
    c.toARGB32(&src, dst);
    for (unsigned char b : dst) {
        EXPECT_EQ(b, 0x5A);
    }
}

TEST(PaletteColorConvertor, SixteenBitRanges) {
    struct Case {
        int minValue, maxValue;
        unsigned shift, paletteSize;
        uint16_t sample;
        unsigned expectedEntry;
    };
    // Samples are clamped to the range and scaled onto the palette: 550 in 100..1000 gives 450 *
    // 255 / 900 = 127. With an empty range (0, 0) the shifted sample is itself the index, limited
    // to the last entry: 0x1234 >> 4 is 291, so 255. The 0..1 case expects entry 1, not 15, so
    // that narrow range is not stretched over the 16 entries.
    const Case cases[] = {
        {0, 255, 0, 256, 0, 0},       {0, 255, 0, 256, 200, 200},   {0, 255, 0, 256, 255, 255},
        {0, 255, 0, 256, 256, 255},   {0, 255, 0, 256, 60000, 255}, {100, 1000, 0, 256, 50, 0},
        {100, 1000, 0, 256, 550, 127}, {100, 1000, 0, 256, 5000, 255}, {0, 0, 12, 16, 0xF000, 15},
        {0, 0, 0, 16, 300, 15},       {0, 0, 4, 256, 0x1234, 0xFF}, {0, 1, 0, 16, 1, 1},
    };
    for (const Case& k : cases) {
        const PaletteColorConvertor c(k.minValue, k.maxValue, ramp(k.paletteSize), k.shift);
        EXPECT_EQ(convert(c, imageOf<uint16_t>(1, 3, {k.sample}))[0], entry(k.expectedEntry))
            << k.minValue << ".." << k.maxValue << " sample " << k.sample;
    }
}

TEST(PaletteColorConvertor, SignedSamplesShiftArithmetically) {
    const PaletteColorConvertor c(-100, 100, ramp(201), 0);
    // -100 maps to entry 0, 0 to entry 100, 100 to entry 200.
    const auto px = convert(c, imageOf<int16_t>(1, 4, {-100, 0, 100, -30000}));
    EXPECT_EQ(px[0], entry(0));
    EXPECT_EQ(px[1], entry(100));
    EXPECT_EQ(px[2], entry(200));
    EXPECT_EQ(px[3], entry(0));
    const PaletteColorConvertor shifted(0, 0, ramp(16), 33);  // only the low five bits count: 1
    // Shift 33 acts as 1, so 20 becomes index 10.
    EXPECT_EQ(convert(shifted, imageOf<int16_t>(1, 4, {-2, 20}))[1], entry(10));
    // An arithmetic shift turns -2 into -1, which is clamped to entry 0. A logical shift of the
    // same 16 bits would give a large index and end at entry 15.
    EXPECT_EQ(convert(shifted, imageOf<int16_t>(1, 4, {-2}))[0], entry(0));
}

TEST(PaletteColorConvertor, EightBitAndFloat) {
    const PaletteColorConvertor small(0, 0, ramp(16), 0);
    EXPECT_EQ(convert(small, imageOf<uint8_t>(1, 1, {3, 200}))[0], entry(3));
    EXPECT_EQ(convert(small, imageOf<uint8_t>(1, 1, {3, 200}))[1], entry(15));

    // The last argument acts as a divisor for floats: 0..4000 over 1000 spans 0 to 4.0, so 2.0
    // maps to 255 / 2, cut to 127. Three-channel pixels are read from their third value here,
    // whereas the default converter uses the second.
    const PaletteColorConvertor depth(0, 4000, ramp(256), 1000);
    const auto px = convert(depth, imageOf<float>(3, 6, {5.0f, 5.0f, 2.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 9.0f}));
    EXPECT_EQ(px[0], entry(127));
    EXPECT_EQ(px[1], entry(0));
    EXPECT_EQ(px[2], entry(255));

    const PaletteColorConvertor flat(5, 5, ramp(256), 0);  // no range: lo 0, range 8
    EXPECT_EQ(convert(flat, imageOf<float>(3, 6, {0.0f, 0.0f, 4.0f}))[0], entry(4 * 255 / 8));
    // NaN needs a defined result because converting it to an integer is undefined in C++; entry 0
    // is expected.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(convert(depth, imageOf<float>(3, 6, {0.0f, 0.0f, nan}))[0], entry(0));
    // One float per pixel: the value of the pixel itself, never a neighbour's.
    EXPECT_EQ(convert(depth, imageOf<float>(1, 6, {2.0f, 9.0f}))[0], entry(127));
}

// Four 8-bit channels are copied byte for byte, without palette lookup or channel swap.
TEST(PaletteColorConvertor, PassThroughAndEmptyPalette) {
    const PaletteColorConvertor c(0, 10, ramp(4), 0);
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    const Image src = imageOf<uint8_t>(4, 1, bytes);
    std::unique_ptr<Image> out(c.toARGB32(&src));
    EXPECT_EQ(std::memcmp(out->getRAW(), bytes.data(), 8), 0);

    // A source with more bytes per pixel than the destination is cut at the destination's end.
    const Image wide = imageOf<int32_t>(3, 5, {1, 2, 3, 4, 5, 6});
    // The source holds two pixels of 12 bytes, 24 in all, against 8 in the destination, so the
    // copy has to be limited by the smaller size.
    std::unique_ptr<Image> cut(c.toARGB32(&wide));
    int32_t first = 0;
    std::memcpy(&first, cut->getRAW(), 4);
    EXPECT_EQ(first, 1);

    // Without palette entries no index is valid, so the destination must stay as it was for all
    // three sample types.
    const PaletteColorConvertor empty;
    unsigned char dst[8];
    for (const Image& src2 : {imageOf<uint8_t>(1, 1, {1, 2}), imageOf<uint16_t>(1, 3, {1, 2}),
                              imageOf<float>(3, 6, {1, 2, 3, 4, 5, 6})}) {
        std::memset(dst, 0x33, sizeof dst);
        empty.toARGB32(&src2, dst);
        for (unsigned char b : dst) {
            EXPECT_EQ(b, 0x33);
        }
    }
}

TEST(PaletteColorConvertor, Accessors) {
    PaletteColorConvertor c(1, 2, ramp(3), 4);
    EXPECT_EQ(c.getMinValue(), 1);
    EXPECT_EQ(c.getMaxValue(), 2);
    EXPECT_EQ(c.getBitShift(), 4u);
    EXPECT_EQ(c.getPalette().size(), 3u);
    // Changes the range alone. Assigning afterwards shows that the copy carries the new range
    // along with the palette.
    c.setRange(-5, 6);
    PaletteColorConvertor copy;
    copy = c;
    EXPECT_EQ(copy.getMinValue(), -5);
    EXPECT_EQ(copy.getMaxValue(), 6);
    EXPECT_EQ(copy.getPalette()[2].r, 2);
}
