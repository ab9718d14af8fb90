// The product's main road from the game's side: kv functions -> tracking service playing a
// generated recording -> the skeleton engine itself, which walks WAIT, BACKGROUND, CALIB and
// STEADY, until a tracked skeleton reaches the Kavora client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ManagerTestSupport.h"
#include "kavora/Kavora.h"
#include "manager/CVyr3dManager.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "scenegen/SceneGen.h"

namespace {

constexpr unsigned long kAll = KV_STREAM_RAW_IMAGE | KV_STREAM_SKELETON | KV_STREAM_WARNINGS;

// Sanitizer builds are unoptimised and many times slower: they check memory and races up to the
// first skeleton frame; the walk to a tracked skeleton is checked in the normal build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUntilTracked = false;
#else
constexpr bool kUntilTracked = true;
#endif

TEST(KavoraRealEngine, ARecordingThroughTheEngineGivesTheClientATrackedSkeleton) {
    const scenegen::SceneGenerator generator(scenegen::ShortTPoseScene());
    const std::filesystem::path avi = std::filesystem::path(testing::TempDir()) /
                                      ("kavora_real_engine_" + std::to_string(getpid()) + ".avi");
    ASSERT_TRUE(scenegen::WriteRecording(generator, avi.string(), avi.string() + ".txt"));

    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    CVyr3dManager::SetTimings(timings);
    manager_test::ConfigFolder folder({{"/Manager/ImageAcquisition/Source", "File"},
                                       {"/Skeleton/Initialization/InitializationPose", "T"}});
    SetServiceEngineFactory({});   // the skeleton engine's own wrapper

    const _SImageDescriptor descriptor{640, 480, 1920, 24, 0, 0, 921600};
    ASSERT_EQ(kvInitialize(&descriptor, kAll, nullptr), KV_OK);
    ASSERT_EQ(VYR3D_SDK_SERVICE_SetSourceFileName(avi.wstring().c_str()), VYR3D_SUCCESS);
    ASSERT_EQ(kvStartStreams(kAll), KV_OK);

    // Skeleton frames start with the first record that has a state and a skeleton (BACKGROUND
    // on): no body, then calibrating, then tracked or not; the engine never goes back.
    const auto phase = [](int32_t state) {
        return state == KV_SKELETON_NO_BODY ? 0 : state == KV_SKELETON_CALIBRATING ? 1 : 2;
    };
    int lastPhase = 0;
    bool forward = true;
    uint32_t lastFrameId = 0;
    bool increasing = true;
    int frames = 0;
    const _SSkeletonFrame* held = nullptr;
    void* locked[1] = {nullptr};
    while (held == nullptr) {
        unsigned long answered = 0;
        // The recording ends after a few seconds; the wait is long for the sanitizer builds.
        if (kvWaitForAndLockAnyFrame(KV_STREAM_SKELETON, 120000, &answered, locked) != KV_OK) break;
        ASSERT_EQ(answered, KV_STREAM_SKELETON);
        const auto* frame = static_cast<const _SSkeletonFrame*>(locked[0]);
        ASSERT_EQ(frame->count, 1);
        const int32_t state = frame->skeletons[0].trackingState;
        increasing = increasing && (frames == 0 || frame->frameId > lastFrameId);
        lastFrameId = frame->frameId;
        ++frames;
        forward = forward && phase(state) >= lastPhase;
        lastPhase = phase(state);
        if (state == KV_SKELETON_TRACKED || !kUntilTracked) {
            held = frame;   // kept locked below
            break;
        }
        ASSERT_EQ(kvUnlockFrames(KV_STREAM_SKELETON, locked), KV_OK);
    }
    ASSERT_NE(held, nullptr) << frames << " skeleton frames, none held";
    EXPECT_TRUE(forward);
    EXPECT_TRUE(increasing);
    // The first ten frames are WAIT's and carry no skeleton element.
    EXPECT_GE(held->frameId, 10u);
    if (kUntilTracked) {
        int trackedJoints = 0;
        for (const _SJoint& joint : held->skeletons[0].joints) {
            if (joint.trackingState == 0) continue;
            ++trackedJoints;
            EXPECT_GE(joint.u, 0.0f);
            EXPECT_LE(joint.u, 1.0f);
            EXPECT_GE(joint.v, 0.0f);
            EXPECT_LE(joint.v, 1.0f);
        }
        EXPECT_GE(trackedJoints, 10);
    }
    ASSERT_EQ(kvUnlockFrames(KV_STREAM_SKELETON, locked), KV_OK);

    // The other streams carry frames of the same engine run.
    void* current[2] = {nullptr, nullptr};
    ASSERT_EQ(kvLockCurrentFrames(KV_STREAM_RAW_IMAGE | KV_STREAM_WARNINGS, current), KV_OK);
    const auto* raw = static_cast<const _SRawImageFrame*>(current[0]);
    const auto* warnings = static_cast<const _SWarningsFrame*>(current[1]);
    EXPECT_EQ(raw->imageDescriptor.width, 640u);
    EXPECT_NE(raw->data, nullptr);
    EXPECT_GE(warnings->count, 0);
    EXPECT_LE(warnings->count, 256);
    EXPECT_GE(raw->frameId, 10u);
    ASSERT_EQ(kvUnlockFrames(KV_STREAM_RAW_IMAGE | KV_STREAM_WARNINGS, current), KV_OK);

    // Shut down while the recording may still be playing.
    kvShutdown();
    CVyr3dManager::SetTimings(SManagerTimings{});
    std::filesystem::remove(avi);
    std::filesystem::remove(avi.string() + ".txt");
}

}  // namespace
