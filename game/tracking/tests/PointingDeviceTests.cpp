// The webcam hand pointer on a scripted clock: snap glide, excursions, lost pointer, forced
// position, activation from the tracker's skeleton and the HUD cursor's show and hide.
#include <gtest/gtest.h>

#include <string>

#include "ScriptedWebcamApi.h"
#include "SkeletonFixtures.h"
#include "hud/CHudCursor.h"
#include "hud/CSceneFrame2d.h"
#include "tracking/CVyrTracker.h"
#include "tracking/VyrUIPointingDevice.h"

namespace brisko {
namespace {

using tracking_test::ScriptedWebcam;
using tracking_test::UprightSkeleton;

// A context frame filling a fixed 1001 x 801 rectangle: pointer (x, y) lands on (1000x, 800y).
class FixedContextFrame : public CSceneFrame2d {
public:
    FixedContextFrame() {
        SetWidth(1001);
        SetHeight(801);
    }
    void GetParentRect(CIntRect& out) override { out = CIntRect(0, 0, 1001, 801); }
};

struct PointerFixture : testing::Test {
    void SetUp() override {
        tracker = CVyrTracker::Create();
        tracker->gameMaskWidth = 32;
        tracker->gameMaskHeight = 24;
        tracker->state = CVyrTracker::kStateParametersSet;
        frame.skeletons = &skeleton;
        webcam.skeleton = &frame;
        std::string message;
        ASSERT_TRUE(tracker->Init(message));
        ASSERT_TRUE(tracker->StartStreams(message));
        tracker->Update();
        device.SetContextFrame(&context);
        ASSERT_TRUE(device.Activate());
        ASSERT_NE(tracker->translator, nullptr);
    }
    void TearDown() override {
        device.SetContextFrame(nullptr);
        CVyrTracker::Destroy();
    }
    // The pointer at (x, y) of the context frame, one update of dt.
    CVector2 Step(float x, float y, float dt = 0.1f) {
        tracker->pointerX = x;
        tracker->pointerY = y;
        device.Update(dt);
        return CVector2(static_cast<float>(device.Position.x), static_cast<float>(device.Position.y));
    }

    ScriptedWebcam webcam;
    CVyrTracker* tracker = nullptr;
    _SSkeletonData skeleton = UprightSkeleton();
    _SSkeletonFrame frame{KV_STREAM_SKELETON, 1, 0, 1, nullptr};
    FixedContextFrame context;
    VyrUIPointingDevice device;
};

TEST_F(PointerFixture, HeldInsideAZoneTheCursorGlidesToTheTargetInOneSecond) {
    device.snapTarget = CVector2(600.0f, 400.0f);
    device.snapRadius = 50.0f;
    for (int step = 1; step <= 12; ++step) {
        // The hand moves inside the zone: the cursor glides from where the snap began (510).
        const CVector2 p = Step(step % 2 ? 0.51f : 0.5f, 0.5f);
        const float g = std::min(step * 0.1f, 1.0f);
        EXPECT_NEAR(p.x, 510.0f + 90.0f * g, 1.01f) << step;
        EXPECT_NEAR(p.y, 400.0f, 1.01f) << step;
    }
    EXPECT_EQ(device.snapState, VyrUIPointingDevice::kSnapIn);
}

TEST_F(PointerFixture, ShortExcursionsAddUpToASnapOut) {
    device.snapTarget = CVector2(500.0f, 400.0f);
    device.snapRadius = 20.0f;
    for (int i = 0; i < 5; ++i) Step(0.5f, 0.5f);   // snapping in, progress 0.5
    Step(0.9f, 0.1f);
    Step(0.9f, 0.1f);                               // 0.2 s outside
    Step(0.5f, 0.5f);                               // back in: no reset
    EXPECT_EQ(device.snapState, VyrUIPointingDevice::kSnapIn);
    Step(0.9f, 0.1f);                               // 0.3 s outside in all
    EXPECT_EQ(device.snapState, VyrUIPointingDevice::kSnapIn);
    Step(0.9f, 0.1f);
    EXPECT_EQ(device.snapState, VyrUIPointingDevice::kSnapOut);
    // Snapping out lasts as long as the progress made (0.9 s: the glide went on outside).
    int steps = 1;
    while (device.snapState == VyrUIPointingDevice::kSnapOut && steps < 20) {
        Step(0.9f, 0.1f);
        ++steps;
    }
    EXPECT_NEAR(steps, 9, 1);

    device.CancelSnap();
    device.instantSnapOut = true;
    device.snapTarget = CVector2(500.0f, 400.0f);
    device.snapRadius = 20.0f;
    Step(0.5f, 0.5f);
    for (int i = 0; i < 5; ++i) Step(0.9f, 0.1f);
    EXPECT_EQ(device.snapState, VyrUIPointingDevice::kSnapNone);
}

TEST_F(PointerFixture, ALostPointerHidesTheCursorAndCancelsTheSnap) {
    CHudCursor cursor;
    device.StoreCursor(&cursor);
    device.snapTarget = CVector2(500.0f, 400.0f);
    device.snapRadius = 20.0f;
    Step(0.5f, 0.5f);
    EXPECT_TRUE(device.cursorShown);
    EXPECT_TRUE(cursor.Active);
    EXPECT_EQ(cursor.GetCurrentPositionX(), 500.0f);
    Step(-1.0f, -1.0f);
    EXPECT_FALSE(device.cursorShown);
    EXPECT_FALSE(cursor.Active);
    EXPECT_EQ(device.snapState, VyrUIPointingDevice::kSnapNone);
    EXPECT_EQ(device.snapRadius, -1.0f);
    // Tracking lost: hidden as well.
    Step(0.5f, 0.5f);
    EXPECT_TRUE(cursor.Active);
    skeleton.trackingState = KV_SKELETON_CALIBRATING;
    Step(0.5f, 0.5f);
    EXPECT_FALSE(cursor.Active);
    device.StoreCursor(nullptr);
}

TEST_F(PointerFixture, AForcedPositionFreezesTheDeviceUntilTheCursorArrives) {
    CHudCursor cursor;
    device.StoreCursor(&cursor);
    cursor.SetCurrentPositionX(0.0f);
    cursor.SetCurrentPositionY(0.0f);
    cursor.SetTargetPositionX(300.0f);
    cursor.SetTargetPositionY(300.0f);
    device.forcedPosition = CVector2(300.0f, 300.0f);
    Step(0.5f, 0.5f);
    EXPECT_FALSE(device.cursorShown);   // nothing happened
    EXPECT_EQ(cursor.GetCurrentPositionX(), 0.0f);
    cursor.SetCurrentPositionX(299.0f);
    cursor.SetCurrentPositionY(298.5f);
    Step(0.5f, 0.5f);
    EXPECT_EQ(device.forcedPosition.x, -1.0f);
    EXPECT_TRUE(device.cursorShown);
    EXPECT_EQ(cursor.GetCurrentPositionX(), 500.0f);
    device.StoreCursor(nullptr);
}

// The pointer follows a hand only while its update places the cursor at a tracked one; it stays
// active (a player is there) either way.
TEST_F(PointerFixture, HandFollowedOnlyWhileTheUpdatePlacesTheCursorAtATrackedHand) {
    struct Case {
        const char* what;
        float x, y;
        int32_t trackingState;
        bool hand;
    };
    const Case cases[] = {
        {"hand followed", 0.5f, 0.5f, KV_SKELETON_TRACKED, true},
        {"pointer lost", -1.0f, -1.0f, KV_SKELETON_TRACKED, false},
        {"hand back", 0.2f, 0.3f, KV_SKELETON_TRACKED, true},
        {"tracking lost", 0.2f, 0.3f, KV_SKELETON_CALIBRATING, false},
        {"tracking back", 0.2f, 0.3f, KV_SKELETON_TRACKED, true},
    };
    EXPECT_FALSE(device.handFollowed) << "activation alone follows no hand yet";
    for (const Case& c : cases) {
        skeleton.trackingState = c.trackingState;
        Step(c.x, c.y);
        EXPECT_EQ(device.handFollowed, c.hand) << c.what;
        EXPECT_TRUE(device.IsActive()) << c.what;
    }
    frame.skeletons = nullptr;
    Step(0.5f, 0.5f);
    EXPECT_FALSE(device.handFollowed) << "no skeleton frame";
    frame.skeletons = &skeleton;
    Step(0.5f, 0.5f);
    device.Reset();
    EXPECT_FALSE(device.handFollowed);
}

TEST_F(PointerFixture, ActivationNeedsATrackedSkeleton) {
    device.Reset();
    EXPECT_FALSE(device.IsActive());
    skeleton.trackingState = KV_SKELETON_CALIBRATING;
    EXPECT_FALSE(device.Activate());
    skeleton.trackingState = KV_SKELETON_TRACKED;
    const auto previous = tracker->translator;
    EXPECT_TRUE(device.Activate());
    EXPECT_NE(tracker->translator, previous);
    EXPECT_TRUE(device.IsActive());
    // Inactive: the cursor is not moved.
    device.Reset();
    Step(0.5f, 0.5f);
    EXPECT_FALSE(device.cursorShown);
}

}  // namespace
}  // namespace brisko
