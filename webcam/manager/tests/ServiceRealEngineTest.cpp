// The product's main road: the service plays a generated recording through the skeleton
// engine itself, which walks WAIT, BACKGROUND, CALIB and STEADY, and its skeleton records
// reach a push client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <filesystem>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "scenegen/SceneGen.h"
#include "webcam/AccessValue.h"

using namespace manager_test;

namespace {

// Plays a generated recording through the service from Init to Close and checks the records that a
// push client receives. OnPush boils a record down to a Processed entry or a preview count and
// OnCompletion raises a flag; both write the shared globals under g_lock, which the test also
// takes to read them. The recording and configuration must exist before Init, and both callbacks
// are registered before Start so that nothing is missed. The state sequence is judged only after
// completion, once the expected number of records has arrived.
struct Processed {
    uint32_t serial = 0;
    int32_t state = -1;       // -1: no state element (WAIT)
    int32_t skeletons = 0;
    int32_t trackedJoints = 0;
};

std::mutex g_lock;
std::condition_variable g_changed;
std::vector<Processed> g_processed;
int g_previews = 0;
bool g_completed = false;

VYR3D_ERROR_e OnPush(void* metadata, int32_t size, void*, SImageInfo*, void*) {
    EXPECT_EQ(size, 4096);
    const auto* record = static_cast<const uint8_t*>(metadata);
    int32_t version = 0, elements = 0;
    VYR3D_SDK_METADATA_GetMetadataHeader(record, &version, &elements);
    Processed p;
    VYR3D_SDK_METADATA_GetMetadataSerialNum(record, &p.serial);
    bool preview = false;
    for (int32_t j = 0; j < elements; ++j) {
        int32_t id = 0, words = 0;
        VYR3D_SDK_METADATA_GetElementHeader(record, j, &id, &words);
        if (id == VYR3D_MD_PREVIEW) preview = true;
        if (id == VYR3D_MD_STATE) VYR3D_SDK_METADATA_GetState(record, j, &p.state);
        if (id == VYR3D_MD_SKELETON) {
            ++p.skeletons;
            // The count starts at 0, so a refused read adds no joints. The loop is also bounded by
            // the array size, because the record's own joint count may exceed what was copied.
            int32_t skeletonId = 0, proximity = 0, count = 0;
            VYR3D_Joint_s joints[VYR3D_SKELETON_JOINT_COUNT];
            VYR3D_SDK_METADATA_GetSkeletonMetaData(record, j, &skeletonId, &proximity, &count, joints,
                                                   VYR3D_SKELETON_JOINT_COUNT);
            for (int32_t k = 0; k < count && k < VYR3D_SKELETON_JOINT_COUNT; ++k) {
                p.trackedJoints += joints[k].trackingState != 0 ? 1 : 0;
            }
        }
    }
    std::lock_guard lock(g_lock);
    // Preview records are only counted. Storing them would add entries without a state, which the
    // test would take for WAIT frames.
    if (preview) {
        ++g_previews;
    } else {
        g_processed.push_back(p);
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e OnCompletion(SPlaybackCompletionParams*) {
    {
        // Setting the flag under the lock keeps the wake-up from falling between the waiter's
        // check of the flag and its sleep.
        std::lock_guard lock(g_lock);
        g_completed = true;
    }
    g_changed.notify_all();
    return VYR3D_SUCCESS;
}

}  // namespace

TEST(ServiceRealEngine, ARecordingWalksTheEngineToSteadyAndSkeletonsReachTheClient) {
    const scenegen::SceneGenerator generator(scenegen::ShortTPoseScene());
    const int frames = generator.FrameCount();
    const RecordingFiles files("manager_real_engine");
    const std::filesystem::path& avi = files.Avi();
    ASSERT_TRUE(scenegen::WriteRecording(generator, avi.string(), files.Side()));

    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    CVyr3dManager::SetTimings(timings);
    // One element per area, as the shipped configuration files have them.
    ConfigFolder folder(std::map<std::string, std::string>{});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadValues reads it.
    std::ofstream(ConfigFileNames()[ORIGIN_DEV_FILE])
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration>\n<Manager><ImageAcquisition>"
           "<param name=\"Source\" value=\"File\"/><param name=\"SourceFile\" value=\""
        << avi.string()
        << "\"/></ImageAcquisition></Manager>\n<Skeleton><Initialization>"
           "<param name=\"InitializationPose\" value=\"T\"/></Initialization></Skeleton>\n</configuration>\n";
    CConfig::GetInstance().LoadValues();
    SetServiceEngineFactory({});   // the skeleton engine's own wrapper
    {
        // The globals outlive a single run, so a repeated test in the same process must start from
        // zero.
        std::lock_guard lock(g_lock);
        g_processed.clear();
        g_previews = 0;
        g_completed = false;
    }

    // A failed assertion still closes the service: its threads must not outlive the test.
    struct CloseGuard {
        ~CloseGuard() {
            VYR3D_SDK_SERVICE_Close();
            CVyr3dManager::SetTimings(SManagerTimings{});
        }
    } closeGuard;
    SImageInfo info;
    ASSERT_EQ(VYR3D_SDK_SERVICE_Init(VYR3D_ACCESS_VALUE_DEFAULT, VYR3D_RANGE_NEAR, &info, nullptr), VYR3D_SUCCESS);
    int32_t push = -1;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(OnPush, nullptr, &push), VYR3D_SUCCESS);
    const tagVYR3D_MD_GESTURE_e all = VYR3D_MD_ALL;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_EnableGestures(push, 1, &all), VYR3D_SUCCESS);
    ASSERT_EQ(VYR3D_SDK_SERVICE_SetCompletionCallback(OnCompletion), VYR3D_SUCCESS);
    char version[32] = {};
    ASSERT_EQ(VYR3D_SDK_SERVICE_GetVersion(version, sizeof version), VYR3D_SUCCESS);
    EXPECT_STREQ(version, "1.0.0.0");

    ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
    {
        std::unique_lock lock(g_lock);
        // The predicate also covers a completion that came before the wait began.
        ASSERT_TRUE(g_changed.wait_for(lock, std::chrono::seconds(120), [] { return g_completed; }));
    }
    // Completion may overtake the last records and OnPush does not notify, so the count is polled.
    // The lock is taken afresh in each poll, leaving OnPush free to add records in between.
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(g_lock);
        return static_cast<int>(g_processed.size()) == frames;
    }));
    // The fill value is a marker: any byte still holding it at the end was not overwritten.
    std::vector<uint8_t> silhouette(307200, 0xAB);
    EXPECT_EQ(VYR3D_SDK_SERVICE_CLIENT_GetLastSilhouetteImage(silhouette.data()), VYR3D_SUCCESS);
    ASSERT_EQ(VYR3D_SDK_SERVICE_Close(), VYR3D_SUCCESS);

    std::vector<Processed> processed;
    {
        std::lock_guard lock(g_lock);
        processed = g_processed;
        // A frame yields one preview and one processed record, so 100 frames would give 100 of
        // each.
        EXPECT_EQ(g_previews, frames);
    }
    std::array<int, 4> perState{};
    int32_t last = 0;
    bool monotonic = true;
    int withSkeleton = 0, wellTracked = 0;
    for (const Processed& p : processed) {
        const int32_t state = p.state == -1 ? 0 : p.state;
        // Keeps the index below within the four counters.
        ASSERT_LE(state, 3);
        // States may repeat or advance but not fall back: 0, 0, 1, 3 passes, while 0, 1, 0 clears
        // the flag for good.
        monotonic = monotonic && state >= last;
        last = state;
        ++perState[static_cast<size_t>(state)];
        if (state == 3 && p.skeletons > 0) {
            ++withSkeleton;
            wellTracked += p.trackedJoints >= 10 ? 1 : 0;
        }
    }
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(perState[0], 10);   // WAIT: ten frames
    EXPECT_GT(perState[1], 0);
    EXPECT_GT(perState[2], 0);
    EXPECT_GT(perState[3], 5);
    // Integer division: with 41 STEADY records at least 21 must carry a skeleton.
    EXPECT_GT(withSkeleton, perState[3] / 2);
    EXPECT_GT(wellTracked, 0);
    // The engine's encoder wrote the last STEADY frame's silhouette over the service's buffer.
    EXPECT_EQ(std::count(silhouette.begin(), silhouette.end(), 0xAB), 0);
}
