// The wall game's webcam tracker and webcam pointers answered by the real tracker over a
// scripted webcam API: the tracker's states and start-up steps, its skeleton and mask sizes, the
// held frames handed back before the API shuts down, the menus' webcam pointer, and the webcam
// calibration board driven through them from the first opening to a later re-calibration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brisko_hud_testing/HudTestSupport.h"
#include "brisko_calibration_boards_testing/ListOnlyBoardManager.h"
#include "ScriptedWebcamApi.h"
#include "SkeletonFixtures.h"
#include "shell/CApplication.h"
#include "shell/ProcessState.h"
#include "boards/CBoardTransition.h"
#include "calibration/CCalibrationMenuVyrBoard.h"
#include "calibration/CalibrationBoardClasses.h"
#include "tracking/CVyrTracker.h"
#include "tracking/TrackingClasses.h"
#include "tracking/VyrUIPointingDevice.h"
#include "tracking/VyrWebcamTracking.h"
#include "wall/WallClasses.h"
#include "wall/WallLinks.h"
#include "wallgame/CLevelSelectionManager.h"
#include "wallgame/WallGameClasses.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

using tracking_test::ScriptedWebcam;

class WebcamHookTest : public HudTest, public tracking_test::ScriptedFrames {
protected:
    void SetUp() override {
        HudTest::SetUp();
        RegisterScreenWidgetClasses();
        RegisterWallClasses();
        RegisterWallGameClasses();
        RegisterCalibrationBoardClasses();
        RegisterTrackingClasses();
        SetBoardManagerAccess(&m_manager);
        ResetWallTracking();
        InstallWebcamTracking();
        ServeFrom(webcam);
    }
    void TearDown() override {
        if (selection) selection->Uninitialize();
        CVyrTracker::Destroy();
        HudTest::TearDown();
        SetBoardManagerAccess(nullptr);
        ResetWallTracking();
    }
    // The game's start-up: the tracker created with its mask size and initialised.
    CVyrTracker* StartTracker() {
        std::string error;
        EXPECT_TRUE(WebcamTracker().Start(320, 240, 0.38f, error)) << error;
        return CVyrTracker::Get();
    }
    // The level-selection manager with its pointers; returns its webcam pointer.
    VyrUIPointingDevice* MakeMenuPointer() {
        selection = CLevelSelectionManager::GetInstance();
        selection->Initialize();
        selection->CreatePointers();
        auto* device = selection->GetWebcamDevice();
        return device ? static_cast<VyrUIPointingDevice*>(device->IsKindOf("VyrUIPointingDevice")) : nullptr;
    }
    // One game frame: a new skeleton frame in the given state, the tracker's update, the board's.
    void Frame(CCalibrationMenuVyrBoard* board, int32_t skeletonState) {
        skeleton.trackingState = skeletonState;
        ++skeletonFrame.frameId;
        WebcamTracker().Update();
        board->Update(0.03f);
    }

    ListOnlyBoardManager m_manager;
    ScriptedWebcam webcam;
    CLevelSelectionManager* selection = nullptr;
};

TEST_F(WebcamHookTest, EveryWebcamMemberIsInstalled) {
    EXPECT_NE(dynamic_cast<VyrWebcamTracker*>(&WebcamTracker()), nullptr);
    EXPECT_NE(dynamic_cast<VyrWebcamPointers*>(&WebcamPointers()), nullptr);
}

TEST_F(WebcamHookTest, WithoutTheTrackerTheMembersAnswerNone) {
    std::string error;
    EXPECT_FALSE(WebcamTracker().Exists());
    EXPECT_EQ(WebcamTracker().State(), 0);
    EXPECT_EQ(WebcamTracker().SkeletonState(), 1);
    EXPECT_FALSE(WebcamTracker().Init(error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(WebcamTracker().StartStreams(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WebcamTracker().CalibrateShoulderHeight(1));
    int32_t w = 7, h = 9;
    EXPECT_FALSE(WebcamTracker().MaskSize(w, h));
    EXPECT_EQ(w, 7);
    WebcamTracker().SetState(3);
    WebcamTracker().ShutdownApi();
    WebcamTracker().Stop();
    EXPECT_EQ(webcam.shutdowns, 0);
    WebcamTracker().ConfiguredSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // No level-selection manager: no pointer to reset or calibrate.
    EXPECT_FALSE(WebcamPointers().ResetMenuPointer());
    EXPECT_FALSE(WebcamPointers().MenuPointerCalibrated());
    EXPECT_FALSE(WebcamPointers().CalibrateMenuPointer());
}

TEST_F(WebcamHookTest, StatesStepsSkeletonAndMaskSizeComeFromTheTracker) {
    CVyrTracker* tracker = StartTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(WebcamTracker().State(), 2);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(WebcamTracker().MaskSize(w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    std::string error;
    // Init needs state 1 and says so.
    EXPECT_FALSE(WebcamTracker().Init(error));
    EXPECT_EQ(error, "Init Without InitParams");
    ASSERT_TRUE(WebcamTracker().StartStreams(error)) << error;
    EXPECT_EQ(WebcamTracker().State(), 3);
    EXPECT_EQ(WebcamTracker().SkeletonState(), 1) << "nothing locked yet";
    for (int32_t state : {KV_SKELETON_CALIBRATING, KV_SKELETON_TRACKED, KV_SKELETON_NOT_TRACKED}) {
        skeleton.trackingState = state;
        WebcamTracker().Update();
        EXPECT_EQ(WebcamTracker().SkeletonState(), state);
    }
    skeletonFrame.count = 0;
    WebcamTracker().Update();
    EXPECT_EQ(WebcamTracker().SkeletonState(), 1) << "a frame without a skeleton";
    // The state setter and the API's error codes in the texts.
    WebcamTracker().SetState(1);
    EXPECT_EQ(tracker->state, 1);
    webcam.initResult = KV_WRONG_STATE;
    EXPECT_FALSE(WebcamTracker().Init(error));
    EXPECT_EQ(error, "Initialization Failed With Error Code: 6.\nExiting Game.");
    webcam.initResult = KV_OK;
    ASSERT_TRUE(WebcamTracker().Init(error));
    webcam.startResult = KV_FAILED;
    EXPECT_FALSE(WebcamTracker().StartStreams(error));
    EXPECT_EQ(error, "Calibration Start Failed With Error Code: 1.\nExiting Game.");
}

TEST_F(WebcamHookTest, ShoulderCalibrationCountsSamplesOfUsableSkeletons) {
    CVyrTracker* tracker = StartTracker();
    std::string error;
    ASSERT_TRUE(WebcamTracker().StartStreams(error));
    WebcamTracker().Update();
    EXPECT_FALSE(WebcamTracker().CalibrateShoulderHeight(3));
    EXPECT_FALSE(WebcamTracker().CalibrateShoulderHeight(3));
    EXPECT_TRUE(WebcamTracker().CalibrateShoulderHeight(3));
    EXPECT_FLOAT_EQ(tracker->shoulderHeight, 0.35f);
    // A negative count from the data completes on the next sample instead of never.
    EXPECT_TRUE(WebcamTracker().CalibrateShoulderHeight(-1));
    skeletonFrame.count = 0;
    WebcamTracker().Update();
    EXPECT_FALSE(WebcamTracker().CalibrateShoulderHeight(0)) << "no skeleton, no sample";
}

TEST_F(WebcamHookTest, JointsScaledToTheAskedImageComeFromTheSkeleton) {
    CVyrTracker* tracker = StartTracker();
    std::string error;
    ASSERT_TRUE(WebcamTracker().StartStreams(error));
    WebcamTracker().Update();
    // The wall's fit grid is not the mask's shape: the outline is built at the asked size.
    std::vector<CVector2> expected, joints;
    ASSERT_TRUE(tracker->GetScaledJoints(expected, 128, 64));
    ASSERT_TRUE(WebcamTracker().JointsScaledTo(128, 64, joints));
    ASSERT_EQ(joints.size(), expected.size());
    for (size_t i = 0; i < joints.size(); ++i) {
        EXPECT_FLOAT_EQ(joints[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(joints[i].y, expected[i].y) << i;
    }
    skeletonFrame.count = 0;
    WebcamTracker().Update();
    EXPECT_FALSE(WebcamTracker().JointsScaledTo(128, 64, joints)) << "a frame without a skeleton";
    EXPECT_TRUE(joints.empty());
}

// The held camera frame as the screens see it, with the time stamp a screenshot is matched by.
TEST_F(WebcamHookTest, RawFrameCarriesTheHeldImageAndItsTimeStamp) {
    SRawImageFrame frame;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(WebcamTracker().RawImageFrame(frame, w, h)) << "no tracker";
    StartTracker();
    std::string error;
    ASSERT_TRUE(WebcamTracker().StartStreams(error));
    std::vector<uint8_t> pixels(921600, 7);
    raw.data = pixels.data();
    raw.timestamp = 4233;
    WebcamTracker().Update();
    ASSERT_TRUE(WebcamTracker().RawImageFrame(frame, w, h));
    EXPECT_EQ(frame.timestamp, 4233u);
    EXPECT_EQ(frame.data, pixels.data());
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_EQ(frame.stride, 1920);
    EXPECT_EQ(frame.bitsPerPixel, 24);
    EXPECT_EQ(frame.dataSize, 921600u);
}

TEST_F(WebcamHookTest, HeldFramesGoBackBeforeTheApiShutsDown) {
    StartTracker();
    std::string error;
    ASSERT_TRUE(WebcamTracker().StartStreams(error));
    WebcamTracker().Update();
    ASSERT_NE(CVyrTracker::Get()->HeldSkeletonFrame(), nullptr);
    WebcamTracker().ShutdownApi();
    EXPECT_EQ(webcam.shutdowns, 1);
    EXPECT_EQ(webcam.unlockedAtShutdown, 3u) << "raw image, skeleton and warnings returned first";
    EXPECT_EQ(CVyrTracker::Get()->HeldSkeletonFrame(), nullptr);
    EXPECT_EQ(CVyrTracker::Get()->HeldRawImage(), nullptr);
    // The re-initialisation that follows hands nothing back twice.
    WebcamTracker().SetState(1);
    ASSERT_TRUE(WebcamTracker().Init(error));
    ASSERT_TRUE(WebcamTracker().StartStreams(error));
    WebcamTracker().Update();
    EXPECT_EQ(webcam.unlocked.size(), 3u);
    EXPECT_EQ(webcam.unlocksWhileShutDown, 0);
    // Stopping the game's tracker also returns its frames first, then forgets the tracker.
    WebcamTracker().Stop();
    EXPECT_EQ(webcam.shutdowns, 2);
    EXPECT_EQ(webcam.unlockedAtShutdown, 6u);
    EXPECT_EQ(webcam.unlocksWhileShutDown, 0);
    EXPECT_FALSE(WebcamTracker().Exists());
}

TEST_F(WebcamHookTest, MenuPointerIsResetAndCalibratedFromATrackedSkeleton) {
    VyrUIPointingDevice* pointer = MakeMenuPointer();
    ASSERT_NE(pointer, nullptr);
    CVyrTracker* tracker = StartTracker();
    std::string error;
    ASSERT_TRUE(WebcamTracker().StartStreams(error));
    EXPECT_FALSE(WebcamPointers().CalibrateMenuPointer()) << "no skeleton held";
    skeleton.trackingState = KV_SKELETON_CALIBRATING;
    WebcamTracker().Update();
    EXPECT_FALSE(WebcamPointers().CalibrateMenuPointer()) << "the skeleton is not tracked";
    EXPECT_FALSE(WebcamPointers().MenuPointerCalibrated());
    skeleton.trackingState = KV_SKELETON_TRACKED;
    ++skeletonFrame.frameId;
    WebcamTracker().Update();
    EXPECT_TRUE(WebcamPointers().CalibrateMenuPointer());
    EXPECT_TRUE(WebcamPointers().MenuPointerCalibrated());
    EXPECT_TRUE(pointer->active);
    ASSERT_NE(tracker->translator, nullptr);
    // The next skeleton gives a pointer position through the new translator.
    ++skeletonFrame.frameId;
    WebcamTracker().Update();
    EXPECT_GE(tracker->pointerX, 0.0f);
    // Whether the pointer follows a hand is its own latest update's answer; no device, no hand.
    for (bool hand : {true, false}) {
        pointer->handFollowed = hand;
        EXPECT_EQ(WebcamPointers().HasHand(pointer), hand);
    }
    pointer->handFollowed = true;
    EXPECT_FALSE(WebcamPointers().HasHand(nullptr));
    pointer->forcedPosition = CVector2(5.0f, 5.0f);
    EXPECT_TRUE(WebcamPointers().ResetMenuPointer());
    EXPECT_FALSE(WebcamPointers().MenuPointerCalibrated());
    EXPECT_EQ(pointer->forcedPosition.x, -1.0f);
}

// The board's webcam path as the game runs it: the tracker initialised at start-up, the board
// starting its streams, the instruction until the engine calibrates, the pointer calibrated from
// the first tracked skeleton, the shoulder samples from the sixth, then a later opening that
// starts the tracker afresh.
TEST_F(WebcamHookTest, CalibrationBoardDrivesTheTracker) {
    VyrUIPointingDevice* pointer = MakeMenuPointer();
    ASSERT_NE(pointer, nullptr);
    CVyrTracker* tracker = StartTracker();
    auto* board = Make<CCalibrationMenuVyrBoard>();
    board->SetNumOfShoulderHeightCalibrationCycles(4);
    pointer->active = true;
    board->Open(true);
    EXPECT_FALSE(pointer->active) << "the pointer is calibrated again on this board";
    EXPECT_EQ(tracker->state, 3);
    EXPECT_EQ(webcam.shutdowns, 0) << "the first opening only starts the streams";

    Frame(board, KV_SKELETON_NOT_TRACKED);
    EXPECT_EQ(board->DisplayStep, 2);
    Frame(board, KV_SKELETON_CALIBRATING);
    EXPECT_EQ(board->DisplayStep, 3);
    EXPECT_FALSE(pointer->active);
    int closes = 0;
    m_manager.closing.BindFunction([&] { ++closes; });
    for (int tracked = 1; tracked <= 8; ++tracked) {
        Frame(board, KV_SKELETON_TRACKED);
        EXPECT_TRUE(pointer->active) << tracked;
        EXPECT_EQ(tracker->shoulderSamples.size(), tracked > 5 ? static_cast<size_t>(tracked - 5) : 0u) << tracked;
        EXPECT_EQ(closes, 0) << tracked;
    }
    Frame(board, KV_SKELETON_TRACKED);   // the fourth sample
    EXPECT_EQ(closes, 1);
    EXPECT_FLOAT_EQ(tracker->shoulderHeight, 0.35f);
    EXPECT_NE(tracker->translator, nullptr);
    board->Update(0.03f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);

    // A later calibration: the streaming tracker goes back to its parameters, its held frames
    // are returned before the shutdown, and the earlier shoulder height is dropped.
    const size_t unlockedBefore = webcam.unlocked.size();
    ASSERT_NE(tracker->HeldSkeletonFrame(), nullptr);
    board->Open(true);
    EXPECT_EQ(webcam.shutdowns, 1);
    EXPECT_EQ(webcam.unlockedAtShutdown, unlockedBefore + 3);
    EXPECT_EQ(tracker->state, 3);
    EXPECT_EQ(tracker->shoulderHeight, -1.0f);
    EXPECT_TRUE(tracker->shoulderSamples.empty());
    EXPECT_FALSE(pointer->active);
    Frame(board, KV_SKELETON_TRACKED);
    EXPECT_EQ(webcam.unlocksWhileShutDown, 0);
    board->Close(true);

    // A failing start ends the program with the tracker's text.
    auto* app = static_cast<CApplication*>(CApplication::CreateInstance());
    SetProcessApplication(app);
    webcam.startResult = KV_FAILED;
    board->Open(true);
    EXPECT_TRUE(app->IsExitRequested());
    SetProcessApplication(nullptr);
    app->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
