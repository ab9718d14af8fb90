/*
 * Tests the smoothing that replaces each phase by a weighted mix of its neighbourhood, with
 * weights looked up by local slope. Smoother owns the phase memory, the weight table and the two
 * work arrays, and Run passes them to the vector or the scalar version. The result overwrites
 * memory.phase, while the weights stay in the work array, where the tests can look at them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dravo_testing/TestSupport.h"
#include "dravo/SlopeSmoothing.h"

using namespace Dravo;
using DravoTest::Params;

namespace {

struct Smoother {
    explicit Smoother(uint32_t w, uint32_t h) {
        auto p = Params(42, w, h);
        // ASSERT macros return from the function and cannot be used in a constructor, so EXPECT is
        // used here.
        EXPECT_TRUE(memory.UpdateParameters(&p));
        EXPECT_TRUE(BuildSlopeWeightTable(table));
        // The work arrays are larger than the image, so their length comes from SlopeWorkEntries
        // and not from the pixel count.
        const uint64_t entries = SlopeWorkEntries(w, w * h);
        products.Allocate(entries);
        weights.Allocate(entries);
    }
    bool Run(bool vector) {
        return vector ? smooth_phase_by_slope(memory, products.data(), weights.data(), memory.pixel_count, table.data())
                      : Scalar::smooth_phase_by_slope(memory, products.data(), weights.data(), memory.pixel_count,
                                                      table.data());
    }
    // Two rows and 8 entries come before the weight of pixel 0. With 32 columns it is at index 2 *
    // 32 + 8 = 72.
    int16_t Weight(uint32_t pixel) const { return weights[pixel + 2 * memory.columns + 8]; }
    int16_t& Phase(uint32_t row, uint32_t col) { return memory.phase[row * memory.columns + col]; }

    CTOFMemory memory;
    AlignedArray<int16_t> table;
    AlignedArray<int32_t> products;
    AlignedArray<int16_t> weights;
};

TEST(SlopeSmoothing, WeightTable) {
    AlignedArray<int16_t> t;
    ASSERT_TRUE(BuildSlopeWeightTable(t));
    // A slope index of 0 gets the full weight of 64. The weight falls to 0 at 1024, and the entry
    // after it exists and is 0 as well.
    const std::pair<int, int> cases[] = {{0, 64}, {256, 42}, {512, 32}, {768, 21}, {1024, 0}, {1025, 0}};
    for (auto [i, w] : cases) EXPECT_EQ(t[i], w) << i;
}

TEST(SlopeSmoothing, VectorMatchesScalar) {
    const uint32_t sizes[][2] = {{160, 120}, {37, 21}, {16, 16}};
    for (const auto& size : sizes) {
        // Smoothing works in place, so each version needs its own copy of the input.
        Smoother a(size[0], size[1]), b(size[0], size[1]);
        // A slanted, noisy surface with markers sprinkled in.
        auto noise = DravoTest::RandomSamples(a.memory.pixel_count, -300, 300, size[1]);
        for (uint32_t i = 0; i < a.memory.pixel_count; ++i) {
            int16_t v = static_cast<int16_t>(3000 + (i % size[0]) * 40 + noise[i]);
            if (i % 53 == 0) v = DRAVO_PHASE_LOW_CONFIDENCE;
            // This comes after the marker line and wins where both apply, as at pixel 0.
            if (i % 97 == 0) v = 20;  // below the minimum phase
            a.memory.phase[i] = b.memory.phase[i] = v;
        }
        ASSERT_TRUE(a.Run(true));
        ASSERT_TRUE(b.Run(false));
        for (uint32_t i = 0; i < a.memory.pixel_count; ++i) {
            ASSERT_EQ(a.memory.phase[i], b.memory.phase[i]) << size[0] << " pixel " << i;
            ASSERT_EQ(a.Weight(i), b.Weight(i)) << size[0] << " pixel " << i;
        }
    }
}

TEST(SlopeSmoothing, FlatWallKeepsItsPhases) {
    for (bool vector : {true, false}) {
        Smoother s(32, 16);
        for (uint32_t i = 0; i < s.memory.pixel_count; ++i) s.memory.phase[i] = 5000;
        ASSERT_TRUE(s.Run(vector));
        for (uint32_t i = 0; i < s.memory.pixel_count; ++i) ASSERT_EQ(s.memory.phase[i], 5000);
        EXPECT_EQ(s.Weight(32 + 1), 64);
        // Its own weight is 0, but the pixel still comes out as 5000 from its weighted neighbours.
        EXPECT_EQ(s.Weight(32), 0);  // first pixel of a row
    }
}

TEST(SlopeSmoothing, MarkersCornersAndMinimumPhase) {
    for (bool vector : {true, false}) {
        Smoother s(32, 16);
        for (uint32_t i = 0; i < s.memory.pixel_count; ++i) s.memory.phase[i] = 5000;
        // The step of 200 is small enough for this pixel to keep a weight, and it makes its value
        // stand out from the 5000 around it.
        s.Phase(1, 1) = 5200;
        s.Phase(5, 5) = DRAVO_PHASE_SATURATED;
        s.memory.pixel_angle = 200;  // minimum phase 164
        s.Phase(8, 8) = 163;
        ASSERT_TRUE(s.Run(vector));
        EXPECT_EQ(s.Phase(5, 5), DRAVO_PHASE_SATURATED);
        // This is the pixel to the right of the marker, which loses its weight too.
        EXPECT_EQ(s.Weight(5 * 32 + 6), 0);
        EXPECT_EQ(s.Weight(8 * 32 + 8), 0);
        // The corner's only weighted neighbour is pixel (1, 1).
        EXPECT_EQ(s.Phase(0, 0), 5200);
    }
}

TEST(SlopeSmoothing, RefusesWithoutFootprintOrFittingBuffers) {
    Smoother s(32, 16);
    s.memory.pixel_angle = 0;
    EXPECT_FALSE(s.Run(true));
    EXPECT_FALSE(s.Run(false));
    // A valid angle is put back so that the last call can fail only because of the buffer size:
    // 100 pixels for an image of 512.
    s.memory.pixel_angle = 200;
    EXPECT_FALSE(smooth_phase_by_slope(s.memory, s.products.data(), s.weights.data(), 100, s.table.data()));
}

}  // namespace
