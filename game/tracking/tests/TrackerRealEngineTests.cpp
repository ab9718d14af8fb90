// The tracker over the real webcam API, tracking service and skeleton engine playing a
// generated recording: tracked skeletons arrive after the pose, the game mask fills and the
// joints lie near the recording's ground truth.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ManagerTestSupport.h"
#include "manager/CVyr3dManager.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "platform/devices/FixedDeviceInterfaces.h"
#include "scenegen/SceneGen.h"
#include "tracking/CVyrTracker.h"
#include "tracking/VyrSkeleton.h"

namespace brisko {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUntilTracked = false;   // unoptimised: memory checks up to the first skeleton
#else
constexpr bool kUntilTracked = true;
#endif

// Joint tolerance in camera pixels, and the share of tracked joints that must meet it.
constexpr float kTolerancePixels = 48.0f;
constexpr double kRequiredShare = 0.6;

// The short T-pose scene with a long hold: the file source plays at its own pace and the engine
// drops frames when the machine is loaded, so a short hold may end after one or two tracked
// frames; 200 held frames leave time for ten.
scenegen::SceneSetup LongTPoseScene() {
    scenegen::SceneSetup setup = scenegen::ShortTPoseScene();
    setup.segments.back().frames = 200;
    return setup;
}

// Shuts the API down (held frames first) and destroys the tracker at the end of a test.
struct TrackerStop {
    ~TrackerStop() {
        if (CVyrTracker* t = CVyrTracker::Get()) t->ShutdownApi();
        CVyrTracker::Destroy();
    }
};

TEST(VyrTrackerRealEngine, TrackedSkeletonsFillTheGameMaskNearTheTruth) {
    const scenegen::SceneGenerator generator(LongTPoseScene());
    const manager_test::RecordingFiles files("vyr_tracker_real_engine");
    ASSERT_TRUE(scenegen::WriteRecording(generator, files.Avi().string(), files.Side()));
    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    CVyr3dManager::SetTimings(timings);
    manager_test::ConfigFolder folder({{"/Manager/ImageAcquisition/Source", "File"},
                                       {"/Skeleton/Initialization/InitializationPose", "T"}});
    SetServiceEngineFactory({});

    CVyrTracker* tracker = CVyrTracker::Create();
    const TrackerStop stop;
    struct Guard {
        ~Guard() { CVyr3dManager::SetTimings(SManagerTimings{}); }
    } guard;
    tracker->gameMaskWidth = 320;
    tracker->gameMaskHeight = 240;
    tracker->targetShoulderHeight = 0.38f;
    tracker->state = CVyrTracker::kStateParametersSet;
    std::string message;
    ASSERT_TRUE(tracker->Init(message)) << message;
    ASSERT_EQ(VYR3D_SDK_SERVICE_SetSourceFileName(files.Avi().wstring().c_str()), VYR3D_SUCCESS);
    ASSERT_TRUE(tracker->StartStreams(message)) << message;

    int tracked = 0, seenFrames = 0;
    int32_t lastId = -1;
    size_t joints = 0, near = 0;
    bool maskFilled = false, skeletonSeen = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    auto lastNew = std::chrono::steady_clock::now();
    // Until ten tracked frames, the recording's last frame, or ten seconds without a new frame.
    while (std::chrono::steady_clock::now() < end && tracked < 10 && lastId + 1 < generator.FrameCount()) {
        tracker->Update();
        const _SSkeletonFrame* frame = tracker->HeldSkeletonFrame();
        const _SSkeletonData* skeleton = SkeletonOf(frame);
        if (!frame || static_cast<int32_t>(frame->frameId) == lastId) {
            if (std::chrono::steady_clock::now() - lastNew > std::chrono::seconds(10)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        lastNew = std::chrono::steady_clock::now();
        lastId = static_cast<int32_t>(frame->frameId);
        ++seenFrames;
        skeletonSeen = skeletonSeen || skeleton;
        if (!kUntilTracked && skeletonSeen) break;
        if (!skeleton || skeleton->trackingState != KV_SKELETON_TRACKED) continue;
        ++tracked;
        // Tracking needs the pose: the room is empty for 40 frames and the walk takes 30.
        EXPECT_GE(frame->frameId, 70u);
        size_t lit = 0;
        for (int i = 0; i < 320 * 240; ++i) lit += tracker->gameMask[i] != 0;
        maskFilled = maskFilled || lit > 1000;
        if (static_cast<int>(frame->frameId) >= generator.FrameCount()) continue;
        const scenegen::FrameTruth truth = generator.Render(static_cast<int>(frame->frameId)).truth;
        for (int j = 0; j < kVyrJointCount; ++j) {
            const _SJoint& joint = skeleton->joints[j];
            const scenegen::JointTruth& t = truth.person.joints[j];
            if (joint.trackingState == 0 || !t.visible) continue;
            ++joints;
            const float error = scenegen::JointErrorPixels(t, joint.u * 640.0f, joint.v * 480.0f);
            near += error >= 0.0f && error <= kTolerancePixels;
        }
    }
    std::printf("skeleton frames %d, tracked %d, joints %zu, within %.0f px %zu\n", seenFrames, tracked, joints,
                kTolerancePixels, near);

    // A later calibration starts the API afresh while the tracker holds frames: they go back
    // before the shutdown, and the restarted streams deliver again.
    ASSERT_NE(tracker->HeldSkeletonFrame(), nullptr);
    tracker->ShutdownApi();
    EXPECT_EQ(tracker->HeldSkeletonFrame(), nullptr);
    EXPECT_EQ(tracker->HeldRawImage(), nullptr);
    tracker->state = CVyrTracker::kStateParametersSet;
    ASSERT_TRUE(tracker->Init(message)) << message;
    ASSERT_EQ(VYR3D_SDK_SERVICE_SetSourceFileName(files.Avi().wstring().c_str()), VYR3D_SUCCESS);
    ASSERT_TRUE(tracker->StartStreams(message)) << message;
    bool restartedFrame = false;
    const auto restartEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!restartedFrame && std::chrono::steady_clock::now() < restartEnd) {
        tracker->Update();
        restartedFrame = tracker->HeldSkeletonFrame() != nullptr && tracker->HeldRawImage() != nullptr;
        if (!restartedFrame) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(restartedFrame) << "no frame after the restart";
    ASSERT_GT(seenFrames, 0);
    EXPECT_TRUE(skeletonSeen);
    EXPECT_GT(tracker->imageWidth, 0);
    if (!kUntilTracked) return;
    ASSERT_GT(tracked, 0) << seenFrames << " skeleton frames";
    EXPECT_TRUE(maskFilled);
    ASSERT_GT(joints, 0u);
    EXPECT_GE(static_cast<double>(near) / static_cast<double>(joints), kRequiredShare)
        << near << " of " << joints << " joints within " << kTolerancePixels << " px";
}

// The "Camera" source on a machine without a camera: the start fails with the tracker's error
// text instead of waiting for images that never come, and the API shuts down afterwards.
TEST(VyrTrackerRealEngine, CameraSourceWithoutACameraFailsToStart) {
    devices::FixedDeviceInterfaces none;   // a machine without capture devices
    manager_test::ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "Camera"}});
    SetServiceEngineFactory({});
    CVyrTracker* tracker = CVyrTracker::Create();
    const TrackerStop stop;
    tracker->gameMaskWidth = 320;
    tracker->gameMaskHeight = 240;
    tracker->state = CVyrTracker::kStateParametersSet;
    std::string message;
    const bool initialised = tracker->Init(message);
    const bool started = initialised && tracker->StartStreams(message);
    EXPECT_FALSE(started);
    std::printf("%s\n", message.c_str());
    EXPECT_NE(message.find("Failed With Error Code: "), std::string::npos) << message;
    EXPECT_NE(message.find("Exiting Game."), std::string::npos) << message;
    EXPECT_GT(none.calls, 0) << "the camera search never looked at the device listing";
}

}  // namespace
}  // namespace brisko
