/*
 * Drives the C interface through integer handles: parameter checks, buffers, processing, outputs,
 * filters and error codes. A frame is written into buffer 0, swapped to become buffer 1,
 * processed, and then read back with dravo_get_output. The handle table and the last error are
 * shared between calls, so the tests read the error right after the call they judge, and the
 * fixture gives handles back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dravo_testing/TestSupport.h"
#include "dravo/dravo.h"

// C linkage makes the name match the function compiled as C. It returns 1 on success and 0 on
// failure.
extern "C" int dravo_c_caller_round_trip(void);

namespace {

// The 32 x 16 size gives 512 pixels, from which the counts 512, 1536 and 2048 in the tests follow.
dravo_params_t Params() { return DravoTest::Params(42, 32, 16); }

// Releases every handle a test opened.
class Interface : public ::testing::Test {
protected:
    // The table outlives a test, and HandleTableFillsAndReusesSlots expects handles to start at 1,
    // so a handle left open here would break it.
    void TearDown() override {
        for (int32_t h : handles) dravo_release(h);
    }
    // EXPECT does not stop the function, so a failed init still pushes its handle; releasing
    // handle 0 just returns -1.
    int32_t Open(const dravo_params_t& p) {
        int32_t h = 0;
        EXPECT_EQ(dravo_init(&h, &p), 0);
        handles.push_back(h);
        return h;
    }
    std::vector<int32_t> handles;
};

TEST_F(Interface, HandleTableFillsAndReusesSlots) {
    const auto p = Params();
    // Handles are the slot number plus one, so the 256 slots give 1 to 256.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Open(p), i + 1);
    // A nonzero start value shows that a failing init writes 0 to the handle.
    int32_t h = 77;
    EXPECT_EQ(dravo_init(&h, &p), -1);
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_NO_HANDLE);
    EXPECT_EQ(h, 0);
    ASSERT_EQ(dravo_release(5), 0);
    // Slot 5 is the only free one. The new handle need not be pushed, because 5 is already in the
    // list and is released once at the end.
    ASSERT_EQ(dravo_init(&h, &p), 0);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(dravo_release(0), -1);
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_INVALID);
}

TEST_F(Interface, ParameterValidation) {
    struct Case {
        const char* name;
        void (*edit)(dravo_params_t&);
        bool accepted;
    };
    // Limits are tested on both sides: 2 + 30 = 32 ends on the last column, 3 + 30 = 33 passes it.
    // 0xFFFFFFFF + 2 wraps to 1 in 32 bits and would look like a fit, so the check must not add in
    // that width. Four planes of 0x40000000 samples make 2^32, which wraps to 0 in the same way.
    const Case cases[] = {
        {"width 16", [](dravo_params_t& p) { p.width = p.roi_width = 16; }, true},
        {"width 1024", [](dravo_params_t& p) { p.width = p.roi_width = 1024; }, true},
        {"height 768", [](dravo_params_t& p) { p.height = p.roi_height = 768; }, true},
        {"width 15", [](dravo_params_t& p) { p.width = p.roi_width = 15; }, false},
        {"width 1025", [](dravo_params_t& p) { p.width = 1025; }, false},
        {"height 769", [](dravo_params_t& p) { p.height = 769; }, false},
        {"region to the last column", [](dravo_params_t& p) { p.roi_x = 2; p.roi_width = 30; }, true},
        {"region past the last column", [](dravo_params_t& p) { p.roi_x = 3; p.roi_width = 30; }, false},
        {"region wrapping around", [](dravo_params_t& p) { p.roi_x = 0xFFFFFFFFu; p.roi_width = 2; }, false},
        {"empty region", [](dravo_params_t& p) { p.roi_height = 0; }, false},
        {"sample size -8", [](dravo_params_t& p) { p.sample_size = -8; }, true},
        {"sample size 3", [](dravo_params_t& p) { p.sample_size = 3; }, false},
        {"unknown camera", [](dravo_params_t& p) { p.hardware_id = 45; }, false},
        {"range 0 at init", [](dravo_params_t& p) { p.unambiguous_range = 0; }, true},
        {"raw frame size beyond 32 bits", [](dravo_params_t& p) { p.plane_size = 0x40000000; }, false},
    };
    for (const auto& c : cases) {
        auto p = Params();
        c.edit(p);
        int32_t h = 99;
        const int32_t r = dravo_init(&h, &p);
        EXPECT_EQ(r, c.accepted ? 0 : -1) << c.name;
        EXPECT_EQ(dravo_get_last_error(), c.accepted ? DRAVO_OK : DRAVO_ERROR_INVALID) << c.name;
        if (r == 0) handles.push_back(h);
        else EXPECT_EQ(h, 0) << c.name;
    }
    // A failed construction leaves no slot taken.
    int32_t h;
    auto p = Params();
    ASSERT_EQ(dravo_init(&h, &p), 0);
    handles.push_back(h);
    // Six cases are accepted and hold handles 1 to 6, so this one must be 7. A slot lost to a
    // rejected case would push it higher.
    EXPECT_EQ(h, static_cast<int32_t>(handles.size()));
}

TEST_F(Interface, UpdateValidation) {
    const int32_t h = Open(Params());
    auto p = Params();
    // A range of 0 is accepted at init but refused in an update.
    p.unambiguous_range = 0;
    EXPECT_EQ(dravo_update_parameters(h, &p), -1);
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_INVALID);
    p.unambiguous_range = NAN;
    EXPECT_EQ(dravo_update_parameters(h, &p), 0);
    p = Params();
    p.sample_size = 3;
    EXPECT_EQ(dravo_update_parameters(h, &p), -1);
    // The same bad sample size gives DRAVO_ERROR_INVALID at init; an update reports it with a
    // different code.
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_INTERNAL);
    p = Params();
    p.hardware_id = 50;
    EXPECT_EQ(dravo_update_parameters(h, &p), -1);
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_INVALID);
    EXPECT_EQ(dravo_update_parameters(h, nullptr), -1);
    EXPECT_EQ(dravo_update_parameters(h + 1, &p), -1);
}

TEST_F(Interface, OutputTypes) {
    const int32_t h = Open(Params());
    void* data = nullptr;
    int32_t size = 0;
    uint32_t count = 0;
    for (int32_t type : {0, 3, 4, 5, 13, 14}) {
        EXPECT_EQ(dravo_get_output(h, type, &data, &size, &count), -1) << type;
        EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_UNSUPPORTED);
    }
    EXPECT_EQ(dravo_process_frame(h, DRAVO_OUTPUT_MOVEMENT, 0, 0, 0), -1);
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_INVALID);
    // Movement is refused as the type to process just above, yet it can be read: one byte per
    // pixel, still zero.
    ASSERT_EQ(dravo_get_output(h, DRAVO_OUTPUT_MOVEMENT, &data, &size, &count), 0);
    EXPECT_EQ(size, 1);
    ASSERT_EQ(count, 512u);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(static_cast<uint8_t*>(data)[i], 0);
    struct Expect {
        int32_t type, size;
        uint32_t count;
    };
    // The size is bytes per element, not per pixel. Types 6 and 8 have three elements per pixel, 3
    // * 512 = 1536.
    const Expect table[] = {{1, 2, 512}, {6, 2, 1536}, {7, 2, 512}, {8, 4, 1536}};
    for (const auto& e : table) {
        EXPECT_EQ(dravo_process_frame(h, e.type, 10, 0, 0), 0);
        ASSERT_EQ(dravo_get_output(h, e.type, &data, &size, &count), 0);
        EXPECT_EQ(size, e.size);
        EXPECT_EQ(count, e.count);
    }
    EXPECT_EQ(dravo_get_output(h, 1, nullptr, &size, &count), -1);
}

TEST_F(Interface, FramePathProducesPhaseAndVertices) {
    const int32_t h = Open(Params());
    int32_t sample_size;
    void* buffer;
    uint32_t samples;
    ASSERT_EQ(dravo_get_buffer(h, 0, &sample_size, &buffer, &samples), 0);
    ASSERT_EQ(samples, 4u * 512);
    auto* raw = static_cast<int16_t*>(buffer);
    std::memset(raw, 0, samples * sizeof(int16_t));
    // I = 1000, Q = 0 everywhere: a quarter turn; pixel 3 is dark.
    for (uint32_t i = 0; i < 512; ++i) raw[i] = 1000;
    raw[3] = 0;
    // Processing reads the other buffer, so the swap has to come between filling and processing.
    ASSERT_EQ(dravo_swap_buffers(h), 0);
    ASSERT_EQ(dravo_process_frame(h, DRAVO_OUTPUT_VERTICES_FLOAT, 100, 192, 0), 0);
    void* data;
    int32_t size;
    uint32_t count;
    ASSERT_EQ(dravo_get_output(h, DRAVO_OUTPUT_PHASE, &data, &size, &count), 0);
    auto* phase = static_cast<int16_t*>(data);
    // A quarter turn is 8192, and the delay of 192 leaves 8000. Pixel 3 has confidence 0, below
    // the threshold of 100, so it gets a marker instead.
    EXPECT_EQ(phase[0], 8000);
    EXPECT_EQ(phase[3], DRAVO_PHASE_LOW_CONFIDENCE);
    ASSERT_EQ(dravo_get_output(h, DRAVO_OUTPUT_VERTICES_FLOAT, &data, &size, &count), 0);
    const float* v = static_cast<float*>(data);
    // Distance along the ray is a quarter of the range less the delay.
    const float dist = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // 8000 / 32768 of the 7.5 range is about 1.831.
    EXPECT_NEAR(dist, 8000.0f / 32768.0f * 7.5f, 1e-3f);
    // Vertices are packed as x, y, z, so the z of pixel 3 is element 11.
    EXPECT_EQ(v[3 * 3 + 2], -1.0f);
    ASSERT_EQ(dravo_get_output(h, DRAVO_OUTPUT_VERTICES, &data, &size, &count), 0);
    EXPECT_EQ(static_cast<int16_t*>(data)[3 * 3 + 2], -32768);  // a marker keeps only the sign of P * dz
    // The buffer just filled is now the processing buffer.
    void* processing;
    ASSERT_EQ(dravo_get_buffer(h, 1, &sample_size, &processing, &samples), 0);
    EXPECT_EQ(processing, buffer);
}

TEST_F(Interface, FiltersAndStubs) {
    const int32_t h = Open(Params());
    // The start values 1 and 9 prove that an empty list is reported by writing a null pointer and
    // 0.
    dravo_filter_t* list = reinterpret_cast<dravo_filter_t*>(1);
    uint32_t count = 9;
    // Filter 2 is accepted with result 0 but does not show up in the list.
    EXPECT_EQ(dravo_add_filter(h, 2), 0);
    ASSERT_EQ(dravo_get_filters(h, &list, &count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(dravo_add_filter(h, DRAVO_FILTER_SMART_AVERAGING), 0);
    ASSERT_EQ(dravo_get_filters(h, &list, &count), 0);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(list[0], DRAVO_FILTER_SMART_AVERAGING);
    // The list is a heap copy that belongs to the caller, who must release it with free.
    std::free(list);
    EXPECT_EQ(dravo_remove_filter(h, DRAVO_FILTER_SMART_AVERAGING), 0);
    EXPECT_EQ(dravo_get_filters(h, nullptr, &count), -1);

    // Puts a known code in the last error. It must still be there after the next three calls,
    // while dravo_trywait then replaces it.
    dravo_release(0);
    ASSERT_EQ(dravo_get_last_error(), DRAVO_ERROR_INVALID);
    void* out = nullptr;
    EXPECT_EQ(dravo_get_data(h, 1, 20, &out), -1);
    EXPECT_EQ(dravo_process_background(h), 0);
    EXPECT_EQ(dravo_reset_background(h), -1);
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_INVALID);
    EXPECT_EQ(dravo_trywait(h), -1);
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_UNSUPPORTED);
    EXPECT_EQ(dravo_add_callback(h, nullptr), -1);
    EXPECT_EQ(dravo_wait(h), 0);
    EXPECT_EQ(dravo_wait(h + 1), -1);
}

TEST_F(Interface, BufferQueries) {
    auto p = Params();
    p.sample_size = -2;
    const int32_t h = Open(p);
    int32_t ss;
    void* b;
    uint32_t n;
    EXPECT_EQ(dravo_get_buffer(h, 2, &ss, &b, &n), -1);
    EXPECT_EQ(dravo_get_last_error(), DRAVO_ERROR_INVALID);
    EXPECT_EQ(dravo_get_buffer(h, 0, nullptr, &b, &n), -1);
    ASSERT_EQ(dravo_get_buffer(h, 0, &ss, &b, &n), 0);
    EXPECT_EQ(ss, -2);
    // The sign of the sample size is handed back as given, but the count uses its magnitude: 4096
    // bytes at 2 bytes each are 2048 samples.
    EXPECT_EQ(n, 512u * 2 * 4 / 2);
    // Aligned SSE loads need an address that is a multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
}

TEST_F(Interface, GenericNamesShareTheTable) {
    auto p = Params();
    int32_t h;
    ASSERT_EQ(generic_init(&h, &p), 0);
    EXPECT_EQ(dravo_wait(h), 0);
    EXPECT_EQ(generic_release(h), 0);
    // The handle was already released under the other name, so a second release must fail.
    EXPECT_EQ(dravo_release(h), -1);
    EXPECT_EQ(generic_get_last_error(), DRAVO_ERROR_INVALID);
    EXPECT_EQ(dravo_c_caller_round_trip(), 1);
}

}  // namespace
