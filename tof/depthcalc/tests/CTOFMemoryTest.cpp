/*
 * Checks the state that UpdateParameters derives from a parameter block: plane offsets, pixel
 * count, viewing directions, pixel angle and the phase array. The tests take a block from Params,
 * edit a few fields and update a CTOFMemory with it. Two of them update the same object twice,
 * because what a second update keeps or rebuilds depends on which fields changed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dravo_testing/TestSupport.h"
#include "dravo/CTOFMemory.h"

using namespace Dravo;
using DravoTest::Params;

namespace {

TEST(CTOFMemory, SampleOffsets) {
    struct Case {
        uint32_t sampling;
        uint32_t expected[8];
    };
    // Entries 0 to 3 step by sampling_count planes, so entry 3 is 4 + 3 * 2 * 1000 = 6004. Entries
    // 4 to 7 start one plane later with two samplings and repeat the first four with one.
    const Case cases[] = {{2, {4, 2004, 4004, 6004, 1004, 3004, 5004, 7004}},
                          {1, {4, 1004, 2004, 3004, 4, 1004, 2004, 3004}}};
    for (const auto& c : cases) {
        CTOFMemory m;
        auto p = Params(42, 16, 16);
        p.sampling_count = c.sampling;
        p.data_offset = 4;
        p.plane_size = 1000;
        ASSERT_TRUE(m.UpdateParameters(&p));
        for (int k = 0; k < 8; ++k) EXPECT_EQ(m.sample_offsets[k], c.expected[k]) << c.sampling << " " << k;
    }
}

TEST(CTOFMemory, NewMemoryIsEmpty) {
    CTOFMemory m;
    EXPECT_FALSE(m.HasArrays());
    EXPECT_EQ(m.pixel_count, 0u);
    EXPECT_EQ(m.pixel_angle, 0);
}

TEST(CTOFMemory, LensChangeAloneKeepsDirections) {
    CTOFMemory m;
    auto p = Params(42, 176, 144);
    ASSERT_TRUE(m.UpdateParameters(&p));
    const _Vertex corner = m.directions[0];
    const int32_t angle = m.pixel_angle;
    const int16_t* phase = m.phase.data();
    // Size and region stay the same, so the second update must leave the directions, the angle and
    // the address of the phase array alone.
    p.focal_length *= 2;
    ASSERT_TRUE(m.UpdateParameters(&p));
    EXPECT_EQ(m.directions[0].x, corner.x);
    EXPECT_EQ(m.pixel_angle, angle);
    EXPECT_EQ(m.phase.data(), phase);
}

TEST(CTOFMemory, NewPixelCountReallocatesZeroed) {
    CTOFMemory m;
    auto p = Params(42, 176, 144);
    ASSERT_TRUE(m.UpdateParameters(&p));
    // Without this nonzero fill, values left over from the first size could not be told from fresh
    // zeros.
    for (uint32_t i = 0; i < m.pixel_count; ++i) m.phase[i] = 77;
    p.roi_height = 100;
    ASSERT_TRUE(m.UpdateParameters(&p));
    EXPECT_EQ(m.pixel_count, 176u * 100);
    EXPECT_EQ(m.last_row, 99u);
    for (uint32_t i = 0; i < m.pixel_count; ++i) ASSERT_EQ(m.phase[i], 0);
}

TEST(CTOFMemory, DirectionsPointOutOfTheSensor) {
    CTOFMemory m;
    auto p = Params(42, 177, 144);
    ASSERT_TRUE(m.UpdateParameters(&p));
    EXPECT_GT(m.directions[0].y, 0);
    EXPECT_LT(m.directions[143 * 177].y, 0);
    EXPECT_LT(m.directions[0].x, 0);
    EXPECT_EQ(m.directions[88].x, 0);  // middle column of an odd width
    for (uint32_t i = 0; i < m.pixel_count; ++i) ASSERT_LE(m.directions[i].z, 32767);
    // 32768 / (177 * 5 / 6.4) + 0.5
    EXPECT_EQ(m.pixel_angle, 237);
    // A floating-point direction times a full turn is a point at the unambiguous range.
    const _VertexFloatingPoint& d = m.directions_float[500];
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 32768.0f, 7.5f, 1e-4f);
}

TEST(CTOFMemory, DegenerateLensGivesFiniteState) {
    // The pixel angle divides by a term that contains the focal length, so these values would give
    // an infinite, undefined or huge quotient.
    for (float focal : {0.0f, NAN, 1e-30f}) {
        CTOFMemory m;
        auto p = Params(42, 16, 16);
        p.focal_length = focal;
        ASSERT_TRUE(m.UpdateParameters(&p));
        EXPECT_GE(m.pixel_angle, 0);
        for (uint32_t i = 0; i < m.pixel_count; ++i) ASSERT_LE(m.directions[i].z, 32767);
    }
}

TEST(CTOFMemory, RegionTakesItsSensorDirections) {
    CTOFMemory full, region;
    auto p = Params(42, 176, 144);
    ASSERT_TRUE(full.UpdateParameters(&p));
    p.roi_x = 20;
    p.roi_y = 30;
    p.roi_width = 100;
    p.roi_height = 50;
    ASSERT_TRUE(region.UpdateParameters(&p));
    for (uint32_t r = 0; r < 50; ++r)
        for (uint32_t c = 0; c < 100; ++c) {
            const auto& a = region.directions[r * 100 + c];
            // Region pixel (1, 2) is sensor pixel (31, 22): index 102 there and 31 * 176 + 22 =
            // 5478 here. Exact equality needs directions taken from sensor coordinates, not from
            // the centre of the region.
            const auto& b = full.directions[(30 + r) * 176 + 20 + c];
            ASSERT_EQ(a.x, b.x);
            ASSERT_EQ(a.y, b.y);
            ASSERT_EQ(a.z, b.z);
            ASSERT_EQ(region.directions_float[r * 100 + c].z, full.directions_float[(30 + r) * 176 + 20 + c].z);
        }
}

}  // namespace
