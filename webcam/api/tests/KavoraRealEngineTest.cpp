// The product's main road from the game's side: kv functions -> tracking service playing a
// generated recording -> the skeleton engine itself, which walks WAIT, BACKGROUND, CALIB and
// STEADY, until a tracked skeleton reaches the Kavora client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "BuildPaths.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "kavora/Kavora.h"
#include "manager/CVyr3dManager.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "scenegen/SceneGen.h"

namespace {

constexpr unsigned long kAll = KV_STREAM_RAW_IMAGE | KV_STREAM_SKELETON | KV_STREAM_WARNINGS;
const _SImageDescriptor kDescriptor{640, 480, 1920, 24, 0, 0, 921600};

// A failed assertion still shuts the client down: the service's threads must not outlive it.
struct ShutdownGuard {
    ~ShutdownGuard() {
        kvShutdown();
        CVyr3dManager::SetTimings(SManagerTimings{});
    }
};

// Sanitizer builds are unoptimised and many times slower: they check memory and races up to the
// first skeleton frame; the walk to a tracked skeleton is checked in the normal build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUntilTracked = false;
#else
constexpr bool kUntilTracked = true;
#endif

TEST(KavoraRealEngine, ARecordingThroughTheEngineGivesTheClientATrackedSkeleton) {
    // The pose held longer than the engine needs: the next frame's first stage reads the previous
    // frame's skeleton while it is being built, so a loaded machine can track a few frames later.
    scenegen::SceneSetup setup = scenegen::ShortTPoseScene();
    setup.segments.back().frames += 80;
    const scenegen::SceneGenerator generator(setup);
    const manager_test::RecordingFiles files("kavora_real_engine");
    const std::filesystem::path& avi = files.Avi();
    ASSERT_TRUE(scenegen::WriteRecording(generator, avi.string(), files.Side()));

    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    CVyr3dManager::SetTimings(timings);
    manager_test::ConfigFolder folder({{"/Manager/ImageAcquisition/Source", "File"},
                                       {"/Skeleton/Initialization/InitializationPose", "T"}});
    SetServiceEngineFactory({});   // the skeleton engine's own wrapper

    ASSERT_EQ(kvInitialize(&kDescriptor, kAll, nullptr), KV_OK);
    const ShutdownGuard shutdownGuard;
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
    std::string states;   // frame:state of every skeleton frame seen, for the failure messages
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
        states += std::to_string(frame->frameId) + ":" + std::to_string(state) + " ";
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
    std::printf("skeleton frames (frame:state): %s\n", states.c_str());
    ASSERT_NE(held, nullptr) << frames << " skeleton frames, none held";
    EXPECT_TRUE(forward) << states;
    EXPECT_TRUE(increasing) << states;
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
    // A frame's warnings are published just after its skeleton: when the held skeleton is the
    // first one, its warnings frame can still be on the way.
    void* current[2] = {nullptr, nullptr};
    _EKvStatus currentStatus = KV_OK;
    for (int attempt = 0; attempt < 6000; ++attempt) {
        currentStatus = kvLockCurrentFrames(KV_STREAM_RAW_IMAGE | KV_STREAM_WARNINGS, current);
        if (currentStatus == KV_OK) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(currentStatus, KV_OK);
    const auto* raw = static_cast<const _SRawImageFrame*>(current[0]);
    const auto* warnings = static_cast<const _SWarningsFrame*>(current[1]);
    EXPECT_EQ(raw->imageDescriptor.width, 640u);
    EXPECT_NE(raw->data, nullptr);
    EXPECT_GE(warnings->count, 0);
    EXPECT_LE(warnings->count, 256);
    EXPECT_GE(raw->frameId, 10u);
    ASSERT_EQ(kvUnlockFrames(KV_STREAM_RAW_IMAGE | KV_STREAM_WARNINGS, current), KV_OK);

    // The guard shuts down while the recording may still be playing.
}

// The game data set's webcam configuration on its player video (the first 510 frames: the empty
// room, the walk-in, the held "T" and some play), losslessly compressed: the engine tracks the
// player, and the joints lie near the video's ground truth.
TEST(KavoraRealEngine, TheDataSetsConfigurationTracksItsPlayerVideo) {
    scenegen::SceneSetup setup = scenegen::PlayerScene();
    setup.segments.resize(5);
    const scenegen::SceneGenerator generator(setup);
    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    CVyr3dManager::SetTimings(timings);
    manager_test::ConfigFolder folder(std::map<std::string, std::string>{});
    std::filesystem::copy_file(std::string(BRISKO_SOURCE_DATA_DIR) + "ConfigBase.xml", folder.Dir() / "ConfigBase.xml");
    // The name the configuration gives, in the working folder.
    ASSERT_TRUE(scenegen::WriteRecording(generator, (folder.Dir() / "DefaultPlayer.mkv").string(),
                                         (folder.Dir() / "truth.txt").string(), false, 3));
    CConfig::GetInstance().LoadValues();
    SetServiceEngineFactory({});

    ASSERT_EQ(kvInitialize(&kDescriptor, kAll, nullptr), KV_OK);
    const ShutdownGuard shutdownGuard;
    ASSERT_EQ(kvStartStreams(KV_STREAM_SKELETON), KV_OK);

    // Joint tolerance in camera pixels and the share of tracked joints that must meet it.
    constexpr float kTolerancePixels = 48.0f;
    constexpr double kRequiredShare = 0.6;
    int tracked = 0;
    size_t joints = 0, near = 0;
    uint32_t firstTracked = 0;
    void* locked[1] = {nullptr};
    while (tracked < 10) {
        unsigned long answered = 0;
        if (kvWaitForAndLockAnyFrame(KV_STREAM_SKELETON, 120000, &answered, locked) != KV_OK) break;
        const auto* frame = static_cast<const _SSkeletonFrame*>(locked[0]);
        const _SSkeletonData& skeleton = frame->skeletons[0];
        const int index = static_cast<int>(frame->frameId);
        if (frame->count == 1 && skeleton.trackingState == KV_SKELETON_TRACKED && index < generator.FrameCount()) {
            if (tracked++ == 0) firstTracked = frame->frameId;
            if (!kUntilTracked) tracked = 10;
            const scenegen::FrameTruth truth = generator.Render(index).truth;
            for (int j = 0; j < scenegen::kJoints; ++j) {
                const _SJoint& joint = skeleton.joints[j];
                if (joint.trackingState == 0 || !truth.person.joints[j].visible) continue;
                ++joints;
                const float error = scenegen::JointErrorPixels(truth.person.joints[j], joint.u * 640.0f, joint.v * 480.0f);
                near += error >= 0.0f && error <= kTolerancePixels;
            }
        }
        ASSERT_EQ(kvUnlockFrames(KV_STREAM_SKELETON, locked), KV_OK);
    }
    std::printf("tracked frames %d from frame %u, joints %zu, within %.0f px %zu\n", tracked, firstTracked, joints,
                kTolerancePixels, near);
    if (!kUntilTracked) return;
    ASSERT_EQ(tracked, 10);
    // Tracking needs the pose: the room is empty for 180 frames and the walk takes 30.
    EXPECT_GE(firstTracked, 210u);
    ASSERT_GT(joints, 0u);
    EXPECT_GE(static_cast<double>(near) / static_cast<double>(joints), kRequiredShare)
        << near << " of " << joints << " joints within " << kTolerancePixels << " px";
}

// A camera selected where there is none: starting the streams fails, in bounded time.
TEST(KavoraRealEngine, CameraSourceWithoutACameraFailsInsteadOfWaiting) {
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        if (entry.path().filename().string().rfind("video", 0) == 0) GTEST_SKIP() << entry.path() << " exists";
    }
    manager_test::ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "Camera"}});
    SetServiceEngineFactory({});
    ASSERT_EQ(kvInitialize(&kDescriptor, kAll, nullptr), KV_OK);
    auto started = std::async(std::launch::async, [] { return kvStartStreams(kAll); });
    // Generous for a loaded machine; a start that waits for a camera forever fails here.
    if (started.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // The hung start can neither be joined nor shut down: the test program ends here.
        std::fprintf(stderr, "FAILED: starting the streams without a camera hangs\n");
        std::_Exit(1);
    }
    EXPECT_NE(started.get(), KV_OK);
    auto shutdown = std::async(std::launch::async, [] { kvShutdown(); });
    if (shutdown.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: shutting down after a failed camera start hangs\n");
        std::_Exit(1);
    }
}

}  // namespace
