#include <gtest/gtest.h>

#include "dravo_testing/TestSupport.h"
#include "dravo/DravoExceptions.h"
#include "dravo/TOFBlocks.h"

using namespace Dravo;
using DravoTest::Params;

namespace {

class Blocks : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = Params(42, 16, 16);
        // A fatal failure in SetUp makes gtest skip the test body, so no block runs on a memory
        // without its parameters.
        ASSERT_TRUE(m.UpdateParameters(&p));
    }
    CTOFMemory m;
};

TEST_F(Blocks, SaturatedPixelThroughRawBlocks) {
    CTB_RAWCONF_NONE conf(m);
    CTB_RAWPHASE_NONE phase(m);
    m.i_map[3] = 32767;
    m.q_map[3] = 5;
    conf.Run(3);
    phase.Run(3);
    EXPECT_EQ(m.confidence[3], 0);
    EXPECT_EQ(m.phase[3], DRAVO_PHASE_SATURATED);
    EXPECT_EQ(m.valid[3], 0);
    EXPECT_EQ(m.vertices[3 * 3 + 2], DRAVO_PHASE_SATURATED);
    EXPECT_EQ(m.vertices_float[3 * 3 + 2], -2.0f);
    // Low confidence against the memory's threshold.
    m.confidence_threshold = 50;
    m.i_map[4] = 20;
    m.q_map[4] = 20;
    conf.Run(4);
    phase.Run(4);
    EXPECT_EQ(m.phase[4], DRAVO_PHASE_LOW_CONFIDENCE);
    EXPECT_EQ(m.vertices_float[3 * 4 + 2], -1.0f);
}

TEST_F(Blocks, IQPhaseDelayAndVertexChain) {
    CTB_IQ_NONE iq(m);
    CTB_RAWCONF_NONE conf(m);
    CTB_RAWPHASE_NONE raw(m);
    CTB_PHASE_NONE delay(m);
    CTB_VERT_NONE vert(m);
    const int16_t samples[4] = {300, 0, 100, 0};
    std::copy(samples, samples + 4, m.samples);
    m.phase_delay = 10000;
    m.directions[7] = {0, 0, 32767};
    for (ATOFBlock* b : std::initializer_list<ATOFBlock*>{&iq, &conf, &raw, &delay, &vert}) b->Run(7);
    EXPECT_EQ(m.i_map[7], 200);
    EXPECT_EQ(m.confidence[7], 200);
    EXPECT_EQ(m.phase[7], 30960);  // 8192 - 10000 + 32768
    EXPECT_EQ(m.vertices[3 * 7 + 2], static_cast<int16_t>((30960 * 32767) >> 15));
    // Pixels outside the region are ignored rather than written.
    iq.Run(m.pixel_count);
    vert.Run(1u << 30);
}

TEST_F(Blocks, DualSamplingKeepsTheFirstAside) {
    CTB_IQ_HDR iq(m);
    const int16_t s[8] = {10, 20, 4, 5, 100, 200, 40, 50};
    std::copy(s, s + 8, m.samples);
    iq.Run(0);
    EXPECT_EQ(iq.alternative_i, 6);
    EXPECT_EQ(iq.alternative_q, 15);
    EXPECT_EQ(m.i_map[0], 60);
    EXPECT_EQ(m.q_map[0], 150);
}

TEST_F(Blocks, RawConfidenceHysteresis) {
    CTB_IQ_HDR iq(m);
    CTB_RAWCONF_HDR conf(m, iq);
    conf.Reset();
    // c2 is the alternative confidence, already the selection before the run; the last two are the
    // expected results.
    struct Step {
        int16_t c2;
        uint8_t already;
        uint8_t selection;
        int16_t confidence;
    };
    // c1 = 100 from the main sampling.
    const Step steps[] = {{50, 1, 0, 100}, {80, 0, 0, 100}, {80, 1, 1, 80}, {150, 0, 1, 150}};
    for (const auto& s : steps) {
        m.i_map[2] = 100;
        m.q_map[2] = 0;
        iq.alternative_i = s.c2;
        iq.alternative_q = 0;
        const_cast<uint8_t&>(conf.Selection()[2]) = s.already;
        conf.Run(2);
        EXPECT_EQ(conf.Selection()[2], s.selection) << s.c2;
        EXPECT_EQ(m.confidence[2], s.confidence) << s.c2;
    }
    // Pixel 2 still has the selection and confidence of the last step.
    CTB_PHASE_HDR phase(m, conf);
    m.phase[2] = 1000;
    phase.Run(2);
    EXPECT_EQ(m.phase[2], 1000 + 0x51D);  // confidence 150
}

TEST_F(Blocks, SmartAveragingRestartsOnMovement) {
    CTB_CONF_SMARTAVG avg(m);
    auto frame = [&](int16_t i, int16_t conf) {
        m.i_map[1] = i;
        m.q_map[1] = 0;
        m.confidence[1] = conf;
        avg.Run(1);
    };
    frame(300, 300);
    EXPECT_EQ(m.movement[1], 1);
    EXPECT_EQ(avg.Counts()[1], 1);
    frame(300, 300);
    EXPECT_EQ(m.movement[1], 0);
    EXPECT_EQ(m.i_map[1], 600);
    EXPECT_EQ(m.confidence[1], 300);
    EXPECT_EQ(avg.Counts()[1], 2);

    // 20000 + 20000 does not fit in an int16_t, so the block ends with one frame's sum and a count
    // of 1, although no movement is reported.
    CTB_CONF_SMARTAVG big(m);
    m.i_map[2] = 20000;
    m.confidence[2] = 20000;
    big.Run(2);
    m.i_map[2] = 20000;
    m.confidence[2] = 20000;
    big.Run(2);
    EXPECT_EQ(m.movement[2], 0);
    EXPECT_EQ(big.SumI()[2], 20000);
    EXPECT_EQ(big.Counts()[2], 1);
}

TEST_F(Blocks, AssignmentIsNotSupported) {
    CTB_PHASE_NONE a(m), b(m);
    // Through the base reference, the assignment resolves to ATOFBlock's own operator.
    ATOFBlock& ra = a;
    try {
        ra = b;
        FAIL() << "assignment went through";
    } catch (const NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "This function is not supported by this camera version.");
    }
}

}  // namespace
