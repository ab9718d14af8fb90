// The webcam members of the wall game's tracking hook answered by the real tracker over a
// scripted webcam API: the tracker's states and start-up steps, its skeleton and mask sizes, the
// held frames handed back before the API shuts down, the menus' webcam pointer, and the webcam
// calibration board driven through them from the first opening to a later re-calibration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudTestSupport.h"
#include "ListOnlyBoardManager.h"
#include "ScriptedWebcamApi.h"
#include "SkeletonFixtures.h"
#include "app/CApplication.h"
#include "app/ProcessState.h"
#include "boards/CBoardTransition.h"
#include "calibration/CCalibrationMenuVyrBoard.h"
#include "calibration/CalibrationBoardClasses.h"
#include "tracking/CVyrTracker.h"
#include "tracking/TrackingClasses.h"
#include "tracking/VyrUIPointingDevice.h"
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
        GetWallTrackingHook() = {};
        InstallWebcamTracking();
        ServeFrom(webcam);
    }
    void TearDown() override {
        if (selection) selection->Uninitialize();
        CVyrTracker::Destroy();
        HudTest::TearDown();
        SetBoardManagerAccess(nullptr);
        GetWallTrackingHook() = {};
    }
    // The game's start-up: the tracker created with its mask size and initialised.
    CVyrTracker* StartTracker() {
        std::string error;
        EXPECT_TRUE(hook().startWebcamTracker(320, 240, 0.38f, error)) << error;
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
        hook().updateWebcamTracker();
        board->Update(0.03f);
    }
    static WallTrackingHook& hook() { return GetWallTrackingHook(); }

    ListOnlyBoardManager m_manager;
    ScriptedWebcam webcam;
    CLevelSelectionManager* selection = nullptr;
};

TEST_F(WebcamHookTest, EveryWebcamMemberIsInstalled) {
    const WallTrackingHook& h = hook();
    const bool installed[] = {
        bool(h.hasWebcamTracker),         bool(h.gameMask),              bool(h.scaledJoints),
        bool(h.rawImage),                 bool(h.rawImageFrame),         bool(h.isWebcamPointer),
        bool(h.webcamSnapState),          bool(h.setWebcamSnapTarget),   bool(h.startWebcamTracker),
        bool(h.updateWebcamTracker),      bool(h.stopWebcamTracker),     bool(h.webcamConfiguredSize),
        bool(h.webcamTrackerState),       bool(h.setWebcamTrackerState), bool(h.initWebcamTracker),
        bool(h.startWebcamStreams),       bool(h.shutdownWebcamApi),     bool(h.webcamSkeletonState),
        bool(h.calibrateShoulderHeight),  bool(h.webcamMaskSize),        bool(h.resetWebcamPointer),
        bool(h.webcamPointerCalibrated),  bool(h.calibrateWebcamPointer), bool(h.clearWebcamPointerTracking),
        bool(h.placeWebcamPointer),       bool(h.tuneWebcamPointer),     bool(h.webcamPointerHasHand)};
    for (size_t i = 0; i < sizeof installed; ++i) EXPECT_TRUE(installed[i]) << "member " << i;
}

TEST_F(WebcamHookTest, WithoutTheTrackerTheMembersAnswerNone) {
    std::string error;
    EXPECT_FALSE(hook().hasWebcamTracker());
    EXPECT_EQ(hook().webcamTrackerState(), 0);
    EXPECT_EQ(hook().webcamSkeletonState(), 1);
    EXPECT_FALSE(hook().initWebcamTracker(error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(hook().startWebcamStreams(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(hook().calibrateShoulderHeight(1));
    int32_t w = 7, h = 9;
    EXPECT_FALSE(hook().webcamMaskSize(w, h));
    EXPECT_EQ(w, 7);
    hook().setWebcamTrackerState(3);
    hook().shutdownWebcamApi();
    hook().stopWebcamTracker();
    EXPECT_EQ(webcam.shutdowns, 0);
    hook().webcamConfiguredSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // No level-selection manager: no pointer to reset or calibrate.
    EXPECT_FALSE(hook().resetWebcamPointer());
    EXPECT_FALSE(hook().webcamPointerCalibrated());
    EXPECT_FALSE(hook().calibrateWebcamPointer());
}

TEST_F(WebcamHookTest, StatesStepsSkeletonAndMaskSizeComeFromTheTracker) {
    CVyrTracker* tracker = StartTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(hook().webcamTrackerState(), 2);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(hook().webcamMaskSize(w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    std::string error;
    // Init needs state 1 and says so.
    EXPECT_FALSE(hook().initWebcamTracker(error));
    EXPECT_EQ(error, "Init Without InitParams");
    ASSERT_TRUE(hook().startWebcamStreams(error)) << error;
    EXPECT_EQ(hook().webcamTrackerState(), 3);
    EXPECT_EQ(hook().webcamSkeletonState(), 1) << "nothing locked yet";
    for (int32_t state : {KV_SKELETON_CALIBRATING, KV_SKELETON_TRACKED, KV_SKELETON_NOT_TRACKED}) {
        skeleton.trackingState = state;
        hook().updateWebcamTracker();
        EXPECT_EQ(hook().webcamSkeletonState(), state);
    }
    skeletonFrame.count = 0;
    hook().updateWebcamTracker();
    EXPECT_EQ(hook().webcamSkeletonState(), 1) << "a frame without a skeleton";
    // The state setter and the API's error codes in the texts.
    hook().setWebcamTrackerState(1);
    EXPECT_EQ(tracker->state, 1);
    webcam.initResult = KV_WRONG_STATE;
    EXPECT_FALSE(hook().initWebcamTracker(error));
    EXPECT_EQ(error, "Initialization Failed With Error Code: 6.\nExiting Game.");
    webcam.initResult = KV_OK;
    ASSERT_TRUE(hook().initWebcamTracker(error));
    webcam.startResult = KV_FAILED;
    EXPECT_FALSE(hook().startWebcamStreams(error));
    EXPECT_EQ(error, "Calibration Start Failed With Error Code: 1.\nExiting Game.");
}

TEST_F(WebcamHookTest, ShoulderCalibrationCountsSamplesOfUsableSkeletons) {
    CVyrTracker* tracker = StartTracker();
    std::string error;
    ASSERT_TRUE(hook().startWebcamStreams(error));
    hook().updateWebcamTracker();
    EXPECT_FALSE(hook().calibrateShoulderHeight(3));
    EXPECT_FALSE(hook().calibrateShoulderHeight(3));
    EXPECT_TRUE(hook().calibrateShoulderHeight(3));
    EXPECT_FLOAT_EQ(tracker->shoulderHeight, 0.35f);
    // A negative count from the data completes on the next sample instead of never.
    EXPECT_TRUE(hook().calibrateShoulderHeight(-1));
    skeletonFrame.count = 0;
    hook().updateWebcamTracker();
    EXPECT_FALSE(hook().calibrateShoulderHeight(0)) << "no skeleton, no sample";
}

TEST_F(WebcamHookTest, HeldFramesGoBackBeforeTheApiShutsDown) {
    StartTracker();
    std::string error;
    ASSERT_TRUE(hook().startWebcamStreams(error));
    hook().updateWebcamTracker();
    ASSERT_NE(CVyrTracker::Get()->HeldSkeletonFrame(), nullptr);
    hook().shutdownWebcamApi();
    EXPECT_EQ(webcam.shutdowns, 1);
    EXPECT_EQ(webcam.unlockedAtShutdown, 3u) << "raw image, skeleton and warnings returned first";
    EXPECT_EQ(CVyrTracker::Get()->HeldSkeletonFrame(), nullptr);
    EXPECT_EQ(CVyrTracker::Get()->HeldRawImage(), nullptr);
    // The re-initialisation that follows hands nothing back twice.
    hook().setWebcamTrackerState(1);
    ASSERT_TRUE(hook().initWebcamTracker(error));
    ASSERT_TRUE(hook().startWebcamStreams(error));
    hook().updateWebcamTracker();
    EXPECT_EQ(webcam.unlocked.size(), 3u);
    EXPECT_EQ(webcam.unlocksWhileShutDown, 0);
    // Stopping the game's tracker also returns its frames first, then forgets the tracker.
    hook().stopWebcamTracker();
    EXPECT_EQ(webcam.shutdowns, 2);
    EXPECT_EQ(webcam.unlockedAtShutdown, 6u);
    EXPECT_EQ(webcam.unlocksWhileShutDown, 0);
    EXPECT_FALSE(hook().hasWebcamTracker());
}

TEST_F(WebcamHookTest, MenuPointerIsResetAndCalibratedFromATrackedSkeleton) {
    VyrUIPointingDevice* pointer = MakeMenuPointer();
    ASSERT_NE(pointer, nullptr);
    CVyrTracker* tracker = StartTracker();
    std::string error;
    ASSERT_TRUE(hook().startWebcamStreams(error));
    EXPECT_FALSE(hook().calibrateWebcamPointer()) << "no skeleton held";
    skeleton.trackingState = KV_SKELETON_CALIBRATING;
    hook().updateWebcamTracker();
    EXPECT_FALSE(hook().calibrateWebcamPointer()) << "the skeleton is not tracked";
    EXPECT_FALSE(hook().webcamPointerCalibrated());
    skeleton.trackingState = KV_SKELETON_TRACKED;
    ++skeletonFrame.frameId;
    hook().updateWebcamTracker();
    EXPECT_TRUE(hook().calibrateWebcamPointer());
    EXPECT_TRUE(hook().webcamPointerCalibrated());
    EXPECT_TRUE(pointer->active);
    ASSERT_NE(tracker->translator, nullptr);
    // The next skeleton gives a pointer position through the new translator.
    ++skeletonFrame.frameId;
    hook().updateWebcamTracker();
    EXPECT_GE(tracker->pointerX, 0.0f);
    // Whether the pointer follows a hand is its own latest update's answer; no device, no hand.
    for (bool hand : {true, false}) {
        pointer->handFollowed = hand;
        EXPECT_EQ(hook().webcamPointerHasHand(pointer), hand);
    }
    pointer->handFollowed = true;
    EXPECT_FALSE(hook().webcamPointerHasHand(nullptr));
    pointer->forcedPosition = CVector2(5.0f, 5.0f);
    EXPECT_TRUE(hook().resetWebcamPointer());
    EXPECT_FALSE(hook().webcamPointerCalibrated());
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
