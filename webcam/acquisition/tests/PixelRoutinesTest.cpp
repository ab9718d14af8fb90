#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "acquisition/PixelRoutines.h"

namespace {

using Px = std::array<uint8_t, 3>;

std::vector<uint8_t> Image(std::initializer_list<Px> pixels) {
    std::vector<uint8_t> out;
    for (const Px& p : pixels) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Px R(Px p) { return Px{p[2], p[1], p[0]}; }

const Px a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9}, d{10, 11, 12};

struct GreyCase {
    Px pixel;
    uint8_t grey;
};
// 128 128 128 sums to exactly half a step below 128.5: (32769 * 128 + 16384) >> 15 = 128.
const GreyCase kGreyCases[] = {{{255, 255, 255}, 255}, {{255, 0, 0}, 76}, {{0, 255, 0}, 150},  {{0, 0, 255}, 29},
                               {{0, 0, 0}, 0},         {{128, 128, 128}, 128}, {{1, 1, 1}, 1}, {{0, 1, 0}, 1}};

TEST(PixelRoutines, Grey) {
    for (const GreyCase& k : kGreyCases) {
        uint8_t grey = 1;
        ConvertRGB24ToGray(1, 1, k.pixel.data(), &grey);
        EXPECT_EQ(grey, k.grey) << int(k.pixel[0]) << "," << int(k.pixel[1]) << "," << int(k.pixel[2]);
    }
    // The same values at every place of the 32-pixel vector steps.
    const int n = 101;
    std::vector<uint8_t> image;
    for (int i = 0; i < n; ++i) {
        const Px& p = kGreyCases[i % std::size(kGreyCases)].pixel;
        image.insert(image.end(), p.begin(), p.end());
    }
    std::vector<uint8_t> grey(n, 7);
    ConvertRGB24ToGray(n, 1, image.data(), grey.data());
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(grey[i], kGreyCases[i % std::size(kGreyCases)].grey) << "pixel " << i;
    }
}

TEST(PixelRoutines, Yuy2) {
    struct Case {
        std::array<uint8_t, 4> yuy2;
        Px first, second;
    };
    const Case cases[] = {
        {{90, 128, 200, 128}, {90, 90, 90}, {200, 200, 200}},
        {{255, 128, 0, 255}, {255, 181, 255}, {144, 0, 0}},   // R clamped; V' = 127
        {{0, 0, 0, 0}, {0, 124, 0}, {0, 124, 0}},
    };
    for (const Case& k : cases) {
        uint8_t out[6] = {};
        ConvertYUY2ToRGB24(out, k.yuy2.data(), 2, 1);
        EXPECT_EQ((Px{out[0], out[1], out[2]}), k.first);
        EXPECT_EQ((Px{out[3], out[4], out[5]}), k.second);
    }
}

TEST(PixelRoutines, FlipsAndMirrors) {
    auto img = Image({a, b, c, d});
    FlipAndConvertRGBToBGR(img.data(), 2, 2, false);
    EXPECT_EQ(img, Image({R(c), R(d), R(a), R(b)}));
    img = Image({a, b, c, d});
    FlipAndConvertRGBToBGR(img.data(), 2, 2, true);
    EXPECT_EQ(img, Image({R(d), R(c), R(b), R(a)}));
    img = Image({a, b, c, d});
    FlipImage(img.data(), 2, 2, true);
    EXPECT_EQ(img, Image({d, c, b, a}));
    img = Image({a, b, c, d});
    FlipImage(img.data(), 2, 2, false);
    EXPECT_EQ(img, Image({c, d, a, b}));
    img = Image({a, b, c});
    MirrorImage(img.data(), 3, 1);
    EXPECT_EQ(img, Image({c, b, a}));
    // Odd height: the middle row stays as it is.
    img = Image({a, b, c});
    FlipAndConvertRGBToBGR(img.data(), 1, 3, false);
    EXPECT_EQ(img, Image({R(c), b, R(a)}));
}

// The shuffled swap against the plain one, over sizes around its 16-pixel groups.
TEST(PixelRoutines, ByteSwapMatchesReference) {
    std::mt19937 random(7);
    for (int width : {1, 4, 5, 6, 11, 15, 16, 17, 31, 33, 640}) {
        for (int height : {1, 3, 480}) {
            std::vector<uint8_t> image(static_cast<size_t>(width) * height * 3 + 1);
            for (auto& v : image) v = static_cast<uint8_t>(random());
            auto reference = image;
            ConvertRGBToBGR(image.data(), width, height);
            ConvertRGBToBGRScalar(reference.data(), width, height);
            ASSERT_EQ(image, reference) << width << "x" << height;
        }
    }
    if (!__builtin_cpu_supports("ssse3")) {
        GTEST_SKIP() << "not checked: ConvertRGBToBGR's SSSE3 body (this processor lacks its instructions)";
    }
}

}  // namespace

// The vector YUY2 conversion against the scalar one, plain and mirrored, over widths that
// leave every kind of tail; the mirrored one also against conversion followed by MirrorImage.
TEST(PixelRoutines, Yuy2ConversionMatchesScalarReference) {
    std::mt19937 random(7);
    for (int width : {1, 2, 8, 9, 16, 17, 18, 640}) {
        SCOPED_TRACE(width);
        const int height = 3;
        std::vector<uint8_t> yuy2(static_cast<size_t>(width) * height * 2);
        for (uint8_t& b : yuy2) b = static_cast<uint8_t>(random());
        const size_t bytes = static_cast<size_t>(width) * height * 3;
        std::vector<uint8_t> plain(bytes), plainReference(bytes), mirrored(bytes), mirroredReference(bytes);
        ConvertYUY2ToRGB24(plain.data(), yuy2.data(), width, height);
        ConvertYUY2ToRGB24Scalar(plainReference.data(), yuy2.data(), width, height, false);
        ConvertYUY2ToRGB24Mirrored(mirrored.data(), yuy2.data(), width, height);
        ConvertYUY2ToRGB24Scalar(mirroredReference.data(), yuy2.data(), width, height, true);
        EXPECT_EQ(plain, plainReference);
        EXPECT_EQ(mirrored, mirroredReference);
        MirrorImage(plainReference.data(), width, height);
        EXPECT_EQ(mirrored, plainReference);
    }
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "not checked: ConvertYUY2ToRGB24's AVX2 body (this processor lacks its instructions)";
    }
}

// The vector grey conversion against the scalar one over sizes that leave every kind of tail
// (one row, one column, below, at and past a 32-pixel step), on random and saturated images.
TEST(PixelRoutines, GreyConversionMatchesScalarReference) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {1, 40}, {40, 1}, {31, 1}, {33, 1}, {34, 1}, {35, 1}, {36, 1},  {63, 3},
                          {65, 3}, {66, 2}, {67, 5}, {97, 7}, {320, 240}, {640, 480}};
    std::mt19937 random(11);
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const size_t pixels = static_cast<size_t>(size.width) * size.height;
        for (int fill : {-1, 0, 255}) {
            std::vector<uint8_t> image(3 * pixels);
            for (uint8_t& b : image) b = static_cast<uint8_t>(fill < 0 ? random() : fill);
            std::vector<uint8_t> grey(pixels, 1), reference(pixels, 2);
            ConvertRGB24ToGray(size.width, size.height, image.data(), grey.data());
            ConvertRGB24ToGrayScalar(size.width, size.height, image.data(), reference.data());
            ASSERT_EQ(grey, reference) << "fill " << fill;
        }
    }
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "not checked: ConvertRGB24ToGray's AVX2 body (this processor lacks its instructions)";
    }
}
