// The per-pixel passes of the maps combiner and the limb path finder: vector bodies against their
// plain references, and the strip windows against the strips they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/kernels/SimdLevel.h"
#include "limbs/LimbKernels.h"
#include "limbs/LimbPathTables.h"

using namespace limbpath;

namespace {

// Pixels of a 320 x 240 map plus an odd tail, so the vector bodies leave bytes to the plain loop.
constexpr int kLength = 320 * 240 + 29;

// Mostly 0 and 255, the values the passes test for, and every other value now and then.
std::vector<uint8_t> MaskLike(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(kLength);
    for (auto& b : v) {
        const uint32_t r = rng() % 8;
        b = r < 3 ? 0 : r < 6 ? 255 : static_cast<uint8_t>(rng());
    }
    return v;
}

const SimdLevel kLevels[] = {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Sse2};

} // namespace

// The weight sets of the four modes, one that wraps past 255, and edge weights.
TEST(LimbKernels, CombineArmMapEqualsPlainAtEveryLevel)
{
    const auto a = MaskLike(1), b = MaskLike(2), c = MaskLike(3), g = MaskLike(4);
    const int cases[][4] = {{50, 80, 60, 0},  {0, 100, 60, 50},    {50, 50, 60, 64},     {0, 0, 60, 128},
                            {60, 70, 60, 0},  {20, 0, 60, 110},    {30, 80, 60, 0},      {200, 200, 200, 255},
                            {1, 0, 0, 1},     {255, 255, 255, 255}};
    for (const auto& w : cases) {
        const ArmMapTerms terms{a.data(), w[0], b.data(), w[1], c.data(), w[2], g.data(), w[3]};
        std::vector<uint8_t> expected(kLength);
        scalar::CombineArmMap(terms, expected.data(), kLength);
        // The rule itself on a few pixels.
        for (int i : {0, 1, 7777, kLength - 1}) {
            const int v = w[0] * (a[i] != 0) + w[1] * (b[i] == 255) + w[2] * (c[i] != 0) + ((w[3] * g[i]) >> 8);
            EXPECT_EQ(expected[i], static_cast<uint8_t>(v));
        }
        for (SimdLevel level : kLevels) {
            const SimdLevelLimit limit(level);
            std::vector<uint8_t> out(kLength, 7);
            CombineArmMap(terms, out.data(), kLength);
            EXPECT_EQ(out, expected) << w[0] << " " << w[1] << " " << w[2] << " " << w[3];
        }
    }
}

TEST(LimbKernels, CombineArmMapSkipsMapsWithoutWeight)
{
    const auto g = MaskLike(5);
    std::vector<uint8_t> out(kLength), expected(kLength);
    CombineArmMap({nullptr, 0, nullptr, 0, nullptr, 0, g.data(), 128}, out.data(), kLength);
    for (int i = 0; i < kLength; ++i) {
        expected[i] = static_cast<uint8_t>(g[i] >> 1);
    }
    EXPECT_EQ(out, expected);
}

TEST(LimbKernels, LightOffSkinAndShirtEqualsPlainAtEveryLevel)
{
    const auto light = MaskLike(6), shirt = MaskLike(7), skin = MaskLike(8);
    std::vector<uint8_t> expected = light;
    scalar::KeepLightOffSkinAndShirt(expected.data(), shirt.data(), skin.data(), kLength);
    EXPECT_GT(std::count(expected.begin(), expected.end(), 1), 1000);
    for (SimdLevel level : kLevels) {
        const SimdLevelLimit limit(level);
        std::vector<uint8_t> out = light;
        KeepLightOffSkinAndShirt(out.data(), shirt.data(), skin.data(), kLength);
        EXPECT_EQ(out, expected);
    }
}

TEST(LimbKernels, ClearTubesOnShirtEqualsPlainAtEveryLevel)
{
    const auto tubes = MaskLike(11), shirt = MaskLike(12), direction = MaskLike(13);
    std::vector<uint8_t> expectedTubes = tubes, expectedDirection = direction;
    scalar::ClearTubesOnShirt(expectedTubes.data(), expectedDirection.data(), shirt.data(), kLength);
    int cleared = 0;
    for (int i = 0; i < kLength; ++i) {
        const bool clear = tubes[i] != 0 && shirt[i] != 0;
        cleared += clear ? 1 : 0;
        ASSERT_EQ(expectedTubes[i], clear ? 0 : tubes[i]) << i;
        ASSERT_EQ(expectedDirection[i], clear ? 255 : direction[i]) << i;
    }
    EXPECT_GT(cleared, 1000);
    for (SimdLevel level : kLevels) {
        const SimdLevelLimit limit(level);
        std::vector<uint8_t> t = tubes, d = direction;
        ClearTubesOnShirt(t.data(), d.data(), shirt.data(), kLength);
        EXPECT_EQ(t, expectedTubes) << static_cast<int>(level);
        EXPECT_EQ(d, expectedDirection) << static_cast<int>(level);
    }
}

// Every weight the vector body takes with every tube value, both ways, over bases that saturate;
// weights outside 0..255 take the plain loop and give the same.
TEST(LimbKernels, TubeBonusEqualsPlainForEveryWeightAndValue)
{
    constexpr int n = 256 * 3 + 5;
    std::vector<uint8_t> tubes(n), base(n);
    std::mt19937 rng(9);
    for (int i = 0; i < n; ++i) {
        tubes[i] = static_cast<uint8_t>(i % 256);
        base[i] = static_cast<uint8_t>(rng());
    }
    std::vector<int> weights;
    for (int w = 0; w <= 255; ++w) {
        weights.push_back(w);
    }
    weights.insert(weights.end(), {-40, 256, 1000});
    for (const bool inverse : {false, true}) {
        for (const int w : weights) {
            std::vector<uint8_t> expected(n);
            scalar::AddTubeBonus(base.data(), tubes.data(), w, inverse, expected.data(), n);
            for (SimdLevel level : kLevels) {
                const SimdLevelLimit limit(level);
                std::vector<uint8_t> out(n);
                AddTubeBonus(base.data(), tubes.data(), w, inverse, out.data(), n);
                ASSERT_EQ(out, expected) << "weight " << w << " inverse " << inverse;
            }
        }
    }
    // The rule on the path finder's example: 200 plus a full tube at weight 100 saturates.
    uint8_t out = 0;
    const uint8_t b = 200, t = 255;
    AddTubeBonus(&b, &t, 100, false, &out, 1);
    EXPECT_EQ(out, 255);
    AddTubeBonus(&b, &t, 100, true, &out, 1);
    EXPECT_EQ(out, 200);
}

TEST(LimbKernels, BytesNotEqualEqualsPlainAtEveryLevel)
{
    std::mt19937 rng(10);
    std::vector<uint8_t> bytes(kLength, 255);
    for (auto& b : bytes) {
        if (rng() % 50 == 0) {
            b = static_cast<uint8_t>(rng() % 255);
        }
    }
    bytes[0] = 3;
    bytes[kLength - 1] = 0;
    std::vector<int32_t> expected(kLength);
    expected.resize(static_cast<size_t>(scalar::FindBytesNotEqual(bytes.data(), kLength, 255, expected.data())));
    EXPECT_GT(expected.size(), 1000U);
    for (SimdLevel level : kLevels) {
        const SimdLevelLimit limit(level);
        std::vector<int32_t> out(kLength);
        out.resize(static_cast<size_t>(FindBytesNotEqual(bytes.data(), kLength, 255, out.data())));
        EXPECT_EQ(out, expected);
    }
}

// Each strip's windows hold its offsets with their repeats, read nothing past reach, and sum like
// the byte loop wherever the windows fit in the image.
TEST(LimbKernels, StripWindowsHoldTheirStrips)
{
    const LimbPathTables& t = Tables();
    std::mt19937 rng(11);
    std::vector<uint8_t> image(kSearchPixels);
    for (auto& b : image) {
        b = static_cast<uint8_t>(rng());
    }
    for (int s = 0; s < kDirections * kStripWidths; ++s) {
        const Strip& strip = t.strips[s];
        const StripWindows& w = t.windows[s];
        ASSERT_EQ(w.count % 2, 0) << s;
        ASSERT_LE(w.count, kMaxStripWindows) << s;
        std::vector<int> held;
        int reach = 0;
        for (int j = 0; j < w.count; ++j) {
            reach = std::max(reach, w.starts[j] + 8);
            for (int k = 0; k < 8; ++k) {
                const uint64_t byte = (w.masks[j] >> (8 * k)) & 0xFF;
                ASSERT_TRUE(byte == 0 || byte == 0xFF) << s;
                if (byte != 0) {
                    held.push_back(w.starts[j] + k);
                }
            }
        }
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, std::vector<int>(strip.offsets, strip.offsets + strip.count)) << s;
        EXPECT_EQ(w.reach, reach) << s;
        for (int trial = 0; trial < 50; ++trial) {
            const int lo = -strip.offsets[0];
            const int hi = kSearchPixels - w.reach;
            const int base = lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
            ASSERT_EQ(StripWindowSum(image.data(), base, w), scalar::StripSum(image.data(), base, strip, strip.count))
                << "strip " << s << " base " << base;
        }
    }
}
