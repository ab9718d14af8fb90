// The HUD cursor: glide, click animation, sizes from the pointer texture and the cursor data,
// hit radius, and when moves reach the HUD manager.
#include <gtest/gtest.h>

#include <cmath>

#include "brisko_hud_testing/HudTestSupport.h"
#include "hud/CHudCursor.h"
#include "render/CTextureAsset.h"

namespace brisko::test {
namespace {

class HudCursorTest : public HudTest {
protected:
    // The 64 by 64 pointer texture is the base of the sizes expected in these tests.
    CHudCursor* Cursor() {
        auto* cursor = Make<CHudCursor>();
        cursor->SetPointerTextureAsset(MakeTextureAsset(64, 64));
        return cursor;
    }
};

TEST_F(HudCursorTest, GlidesByTheShareOfTheRemainingDistance) {
    auto* cursor = Cursor();
    cursor->SetTargetPosition(100.0f, 0.0f);
    // A step of 0.05 covers a fifth of what is left: 0 + 100 / 5 = 20, then 20 + 80 / 5 = 36. The
    // steps shrink as the cursor nears its target.
    cursor->UpdateSmoothing(0.05f);
    EXPECT_FLOAT_EQ(cursor->GetCurrentPositionX(), 20.0f);
    EXPECT_EQ(cursor->GetPositionX(), 20);
    cursor->UpdateSmoothing(0.05f);
    EXPECT_FLOAT_EQ(cursor->GetCurrentPositionX(), 36.0f);
    EXPECT_EQ(cursor->GetPositionX(), 36);
    cursor->SetSmoothingDuration(0.0f);
    cursor->UpdateSmoothing(0.0f);   // 0 / 0 counts as a full step
    EXPECT_FLOAT_EQ(cursor->GetCurrentPositionX(), 100.0f);
}

TEST_F(HudCursorTest, SizesFromTextureRatioAndCursorData) {
    auto* cursor = Cursor();
    EXPECT_EQ(cursor->PointerTextureWidth, 64);
    EXPECT_EQ(cursor->GetWidth(), 64);
    cursor->SetDisplayRatio(0.5f);
    EXPECT_EQ(cursor->GetWidth(), 32);
    EXPECT_EQ(cursor->GetHeight(), 32);
    EXPECT_EQ(cursor->GetHorizontalAlignment(), FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    // Without cursor data the radius is half the displayed width: 64 * 0.5 / 2 = 16.
    EXPECT_FLOAT_EQ(cursor->GetHitRadius(), 64 * 0.5f * 1.0f * 0.5f);
    auto* data = Make<CHudCursorData>();
    data->SetMouseRatio(1.5f);
    cursor->SetHudCursorData(data);
    cursor->SetDeviceKind(0);
    // The mouse ratio now takes the place of the display ratio: 64 * 1.5 = 96. If both applied,
    // the width would be 48.
    EXPECT_EQ(cursor->GetWidth(), 96);
    EXPECT_EQ(cursor->GetHeight(), 96);
    // With data set, the radius comes from the data and no longer from the width, half of which
    // would be 48.
    EXPECT_FLOAT_EQ(cursor->GetHitRadius(), 20.0f);
}

TEST_F(HudCursorTest, ClickAnimationShrinksAndTurns) {
    auto* cursor = Cursor();
    cursor->StartClickAnimation();
    EXPECT_EQ(cursor->ClickAnimationRunning, 1);
    // Half of the default 0.75 seconds. At this point the size factor is 0.4, and 25.6 is cut to
    // 25, while the angle has reached a quarter turn.
    cursor->Update(0.375f);
    EXPECT_EQ(cursor->GetWidth(), static_cast<int32_t>(64 * 0.4f));
    EXPECT_NEAR(cursor->GetRotationAngle(), 3.1415927f / 2, 1e-6);
    cursor->StartClickAnimation();   // running: not restarted
    EXPECT_FLOAT_EQ(cursor->ClickAnimationRemaining, 0.375f);
    // Longer than the 0.375 seconds left, so the animation ends here and must restore the exact
    // size and angle, not overshoot them.
    cursor->Update(0.5f);
    EXPECT_EQ(cursor->ClickAnimationRunning, 0);
    EXPECT_EQ(cursor->GetWidth(), 64);
    EXPECT_EQ(cursor->GetRotationAngle(), 0.0f);
}

TEST_F(HudCursorTest, DisabledOrZeroLengthAnimationEndsAtFullSize) {
    auto* cursor = Cursor();
    auto* data = Make<CHudCursorData>();
    data->SetDisableClickAnimation(true);
    cursor->SetHudCursorData(data);
    cursor->SetDeviceKind(0);
    cursor->StartClickAnimation();
    // Starting still works when the animation is disabled, but with no time remaining, so the next
    // Update ends it.
    EXPECT_EQ(cursor->ClickAnimationRemaining, 0.0f);
    cursor->Update(0.01f);
    EXPECT_EQ(cursor->ClickAnimationRunning, 0);
    EXPECT_EQ(cursor->GetWidth(), 64);
    // Enabled again, so that the durations below are what ends the animation and not the flag.
    data->SetDisableClickAnimation(false);
    for (float duration : {0.0f, -1.0f}) {
        cursor->SetClickAnimationDuration(duration);
        cursor->StartClickAnimation();
        cursor->Update(0.01f);
        EXPECT_EQ(cursor->ClickAnimationRunning, 0);
        EXPECT_EQ(cursor->GetWidth(), 64) << "no NaN size for duration " << duration;
        EXPECT_EQ(cursor->GetRotationAngle(), 0.0f);
    }
}

TEST_F(HudCursorTest, MovesReachTheManagerOnlyWhileActive) {
    auto* cursor = Cursor();
    int notified = 0;
    cursor->HudManagerNotifier.BindFunction([&](CHudCursor*) { ++notified; });
    EXPECT_FALSE(cursor->Active);
    cursor->SetPosition(10, 10);
    cursor->SetTargetPosition(50, 50);
    // An inactive cursor glides like an active one but tells the manager nothing.
    cursor->UpdateSmoothing(0.05f);
    EXPECT_EQ(notified, 0);
    cursor->SetActive(true);
    EXPECT_EQ(cursor->VisibilityState, HUD_STATE_WaitingToShow) << "AutoShowHide shows it";
    cursor->SetPosition(20, 20);
    EXPECT_EQ(notified, 1);
    cursor->SetTargetPosition(40, 20);
    cursor->UpdateSmoothing(0.05f);
    // Setting a target and gliding one step add a single notification between them.
    EXPECT_EQ(notified, 2);
    cursor->SetNotifyHudManager(false);
    cursor->SetPosition(0, 0);
    EXPECT_EQ(notified, 2);
}

TEST_F(HudCursorTest, ListenersMarkedRemovedAreErasedDuringTheWalk) {
    auto* cursor = Cursor();
    int calls = 0;
    CHudCursor::Listener a, b, c;
    a.callback.BindFunction([&](CHudCursor*) { calls += 1; });
    b.removed = true;
    c.callback.BindFunction([&](CHudCursor*) { calls += 10; });
    // The vector holds copies, so the callbacks and the removed mark have to be set before this
    // line.
    cursor->ActivatedListeners = {a, b, c};
    cursor->SetActive(true);
    // 1 from a and 10 from c. That c still runs shows that erasing b does not make the walk skip
    // its neighbour.
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(cursor->ActivatedListeners.size(), 2u);
}

TEST_F(HudCursorTest, CursorDataKeepsTheKindAndItsRatios) {
    auto* cursor = Cursor();
    auto* gesture = Make<CHudCursorData>();
    cursor->SetHudCursorData(gesture);
    cursor->SetDeviceKind(1);
    auto* fresh = Make<CHudCursorData>();
    // Fresh data has no kind, marked by -1, until a cursor takes it and hands over its own.
    EXPECT_EQ(fresh->DeviceKind, -1);
    cursor->SetHudCursorData(fresh);
    EXPECT_EQ(fresh->DeviceKind, 1);

    auto* data = Make<CHudCursorData>();
    data->SetMouseRatio(2.0f);
    data->SetApplyRatioToRadius(true);
    data->SetRadius(20.0f);
    data->SetDeviceKind(0);
    // Kind 0 uses the mouse ratio, so 20 * 2 = 40. Kind 5 below has no ratio to apply and leaves
    // the radius at 20.
    EXPECT_FLOAT_EQ(data->EffectiveRadius, 40.0f);
    data->SetDeviceKind(5);
    EXPECT_FLOAT_EQ(data->EffectiveRadius, 20.0f);
}

TEST_F(HudCursorTest, PointerAssetWithoutTextureGivesNoWidth) {
    auto* cursor = Make<CHudCursor>();
    // Made by hand because MakeTextureAsset would put a texture into it.
    auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    m_objects.push_back(asset);
    cursor->SetPointerTextureAsset(asset);
    EXPECT_EQ(cursor->PointerTextureWidth, 0);
    EXPECT_EQ(cursor->GetWidth(), 0);
    EXPECT_EQ(cursor->GetHitRadius(), 0.0f);
}

TEST_F(HudCursorTest, LayoutContainerIsTheManagersContextFrame) {
    auto* context = Make<CSceneFrame2d>();
    context->SetPositionX(100);
    context->SetPositionY(50);
    context->SetWidth(400);
    auto* elsewhere = Make<CSceneFrame2d>();
    elsewhere->SetPositionX(300);
    auto* cursor = Cursor();
    // The scene parent starts at 300, so a cursor laid out in it would begin at 278 instead of 78.
    elsewhere->AddChild(cursor);
    CHudManager::Get()->SetContextFrame(context);
    cursor->SetPositionX(10);
    cursor->SetPositionY(10);
    EXPECT_EQ(cursor->GetParentFrame2d(), context);
    // The context frame's left plus the position, less half of the 64 pixel width for the centre
    // alignment.
    EXPECT_EQ(cursor->GetScreenRect().left, 100 + 10 - 32);
}

}  // namespace
}  // namespace brisko::test
