// The whole service through its C interface: a generated recording played by the file
// source, a push and a pull client. The engine is a scripted one (the skeleton engine's
// exported interface is looked up at run time and may be missing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "scenegen/SceneGen.h"

using namespace manager_test;

namespace {

struct Seen {
    int32_t element;
    uint32_t serial;
    bool withImage;
};

std::mutex g_lock;
std::condition_variable g_changed;
std::vector<Seen> g_pushed;
std::atomic<int> g_notifications{0};
std::atomic<int> g_notifiedSize{0};
bool g_completed = false;

Seen Describe(const void* metadata, bool withImage) {
    const auto* record = static_cast<const uint8_t*>(metadata);
    Seen seen{};
    VYR3D_SDK_METADATA_GetMetadataSerialNum(record, &seen.serial);
    int32_t words = 0;
    VYR3D_SDK_METADATA_GetElementHeader(record, 0, &seen.element, &words);
    seen.withImage = withImage;
    return seen;
}

VYR3D_ERROR_e OnPush(void* metadata, int32_t size, void* image, SImageInfo* info, void*) {
    EXPECT_EQ(size, 4096);
    EXPECT_NE(info, nullptr);
    std::lock_guard lock(g_lock);
    g_pushed.push_back(Describe(metadata, image != nullptr));
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e OnNotify(int32_t size) {
    g_notifiedSize = size;
    ++g_notifications;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e OnCompletion(SPlaybackCompletionParams*) {
    {
        std::lock_guard lock(g_lock);
        g_completed = true;
    }
    g_changed.notify_all();
    return VYR3D_SUCCESS;
}

// Every frame id has its preview record before its processed record, and each once.
void ExpectPreviewThenProcessed(const std::vector<Seen>& records, int frames) {
    for (int f = 0; f < frames; ++f) {
        const auto serial = static_cast<uint32_t>(f);
        auto preview = std::find_if(records.begin(), records.end(), [&](const Seen& s) {
            return s.serial == serial && s.element == VYR3D_MD_PREVIEW;
        });
        auto processed = std::find_if(records.begin(), records.end(), [&](const Seen& s) {
            return s.serial == serial && s.element == VYR3D_MD_SKELETON;
        });
        ASSERT_NE(preview, records.end()) << f;
        ASSERT_NE(processed, records.end()) << f;
        EXPECT_LT(preview - records.begin(), processed - records.begin()) << f;
        EXPECT_EQ(std::count_if(records.begin(), records.end(), [&](const Seen& s) { return s.serial == serial; }), 2)
            << f;
    }
}

}  // namespace

TEST(ServiceEndToEnd, AGeneratedRecordingReachesAPushAndAPullClient) {
    constexpr int kFrames = 4;   // eight records: the pull client's ring keeps ten
    scenegen::SceneSetup setup;
    setup.seed = 3;
    setup.person = scenegen::RandomAppearance(3);
    setup.segments = {{scenegen::Script::Enter, kFrames}};
    const scenegen::SceneGenerator generator(setup);
    const std::filesystem::path avi = std::filesystem::path(testing::TempDir()) /
                                      ("manager_service_" + std::to_string(getpid()) + ".avi");
    ASSERT_TRUE(scenegen::WriteRecording(generator, avi.string(), avi.string() + ".txt"));

    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    CVyr3dManager::SetTimings(timings);
    ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "File"},
                                                            {"/Manager/ImageAcquisition/SourceFile", avi.string()}});
    ScriptedEngine* engine = nullptr;
    SetServiceEngineFactory([&] { return engine = new ScriptedEngine(); });
    g_pushed.clear();
    g_completed = false;

    SImageInfo info;
    ASSERT_EQ(VYR3D_SDK_SERVICE_Init(0x5eed, VYR3D_RANGE_NEAR, &info, nullptr), VYR3D_SUCCESS);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->accessValue, 0x5eedu);
    int32_t push = -1, pull = -1;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(OnPush, nullptr, &push), VYR3D_SUCCESS);
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_RegisterManaged(OnNotify, &pull), VYR3D_SUCCESS);
    EXPECT_EQ(push, 0);
    EXPECT_EQ(pull, 1);
    const tagVYR3D_MD_GESTURE_e all = VYR3D_MD_ALL;
    const tagVYR3D_MD_GESTURE_e previewAndSkeleton[] = {VYR3D_MD_SKELETON, VYR3D_MD_PREVIEW};
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_EnableGestures(push, 1, &all), VYR3D_SUCCESS);
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_EnableGestures(pull, 2, previewAndSkeleton), VYR3D_SUCCESS);
    EXPECT_EQ(engine->union_, (std::vector<int32_t>{VYR3D_MD_ALL, VYR3D_MD_PREVIEW, VYR3D_MD_SKELETON}));
    ASSERT_EQ(VYR3D_SDK_SERVICE_SetCompletionCallback(OnCompletion), VYR3D_SUCCESS);

    ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
    {
        std::unique_lock lock(g_lock);
        ASSERT_TRUE(g_changed.wait_for(lock, std::chrono::seconds(30), [] { return g_completed; }));
    }
    // File playback waits for the worker: every frame is processed, and its record goes out
    // after the engine has counted it.
    ASSERT_TRUE(Eventually([&] { return engine->Processed().size() == kFrames; }));
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(g_lock);
        return g_pushed.size() >= 2u * kFrames && g_notifications >= 2 * kFrames;
    }));

    std::vector<Seen> pushed;
    {
        std::lock_guard lock(g_lock);
        pushed = g_pushed;
    }
    ASSERT_EQ(pushed.size(), 2u * kFrames);
    ExpectPreviewThenProcessed(pushed, kFrames);
    for (const Seen& s : pushed) EXPECT_TRUE(s.withImage);

    // The pull client was rung for each record and reads them back in order.
    EXPECT_EQ(g_notifications, 2 * kFrames);
    EXPECT_EQ(g_notifiedSize, 4096);
    std::vector<Seen> pulled;
    std::vector<uint8_t> record(4096);
    int32_t remaining = 0;
    do {
        ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetMetadata(pull, record.data(), &remaining), VYR3D_SUCCESS);
        if (remaining >= 0) pulled.push_back(Describe(record.data(), true));
    } while (remaining > 0);
    ASSERT_EQ(pulled.size(), 2u * kFrames);
    ExpectPreviewThenProcessed(pulled, kFrames);
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetMetadata(pull, record.data(), &remaining), VYR3D_SUCCESS);
    EXPECT_EQ(remaining, -1);
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetLastMetadata(pull, record.data()), VYR3D_SUCCESS);

    // The client reads: the rings hold the played images, each under its frame id.
    int32_t size = 0, width = 0, height = 0, format = -1, bits = 0;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetImageInfo(&size, &width, &height, &format, &bits), VYR3D_SUCCESS);
    EXPECT_EQ(size, 921600);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(bits, 24);
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetCameraResolution(&width, &height), VYR3D_SUCCESS);
    EXPECT_EQ(width, 640);
    std::vector<uint8_t> image(921600);
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetImageById(static_cast<uint32_t>(f), image.data()), VYR3D_SUCCESS);
        const std::vector<uint8_t> expected = generator.Render(f).rgb;
        // Rows away from the time word's corner are the recording's pixels.
        EXPECT_TRUE(std::equal(image.begin() + 1920 * 100, image.begin() + 1920 * 400, expected.begin() + 1920 * 100))
            << f;
    }
    uint32_t lastId = 0, lastTime = 0;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetLastImageEx(image.data(), &lastId, &lastTime), VYR3D_SUCCESS);
    EXPECT_EQ(lastId, static_cast<uint32_t>(kFrames - 1));
    EXPECT_EQ(lastTime, static_cast<uint32_t>((kFrames - 1) * 1000 / 30));
    std::vector<uint8_t> silhouette(307200);
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetLastSilhouetteImage(silhouette.data()), VYR3D_SUCCESS);
    EXPECT_EQ(silhouette[0], kFrames - 1);   // the scripted engine marks its output with the frame id
    VYR3D_WARNING_e warnings[8];
    int32_t count = 8;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetLatestWarnings(warnings, &count), VYR3D_SUCCESS);
    EXPECT_EQ(count, 0);
    char version[32] = {};
    ASSERT_EQ(VYR3D_SDK_SERVICE_GetVersion(version, sizeof version), VYR3D_SUCCESS);
    EXPECT_STREQ(version, "9.8.7.6");

    // Close, then a new initialisation hands out ids from 0 again.
    ASSERT_EQ(VYR3D_SDK_SERVICE_Close(), VYR3D_SUCCESS);
    EXPECT_EQ(VYR3D_SDK_SERVICE_Start(), 1);
    ASSERT_EQ(VYR3D_SDK_SERVICE_Init(0x5eed, VYR3D_RANGE_NEAR, &info, nullptr), VYR3D_SUCCESS);
    int32_t again = -1;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_RegisterManaged(OnNotify, &again), VYR3D_SUCCESS);
    EXPECT_EQ(again, 0);
    ASSERT_EQ(VYR3D_SDK_SERVICE_Close(), VYR3D_SUCCESS);

    SetServiceEngineFactory({});
    CVyr3dManager::SetTimings(SManagerTimings{});
    std::filesystem::remove(avi);
    std::filesystem::remove(avi.string() + ".txt");
    std::filesystem::remove(avi.string() + ".txt.masks");
}
