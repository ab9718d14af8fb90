#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "quenby/quenby.h"

extern "C" int quenby_c_caller_checks(void);

// While set, every allocation through operator new in this process (the library's included)
// fails with std::bad_alloc.
std::atomic<bool> g_failAllocations{false};

void* operator new(std::size_t n) {
    void* p = g_failAllocations.load() ? nullptr : std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int32_t kWc = 640, kHc = 480, kWd = 160, kHd = 120, kN = kWd * kHd;

// Colour camera four times the depth camera's resolution, same optical centre:
// depth pixel (c, r) lands on colour pixel (4c, 4r) at any depth.
std::array<float, 40> IdentityRecord() {
    std::array<float, 40> r{};
    const float colour[9] = {500, 0, 320, 0, 500, 240, 0, 0, 1};
    const float depth[9] = {125, 0, 80, 0, 125, 60, 0, 0, 1};
    const float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(colour, colour + 9, r.begin());
    std::copy(depth, depth + 9, r.begin() + 14);
    std::copy(rotation, rotation + 9, r.begin() + 28);
    return r;
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Init(IdentityRecord()), 0); }
    void TearDown() override { quenby_exit(); }
    static int32_t Init(const std::array<float, 40>& record, int32_t threshold = 0) {
        return quenby_init(record.data(), kHc, kWc, kHd, kWd, threshold, 7.5f);
    }
    // Point triples whose Z is the given depth everywhere.
    static std::vector<float> Flat(float z) {
        std::vector<float> p(3 * kN, 0.0f);
        for (int i = 0; i < kN; ++i) p[3 * i + 2] = z;
        return p;
    }
};

TEST(RegistrationInit, RejectsUncalibratedAndDegenerateRecords) {
    std::array<float, 40> zero{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(quenby_init(zero.data(), kHc, kWc, kHd, kWd, 0, 7.5f), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: The camera is not calibrated for image registration\n");
    zero[8] = 1.0f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(quenby_init(zero.data(), kHc, kWc, kHd, kWd, 0, 7.5f), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const auto good = [] {
        auto r = std::array<float, 40>{};
        const float colour[9] = {500, 0, 320, 0, 500, 240, 0, 0, 1};
        const float depth[9] = {125, 0, 80, 0, 125, 60, 0, 0, 1};
        std::copy(colour, colour + 9, r.begin());
        std::copy(depth, depth + 9, r.begin() + 14);
        return r;
    }();
    struct Sizes {
        int32_t hc, wc, hd, wd;
        int32_t result;
    };
    const Sizes sizes[] = {{0, kWc, kHd, kWd, -1}, {kHc, -2, kHd, kWd, -1}, {kHc, kWc, kHd, 0, -1},
                           {kHc, 641, kHd, kWd, -1}, {kHc, kWc, 7, 5, 0}, {kHc, kWc, kHd, kWd, 0}};
    for (const auto& s : sizes)
        EXPECT_EQ(quenby_init(good.data(), s.hc, s.wc, s.hd, s.wd, 0, 7.5f), s.result) << s.hc << "x" << s.wc;
    EXPECT_EQ(quenby_init(nullptr, kHc, kWc, kHd, kWd, 0, 7.5f), -1);
    EXPECT_EQ(quenby_c_caller_checks(), 1);
}

TEST_F(Registration, ExitTwiceThenQueriesFail) {
    std::vector<float> rays(2 * kN);
    ASSERT_EQ(quenby_get_3D_Mapping(rays.data()), 0);
    EXPECT_EQ(quenby_get_3D_Mapping(nullptr), -1);
    EXPECT_EQ(quenby_exit(), 0);
    EXPECT_EQ(quenby_exit(), 0);
    EXPECT_EQ(quenby_get_3D_Mapping(rays.data()), -1);
}

TEST_F(Registration, FailedInitKeepsThePreviousState) {
    auto bad = IdentityRecord();
    bad[0] = 0.0f;  // colour fx
    EXPECT_EQ(Init(bad), -1);
    std::vector<float> uv(2 * kN);
    auto points = Flat(2.0f);
    ASSERT_EQ(quenby_get_full_uv_mapping(uv.data(), points.data()), 0);
    EXPECT_NEAR(uv[2 * (10 * kWd + 20)] * kWc, 80.0f, 0.1f);
}

TEST_F(Registration, FullMappingOfAKnownCalibration) {
    auto points = Flat(1.7f);
    std::vector<float> uv(2 * kN);
    ASSERT_EQ(quenby_get_full_uv_mapping(uv.data(), points.data()), 0);
    for (int r = 0; r < kHd; r += 7)
        for (int c = 0; c < kWd; c += 5) {
            const int i = r * kWd + c;
            EXPECT_NEAR(uv[2 * i] * kWc, 500.0f * (c - 80) / 125 + 320, 0.3f) << c << "," << r;
            EXPECT_NEAR(uv[2 * i + 1] * kHc, 500.0f * (r - 60) / 125 + 240, 0.3f) << c << "," << r;
        }
    // Raw codes and a zero depth are missing.
    std::vector<int16_t> raw(kN, 8000);
    raw[kWd + 5] = -32768;
    raw[kWd + 6] = 0;
    raw[kWd + 7] = -32766;
    ASSERT_EQ(quenby_get_full_uv_mapping_fp(uv.data(), raw.data()), 0);
    for (int i : {5, 6, 7}) EXPECT_EQ(uv[2 * (kWd + i)], QUENBY_SENTINEL) << i;
    EXPECT_NEAR(uv[2 * (kWd + 8)] * kWc, 500.0f * (8 - 80) / 125 + 320, 0.3f);
    EXPECT_NEAR(uv[2 * (kWd + 8) + 1] * kHc, 4.0f, 0.3f);
}

TEST_F(Registration, RaysAndScales) {
    // Barrel distortion on the depth lens: each ray, pushed back through the lens, lands on its pixel.
    auto record = IdentityRecord();
    record[23] = -0.1f;
    record[24] = 0.02f;
    record[25] = 0.001f;
    record[26] = -0.0005f;
    ASSERT_EQ(Init(record), 0);
    std::vector<float> rays(2 * kN), scaled(3 * kN);
    ASSERT_EQ(quenby_get_3D_Mapping(rays.data()), 0);
    ASSERT_EQ(quenby_get_3D_Mapping_fp(scaled.data()), 0);
    for (int i = 0; i < kN; i += 97) {
        const float x = rays[2 * i], y = rays[2 * i + 1];
        const float r2 = x * x + y * y;
        const float radial = 1 - 0.1f * r2 + 0.02f * r2 * r2;
        const float xd = x * radial + 2 * 0.001f * x * y + -0.0005f * (r2 + 2 * x * x);
        const float yd = y * radial + 0.001f * (r2 + 2 * y * y) + 2 * -0.0005f * x * y;
        EXPECT_NEAR(125 * xd + 80, i % kWd, 1e-3f) << i;
        EXPECT_NEAR(125 * yd + 60, i / kWd, 1e-3f) << i;
        // A raw value of one turn reaches the range along the ray.
        const float* s = &scaled[3 * i];
        EXPECT_NEAR(32768.0f * std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]), 7.5f, 1e-4f);
    }
}

TEST_F(Registration, ListedPositions) {
    std::vector<int16_t> raw(kN, 4000);
    raw[10 * kWd + 20] = -32768;
    const float positions[] = {20.0f, 10.0f, 20.7f, 10.2f, 160.0f, 5.0f, 3.0f, 120.0f, -1.0f, 4.0f, 40.0f, 30.0f};
    std::vector<float> uv(12, 0.0f);
    ASSERT_EQ(quenby_get_uv_mapping_fp(uv.data(), raw.data(), positions, 6), 0);
    // A raw code gives a negative depth that is projected like any other point.
    EXPECT_NEAR(uv[0] * kWc, 80.0f, 0.1f);
    EXPECT_NEAR(uv[1] * kHc, 40.0f, 0.1f);
    EXPECT_NEAR(uv[2] * kWc, 80.0f, 0.1f);  // truncated to the same depth pixel
    for (int k : {2, 3, 4}) {
        EXPECT_EQ(uv[2 * k], QUENBY_SENTINEL) << k;
        EXPECT_EQ(uv[2 * k + 1], QUENBY_SENTINEL) << k;
    }
    EXPECT_NEAR(uv[10] * kWc, 160.0f, 0.1f);
    EXPECT_EQ(quenby_get_uv_mapping_fp(uv.data(), raw.data(), positions, 0), 0);
    EXPECT_EQ(quenby_get_uv_mapping_fp(uv.data(), raw.data(), positions, -1), -1);
    EXPECT_EQ(quenby_get_uv_mapping_fp(uv.data(), raw.data(), positions, kN + 1), -1);
    auto points = Flat(2.0f);
    ASSERT_EQ(quenby_get_uv_mapping(uv.data(), points.data(), positions + 10, 1), 0);
    EXPECT_NEAR(uv[1] * kHc, 120.0f, 0.1f);
}

TEST_F(Registration, PointProjectionCounts) {
    std::vector<float> points(3 * (kN + 1), 0.0f), px(2 * (kN + 1));
    for (int i = 0; i <= kN; ++i) {
        points[3 * i] = 100.0f;
        points[3 * i + 1] = -50.0f;
        points[3 * i + 2] = 1000.0f;
    }
    ASSERT_EQ(quenby_get_2D_Projection(px.data(), points.data(), kN, 1), 0);
    EXPECT_NEAR(px[0], 500.0f * 0.1f + 320, 0.1f);
    EXPECT_NEAR(px[1], 500.0f * -0.05f + 240, 0.1f);
    ASSERT_EQ(quenby_get_2D_Projection(px.data(), points.data(), 1, 0), 0);
    EXPECT_NEAR(px[0], 125.0f * 0.1f + 80, 0.05f);
    EXPECT_EQ(quenby_get_2D_Projection(px.data(), points.data(), kN + 1, 1), -1);
    EXPECT_EQ(quenby_get_2D_Projection(px.data(), points.data(), 0, 1), -1);
    points[2] = QUENBY_SENTINEL;
    ASSERT_EQ(quenby_get_2D_Projection(px.data(), points.data(), 3, 1), 0);
    EXPECT_EQ(px[0], QUENBY_SENTINEL);
    EXPECT_NE(px[2], QUENBY_SENTINEL);
}

TEST_F(Registration, ColourConversions) {
    // Each colour pixel pair: Y0 = column, U = 90, Y1 = column + 1, V = 200.
    std::vector<uint8_t> yuyv(2 * kWc * kHc);
    for (int j = 0; j < kWc * kHc / 2; ++j) {
        yuyv[4 * j] = static_cast<uint8_t>((2 * j) % 256);
        yuyv[4 * j + 1] = 90;
        yuyv[4 * j + 2] = static_cast<uint8_t>((2 * j + 1) % 256);
        yuyv[4 * j + 3] = 200;
    }
    std::vector<uint8_t> bgr(3 * kWc * kHc);
    ASSERT_EQ(quenby_get_rgb_data(bgr.data(), yuyv.data()), 0);
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    for (int p : {0, 1, 200, 201, 640 * 3 + 77}) {
        const int Y = p % 256, U = 90 - 128, V = 200 - 128, D = 298 * Y - 4640;
        EXPECT_EQ(bgr[3 * p], clamp((D + 516 * U) >> 8)) << p;
        EXPECT_EQ(bgr[3 * p + 1], clamp((D - 100 * U - 208 * V) >> 8)) << p;
        EXPECT_EQ(bgr[3 * p + 2], clamp((D + 409 * V) >> 8)) << p;
    }

    // Shift the colour camera so the right part of the depth image falls outside it.
    auto record = IdentityRecord();
    record[37] = -400.0f;  // mm at a depth of 1 m: 0.4 of the focal length
    ASSERT_EQ(Init(record), 0);
    auto points = Flat(1.0f);
    std::vector<uint8_t> mapped(3 * kN);
    ASSERT_EQ(quenby_get_mapped_rgb_data(mapped.data(), yuyv.data(), points.data()), 0);
    // Depth pixel (10, 30) lands on colour column 4 * 10 - 200 < 0: black.
    const int outside = 30 * kWd + 10;
    EXPECT_EQ(mapped[3 * outside] + mapped[3 * outside + 1] + mapped[3 * outside + 2], 0);
    // Depth pixel (101, 30) lands on colour (204, 120), an even column: U after it, V after that.
    const int inside = 30 * kWd + 101;
    const float Y = 204 % 256, U = 90, V = 200;
    const float y = 1.16406f * Y;
    auto f = [](float v) { return static_cast<int>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    EXPECT_EQ(mapped[3 * inside], f(y + 2.015625f * U - 276.125f));
    EXPECT_EQ(mapped[3 * inside + 1], f(y - 0.390625f * U - 0.8125f * V + 135.875f));
    EXPECT_EQ(mapped[3 * inside + 2], f(y + 1.59765f * V - 222.625f));
    std::vector<int16_t> raw(kN, 4369);  // 4369 / 32768 * 7.5 = 1.0 along the axis ray
    std::vector<uint8_t> mapped_fp(3 * kN);
    ASSERT_EQ(quenby_get_mapped_rgb_data_fp(mapped_fp.data(), yuyv.data(), raw.data()), 0);
    EXPECT_EQ(mapped_fp[3 * outside], 0);
}

// The hole filling allocates its row buffers: a failed allocation is answered with -1, and the
// library works on afterwards.
TEST_F(Registration, AnExceptionInsideIsAnsweredWithMinusOne) {
    auto points = Flat(1.0f);
    std::vector<uint16_t> confidence(kN, 500);
    std::vector<float> out(3 * kWc * kHc);
    g_failAllocations = true;
    int32_t failed = 0;
    EXPECT_NO_THROW(failed = quenby_get_mapped_depth_data(out.data(), points.data(), confidence.data()));
    g_failAllocations = false;
    EXPECT_EQ(failed, -1);
    EXPECT_EQ(quenby_get_mapped_depth_data(out.data(), points.data(), confidence.data()), 0);
}

TEST_F(Registration, MappedDepthFillsHoles) {
    // Only the left half of the colour image receives depth: the depth camera is shifted.
    auto record = IdentityRecord();
    record[37] = -800.0f;
    ASSERT_EQ(Init(record, 100), 0);
    auto points = Flat(1.0f);
    std::vector<uint16_t> confidence(kN, 500);
    confidence[60 * kWd + 140] = 20;  // below the threshold of 100; lands on colour (160, 240)
    std::vector<float> out(3 * kWc * kHc);
    ASSERT_EQ(quenby_get_mapped_depth_data(out.data(), points.data(), confidence.data()), 0);
    auto Z = [&](int r, int c) { return out[3 * (r * kWc + c) + 2]; };
    // Mapped every fourth pixel, holes between filled from neighbours.
    EXPECT_EQ(Z(100, 41), 1.0f);
    EXPECT_EQ(Z(101, 42), 1.0f);
    // Outermost rows and columns are filled from their neighbours.
    EXPECT_EQ(Z(0, 10), 1.0f);
    EXPECT_EQ(Z(kHc - 1, 10), 1.0f);
    EXPECT_EQ(Z(200, 0), 1.0f);
    // Colour x = 4c - 400: column 236 is the last mapped one; beyond 20 units is too far.
    EXPECT_EQ(Z(200, 250), 1.0f);
    EXPECT_EQ(Z(200, 300), QUENBY_SENTINEL);
    EXPECT_EQ(Z(200, kWc - 1), QUENBY_SENTINEL);
    // The low-confidence pixel spreads the sentinel to the holes nearest to it.
    EXPECT_EQ(Z(240, 160), QUENBY_SENTINEL);
    EXPECT_EQ(Z(241, 161), QUENBY_SENTINEL);
    EXPECT_EQ(Z(240, 156), 1.0f);
    // Points are the colour grid times depth, y upwards.
    const int j = 100 * kWc + 40;
    EXPECT_NEAR(out[3 * j], (40 - 320) / 500.0f, 1e-5f);
    EXPECT_NEAR(out[3 * j + 1], -(100 - 240) / 500.0f, 1e-5f);
}

}  // namespace
