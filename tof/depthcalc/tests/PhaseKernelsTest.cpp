/*
 * Tests the arctangent helpers and the phase kernels that turn raw samples into a phase and a
 * confidence per pixel. Phases count 32768 units to a full turn, and negative values are markers.
 * The helpers are checked against atan2 or a plain rule table; the kernels are then run as vector
 * and scalar versions on the same raw data and compared pixel by pixel. Small hand-made frames fix
 * the rules for markers, delay, ambient correction and thresholds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dravo_testing/TestSupport.h"
#include "dravo/PhaseKernels.h"

using namespace Dravo;
using DravoTest::Params;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Fiatan2Case {
    int16_t y, x, expected;
};

TEST(Fiatan2, AxesDiagonalAndZero) {
    // An eighth of a turn is 4096. For (-1, 10000) the angle rounds up to the full turn, 32768,
    // which as int16_t becomes -32768, the same value that (0, 0) gives.
    const Fiatan2Case cases[] = {{0, 100, 0},      {100, 100, 4096},   {100, 0, 8192},   {0, -100, 16384},
                                 {-100, 0, 24576}, {-1, 10000, -32768}, {0, 0, -32768}, {-100, -100, 20480},
                                 {100, -100, 12288}, {-100, 100, 28672}};
    for (const auto& c : cases) EXPECT_EQ(fiatan2(c.y, c.x), c.expected) << c.y << "," << c.x;
}

// The angle rules case by case, as a plain reference for the folded implementation.
int16_t Fiatan2ByCases(int32_t y, int32_t x) {
    // The index is a ratio in steps of 1/4096, so T(4096) is the eighth turn, 4096.
    auto T = [](int32_t i) { return static_cast<int32_t>(std::lround(std::atan(i / 4096.0) * 16384.0 / kPi)); };
    // Adding half the divisor rounds to nearest. For y = 100 and x = 300 this is 409750 / 300 =
    // 1365, and T(1365) is 1678. The largest numerator is about 2^27, so 32 bits are enough.
    auto ratio = [](int32_t n, int32_t d) { return (n * 4096 + (d >> 1)) / d; };
    int32_t r;
    // The magnitudes need 32 bits because 32768, the magnitude of the most negative sample, does
    // not fit in int16_t.
    const int32_t ax = std::abs(x), ay = std::abs(y);
    if (x == 0 && y == 0) r = -32768;
    else if (y == 0) r = x > 0 ? 0 : 16384;
    else if (x == 0) r = y > 0 ? 8192 : 24576;
    else if (x > 0 && y > 0) r = x >= y ? T(ratio(y, x)) : 8192 - T(ratio(x, y));
    else if (x < 0 && y > 0) r = y >= ax ? 8192 + T(ratio(ax, y)) : 16384 - T(ratio(y, ax));
    else if (x < 0) r = ax >= ay ? 16384 + T(ratio(ay, ax)) : 24576 - T(ratio(ax, ay));
    else r = ay >= x ? 24576 + T(ratio(x, ay)) : 32768 - T(ratio(ay, x));
    return static_cast<int16_t>(r);
}

TEST(Fiatan2, MatchesTheCaseRules) {
    const auto v = DravoTest::RandomSamples(400000, -32768, 32767, 9);
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) ASSERT_EQ(fiatan2(v[i], v[i + 1]), Fiatan2ByCases(v[i], v[i + 1]));
    // These values sit at the ends of the sample range, around zero and around the ratio scale of
    // 4096.
    const int16_t edges[] = {-32768, -32767, -4097, -1, 0, 1, 2, 4095, 4096, 32766, 32767};
    for (int16_t y : edges)
        for (int16_t x : edges) ASSERT_EQ(fiatan2(y, x), Fiatan2ByCases(y, x)) << y << "," << x;
    // On the diagonals both magnitudes are equal, which is where the rules change from one ratio
    // to its inverse.
    for (int k = -300; k <= 300; ++k) {
        ASSERT_EQ(fiatan2(static_cast<int16_t>(k), static_cast<int16_t>(k)), Fiatan2ByCases(k, k));
        ASSERT_EQ(fiatan2(static_cast<int16_t>(k), static_cast<int16_t>(-k)), Fiatan2ByCases(k, -k));
    }
}

TEST(Fiatan2, FollowsAtan2EverywhereIncludingMostNegative) {
    const auto v = DravoTest::RandomSamples(20000, -32768, 32767, 7);
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const int16_t y = v[i], x = v[i + 1];
        // The origin has no angle; fiatan2 returns a fixed value there that atan2 does not share.
        if (x == 0 && y == 0) continue;
        double a = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 16384.0 / kPi;
        // atan2 returns negative angles for the lower half plane, so one full turn is added to
        // bring them into 0 to 32768.
        if (a < 0) a += 32768.0;
        const int16_t expected = static_cast<int16_t>(static_cast<int32_t>(std::lround(a)) & 0xFFFF);
        EXPECT_LE(DravoTest::CircularDistance(fiatan2(y, x), expected), 2) << y << "," << x;
    }
}

TEST(AtanR2, VectorAndScalarFollowAtan2) {
    const auto v = DravoTest::RandomSamples(4000, -32768, 32767, 11);
    for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
        alignas(16) float y[4], x[4], rx[4], out[4];
        for (int k = 0; k < 4; ++k) {
            y[k] = v[i + k];
            // A zero x would make the reciprocal infinite; that case is tested on its own below.
            x[k] = v[i + 4 + k] == 0 ? 1.0f : v[i + 4 + k];
            rx[k] = 1.0f / x[k];
        }
        // _mm_rcp_ps is only an approximate reciprocal, hence the tolerance ten times wider than
        // for the scalar version, which gets 1 / x. The aligned loads and the store need the
        // alignas(16) above.
        _mm_store_ps(out, _mm_atanr2_ps(_mm_load_ps(y), _mm_rcp_ps(_mm_load_ps(x))));
        for (int k = 0; k < 4; ++k) {
            const double exact = std::atan2(y[k], x[k]);
            EXPECT_NEAR(out[k], exact, 2e-3) << y[k] << "," << x[k];
            EXPECT_NEAR(Scalar::atanr2(y[k], rx[k]), exact, 2e-4) << y[k] << "," << x[k];
        }
    }
    // Zero x: a quarter turn with the sign of y; negative zero reciprocal counts as negative.
    EXPECT_NEAR(Scalar::atanr2(5.0f, 1.0f / 0.0f), kPi / 2, 1e-6);
    EXPECT_NEAR(Scalar::atanr2(-5.0f, 1.0f / 0.0f), -kPi / 2, 1e-6);
    EXPECT_NEAR(Scalar::atanr2(0.0f, -0.0f), kPi, 1e-6);
}

// In the comparison tests memory takes the vector output and reference the scalar output. Both are
// set up from the same parameters, so equal indices mean the same pixel.
class KernelFixture : public ::testing::Test {
protected:
    void Configure(uint32_t hw, uint32_t w, uint32_t h) {
        params = Params(hw, w, h);
        ASSERT_TRUE(memory.UpdateParameters(&params));
        ASSERT_TRUE(reference.UpdateParameters(&params));
    }
    dravo_params_t params{};
    CTOFMemory memory;
    CTOFMemory reference;
};

struct VectorKernelCase {
    const char* name;
    PhaseKernel vector;
    PhaseKernel scalar;
    bool window;
};

const VectorKernelCase kVectorKernels[] = {
    {"window", phase_window, Scalar::phase_window, true},
    {"window_ambient", phase_window_ambient, Scalar::phase_window_ambient, true},
    {"iq", phase_iq, Scalar::phase_iq, false},
    {"iq_ambient", phase_iq_ambient, Scalar::phase_iq_ambient, false},
    {"iq_mark", phase_iq_mark, Scalar::phase_iq_mark, false},
    {"iq_mark_ambient", phase_iq_mark_ambient, Scalar::phase_iq_mark_ambient, false},
    {"iq_sat", phase_iq_sat, Scalar::phase_iq_sat, false},
    {"iq_sat_ambient", phase_iq_sat_ambient, Scalar::phase_iq_sat_ambient, false},
    {"iq_mark_sat", phase_iq_mark_sat, Scalar::phase_iq_mark_sat, false},
    {"iq_mark_sat_ambient", phase_iq_mark_sat_ambient, Scalar::phase_iq_mark_sat_ambient, false},
    {"iq_relative", phase_iq_relative, Scalar::phase_iq_relative, false},
};

TEST_F(KernelFixture, VectorKernelsMatchTheirScalarReferences) {
    Configure(61, 160, 120);
    struct Settings {
        int16_t threshold, delay;
        int lo, hi;
    };
    const Settings settings[] = {{0, 0, -32768, 32767}, {40, 100, -2000, 2000}, {300, 32000, -400, 400}, {1, 5, -3, 3}};
    for (const auto& k : kVectorKernels) {
        for (const auto& s : settings) {
            // Four window planes are also more than the I/Q kernels read, so one buffer size
            // serves the whole kernel table.
            auto raw = DravoTest::RandomSamples(4 * kWindowPlaneSamples, s.lo, s.hi, 42 + s.threshold);
            // Salt with full-scale and near-full-scale samples so every marker path runs.
            const int16_t specials[] = {32767, 32766, -1, -2, 0, -32768};
            // 7919 has no factor in common with 38400, so the 600 positions are all different.
            // They spread over the first 38400 samples, which hold both planes of an I/Q frame of
            // 19200 pixels.
            for (std::size_t i = 0; i < 600; ++i) raw[(i * 7919) % 38400] = specials[i % 6];
            k.vector(s.threshold, s.delay, raw.data(), memory);
            k.scalar(s.threshold, s.delay, raw.data(), reference);
            for (uint32_t i = 0; i < kWindowPixels; ++i) {
                ASSERT_EQ(memory.confidence[i], reference.confidence[i]) << k.name << " pixel " << i;
                const int16_t a = memory.phase[i], b = reference.phase[i];
                // Markers are codes, not angles, so they must match exactly. Real phases may
                // differ by up to 4 units, measured around the turn.
                if (a < 0 || b < 0) {
                    ASSERT_EQ(a, b) << k.name << " pixel " << i;
                } else {
                    ASSERT_LE(DravoTest::CircularDistance(a, b), 4) << k.name << " pixel " << i;
                }
            }
        }
    }
}

TEST_F(KernelFixture, PlanesKernelsMatchTheirScalarReferencesExactly) {
    const struct {
        const char* name;
        PhaseKernel vector, scalar;
        uint32_t hw;
    } kernels[] = {{"planes14_flip", phase_planes14_flip, Scalar::phase_planes14_flip, 41},
                   {"planes14_flip_ambient", phase_planes14_flip_ambient, Scalar::phase_planes14_flip_ambient, 41},
                   {"planes", phase_planes, Scalar::phase_planes, 42},
                   {"planes_ambient", phase_planes_ambient, Scalar::phase_planes_ambient, 44}};
    // 37 columns leave a scalar tail of one pixel per row.
    const uint32_t sizes[][2] = {{160, 120}, {37, 29}, {16, 16}};
    for (const auto& k : kernels)
        for (const auto& size : sizes) {
            Configure(k.hw, size[0], size[1]);
            const uint32_t n = size[0] * size[1];
            for (int range : {32767, 300}) {
                // At the full range a difference such as 32767 - (-32768) = 65535 does not fit 16
                // bits, and both versions must still agree on it.
                auto raw = DravoTest::RandomSamples(4 * n, -range - 1, range, n + range);
                for (uint32_t i = 0; i < n; i += 11) raw[i] = raw[2 * n + i];  // I = 0
                for (uint32_t i = 0; i < n; i += 13) raw[n + i] = raw[3 * n + i];  // Q = 0
                for (int16_t threshold : {0, 200}) {
                    k.vector(threshold, 1234, raw.data(), memory);
                    k.scalar(threshold, 1234, raw.data(), reference);
                    for (uint32_t i = 0; i < n; ++i) {
                        ASSERT_EQ(memory.confidence[i], reference.confidence[i]) << k.name << " " << size[0] << " " << i;
                        ASSERT_EQ(memory.phase[i], reference.phase[i]) << k.name << " " << size[0] << " " << i;
                    }
                }
            }
        }
}

TEST_F(KernelFixture, VectorKernelPhaseFollowsAtan2) {
    Configure(61, 160, 120);
    auto raw = DravoTest::RandomSamples(2 * kWindowPixels, -20000, 20000, 3);
    phase_iq(0, 0, raw.data(), memory);
    for (uint32_t i = 0; i < kWindowPixels; ++i) {
        const int I = raw[i], Q = raw[kWindowPixels + i];
        if (std::abs(I) + std::abs(Q) == 0) continue;
        double a = std::atan2(I, Q) * 16384.0 / kPi;
        if (a < 0) a += 32768.0;
        // The mask turns a rounded 32768 into 0, because negative values are reserved for markers
        // in kernel output.
        const int16_t expected = static_cast<int16_t>(std::lround(a) & 0x7FFF);
        ASSERT_LE(DravoTest::CircularDistance(memory.phase[i], expected), 4) << I << "," << Q;
    }
}

// Writes one I/Q pixel (index 0) into an otherwise zero I/Q frame.
std::vector<int16_t> IQFrame(int16_t I, int16_t Q) {
    std::vector<int16_t> raw(2 * kWindowPixels, 0);
    raw[0] = I;
    raw[kWindowPixels] = Q;
    return raw;
}

struct MarkerCase {
    const char* name;
    PhaseKernel kernel;
    int16_t I, Q;
    int16_t phase;
    int16_t confidence;
};

TEST_F(KernelFixture, MarkerPriorities) {
    Configure(61, 160, 120);
    // The threshold is 10 and the delay 0. Full scale 32767 is odd, yet saturation wins over the
    // mark. The confidence is |I| + |Q| in 16 bits: 32765 + 100 = 32865 wraps to -32671, and the
    // pixel is still marked, not low. For I = 1000 and Q = -1 the angle is just past a quarter
    // turn, 8192 + 5 = 8197.
    const MarkerCase cases[] = {
        {"mark_sat full-scale odd I is saturated", phase_iq_mark_sat, 32767, 100, DRAVO_PHASE_SATURATED, 0},
        {"mark_sat odd I is marked", phase_iq_mark_sat, 32765, 100, DRAVO_PHASE_MARKED, -32671},
        {"mark_sat 32766 saturates", phase_iq_mark_sat, 1000, 32766, DRAVO_PHASE_SATURATED, 0},
        {"mark_sat Q=-1 is not saturated", phase_iq_mark_sat, 1000, -1, 8197, 1001},
        {"mark_sat_ambient Q=-1 is saturated", phase_iq_mark_sat_ambient, 1000, -1, DRAVO_PHASE_SATURATED, 0},
        {"sat 32766 is not saturated", phase_iq_sat, 32766, 0, 8192, 32766},
        {"mark only", phase_iq_mark, 101, 0, DRAVO_PHASE_MARKED, 101},
        {"plain iq ignores LSB", phase_iq, 101, 0, 8192, 101},
        {"low confidence beats phase", phase_iq, 3, 4, DRAVO_PHASE_LOW_CONFIDENCE, 7},
    };
    for (const auto& c : cases) {
        auto raw = IQFrame(c.I, c.Q);
        c.kernel(10, 0, raw.data(), memory);
        if (c.phase < 0) EXPECT_EQ(memory.phase[0], c.phase) << c.name;
        else EXPECT_LE(DravoTest::CircularDistance(memory.phase[0], c.phase), 2) << c.name;
        EXPECT_EQ(memory.confidence[0], c.confidence) << c.name;
    }
}

TEST_F(KernelFixture, ZeroThresholdTableKeepsZeroConfidenceVectorMarksIt) {
    Configure(42, 160, 120);
    std::vector<int16_t> raw(4 * 19200, 0);
    phase_planes(0, 0, raw.data(), memory);
    EXPECT_EQ(memory.confidence[0], 0);
    EXPECT_NE(memory.phase[0], DRAVO_PHASE_LOW_CONFIDENCE);
    Configure(61, 160, 120);
    std::vector<int16_t> iq(2 * kWindowPixels, 0);
    phase_iq(0, 0, iq.data(), memory);
    EXPECT_EQ(memory.phase[0], DRAVO_PHASE_LOW_CONFIDENCE);
}

TEST_F(KernelFixture, DelayWrapsAndSkipsLowConfidence) {
    Configure(42, 16, 16);
    const uint32_t n = 256;
    std::vector<int16_t> raw(4 * n, 0);
    // fiatan2(95, 10000) is 50: I = s0 - s2 = 95, Q = s1 - s3 = 10000.
    raw[0] = 95;
    raw[n] = 10000;
    // pixel 1: confidence 3, below the threshold
    raw[1] = 3;
    phase_planes(10, 100, raw.data(), memory);
    ASSERT_EQ(fiatan2(95, 10000), 50);
    // 50 - 100 = -50 wraps by a full turn to 32718. Without the wrap a negative phase would be
    // read as a marker.
    EXPECT_EQ(memory.phase[0], 32718);
    // The delay must not be subtracted from a marker, or its code would change.
    EXPECT_EQ(memory.phase[1], DRAVO_PHASE_LOW_CONFIDENCE);
}

TEST_F(KernelFixture, Model41MasksTopBitsAndFlipsRows) {
    Configure(41, 16, 16);
    const uint32_t n = 256;
    std::vector<int16_t> a(4 * n, 0), b(4 * n, 0);
    for (uint32_t k = 0; k < 4; ++k) {
        // 0xC005 has the top two bits set, and adding up to 300 does not reach them. With these
        // bits masked off, both frames hold 5, 105, 205 and 305, so I = 5 - 205 = -200, Q = 105 -
        // 305 = -200, and the confidence is 400.
        a[k * n] = static_cast<int16_t>(0xC005 + k * 100);
        b[k * n] = static_cast<int16_t>(0x0005 + k * 100);
    }
    phase_planes14_flip(0, 0, a.data(), memory);
    phase_planes14_flip(0, 0, b.data(), reference);
    // Raw pixel 0 lands in the first column of the last row.
    const uint32_t out = 15 * 16;
    EXPECT_EQ(memory.confidence[out], 400);
    EXPECT_EQ(memory.confidence[out], reference.confidence[out]);
    EXPECT_EQ(memory.phase[out], reference.phase[out]);
    EXPECT_EQ(memory.phase[out], fiatan2(-200, -200));
}

TEST_F(KernelFixture, AmbientCorrectionTruncatesTowardZero) {
    Configure(61, 160, 120);
    struct Case {
        int16_t last;  // I of the last pixel; all others -50
        int16_t confidence;
    };
    // Sum -960000 gives a correction of -1: I' = -50 - 1 + 0 - 1 + 1 = -51.
    // Sum -959999 gives 0: I' = -52.
    const Case cases[] = {{-50, 51}, {-49, 52}};
    for (const auto& c : cases) {
        std::vector<int16_t> raw(2 * kWindowPixels, 0);
        for (uint32_t i = 0; i < kWindowPixels; ++i) raw[i] = -50;
        // Changing one pixel by one moves the sum from -960000 to -959999. Rounding down would
        // give a correction of -1 for both sums, so only truncation yields the two different
        // confidences. Pixel 0, which is checked, holds -50 in both cases.
        raw[kWindowPixels - 1] = c.last;
        phase_iq_ambient(0, 0, raw.data(), memory);
        EXPECT_EQ(memory.confidence[0], c.confidence) << c.last;
        Scalar::phase_iq_ambient(0, 0, raw.data(), reference);
        EXPECT_EQ(reference.confidence[0], c.confidence) << c.last;
    }
}

TEST_F(KernelFixture, WindowKernelReadsTheWindowLayout) {
    Configure(61, 160, 120);
    std::vector<int16_t> raw(4 * kWindowPlaneSamples, 0);
    // Row 2, column 3 of the window: I = 300, Q = 0.
    const uint32_t at = 2 * kWindowRowSamples + 3;
    raw[at] = 400;
    raw[2 * kWindowPlaneSamples + at] = 100;
    phase_window(0, 0, raw.data(), memory);
    EXPECT_EQ(memory.confidence[2 * 160 + 3], 300);
    EXPECT_EQ(memory.phase[2 * 160 + 3], 8192);
}

TEST_F(KernelFixture, RelativeThresholdFollowsTheFrameMean) {
    Configure(61, 160, 120);
    // Mean confidence 2000 and factor 100 per mille: effective threshold 200.
    std::vector<int16_t> raw(2 * kWindowPixels, 0);
    for (uint32_t i = 0; i < kWindowPixels; ++i) raw[i] = 2000;
    raw[0] = 199;
    raw[1] = 200;
    // This odd value keeps the mean exact: 199 + 200 + 7601 + 0 = 8000, the same as four pixels of
    // 2000. So 199 falls just below the threshold and 200 just meets it.
    raw[2] = 7601;
    raw[3] = 32767;  // saturated: confidence 0 counts toward the mean
    for (auto* kernel : {phase_iq_relative, Scalar::phase_iq_relative}) {
        kernel(100, 0, raw.data(), memory);
        EXPECT_EQ(memory.phase[0], DRAVO_PHASE_LOW_CONFIDENCE);
        EXPECT_EQ(memory.phase[1], 8192);
        EXPECT_EQ(memory.phase[3], DRAVO_PHASE_LOW_CONFIDENCE);
        EXPECT_EQ(memory.confidence[3], 0);
        // Factor 0: floor of 50.
        raw[1] = 49;
        raw[5] = 50;
        kernel(0, 0, raw.data(), memory);
        EXPECT_EQ(memory.phase[1], DRAVO_PHASE_LOW_CONFIDENCE);
        EXPECT_EQ(memory.phase[5], 8192);
        // The loop runs a second kernel on the same frame, so the two changed samples are put back
        // to restore the mean of 2000.
        raw[1] = 200;
        raw[5] = 2000;
    }
}

TEST(KernelLayouts, RequiredSamplesAndRegions) {
    CTOFMemory m;
    auto p = Params(42, 176, 144);
    p.data_offset = 10;
    ASSERT_TRUE(m.UpdateParameters(&p));
    EXPECT_EQ(LayoutOf(phase_planes), RawLayout::Planes);
    EXPECT_EQ(LayoutOf(phase_window_ambient), RawLayout::Window);
    EXPECT_EQ(LayoutOf(phase_iq_relative), RawLayout::IQ);
    // The last plane starts at the offset of 10 plus three planes and is itself one plane long: 10
    // + 4 * 25344 = 101386 samples.
    EXPECT_EQ(RequiredSamples(RawLayout::Planes, m), 10u + 3u * 176 * 144 + 176 * 144);
    EXPECT_TRUE(RegionFits(RawLayout::Planes, m));
    // A region of 176 x 144 suits the Planes layout only; the window and I/Q kernels above run on
    // 160 x 120.
    EXPECT_FALSE(RegionFits(RawLayout::Window, m));
    EXPECT_FALSE(RegionFits(RawLayout::IQ, m));
}

}  // namespace
