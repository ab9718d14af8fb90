/*
 * Checks how a controller configures itself from camera parameters and when it has to recompute
 * its outputs. The tests build a controller from Params, in some cases write raw samples into its
 * processing buffer, and compare the chosen sampler, kernel, stages or computed phase. Updates,
 * swaps and filter changes are tried on a live controller, since they must keep some state and
 * drop other state. Bad input is expected to show up as -1 or as InvalidCaseException, depending
 * on the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "dravo_testing/TestSupport.h"
#include "dravo/CTOFControllerSlave.h"
#include "dravo/DravoExceptions.h"

using namespace Dravo;
using DravoTest::Params;

namespace {

dravo_params_t Model61(uint32_t rev, uint32_t flags) {
    auto p = Params(61, 160, 120, rev, flags);
    // The plane size follows the firmware: below revision 600 a plane takes 76800 samples, from
    // 600 on 19200, one per pixel of the 160 by 120 region.
    p.plane_size = rev < 600 ? 76800 : 19200;
    return p;
}

TEST(Controller, ChoosesSamplerStageAndKernel) {
    struct Case {
        dravo_params_t params;
        const std::type_info& sampler;
        bool iq_stage;
        PhaseKernel kernel;
        uint32_t buffer;
    };
    const Case cases[] = {
        {Model61(599, 0), typeid(CTOFSampler61), true, phase_window, 614400},
        {Model61(599, DRAVO_FLAG_AMBIENT_CORRECTION), typeid(CTOFSampler61), true, phase_window_ambient, 614400},
        {Model61(600, DRAVO_FLAG_LSB_MARK), typeid(CTOFSampler61p6), false, phase_iq_mark, 76800},
        {Model61(650, 3 | DRAVO_FLAG_AMBIENT_CORRECTION), typeid(CTOFSampler61p7), false, phase_iq_mark_sat_ambient, 76800},
        {Model61(8602, DRAVO_FLAG_RELATIVE_THRESHOLD | DRAVO_FLAG_AMBIENT_CORRECTION), typeid(CTOFSampler61p7), false,
         phase_iq_relative, 76800},
        {Model61(8602, DRAVO_FLAG_AMBIENT_CORRECTION), typeid(CTOFSampler61p7), false, phase_iq_sat, 76800},
        {Params(41, 64, 48), typeid(CTOFSampler41), true, phase_planes14_flip, 64 * 48 * 2 * 4},
        {Params(44, 64, 48, 0, DRAVO_FLAG_AMBIENT_CORRECTION), typeid(CTOFSampler42), true, phase_planes_ambient,
         64 * 48 * 2 * 4},
        {Params(71, 160, 120), typeid(CTOFSampler71), true, phase_window, 153600},
    };
    for (const auto& c : cases) {
        CTOFControllerSlave controller(3, &c.params);
        ATOFSampler& sampler = controller.Sampler();
        EXPECT_EQ(typeid(sampler), c.sampler) << c.params.hardware_id << "/" << c.params.firmware_revision;
        EXPECT_EQ(controller.HasIQStage(), c.iq_stage);
        EXPECT_EQ(controller.Kernel(), c.kernel) << c.params.hardware_id << "/" << c.params.firmware_revision;
        EXPECT_EQ(controller.Buffers().size, c.buffer);
        EXPECT_EQ(controller.ProcessList().size(), c.iq_stage ? 5u : 4u);
    }
}

TEST(Controller, MarkedFlagsChooseMarkedVertexStages) {
    auto p = Params(42, 32, 16, 0, DRAVO_FLAG_SATURATION);
    CTOFControllerSlave c(1, &p);
    EXPECT_EQ(c.FixedStage(), vertices_fixed_marked);
    EXPECT_EQ(c.FloatStage(), vertices_float_marked);
    p.flags = 0;
    ASSERT_EQ(c.UpdateParameters(&p), 0);
    EXPECT_EQ(c.FixedStage(), vertices_fixed);
}

TEST(Controller, UpdateKeepsSamplerAndBufferRuleButSwitchesKernel) {
    auto p = Params(42, 160, 120);
    CTOFControllerSlave c(1, &p);
    // The table above gives revision 650 of this hardware CTOFSampler61p7 and 76800 bytes. An
    // update instead keeps the first sampler and its four planes per frame, 153600 bytes, and only
    // the kernel follows the new hardware.
    p.hardware_id = 61;
    p.firmware_revision = 650;
    ASSERT_EQ(c.UpdateParameters(&p), 0);
    ATOFSampler& sampler = c.Sampler();
    EXPECT_EQ(typeid(sampler), typeid(CTOFSampler42));
    EXPECT_EQ(c.Buffers().size, 19200u * 2 * 4);
    EXPECT_EQ(c.Kernel(), phase_iq);
}

TEST(Controller, SameSizeKeepsBuffersAndIndices) {
    auto p = Params(42, 320, 240);
    p.plane_size = 76800;
    CTOFControllerSlave c(1, &p);
    EXPECT_EQ(c.Buffers().size, 614400u);
    c.SwapBuffers();
    void* fill = c.FillBuffer().first;
    ASSERT_EQ(c.UpdateParameters(&p), 0);
    EXPECT_EQ(c.Buffers().processing_index, 1);
    EXPECT_EQ(c.FillBuffer().first, fill);
    p.sample_size = 3;
    EXPECT_EQ(c.UpdateParameters(&p), -1);
    p.sample_size = 2;
    p.hardware_id = 50;
    EXPECT_THROW(c.UpdateParameters(&p), InvalidCaseException);
    // Both refused updates have left the first kernel in place.
    EXPECT_EQ(c.Kernel(), phase_planes);
}

// Raw buffers hold zeros until the caller writes them, also where the heap hands back memory
// that held other data.
TEST(Controller, RawBuffersStartZeroed) {
    auto p = Params(42, 32, 16);
    const auto dirtyHeap = [](std::size_t bytes) {
        std::vector<void*> blocks;
        for (int i = 0; i < 16; ++i) {
            // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding
            // up to 16. volatile keeps the compiler from dropping writes to memory that is freed
            // unread.
            auto* b = static_cast<volatile unsigned char*>(std::aligned_alloc(16, (bytes + 15) & ~std::size_t{15}));
            for (std::size_t k = 0; k < bytes; ++k) b[k] = 0xA5;
            blocks.push_back(const_cast<unsigned char*>(b));
        }
        for (void* b : blocks) std::free(b);
    };
    const auto zeroed = [](const RawBufferPair& pair) {
        for (const auto& buffer : pair.buffers)
            for (std::size_t i = 0; i < pair.size; ++i)
                if (buffer.data()[i] != 0) return false;
        return true;
    };
    uint32_t size = 0;
    {
        CTOFControllerSlave probe(1, &p);
        size = probe.Buffers().size;
    }
    // With size 0 the zero check would pass without looking at a byte.
    ASSERT_GT(size, 0u);
    dirtyHeap(size);
    CTOFControllerSlave c(1, &p);
    EXPECT_TRUE(zeroed(c.Buffers()));
    // A larger frame reallocates both buffers.
    dirtyHeap(4 * size);
    c.CreateBuffer(4 * size);
    ASSERT_EQ(c.Buffers().size, 4 * size);
    EXPECT_TRUE(zeroed(c.Buffers()));
    auto wider = Params(42, 64, 48);
    dirtyHeap(4 * size);
    ASSERT_EQ(c.UpdateParameters(&wider), 0);
    EXPECT_TRUE(zeroed(c.Buffers()));
}

TEST(Controller, UnknownHardwareFailsConstruction) {
    auto p = Params(45, 64, 48);
    // EXPECT_THROW would not give access to the message, so the exception is caught by hand, and
    // FAIL covers a constructor that returns.
    try {
        CTOFControllerSlave c(1, &p);
        FAIL() << "constructed";
    } catch (const InvalidCaseException& e) {
        EXPECT_STREQ(e.what(), "An internal bug has occured, please report this to Celdra NV.");
    }
}

TEST(Controller, OutputsComputedOncePerFrame) {
    auto p = Params(42, 32, 16);
    CTOFControllerSlave c(1, &p);
    // A negative value leaves the setting alone, so the threshold is still 0 below.
    c.SetConfidenceThreshold(-1);
    c.SetPhaseDelay(-1);
    const int16_t* phase;
    uint32_t n;
    ASSERT_EQ(c.GetPhaseMap(&phase, &n), 0);
    EXPECT_EQ(n, 512u);
    EXPECT_EQ(c.Memory().confidence_threshold, 0);
    EXPECT_TRUE(c.PhaseReady());
    c.SetConfidenceThreshold(40);
    EXPECT_FALSE(c.PhaseReady());
    ASSERT_EQ(c.StartProcessing(0, false), 0);
    // Setting the same value again must not discard the finished phase map.
    c.SetConfidenceThreshold(40);
    EXPECT_TRUE(c.PhaseReady());
    c.SetConfidenceThreshold(-1);  // keeps 40
    EXPECT_TRUE(c.PhaseReady());
    c.SwapBuffers();
    EXPECT_FALSE(c.PhaseReady());
}

TEST(Controller, SmartAveragingIsRecordedOnlyOnce) {
    auto p = Params(42, 32, 16);
    CTOFControllerSlave c(1, &p);
    int16_t* raw = static_cast<int16_t*>(c.ProcessingBuffer().first);
    const auto frame = DravoTest::RandomSamples(4 * 512, -3000, 3000, 5);
    std::memcpy(raw, frame.data(), frame.size() * 2);
    const int16_t* phase;
    uint32_t n;
    ASSERT_EQ(c.GetPhaseMap(&phase, &n), 0);
    std::vector<int16_t> before(phase, phase + n);
    c.SetFiltering(true);
    c.SetFiltering(true);
    EXPECT_EQ(c.ConfidenceFilterCount(), 1u);
    EXPECT_EQ(c.ProcessList().size(), 6u);
    EXPECT_FALSE(c.PhaseReady());
    ASSERT_EQ(c.GetPhaseMap(&phase, &n), 0);
    EXPECT_EQ(std::vector<int16_t>(phase, phase + n), before);
    dravo_filter_t* list;
    uint32_t count;
    ASSERT_TRUE(c.GetCurrentFilters(&list, &count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(list[0], DRAVO_FILTER_SMART_AVERAGING);
    // The list belongs to the caller, who releases it with free.
    std::free(list);
    c.RemoveFilter(DRAVO_FILTER_SMART_AVERAGING);
    EXPECT_EQ(c.ConfidenceFilterCount(), 0u);
}

TEST(Controller, SlopeSmoothingRunsInThePhaseStep) {
    auto p = Params(42, 32, 16, 0, DRAVO_FLAG_SLOPE_SMOOTHING);
    CTOFControllerSlave c(1, &p);
    int16_t* raw = static_cast<int16_t*>(c.ProcessingBuffer().first);
    std::memset(raw, 0, c.ProcessingBuffer().second);
    // A flat wall with one bump: the bump is pulled toward its neighbours.
    // I = Q = 3000 everywhere: an eighth of a turn.
    for (uint32_t i = 0; i < 1024; ++i) raw[i] = 3000;
    raw[5 * 32 + 5] = 3300;
    const int16_t* phase;
    uint32_t n;
    ASSERT_EQ(c.GetPhaseMap(&phase, &n), 0);
    EXPECT_EQ(phase[0], 4096);
    // Smoothing has to pull the bump in without flattening it, so the result lies strictly between
    // the flat phase and the unsmoothed one.
    EXPECT_GT(phase[5 * 32 + 5], 4096);
    EXPECT_LT(phase[5 * 32 + 5], fiatan2(3300, 3000));
}

TEST(Controller, RefusesLayoutsThatDoNotFit) {
    // The window kernel needs a 160 x 120 region.
    auto p = Params(71, 64, 48);
    CTOFControllerSlave c(1, &p);
    // The region has 3072 pixels, far fewer than the 19200 this layout reads.
    EXPECT_EQ(c.StartProcessing(0, false), -1);
    const float* v;
    uint32_t n;
    EXPECT_EQ(c.GetVerticesFloatingPoint(&v, &n), -1);
    // A raw frame shorter than the planes it names.
    auto q = Params(42, 64, 48);
    // Four planes of 64 by 48 take 12288 samples, so an offset of 100000 begins past their end.
    q.data_offset = 100000;
    CTOFControllerSlave d(1, &q);
    EXPECT_EQ(d.StartProcessing(2, false), -1);
}

}  // namespace
