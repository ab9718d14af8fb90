/*
 * Calls the manager updater directly, without registry or worker thread, so a delivery can be
 * checked as soon as ProcessFrame returns. Record stores each call's arguments in a global list
 * that SetUp empties before every test. Pointers are kept to compare addresses, while the warning
 * codes are copied because the tests reuse one set of buffers for several frames. The last test
 * sends the same callback through a function with C linkage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "engine/CManagerUpdater.h"
#include "framework/CFrameData.h"

// C linkage carries no parameter types to the linker, so a change to this function's signature
// must be repeated here by hand.
extern "C" VYR3D_ERROR_e engine_records_c_deliver(VYR3D_ENGINE_RESULT_CALLBACK callback, uint8_t* metadata,
                                                  SEngineWarnings* warnings, void* context);

namespace {

// What the callback was given, call by call.
struct Delivery {
    uint8_t* metadata;
    int32_t metadataSize;
    int32_t skeletonCount;
    uint8_t* silhouette;
    SEngineWarnings* warnings;
    std::vector<int32_t> codes;   // the record's codes as the callback saw them
    void* context;
};

std::vector<Delivery> g_deliveries;

VYR3D_ERROR_e Record(uint8_t* metadata, int32_t metadataSize, int32_t skeletonCount, uint8_t* silhouette,
                     SEngineWarnings* warnings, void* context)
{
    // Aggregate initialisation goes by position, so a member added to Delivery needs its value at
    // the same place here.
    Delivery d{metadata, metadataSize, skeletonCount, silhouette, warnings, {}, context};
    if (warnings != nullptr) {
        d.codes.assign(warnings->warnings, warnings->warnings + warnings->count);
    }
    g_deliveries.push_back(d);
    return VYR3D_ERROR_GENERAL;   // ignored by the engine
}

// The caller's buffers of one frame.
struct CallerBuffers {
    uint8_t metadata[4096] = {};
    uint8_t silhouette[640 * 480] = {};
    SEngineWarnings warnings{};
};

// The size passed on may be smaller than the buffer, as with 500 of 4096 bytes below. The frame
// starts without warnings and with a skeleton count of 0.
std::shared_ptr<CFrameData> Frame(uint32_t id, CallerBuffers& buffers, int32_t metadataSize)
{
    auto frame = std::make_shared<CFrameData>(id, 1000 + id);
    frame->SetMetadataParams(buffers.metadata, metadataSize, 1000 + id);
    frame->SetSilhoueteImageAddress(buffers.silhouette);
    frame->SetEngineWarnings(&buffers.warnings);
    return frame;
}

class ManagerUpdaterTest : public testing::Test {
protected:
    void SetUp() override { g_deliveries.clear(); }
    // The silhouette alone takes 307,200 bytes, so the buffers live on the heap rather than inside
    // the fixture.
    std::unique_ptr<CallerBuffers> m_buffers = std::make_unique<CallerBuffers>();
    CManagerUpdater m_updater;
    int m_context = 0;
};

TEST_F(ManagerUpdaterTest, WithoutACallbackTheFrameIsNotDelivered)
{
    LogCapture capture;
    EXPECT_EQ(m_updater.ProcessFrame(Frame(1, *m_buffers, 4096)), RC_MISSING_OBJECT);
    EXPECT_TRUE(capture.Contains("CManagerUpdater::Process: pointer m_engineCallback is null. callback function is null",
                                 LogLevel::Error));
    EXPECT_TRUE(g_deliveries.empty());
}

TEST_F(ManagerUpdaterTest, HandsTheCallersBuffersAndContextToTheCallback)
{
    m_updater.SetEngineCallback(&Record, &m_context);
    m_buffers->silhouette[1234] = 77;   // a frame without a silhouette leaves the caller's pixels
    m_buffers->warnings.count = 256;
    // A marker value: finding 99 afterwards proves that only the count was rewritten.
    m_buffers->warnings.warnings[0] = 99;

    // No warning set (every WAIT frame): the count becomes 0, the codes stay.
    auto waitFrame = Frame(1, *m_buffers, 4096);
    EXPECT_EQ(m_updater.ProcessFrame(waitFrame), RC_OK);
    ASSERT_EQ(g_deliveries.size(), 1u);
    const Delivery& first = g_deliveries[0];
    EXPECT_EQ(first.metadata, m_buffers->metadata);
    EXPECT_EQ(first.metadataSize, 4096);
    EXPECT_EQ(first.skeletonCount, 0);
    EXPECT_EQ(first.silhouette, m_buffers->silhouette);
    EXPECT_EQ(m_buffers->silhouette[1234], 77);
    EXPECT_EQ(first.warnings, &m_buffers->warnings);
    EXPECT_EQ(m_buffers->warnings.count, 0);
    EXPECT_EQ(m_buffers->warnings.warnings[0], 99);
    EXPECT_EQ(first.context, &m_context);

    // Three codes with room for 256: ascending, counted.
    auto frame = Frame(2, *m_buffers, 500);
    frame->m_skeletonCount = 1;
    frame->m_warnings = std::make_shared<CWarnings>();
    // Added out of order on purpose, so that the delivered 3, 7, 12 shows the sorting.
    for (const int32_t code : {12, 3, 7}) {
        frame->m_warnings->AddWarning(code);
    }
    // The previous delivery left 0 here. Without restoring the room, three codes would not fit and
    // the record would stay untouched.
    m_buffers->warnings.count = 256;
    EXPECT_EQ(m_updater.ProcessFrame(frame), RC_OK);
    ASSERT_EQ(g_deliveries.size(), 2u);
    EXPECT_EQ(g_deliveries[1].codes, (std::vector<int32_t>{3, 7, 12}));
    EXPECT_EQ(g_deliveries[1].metadataSize, 500);
    EXPECT_EQ(g_deliveries[1].skeletonCount, 1);

    // More codes than the count allows: the record stays exactly as it was.
    auto crowded = Frame(3, *m_buffers, 500);
    // The same three codes now meet room for two. The frame is still delivered with RC_OK, and the
    // record keeps its count of 2 and the codes of the frame before.
    crowded->m_warnings = frame->m_warnings;
    m_buffers->warnings.count = 2;
    const SEngineWarnings before = m_buffers->warnings;
    EXPECT_EQ(m_updater.ProcessFrame(crowded), RC_OK);
    EXPECT_EQ(std::memcmp(&before, &m_buffers->warnings, sizeof before), 0);
    EXPECT_EQ(g_deliveries.size(), 3u);
}

TEST_F(ManagerUpdaterTest, TheBoundaryRecordsAreShared)
{
    // A C caller's record and callback type are the engine's own.
    int context = 0;
    // The C function supplies the codes 4 and 9 and the size 16 itself. The error it returns is
    // the one Record gave, so the callback's result passes back unchanged, whereas ProcessFrame
    // returns RC_OK regardless.
    EXPECT_EQ(engine_records_c_deliver(&Record, m_buffers->metadata, &m_buffers->warnings, &context),
              VYR3D_ERROR_GENERAL);
    ASSERT_EQ(g_deliveries.size(), 1u);
    EXPECT_EQ(g_deliveries[0].codes, (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(g_deliveries[0].metadataSize, 16);
    EXPECT_EQ(g_deliveries[0].context, &context);
}

} // namespace
