// The tracker's protocol over a scripted webcam API: start-up messages, held frames, masks
// redrawn only for new skeletons, shoulder calibration and the frame layout step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScriptedWebcamApi.h"
#include "SkeletonFixtures.h"
#include "hud/CSceneFrame2d.h"
#include "tracking/BodyMask.h"
#include "tracking/CVyrTracker.h"

namespace brisko {
namespace {

using tracking_test::ScriptedWebcam;

// Runs the tracker singleton over a scripted webcam whose frames are this fixture's own members. A
// test changes those members directly, then calls the tracker to see the effect.
struct TrackerFixture : testing::Test, tracking_test::ScriptedFrames {
    void SetUp() override {
        tracker = CVyrTracker::Create();
        tracker->gameMaskWidth = 320;
        tracker->gameMaskHeight = 240;
        tracker->targetShoulderHeight = 0.38f;
        // Init is accepted from this state, 1. A successful Init moves it to 2 and StartStreams to
        // 3, so a test that initialises again has to set it back first.
        tracker->state = CVyrTracker::kStateParametersSet;
        ServeFrom(webcam);
    }
    // TearDown runs before the fixture's members are destroyed, so the webcam and the pixels
    // outlive the tracker that points to them.
    void TearDown() override { CVyrTracker::Destroy(); }
    // A failed ASSERT here leaves this helper but not the calling test, which goes on with a
    // tracker that is not streaming.
    void Start() {
        std::string message;
        ASSERT_TRUE(tracker->Init(message));
        ASSERT_TRUE(tracker->StartStreams(message));
    }
    // Counts the non-zero bytes of the game mask. The mask is null until Init has succeeded, and
    // the loop bounds must match the size given in SetUp.
    size_t Lit() const {
        size_t n = 0;
        for (int i = 0; i < 320 * 240; ++i) n += tracker->gameMask[i] != 0;
        return n;
    }

    ScriptedWebcam webcam;
    CVyrTracker* tracker = nullptr;
    // Room for one 640 by 480 image at three bytes per pixel: 640 * 480 * 3 = 921600.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(921600, 0);
};

// A recorded video is paced to its recording rate after every initialisation (which clears the
// service's rate) and before the streams start; a camera source is left alone.
TEST_F(TrackerFixture, RecordedVideoPlaysAtItsRecordingRate) {
    std::string message;
    ASSERT_TRUE(tracker->Init(message));
    EXPECT_TRUE(webcam.playbackRates.empty());
    tracker->state = CVyrTracker::kStateParametersSet;
    webcam.fileSource = true;
    webcam.initResult = KV_FAILED;
    EXPECT_FALSE(tracker->Init(message));
    EXPECT_TRUE(webcam.playbackRates.empty());
    webcam.initResult = KV_OK;
    for (int round = 0; round < 2; ++round) {
        tracker->state = CVyrTracker::kStateParametersSet;
        ASSERT_TRUE(tracker->Init(message));
        ASSERT_EQ(webcam.playbackRates.size(), static_cast<size_t>(round + 1));
        EXPECT_EQ(webcam.playbackRates.back().first, 30);
        // The second value is the number of initialisations when the rate was set. It equals the
        // current count only if the rate came after the latest Init; set before it, the value
        // would be one behind.
        EXPECT_EQ(webcam.playbackRates.back().second, webcam.inits);
        ASSERT_TRUE(tracker->StartStreams(message));
    }
}

TEST_F(TrackerFixture, InitAndStartStreamsFollowTheStates) {
    std::string message = "old";
    // A refused Init must leave everything as it was: the state is kept and no mask is allocated.
    for (int32_t state : {0, 2, 3}) {
        tracker->state = state;
        EXPECT_FALSE(tracker->Init(message));
        EXPECT_EQ(message, "Init Without InitParams");
        EXPECT_EQ(tracker->state, state);
        EXPECT_EQ(tracker->gameMask, nullptr);
    }
    tracker->state = CVyrTracker::kStateParametersSet;
    EXPECT_FALSE(tracker->StartStreams(message));
    // The message is cleared even when the state is wrong, so no text from an earlier failure
    // remains.
    EXPECT_EQ(message, "");
    webcam.initResult = KV_WRONG_STATE;
    EXPECT_FALSE(tracker->Init(message));
    EXPECT_EQ(message, "Initialization Failed With Error Code: 6.\nExiting Game.");
    // A failed Init stays in state 1, so it can be tried again without setting the parameters
    // anew.
    EXPECT_EQ(tracker->state, 1);
    tracker->gameMaskWidth = 0;
    EXPECT_FALSE(tracker->Init(message));
    // The webcam would still answer with code 6, yet the message is empty: a zero mask width is
    // refused before that answer is reported.
    EXPECT_EQ(message, "");
    tracker->gameMaskWidth = 320;
    webcam.initResult = KV_OK;
    ASSERT_TRUE(tracker->Init(message));
    EXPECT_EQ(tracker->state, 2);
    webcam.startResult = KV_FAILED;
    EXPECT_FALSE(tracker->StartStreams(message));
    EXPECT_EQ(message, "Calibration Start Failed With Error Code: 1.\nExiting Game.");
    webcam.startResult = KV_OK;
    // Works without a second Init, so a failed start must leave the tracker in its initialised
    // state.
    EXPECT_TRUE(tracker->StartStreams(message));
    EXPECT_EQ(tracker->state, 3);
}

TEST_F(TrackerFixture, FramesAreHeldForOneUpdateAndDroppedWhenALockFails) {
    raw.data = pixels.data();
    tracker->Update();   // not streaming: no lock
    EXPECT_EQ(webcam.locks, 0);
    Start();
    tracker->Update();
    // The tracker holds the service's own frame, not a copy, which is why it must be handed back.
    EXPECT_EQ(tracker->HeldSkeletonFrame(), &skeletonFrame);
    EXPECT_EQ(tracker->HeldRawImage(), &raw);
    webcam.lockResult = KV_FAILED;
    tracker->Update();
    // The three frames went back, one stream bit each, and nothing stale stays held.
    ASSERT_EQ(webcam.unlocked.size(), 3u);
    EXPECT_EQ(webcam.unlocked[0], (std::pair<unsigned long, void*>{1, &raw}));
    EXPECT_EQ(webcam.unlocked[1], (std::pair<unsigned long, void*>{2, &skeletonFrame}));
    EXPECT_EQ(webcam.unlocked[2], (std::pair<unsigned long, void*>{4, &warnings}));
    EXPECT_EQ(tracker->HeldSkeletonFrame(), nullptr);
    EXPECT_EQ(tracker->HeldRawImage(), nullptr);
    // Nothing is held any more, so another failing update must not return the same frames twice.
    tracker->Update();
    EXPECT_EQ(webcam.unlocked.size(), 3u);
}

TEST_F(TrackerFixture, ImageSizeIsTakenFromTheFirst24BitFrame) {
    Start();
    raw.data = pixels.data();
    for (uint16_t bits : {16, 32}) {
        raw.imageDescriptor.bitsPerPixel = bits;
        tracker->Update();
        // -1 means that no size is known yet; frames of 16 or 32 bits leave it so.
        EXPECT_EQ(tracker->imageWidth, -1) << bits;
    }
    raw.imageDescriptor.bitsPerPixel = 24;
    tracker->Update();
    EXPECT_EQ(tracker->imageWidth, 640);
    EXPECT_EQ(tracker->imageHeight, 480);
    raw.imageDescriptor.width = 320;
    tracker->Update();
    // The size is taken once, and a later frame of another width does not change it.
    EXPECT_EQ(tracker->imageWidth, 640);
}

TEST_F(TrackerFixture, MasksAreRedrawnOnlyForANewSkeletonFrame) {
    Start();
    tracker->translator = std::make_shared<HoveringTranslator>();
    std::vector<CVector2> joints;
    CollectSkeletonJoints2D(skeleton, joints);
    // The translator is calibrated before the first update, since the pointer position checked
    // below comes from it.
    tracker->translator->Calibrate(skeleton.proximity, joints);
    tracker->Update();
    const size_t lit = Lit();
    EXPECT_GT(lit, 3000u);
    // The game mask is the camera mask at every second pixel, plus the arm lines (none: z 2).
    std::vector<uint8_t> expected(320 * 240);
    ResampleMaskNearest(tracker->CameraMask(), 640, 480, expected.data(), 320, 240);
    EXPECT_EQ(std::memcmp(expected.data(), tracker->gameMask.get(), expected.size()), 0);
    const float x = tracker->pointerX, y = tracker->pointerY;
    EXPECT_GE(x, 0.0f);
    // Same id, other content: nothing changes.
    skeleton.joints[kVyrHandRight].u = 0.9f;
    skeleton.joints[kVyrShoulderRight].u = 0.9f;
    tracker->Update();
    EXPECT_EQ(Lit(), lit);
    EXPECT_EQ(tracker->pointerX, x);
    EXPECT_EQ(tracker->pointerY, y);
    // A frame without a skeleton record blanks the game mask.
    skeletonFrame.frameId = 2;
    skeletonFrame.count = 0;
    tracker->Update();
    EXPECT_EQ(Lit(), 0u);
    EXPECT_EQ(tracker->lastSkeletonFrameId, 2);
    EXPECT_EQ(tracker->pointerX, -1.0f);
}

TEST_F(TrackerFixture, ShoulderCalibrationShiftsTheDrawnBody) {
    Start();
    tracker->Update();
    std::vector<CVector2> before;
    ASSERT_TRUE(tracker->GetScaledJoints(before, 640, 480));
    // Quartile mean of 0.30, 0.31, 0.32, 0.50: samples 1 and 2.
    for (float v : {0.30f, 0.31f, 0.32f, 0.50f}) {
        skeleton.joints[kVyrShoulderLeft].v = skeleton.joints[kVyrShoulderRight].v = v;
        // No Update is needed between samples, because the held frame refers to the skeleton
        // changed here. The fourth sample reaches the requested count and returns true.
        const bool done = tracker->CalibrateShoulderHeight(4);
        EXPECT_EQ(done, v == 0.50f);
    }
    // (0.31 + 0.32) / 2 = 0.315. A plain mean would be 0.3575, pulled up by the stray 0.50.
    EXPECT_NEAR(tracker->shoulderHeight, 0.315f, 1e-6f);
    skeleton.joints[kVyrShoulderLeft].v = skeleton.joints[kVyrShoulderRight].v = 0.35f;
    std::vector<CVector2> after;
    ASSERT_TRUE(tracker->GetScaledJoints(after, 640, 480));
    // The body moves by target minus measured height, 0.38 - 0.315 = 0.065 of the image, or 31.2
    // pixels at 480. Hands and feet shift as much as the shoulders.
    for (int j : {kVyrShoulderCenter, kVyrHandLeft, kVyrFootRight})
        EXPECT_NEAR(after[j].y - before[j].y, 0.065f * 480.0f, 1e-3f) << j;
    // Fewer than two samples: their mean.
    std::string message;
    tracker->state = CVyrTracker::kStateParametersSet;
    ASSERT_TRUE(tracker->Init(message));
    ASSERT_TRUE(tracker->StartStreams(message));
    tracker->Update();
    // One sample is enough only because Init dropped the four earlier ones; with them the result
    // would not be 0.35.
    EXPECT_TRUE(tracker->CalibrateShoulderHeight(1));
    EXPECT_FLOAT_EQ(tracker->shoulderHeight, 0.35f);
    // Not tracked and failing the hip test: no sample.
    skeleton.trackingState = KV_SKELETON_NOT_TRACKED;
    skeleton.joints[kVyrHipCenter].v = 0.1f;
    // One sample already satisfies a count of 0, but without a usable skeleton the call still
    // returns false and stores nothing.
    EXPECT_FALSE(tracker->CalibrateShoulderHeight(0));
    EXPECT_EQ(tracker->shoulderSamples.size(), 1u);
}

TEST_F(TrackerFixture, CoincidingShouldersGiveTwentyUnsetJoints) {
    Start();
    // With both shoulders on one point there is no shoulder width to scale the body by. The call
    // still returns true, so callers have to test each point with IsBodyPointSet.
    skeleton.joints[kVyrShoulderRight] = skeleton.joints[kVyrShoulderLeft];
    tracker->Update();
    std::vector<CVector2> points;
    ASSERT_TRUE(tracker->GetScaledJoints(points, 32, 24));
    ASSERT_EQ(points.size(), 20u);
    for (const CVector2& p : points) EXPECT_FALSE(IsBodyPointSet(p));
}

// A frame whose parent is a fixed rectangle.
class ParentSizedFrame : public CSceneFrame2d {
public:
    void GetParentRect(CIntRect& out) override { out = CIntRect(0, 0, 1280, 720); }
};

TEST(FitFrameToAspectRatio, SixTenthsOf1280x720At4to3) {
    ParentSizedFrame frame;
    frame.SetPercentageWidth(50.0f);
    FitFrameToAspectRatio(&frame, 0.6f, 4.0f / 3.0f);
    EXPECT_EQ(frame.GetWidth(), 576);
    EXPECT_EQ(frame.GetHeight(), 432);
    EXPECT_EQ(frame.GetPercentageWidth(), 0.0f);
    // A null frame is accepted and ignored.
    FitFrameToAspectRatio(nullptr, 0.6f, 4.0f / 3.0f);
}

}  // namespace
}  // namespace brisko
