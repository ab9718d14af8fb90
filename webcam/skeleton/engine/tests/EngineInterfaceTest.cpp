// The engine through its exported functions: open and its refusals, the state machine's
// walk WAIT -> BACKGROUND -> CALIB -> STEADY on a generated sequence in both threading modes,
// reset and close while frames flow, frame format refusals, time stamp checks, the
// pre-open parameters and the polling family's ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "Vyr3dLogger/LoggerLauncher.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "engine/CSkeletonStateMachine.h"
#include "engine/VYR3D_SDK_Engine.h"
#include "framework/CCalibrationData.h"
#include "scenegen/SceneGen.h"
#include "webcam/AccessValue.h"

VYR3D_SKELETON_API void SkeletonInterfaceResetRing();
VYR3D_SKELETON_API VYR3D_ERROR_e SkeletonInterfaceOnFrameProcessed(uint8_t* metadata);

extern "C" int engine_interface_c_polling_run(void);

using enginetest::Threading;

namespace {

constexpr const char* kNotOpen = "CSkeletonStateMachine not initialized correctly. Please call VYR3D_SDK_ENGINE_Open";

// What one callback carried.
struct Delivery {
    uint32_t frameId = 0;
    int32_t state = -1;   // the state element's value; -1 without one (WAIT runs no encoder)
    int32_t skeletonCount = -1;
    int32_t metadataLength = 0;
    int untouchedSilhouette = 0;   // bytes still holding the caller's fill
    int32_t warningsCount = -1;
    void* context = nullptr;
};

constexpr uint8_t kSilhouetteFill = 0xAB;

std::mutex g_lock;
std::vector<Delivery> g_deliveries;

VYR3D_ERROR_e OnResult(uint8_t* metadata, int32_t length, int32_t skeletonCount, uint8_t* silhouette,
                       SEngineWarnings* warnings, void* context)
{
    Delivery d;
    VYR3D_SDK_METADATA_GetMetadataSerialNum(metadata, &d.frameId);
    int32_t version = 0, elements = 0;
    VYR3D_SDK_METADATA_GetMetadataHeader(metadata, &version, &elements);
    for (int32_t j = 0; j < elements; ++j) {
        int32_t id = 0, words = 0;
        VYR3D_SDK_METADATA_GetElementHeader(metadata, j, &id, &words);
        if (id == VYR3D_MD_STATE) {
            VYR3D_SDK_METADATA_GetState(metadata, j, &d.state);
        }
    }
    d.skeletonCount = skeletonCount;
    d.metadataLength = length;
    for (int i = 0; i < 640 * 480; ++i) {
        d.untouchedSilhouette += silhouette[i] == kSilhouetteFill ? 1 : 0;
    }
    d.warningsCount = warnings->count;
    d.context = context;
    std::lock_guard<std::mutex> lock(g_lock);
    g_deliveries.push_back(d);
    return VYR3D_SUCCESS;
}

std::vector<Delivery> Deliveries()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_deliveries;
}

bool Delivered(uint32_t frameId)
{
    std::lock_guard<std::mutex> lock(g_lock);
    for (const Delivery& d : g_deliveries) {
        if (d.frameId == frameId) {
            return true;
        }
    }
    return false;
}

// The caller's side: a ring of three buffer sets, as the tracking manager keeps.
class Caller {
public:
    Caller()
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_deliveries.clear();
    }

    VYR3D_ERROR_e Frame(const std::vector<uint8_t>& rgb, uint32_t frameId, uint32_t timeMs, int32_t stride = 1920,
                        uint16_t bits = 24)
    {
        Buffers& b = m_buffers[frameId % m_buffers.size()];
        b.pixels = rgb;
        b.pixels.resize(640 * 480 * 4);
        b.warnings.count = 256;
        std::memset(b.silhouette.data(), kSilhouetteFill, b.silhouette.size());
        SImageHeader header{};
        header.m_headerSize = 64;
        header.m_width = 640;
        header.m_height = 480;
        header.m_stride = stride;
        header.m_bitsPerPixel = bits;
        header.m_timeStamp = timeMs;
        header.m_frameId = frameId;
        header.m_imageData = b.pixels.data();
        int32_t size = static_cast<int32_t>(b.metadata.size());
        return VYR3D_SDK_ENGINE_ProcessFrame(&header, b.metadata.data(), &size, b.silhouette.data(), &b.warnings);
    }

private:
    struct Buffers {
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> metadata = std::vector<uint8_t>(4096);
        std::vector<uint8_t> silhouette = std::vector<uint8_t>(640 * 480);
        SEngineWarnings warnings{};
    };
    std::array<Buffers, 3> m_buffers;
};

SImageInfo Rgb640()
{
    return SImageInfo{};
}

// Closes whatever a test leaves open.
struct EngineScope {
    ~EngineScope()
    {
        if (CSkeletonStateMachine::GetInstance() != nullptr) {
            VYR3D_SDK_ENGINE_Close();
        }
        CSkeletonStateMachine::SetAccessPenaltySleep({});
    }
};

int g_context = 0;

} // namespace

// The loggers the library names for log configurations exist from its load on.
TEST(EngineInterface, TheLibraryCreatesItsConfiguredLoggersAtLoad)
{
    for (const char* name : {"Vyr3dSkeleton.SkeletonInterface", "SkeletonInterfaceEx",
                             "Vyr3dSkeleton.CHeadSizeHysteresisParams", "Vyr3dSkeleton.CShouldersDetectorDumper",
                             "Vyr3dSkeleton.CShirtDetectorDumper", "Vyr3dSkeleton.CSecondaryHeadRemoverDumper"}) {
        EXPECT_TRUE(LoggerLauncher::GetInstance().HasLogger(name)) << name;
    }
    EXPECT_FALSE(LoggerLauncher::GetInstance().HasLogger("Vyr3dSkeleton.NoSuchClassDumper"));
}

TEST(EngineInterface, CallsBeforeOpenAreRefused)
{
    EngineScope scope;
    LogCapture capture(LogLevel::Debug);
    Caller caller;
    std::vector<uint8_t> rgb(640 * 480 * 3, 100);
    EXPECT_EQ(caller.Frame(rgb, 1, 1000), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(VYR3D_SDK_ENGINE_Close(), VYR3D_ERROR_GENERAL);
    VYR3D_IMAGE_PIXEL_s pixel{1, 2};
    EXPECT_EQ(VYR3D_SDK_ENGINE_SetHeadPosition(&pixel, 0), VYR3D_ERROR_GENERAL);
    for (const char* function : {"VYR3D_SDK_ENGINE_ProcessFrame", "VYR3D_SDK_ENGINE_Close",
                                 "VYR3D_SDK_ENGINE_SetHeadPosition"}) {
        EXPECT_TRUE(capture.Contains(std::string(function) + ": " + kNotOpen, LogLevel::Error)) << function;
    }
    capture.Clear();
    EXPECT_EQ(VYR3D_SDK_ENGINE_Reset(), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains(kNotOpen, LogLevel::Error));
    EXPECT_TRUE(capture.Contains("Error closing skeleton engine while trying to reset it", LogLevel::Error));
    EXPECT_TRUE(Deliveries().empty());
}

TEST(EngineInterface, OpenRefusesFormatsAndAWrongAccessValue)
{
    ScratchConfig config({Threading(false)});
    EngineScope scope;
    LogCapture capture(LogLevel::Debug);
    struct Case {
        uint16_t width, height;
        uint32_t format;
        const char* message;
    };
    const Case cases[] = {{320, 240, 0, "Invalid image width (320) or height (240)"},
                          {640, 481, 0, "Invalid image width (640) or height (481)"},
                          {640, 480, 0x20, "Invalid image four cc format: 32. Allowed formats are RGB and RGBA"}};
    for (const Case& c : cases) {
        capture.Clear();
        SImageInfo info;
        info.width = c.width;
        info.height = c.height;
        info.format = c.format;
        EXPECT_EQ(VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, &info, &OnResult, nullptr), VYR3D_ERROR_GENERAL);
        EXPECT_TRUE(capture.Contains(c.message, LogLevel::Error)) << c.message;
        EXPECT_TRUE(capture.Contains("Failed calling CSkeletonStateMachine::Init. Return code was -6", LogLevel::Error));
    }
    EXPECT_EQ(VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, nullptr, &OnResult, nullptr), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains("Return code was -5", LogLevel::Error));

    // A wrong access value waits 60 s (here: is asked to) and reads no profiling key.
    std::vector<uint32_t> slept;
    CSkeletonStateMachine::SetAccessPenaltySleep([&](uint32_t ms) {
        slept.push_back(ms);
        return true;
    });
    capture.Clear();
    SImageInfo info = Rgb640();
    const uint32_t wrong = VYR3D_ACCESS_VALUE_DEFAULT ^ 0x1234u;
    EXPECT_EQ(VYR3D_SDK_ENGINE_Open(wrong, &info, &OnResult, nullptr), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(slept, std::vector<uint32_t>{60000});
    EXPECT_TRUE(capture.Contains("Return code was -2", LogLevel::Error));
    EXPECT_TRUE(capture.Contains("CSkeletonStateMachine::Init: Password is incorrect", LogLevel::Error));
    EXPECT_FALSE(capture.Contains(std::to_string(wrong)));
    EXPECT_FALSE(capture.Contains("measureTimes"));

    // The instance stays, without states: its frames fail inside the engine, which the caller
    // sees in the logs and in the empty record its callback gets back with its buffers.
    ASSERT_NE(CSkeletonStateMachine::GetInstance(), nullptr);
    Caller caller;
    std::vector<uint8_t> rgb(640 * 480 * 3, 100);
    EXPECT_EQ(caller.Frame(rgb, 1, 1000), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("State 0 is NULL", LogLevel::Fatal));
    EXPECT_EQ(VYR3D_SDK_ENGINE_SetHeadPosition(nullptr, 0), VYR3D_SUCCESS);
    EXPECT_EQ(VYR3D_SDK_ENGINE_Close(), VYR3D_SUCCESS);
    EXPECT_EQ(CSkeletonStateMachine::GetInstance(), nullptr);
    const auto delivered = Deliveries();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].frameId, 1u);
    EXPECT_EQ(delivered[0].state, -1);
    EXPECT_EQ(delivered[0].skeletonCount, 0);
    EXPECT_EQ(delivered[0].metadataLength, 4096);
    EXPECT_EQ(delivered[0].warningsCount, 0);
    EXPECT_EQ(delivered[0].untouchedSilhouette, 640 * 480);
}

TEST(EngineInterface, FramesOfAnotherFormatAreRefusedAndTimeStampsAreChecked)
{
    ScratchConfig config({Threading(false)});
    EngineScope scope;
    SImageInfo info = Rgb640();
    ASSERT_EQ(VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, &info, &OnResult, &g_context), VYR3D_SUCCESS);
    LogCapture capture(LogLevel::Trace);
    Caller caller;
    std::vector<uint8_t> rgb(640 * 480 * 3, 90);

    // Stride or depth other than the open format: not read, but answered with the empty record
    // of a WAIT frame; the call succeeds.
    EXPECT_EQ(caller.Frame(rgb, 1, 1000, 2560, 24), VYR3D_SUCCESS);
    EXPECT_EQ(caller.Frame(rgb, 2, 1000, 1920, 32), VYR3D_SUCCESS);
    EXPECT_EQ(capture.Count("has format", LogLevel::Error), 2u);
    const auto refused = Deliveries();
    ASSERT_EQ(refused.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(refused[i].frameId, i + 1);
        EXPECT_EQ(refused[i].state, -1);
        EXPECT_EQ(refused[i].skeletonCount, 0);
        EXPECT_EQ(refused[i].metadataLength, 4096);
        EXPECT_EQ(refused[i].warningsCount, 0);
        EXPECT_EQ(refused[i].untouchedSilhouette, 640 * 480);
        EXPECT_EQ(refused[i].context, &g_context);
    }
    // Nothing to read and nothing to answer into: no callback.
    EXPECT_EQ(VYR3D_SDK_ENGINE_ProcessFrame(nullptr, nullptr, nullptr, nullptr, nullptr), VYR3D_SUCCESS);
    EXPECT_EQ(Deliveries().size(), 2u);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_deliveries.clear();
    }

    // 1000, 1033, 1033, 1020: OK with 33, then "identical" disarms the check.
    const uint32_t times[] = {1000, 1033, 1033, 1020};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(caller.Frame(rgb, 10 + i, times[i]), VYR3D_SUCCESS);
    }
    EXPECT_EQ(capture.Count("timestamp diff from previous frame is OK: 33 msec", LogLevel::Trace), 1u);
    EXPECT_EQ(capture.Count("(1033) is identical to that of the previous frame", LogLevel::Error), 1u);
    EXPECT_EQ(capture.Count("is smaller than", LogLevel::Error), 0u);
    const auto delivered = Deliveries();
    ASSERT_EQ(delivered.size(), 4u);   // single-threaded: each callback within its call
    for (const Delivery& d : delivered) {
        EXPECT_EQ(d.state, -1);
        EXPECT_EQ(d.skeletonCount, 0);
        EXPECT_EQ(d.metadataLength, 4096);   // WAIT: the capacity
        EXPECT_EQ(d.warningsCount, 0);
        EXPECT_EQ(d.context, &g_context);
    }

    // A new engine checks again: 1000 then 1009 warns, 6000 after 1000 is OK, 6001 warns, smaller errs.
    ASSERT_EQ(VYR3D_SDK_ENGINE_Reset(), VYR3D_SUCCESS);
    capture.Clear();
    const uint32_t more[] = {1000, 1009, 1019, 6019, 11020, 11000};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(caller.Frame(rgb, 20 + i, more[i]), VYR3D_SUCCESS);
    }
    EXPECT_EQ(capture.Count("very small or very large! 9 msec", LogLevel::Warning), 1u);
    EXPECT_EQ(capture.Count("is OK: 10 msec"), 1u);
    EXPECT_EQ(capture.Count("is OK: 5000 msec"), 1u);
    EXPECT_EQ(capture.Count("very small or very large! 5001 msec", LogLevel::Warning), 1u);
    EXPECT_EQ(capture.Count("timestamp (11000) is smaller than that of the previous frame (11020)", LogLevel::Error),
              1u);
}

// The single-threaded engine calls the result callback inside ProcessFrame: an exception from
// there stays inside the interface and is answered with the general error.
TEST(EngineInterface, AnExceptionInsideIsAnsweredWithTheGeneralError)
{
    ScratchConfig config({Threading(false)});
    EngineScope scope;
    SImageInfo info = Rgb640();
    const VYR3D_ENGINE_RESULT_CALLBACK throwing = [](uint8_t*, int32_t, int32_t, uint8_t*, SEngineWarnings*,
                                                     void*) -> VYR3D_ERROR_e { throw std::runtime_error("caller"); };
    ASSERT_EQ(VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, &info, throwing, nullptr), VYR3D_SUCCESS);
    Caller caller;
    std::vector<uint8_t> rgb(640 * 480 * 3, 90);
    VYR3D_ERROR_e result = VYR3D_SUCCESS;
    EXPECT_NO_THROW(result = caller.Frame(rgb, 1, 1000));
    EXPECT_EQ(result, VYR3D_ERROR_GENERAL);
    EXPECT_EQ(VYR3D_SDK_ENGINE_Close(), VYR3D_SUCCESS);
}

// On the worker thread too, a refused frame's answer comes after the previous frame's callback
// and before the next one's.
TEST(EngineInterface, ARefusedFrameIsAnsweredInItsPlaceByTheWorker)
{
    ScratchConfig config({Threading(true)});
    EngineScope scope;
    SImageInfo info = Rgb640();
    ASSERT_EQ(VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, &info, &OnResult, &g_context), VYR3D_SUCCESS);
    Caller caller;
    std::vector<uint8_t> rgb(640 * 480 * 3, 90);
    EXPECT_EQ(caller.Frame(rgb, 1, 1000), VYR3D_SUCCESS);
    EXPECT_EQ(caller.Frame(rgb, 2, 1033, 2560, 24), VYR3D_SUCCESS);
    EXPECT_EQ(caller.Frame(rgb, 3, 1066), VYR3D_SUCCESS);
    // Frame 3's callback has returned once the next frame is handed over.
    EXPECT_EQ(caller.Frame(rgb, 4, 1099), VYR3D_SUCCESS);
    // Closed while the caller's buffers live: the worker is done with them.
    ASSERT_EQ(VYR3D_SDK_ENGINE_Close(), VYR3D_SUCCESS);
    std::vector<uint32_t> order;
    for (const Delivery& d : Deliveries()) {
        order.push_back(d.frameId);
    }
    order.resize(std::min<size_t>(order.size(), 3));
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3}));
}

TEST(EngineInterface, StateCompletionReports)
{
    ScratchConfig config({Threading(false)});
    EngineScope scope;
    SImageInfo info = Rgb640();
    ASSERT_EQ(VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, &info, &OnResult, nullptr), VYR3D_SUCCESS);
    CSkeletonStateMachine* machine = CSkeletonStateMachine::GetInstance();
    ASSERT_NE(machine, nullptr);
    LogCapture capture(LogLevel::Debug);
    testing::internal::CaptureStdout();
    machine->OnSkeletonStateCompleted(WAIT);
    machine->OnSkeletonStateCompleted(BACKGROUND);
    machine->OnSkeletonStateCompleted(CALIB);
    EXPECT_EQ(machine->CurrentState(), STEADY);
    machine->OnSkeletonStateCompleted(STEADY);
    machine->OnSkeletonStateCompleted(static_cast<ESkeletonStateType>(7));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WAIT -> BACKGROUND\nBACKGROUND -> CALIB\nCALIB -> STEADY\n");
    EXPECT_EQ(machine->CurrentState(), STEADY);
    EXPECT_EQ(capture.Count("Do not know what is the next state after state 3", LogLevel::Fatal), 1u);
    EXPECT_EQ(capture.Count("Do not know what is the next state after state 7", LogLevel::Fatal), 1u);
    EXPECT_EQ(capture.Count("Invalid completed state received7", LogLevel::Error), 1u);
    // Open again on the open engine: back to WAIT.
    ASSERT_EQ(VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, &info, &OnResult, nullptr), VYR3D_SUCCESS);
    EXPECT_EQ(machine->CurrentState(), WAIT);
    EXPECT_EQ(CSkeletonStateUpdater::GetSkeletonStateListener(), machine);
    // Close leaves no listener behind.
    ASSERT_EQ(VYR3D_SDK_ENGINE_Close(), VYR3D_SUCCESS);
    EXPECT_EQ(CSkeletonStateUpdater::GetSkeletonStateListener(), nullptr);
}

TEST(EngineInterface, PreOpenParameters)
{
    char value[512];
    const char* names[] = {"first", "second", "first"};
    const char* values[] = {"1", "2", "3"};
    EXPECT_EQ(VYR3D_SDK_ENGINE_SetPreOpenParam(names, values, 3), VYR3D_SUCCESS);
    EXPECT_EQ(VYR3D_SDK_ENGINE_GetPreOpenParam("first", value), VYR3D_SUCCESS);
    EXPECT_STREQ(value, "3");
    EXPECT_EQ(VYR3D_SDK_ENGINE_GetPreOpenParam("second", value), VYR3D_SUCCESS);
    EXPECT_STREQ(value, "2");
    std::strcpy(value, "junk");
    EXPECT_EQ(VYR3D_SDK_ENGINE_GetPreOpenParam("never", value), VYR3D_SUCCESS);
    EXPECT_STREQ(value, "");
    // 511 characters fit the caller's 512 bytes; 512 do not and are not stored.
    const std::string fits(511, 'a'), tooLong(512, 'b');
    const char* longNames[] = {"fits", "tooLong"};
    const char* longValues[] = {fits.c_str(), tooLong.c_str()};
    LogCapture capture(LogLevel::Debug);
    EXPECT_EQ(VYR3D_SDK_ENGINE_SetPreOpenParam(longNames, longValues, 2), VYR3D_SUCCESS);
    EXPECT_EQ(VYR3D_SDK_ENGINE_GetPreOpenParam("fits", value), VYR3D_SUCCESS);
    EXPECT_EQ(std::string(value), fits);
    EXPECT_EQ(VYR3D_SDK_ENGINE_GetPreOpenParam("tooLong", value), VYR3D_SUCCESS);
    EXPECT_STREQ(value, "");
    EXPECT_TRUE(capture.Contains("not stored", LogLevel::Error));
    EXPECT_EQ(VYR3D_SDK_ENGINE_SetPreOpenParam(nullptr, nullptr, 0), VYR3D_SUCCESS);

    char version[32] = {};
    EXPECT_EQ(VYR3D_SDK_ENGINE_GetImplVersion(version, sizeof version), VYR3D_SUCCESS);
    EXPECT_STREQ(version, "1.0.0.0");
    char tiny[3] = {};
    EXPECT_EQ(VYR3D_SDK_ENGINE_GetImplVersion(tiny, sizeof tiny), VYR3D_ERROR_GENERAL);
}

TEST(EngineInterface, PollingFamilyRing)
{
    SkeletonInterfaceResetRing();
    uint32_t frameId = 77;
    EXPECT_EQ(VYR3D_SDK_ENGINE_WarningsCount(&frameId), 256);
    EXPECT_EQ(frameId, 0u);
    EXPECT_EQ(VYR3D_SDK_ENGINE_JointX(0, &frameId), -9999);
    EXPECT_EQ(VYR3D_SDK_ENGINE_JointZ(19, &frameId), -9999);
    EXPECT_EQ(VYR3D_SDK_ENGINE_JointW(5, &frameId), -1);
    EXPECT_EQ(VYR3D_SDK_ENGINE_JointH(5, &frameId), -1);
    EXPECT_EQ(VYR3D_SDK_ENGINE_JointConfidence(5, &frameId), 0);
    EXPECT_EQ(VYR3D_SDK_ENGINE_ClientState(&frameId), WAIT);
    EXPECT_FALSE(VYR3D_SDK_ENGINE_DidUpdate());
    frameId = 77;
    for (int32_t bad : {-1, 20}) {
        EXPECT_EQ(VYR3D_SDK_ENGINE_JointY(bad, &frameId), -1);
    }
    for (int32_t bad : {-1, 256}) {
        EXPECT_EQ(VYR3D_SDK_ENGINE_Warning(bad, &frameId), -1);
    }
    EXPECT_EQ(frameId, 77u);
    EXPECT_EQ(VYR3D_SDK_ENGINE_Warning(255, &frameId), 0);
    EXPECT_EQ(frameId, 0u);

    // Two ready-made records: slots 0 and 1, frame ids 0 and 1, then 2; time 0.
    std::vector<uint8_t> record(4096);
    VYR3D_SDK_METADATA_InitializeMetadata(record.data(), 4096, 5, 1234);
    VYR3D_SDK_ENGINE_SignalNewMetaData(record.data(), 4096);
    VYR3D_SDK_ENGINE_SignalNewMetaData(record.data(), 4096);
    EXPECT_TRUE(VYR3D_SDK_ENGINE_DidUpdate());
    EXPECT_EQ(VYR3D_SDK_ENGINE_LastFrameId(), 2u);
    EXPECT_EQ(VYR3D_SDK_ENGINE_LastUpdateTickCount(), 0u);
    EXPECT_EQ(VYR3D_SDK_ENGINE_ClientState(&frameId), WAIT);
    EXPECT_EQ(frameId, 1u);
    EXPECT_FALSE(VYR3D_SDK_ENGINE_DidUpdate());
    // Sizes outside 0 .. 4096 are refused.
    VYR3D_SDK_ENGINE_SignalNewMetaData(record.data(), 4097);
    VYR3D_SDK_ENGINE_SignalNewMetaData(record.data(), -1);
    EXPECT_EQ(VYR3D_SDK_ENGINE_LastFrameId(), 2u);
    EXPECT_FALSE(VYR3D_SDK_ENGINE_DidUpdate());

    // A buffer outside the ring.
    LogCapture capture(LogLevel::Debug);
    EXPECT_EQ(SkeletonInterfaceOnFrameProcessed(record.data()), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains("Cannot find correct SkeletonResult because indexReady is 4", LogLevel::Fatal));
    EXPECT_EQ(VYR3D_SDK_ENGINE_LastFrameId(), 2u);

    // Process before open: refused.
    SImageHeader header{};
    EXPECT_EQ(VYR3D_SDK_ENGINE_Process(&header), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains(std::string("VYR3D_SDK_ENGINE_ProcessFrame: ") + kNotOpen));
    SkeletonInterfaceResetRing();
}

// From C: Init, five frames through Process (slots 0, 1, 2, 3, 0), the accessors, Close.
TEST(EngineInterface, PollingFamilyFromC)
{
    ScratchConfig config({Threading(false)});
    EngineScope scope;
    SkeletonInterfaceResetRing();
    EXPECT_EQ(engine_interface_c_polling_run(), 0);
    SkeletonInterfaceResetRing();
}

TEST(EngineInterface, ConvertYUV420ToRGBTakesTheSourceFirst)
{
    // 2 x 2 grey: Y 128, V = U = 128.
    uint8_t yuv[6] = {128, 128, 128, 128, 128, 128};
    uint8_t rgb[12] = {};
    EXPECT_EQ(VYR3D_SDK_ENGINE_ConvertYUV420ToRGB(yuv, rgb, 2, 2), VYR3D_SUCCESS);
    for (uint8_t v : rgb) {
        EXPECT_NEAR(v, 128, 2);
    }
}

// The generated sequence through the exported functions.
class EngineInterfaceRun : public testing::TestWithParam<bool> {};

TEST_P(EngineInterfaceRun, WalksTheFourStatesAndDeliversSkeletons)
{
    const bool multithreaded = GetParam();
    ScratchConfig config({Threading(multithreaded), {"Initialization", "InitializationPose", "T"}});
    EngineScope scope;
    CCalibrationData::GetInstance().Reset();

    // Both threading modes take the same frames, rendered once (110 frames, about 135 MB).
    static scenegen::SequenceStore store;
    scenegen::RenderedSequence& sequence = store.Get(scenegen::ShortTPoseScene());

    SImageInfo info = Rgb640();
    ASSERT_EQ(VYR3D_SDK_ENGINE_Open(VYR3D_ACCESS_VALUE_DEFAULT, &info, &OnResult, &g_context), VYR3D_SUCCESS);
    Caller caller;
    bool orderKept = true;
    for (int f = 0; f < sequence.FrameCount(); ++f) {
        const scenegen::Frame& frame = sequence.At(f);
        ASSERT_EQ(caller.Frame(frame.rgb, static_cast<uint32_t>(f), 1000 + frame.truth.timeMs), VYR3D_SUCCESS);
        // Frame n's callback has returned once the call for n + 1 has.
        if (f > 0 && !Delivered(static_cast<uint32_t>(f - 1))) {
            orderKept = false;
        }
    }
    EXPECT_TRUE(orderKept);
    EXPECT_EQ(CSkeletonStateMachine::GetInstance()->CurrentState(), STEADY);

    // Reset while the last frame may still be on the worker: a new engine starts in WAIT.
    ASSERT_EQ(VYR3D_SDK_ENGINE_Reset(), VYR3D_SUCCESS);
    const uint32_t afterReset = static_cast<uint32_t>(sequence.FrameCount());
    for (uint32_t i = 0; i < 3; ++i) {
        const scenegen::Frame& frame = sequence.At(static_cast<int>(i));
        ASSERT_EQ(caller.Frame(frame.rgb, afterReset + i, 100000 + 33 * i), VYR3D_SUCCESS);
    }
    // Close while frames flow: Close returns after the worker has stopped.
    ASSERT_EQ(VYR3D_SDK_ENGINE_Close(), VYR3D_SUCCESS);

    const std::vector<Delivery> delivered = Deliveries();
    std::array<int, 4> perState{};
    int skeletons = 0, silhouettes = 0;
    int32_t lastState = WAIT;
    bool monotonic = true;
    for (const Delivery& d : delivered) {
        EXPECT_EQ(d.context, &g_context);
        // WAIT runs no encoder: its records carry no state element.
        const int32_t state = d.state == -1 ? WAIT : d.state;
        if (d.frameId >= afterReset) {
            EXPECT_EQ(d.state, -1) << d.frameId;
            continue;
        }
        ASSERT_LE(state, STEADY);
        monotonic = monotonic && state >= lastState;
        lastState = state;
        ++perState[static_cast<size_t>(state)];
        if (state == WAIT) {
            EXPECT_EQ(d.state, -1);
            EXPECT_EQ(d.warningsCount, 0);
            EXPECT_EQ(d.skeletonCount, 0);
            EXPECT_EQ(d.untouchedSilhouette, 640 * 480);   // no encoder: the buffer as the caller left it
        } else {
            EXPECT_GE(d.warningsCount, 0);
            EXPECT_LE(d.warningsCount, 256);
        }
        if (state == STEADY && d.skeletonCount > 0) {
            ++skeletons;
            silhouettes += d.untouchedSilhouette == 0 ? 1 : 0;   // the encoder copied the silhouette
        }
    }
    EXPECT_TRUE(monotonic);
    // Reset and Close may each end the frame on the worker before its callback.
    EXPECT_GE(delivered.size(), static_cast<size_t>(sequence.FrameCount()) + (multithreaded ? 1u : 3u));
    EXPECT_LE(delivered.size(), static_cast<size_t>(sequence.FrameCount()) + 3u);
    EXPECT_EQ(perState[WAIT], 10);
    EXPECT_GT(perState[BACKGROUND], 0);
    EXPECT_GT(perState[CALIB], 0);
    EXPECT_GT(perState[STEADY], 5);
    EXPECT_GT(skeletons, perState[STEADY] / 2);
    EXPECT_EQ(silhouettes, skeletons);
}

INSTANTIATE_TEST_SUITE_P(Threading, EngineInterfaceRun, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Multithreaded" : "SingleThreaded"; });
