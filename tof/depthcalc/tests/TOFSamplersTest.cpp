#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "dravo_testing/TestSupport.h"
#include "dravo/CTOFControllerSlave.h"
#include "dravo/DravoExceptions.h"

using namespace Dravo;
using DravoTest::Params;

namespace {

// The processing buffer, cleared: raw buffers start with undefined content.
int16_t* Raw(CTOFControllerSlave& c) {
    auto [buffer, bytes] = c.ProcessingBuffer();
    std::memset(buffer, 0, bytes);
    return static_cast<int16_t*>(buffer);
}

TEST(Samplers, MinimumBufferSizes) {
    struct Case {
        uint32_t hw, rev, minimum;
    };
    const Case cases[] = {{41, 0, 0}, {42, 0, 0}, {61, 599, 614400}, {61, 600, 0}, {62, 700, 0}, {71, 0, 38400}};
    for (const auto& c : cases) {
        auto p = Params(c.hw, 160, 120, c.rev);
        CTOFControllerSlave controller(1, &p);
        EXPECT_EQ(controller.Sampler().GetMinimumBufferSize(), c.minimum) << c.hw << "/" << c.rev;
    }
}

TEST(Samplers, DualSamplingLoadsAllEightOffsets) {
    auto p = Params(42, 16, 16);
    p.sampling_count = 2;
    p.plane_size = 256;
    CTOFControllerSlave c(1, &p);
    int16_t* raw = Raw(c);
    for (uint32_t k = 0; k < 8; ++k) raw[k * 256 + 255] = static_cast<int16_t>(k + 1);
    c.Sampler().SetDualSampling(true);
    c.Sampler().LoopOverData();
    // Interleaved samplings: offsets 0,2,4,6 are the first, 1,3,5,7 the second.
    const int16_t expected[8] = {1, 3, 5, 7, 2, 4, 6, 8};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(c.Memory().samples[k], expected[k]) << k;
}

TEST(Samplers, BaseSamplerHasNoDualSampling) {
    struct Bare : ATOFSampler {
        void LoopOverData() override {}
    } bare;
    EXPECT_THROW(bare.SetDualSampling(true), NotImplementedException);
}

TEST(Samplers, PlanesAmbientCorrection) {
    // 160 x 120 = 19200 pixels whose (s0 - s2) sum to -1000: the correction truncates to 0.
    auto p = Params(42, 160, 120, 0, DRAVO_FLAG_AMBIENT_CORRECTION);
    CTOFControllerSlave c(1, &p);
    int16_t* raw = Raw(c);
    const uint32_t n = 19200;
    raw[0] = -1500;
    // Last pixel: s0 = 500, s2 = 0 -> s0' = 500 + 10 - 0
    raw[n - 1] = 500;
    raw[n + n - 1] = 77;
    c.Sampler().LoopOverData();
    EXPECT_EQ(c.Memory().samples[0], 510);
    EXPECT_EQ(c.Memory().samples[1], 77 + 1);
}

TEST(Samplers, WindowAndPlaneLayoutsOfTheLastPixel) {
    struct Case {
        uint32_t hw, rev, flags;
        uint32_t offsets[4];  // samples of the last pixel, phases 0 to 3
        int16_t expected[4];
    };
    // Window: row 119, column 159 of planes 76800 apart, rows 640 samples apart.
    const uint32_t w = 119 * 640 + 159;
    const Case cases[] = {
        {61, 500, 0, {w, 76800 + w, 2 * 76800 + w, 3 * 76800 + w}, {1000, -200, 300, 50}},
        // Every register gains 2 %; I and Q sums are 700 and -250, far below one correction unit.
        {61, 500, DRAVO_FLAG_AMBIENT_CORRECTION, {w, 76800 + w, 2 * 76800 + w, 3 * 76800 + w}, {1020, -204, 306, 51}},
        // Model 71: four consecutive planes of 19200.
        {71, 0, DRAVO_FLAG_AMBIENT_CORRECTION, {19199, 2 * 19200 - 1, 3 * 19200 - 1, 4 * 19200 - 1}, {1000, -200, 300, 50}},
    };
    for (const auto& k : cases) {
        auto p = Params(k.hw, 160, 120, k.rev, k.flags);
        p.plane_size = 76800;
        CTOFControllerSlave c(1, &p);
        int16_t* raw = Raw(c);
        const int16_t values[4] = {1000, -200, 300, 50};
        for (int i = 0; i < 4; ++i) raw[k.offsets[i]] = values[i];
        c.Sampler().LoopOverData();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.Memory().samples[i], k.expected[i]) << k.hw << " phase " << i;
    }
}

TEST(Samplers, IQSamplersFillTheMaps) {
    struct Case {
        uint32_t rev;
        uint32_t flags;
        int16_t I, Q;
        int16_t expectI, expectQ;
    };
    // Ambient sums: I about 19201000 gives a correction of 20, Q -960000 one of -1.
    const Case cases[] = {{600, 0, 1000, -50, 1000, -50},
                          {600, DRAVO_FLAG_AMBIENT_CORRECTION, 2000, -50, 2040 - 20, -51 + 1},
                          {700, DRAVO_FLAG_AMBIENT_CORRECTION, 32767, 5, 32767, 5}};
    for (const auto& k : cases) {
        auto p = Params(61, 160, 120, k.rev, k.flags);
        p.plane_size = 19200;
        CTOFControllerSlave c(1, &p);
        int16_t* raw = Raw(c);
        for (uint32_t i = 0; i < 19200; ++i) {
            raw[i] = 1000;
            raw[19200 + i] = -50;
        }
        raw[0] = k.I;
        raw[19200] = k.Q;
        c.Sampler().LoopOverData();
        EXPECT_EQ(c.Memory().i_map[0], k.expectI) << k.rev << "/" << k.flags;
        EXPECT_EQ(c.Memory().q_map[0], k.expectQ) << k.rev << "/" << k.flags;
    }
}

TEST(Samplers, RefuseFramesTooSmallForTheirLayout) {
    // Model 71 asks for 38400 bytes but reads four planes of 19200 samples.
    auto p = Params(71, 160, 120);
    p.plane_size = 1;
    CTOFControllerSlave c(1, &p);
    EXPECT_THROW(c.Sampler().LoopOverData(), std::length_error);
    // A fixed 160 x 120 layout cannot fill a smaller region.
    auto q = Params(61, 64, 48, 600);
    q.plane_size = 19200;
    CTOFControllerSlave d(1, &q);
    EXPECT_THROW(d.Sampler().LoopOverData(), std::length_error);
}

}  // namespace
