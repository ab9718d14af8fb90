/*
 * Checks how signed phase readings become 16-bit depth: MakeDepthScale derives low, span and high
 * from a range in metres, and ConvertDepth applies them to a plain or interleaved array. A scale
 * is used for converting only after MakeDepthScale has returned true.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DepthMap.h"

using namespace celdra;

TEST(DepthMap, SevenAndAHalfMetres) {
    DepthScale s;
    ASSERT_TRUE(MakeDepthScale(7.5f, &s));
    EXPECT_EQ(s.low, 4369);
    EXPECT_EQ(s.span, 39322);
    EXPECT_EQ(s.high, 43691);
    // The reading 32767 gives (32767 - 4369) * 65535 / 39322 = 47328.8, cut to 47328. Negative
    // readings do not share one result: -32768 and -32767 give full scale, -5 gives 0.
    const std::vector<int16_t> phase = {4368, 4369, 8738, 32767, -32768, -32767, -5};
    std::vector<uint16_t> out(phase.size(), 1);
    ConvertDepth(phase.data(), static_cast<int32_t>(phase.size()), 0, 1, static_cast<int32_t>(phase.size()), s, out.data());
    EXPECT_EQ(out, (std::vector<uint16_t>{0, 0, 7281, 47328, 65535, 65535, 0}));
}

TEST(DepthMap, ShortRangesKeepTheirHighAboveSixteenBits) {
    // 4.996541 m (model 61 close mode): a 16-bit high would wrap to 45 and saturate everything.
    DepthScale s;
    ASSERT_TRUE(MakeDepthScale(4.996541f, &s));
    EXPECT_GT(s.high, 65535);
    const std::vector<int16_t> phase = {6558, 20000, 32767};
    std::vector<uint16_t> out(3);
    ConvertDepth(phase.data(), 3, 0, 1, 3, s, out.data());
    EXPECT_EQ(out[0], 0);
    EXPECT_GT(out[1], 0);
    EXPECT_LT(out[1], out[2]);
    EXPECT_LT(out[2], 65535);
}

TEST(DepthMap, UnusableRangesGiveNoScale) {
    DepthScale s;
    for (float range : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        1e-30f})
        EXPECT_FALSE(MakeDepthScale(range, &s)) << range;
    // A range so long that x rounds to nothing leaves no span.
    EXPECT_FALSE(MakeDepthScale(1e9f, &s));
}

TEST(DepthMap, VerticesGiveEveryThirdValue) {
    DepthScale s;
    ASSERT_TRUE(MakeDepthScale(7.5f, &s));
    const std::vector<int16_t> vertices = {1, 1, 8738, 2, 2, 4368, 3, 3, 32767, 4, 4, -32768};
    std::vector<uint16_t> out(4);
    // Start 2 and step 3 pick indices 2, 5, 8 and 11 of the 12 values.
    ConvertDepth(vertices.data(), 12, 2, 3, 4, s, out.data());
    EXPECT_EQ(out, (std::vector<uint16_t>{7281, 0, 47328, 65535}));
}
