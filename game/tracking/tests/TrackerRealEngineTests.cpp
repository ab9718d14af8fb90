// The tracker over the real webcam API, tracking service and skeleton engine playing a
// generated recording: tracked skeletons arrive after the pose, the game mask fills and the
// joints lie near the recording's ground truth.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "brisko_shell_testing/ProgramEnvironment.h"
#include "infra/CConfig.h"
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

// The short T-pose scene with a long hold: 200 held frames leave room for ten tracked ones.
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

// A new tracker with a 320 x 240 game mask, its parameters set.
CVyrTracker* NewTracker() {
    CVyrTracker* tracker = CVyrTracker::Create();
    tracker->gameMaskWidth = 320;
    tracker->gameMaskHeight = 240;
    tracker->state = CVyrTracker::kStateParametersSet;
    return tracker;
}

// Initialises the tracker and starts its streams on the recording. The tracker paces a recording
// at its recording rate, as a camera delivers: a loaded machine then skips frames, the empty room
// among them. Unpaced, the file source waits for the engine, which so sees every frame.
void StartOnRecording(CVyrTracker* tracker, const manager_test::RecordingFiles& files, bool paced = true) {
    std::string message;
    ASSERT_TRUE(tracker->Init(message)) << message;
    if (!paced) {
        ASSERT_EQ(VYR3D_SDK_SERVICE_SetPlaybackFrameRate(0), VYR3D_SUCCESS);
    }
    ASSERT_EQ(VYR3D_SDK_SERVICE_SetSourceFileName(files.Avi().wstring().c_str()), VYR3D_SUCCESS);
    ASSERT_TRUE(tracker->StartStreams(message)) << message;
}

// The recording's frame whose time word (its first four bytes, frame x 1000 / 30 ms rounded down,
// carried by the API as the frame's time stamp) is `timeMs`; -1 for a time no frame has. Paced
// playback drops frames under load, so the API's frame ids do not count recording frames.
int RecordingFrameAt(uint32_t timeMs) {
    const int frame = static_cast<int>((static_cast<int64_t>(timeMs) * 30 + 999) / 1000);
    return static_cast<uint32_t>(static_cast<int64_t>(frame) * 1000 / 30) == timeMs ? frame : -1;
}

TEST(VyrTrackerRealEngine, RecordingFramesFollowFromTheirTimeWords) {
    for (int frame : {0, 1, 2, 3, 29, 30, 31, 269, 1989})
        EXPECT_EQ(RecordingFrameAt(static_cast<uint32_t>(frame * 1000 / 30)), frame) << frame;
    EXPECT_EQ(RecordingFrameAt(34), -1);
    EXPECT_EQ(RecordingFrameAt(99), -1);
}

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

    CVyrTracker* tracker = NewTracker();
    const TrackerStop stop;
    struct Guard {
        ~Guard() { CVyr3dManager::SetTimings(SManagerTimings{}); }
    } guard;
    tracker->targetShoulderHeight = 0.38f;
    // Every frame reaches the engine, however slow the machine: tracking then follows from the
    // recording alone (the background from the empty room, the pose from the hold).
    ASSERT_NO_FATAL_FAILURE(StartOnRecording(tracker, files, false));

    int tracked = 0, seenFrames = 0, lastFrame = -1;
    int32_t lastId = -1;
    size_t joints = 0, near = 0;
    bool maskFilled = false, skeletonSeen = false;
    const auto end = test::BusyMachineDeadline(150000);
    auto idleEnd = test::BusyMachineDeadline(10000);
    // Until ten tracked frames, the recording's last frame, or a long wait without a new frame.
    while (std::chrono::steady_clock::now() < end && tracked < 10 && lastFrame + 1 < generator.FrameCount()) {
        tracker->Update();
        const _SSkeletonFrame* frame = tracker->HeldSkeletonFrame();
        const _SSkeletonData* skeleton = SkeletonOf(frame);
        if (!frame || static_cast<int32_t>(frame->frameId) == lastId) {
            if (std::chrono::steady_clock::now() > idleEnd) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        idleEnd = test::BusyMachineDeadline(10000);
        lastId = static_cast<int32_t>(frame->frameId);
        const int recordingFrame = RecordingFrameAt(frame->timestamp);
        ASSERT_GE(recordingFrame, 0) << "time stamp " << frame->timestamp << " is no frame's time word";
        lastFrame = recordingFrame;
        ++seenFrames;
        skeletonSeen = skeletonSeen || skeleton;
        if (!kUntilTracked && skeletonSeen) break;
        if (!skeleton || skeleton->trackingState != KV_SKELETON_TRACKED) continue;
        ++tracked;
        // Tracking needs the pose: the room is empty for 40 frames and the walk takes 30.
        EXPECT_GE(recordingFrame, 70);
        size_t lit = 0;
        for (int i = 0; i < 320 * 240; ++i) lit += tracker->gameMask[i] != 0;
        maskFilled = maskFilled || lit > 1000;
        if (recordingFrame >= generator.FrameCount()) continue;
        const scenegen::FrameTruth truth = generator.Render(recordingFrame).truth;
        ASSERT_EQ(truth.timeMs, frame->timestamp);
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
    // Unpaced again: paced, a slow engine (memory-checked, or on a loaded machine) may see the
    // recording end before its first frame.
    ASSERT_NO_FATAL_FAILURE(StartOnRecording(tracker, files, false));
    bool restartedFrame = false;
    const auto restartEnd = test::BusyMachineDeadline(60000);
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

// A recorded video plays at its recording rate, 30 frames a second, as a camera delivers, not as
// fast as the engine takes frames (several times faster on this machine). Under load paced playback
// drops frames, so the rate is read from the delivered frames' time words against the wall clock,
// over a few seconds and with a generous band.
TEST(VyrTrackerRealEngine, RecordedVideoPlaysAtItsRecordingRate) {
    const scenegen::SceneGenerator generator(LongTPoseScene());
    ASSERT_GT(generator.FrameCount(), 200);
    const manager_test::RecordingFiles files("vyr_tracker_paced");
    ASSERT_TRUE(scenegen::WriteRecording(generator, files.Avi().string(), files.Side()));
    manager_test::ConfigFolder folder({{"/Manager/ImageAcquisition/Source", "File"},
                                       {"/Skeleton/Initialization/InitializationPose", "T"}});
    SetServiceEngineFactory({});
    CVyrTracker* tracker = NewTracker();
    const TrackerStop stop;
    ASSERT_NO_FATAL_FAILURE(StartOnRecording(tracker, files));

    using Clock = std::chrono::steady_clock;
    const auto deadline = test::BusyMachineDeadline(120000);
    Clock::time_point firstSeen{}, lastSeen{};
    int64_t firstTime = -1, lastTime = -1;
    int frames = 0;
    // From the first delivered frame, for four seconds of wall time and ten frames (a loaded machine
    // delivers fewer), or until the recording's end.
    while (Clock::now() < deadline) {
        tracker->Update();
        const _SSkeletonFrame* frame = tracker->HeldSkeletonFrame();
        const auto now = Clock::now();
        if (frame && static_cast<int64_t>(frame->timestamp) != lastTime) {
            if (firstTime < 0) {
                firstSeen = now;
                firstTime = frame->timestamp;
            }
            lastSeen = now;
            lastTime = frame->timestamp;
            ++frames;
            if (RecordingFrameAt(frame->timestamp) + 1 >= generator.FrameCount()) break;
        }
        if (firstTime >= 0 && now - firstSeen >= std::chrono::seconds(4) && frames >= 10) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(firstTime, 0) << "no frame";
    const double wall = std::chrono::duration<double>(lastSeen - firstSeen).count();
    const double played = static_cast<double>(lastTime - firstTime) / 1000.0;
    std::printf("%d frames, %.2f s of the recording in %.2f s\n", frames, played, wall);
    // Unpaced, the whole recording passes in well under a second.
    EXPECT_LT(played, 1.5 * wall) << "played faster than recorded";
    ASSERT_GE(wall, 2.0) << "too short a window: " << frames << " frames";
    EXPECT_GE(frames, 10);
    EXPECT_GT(played / wall, 0.5);
}

// The "Camera" source on a machine without a camera: the start fails with the tracker's error
// text instead of waiting for images that never come, and the API shuts down afterwards.
TEST(VyrTrackerRealEngine, CameraSourceWithoutACameraFailsToStart) {
    devices::FixedDeviceInterfaces none;   // a machine without capture devices
    manager_test::ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "Camera"}});
    SetServiceEngineFactory({});
    CVyrTracker* tracker = NewTracker();
    const TrackerStop stop;
    std::string message;
    const bool initialised = tracker->Init(message);
    const bool started = initialised && tracker->StartStreams(message);
    EXPECT_FALSE(started);
    std::printf("%s\n", message.c_str());
    EXPECT_NE(message.find("Failed With Error Code: "), std::string::npos) << message;
    EXPECT_NE(message.find("Exiting Game."), std::string::npos) << message;
    EXPECT_GT(none.calls, 0) << "the camera search never looked at the device listing";
}

// A configuration file nested too deep ends the start with a box that names the file and the
// reason beside the API's code, as the error stream does.
TEST(VyrTrackerRealEngine, AConfigurationNestedTooDeepIsNamedInTheBox) {
    devices::FixedDeviceInterfaces none;
    manager_test::ConfigFolder folder(std::map<std::string, std::string>{});
    std::string deep = "<configuration>";
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    std::ofstream(folder.Dir() / "ConfigBase.xml") << deep << "</configuration>";
    CConfig::GetInstance().LoadValues();
    SetServiceEngineFactory({});
    CVyrTracker* tracker = NewTracker();
    const TrackerStop stop;
    std::string message;
    EXPECT_FALSE(tracker->Init(message));
    EXPECT_EQ(message.rfind("Initialization Failed With Error Code: ", 0), 0u) << message;
    EXPECT_NE(message.find("\nConfiguration file ConfigBase.xml nests elements deeper than 256 levels.\n"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Exiting Game."), std::string::npos) << message;
}

}  // namespace
}  // namespace brisko
