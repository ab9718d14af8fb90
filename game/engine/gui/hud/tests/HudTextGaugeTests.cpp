// HUD texts (placement, automatic scale, reference sizes) and gauges (fill timing, end events,
// pointer reactions, clicks).
#include <gtest/gtest.h>

#include "brisko_hud_testing/HudTestSupport.h"
#include "shell/CGame.h"
#include "hud/CHudGauge.h"
#include "hud/CHudText.h"

namespace brisko::test {
namespace {

// Checks the layout of HUD texts and the behaviour of gauges by calling the objects directly and
// comparing exact numbers. The text tests pass in rectangles, or replace the source of the
// viewport rectangle, and read back the origin and the scale. The gauge tests set a target, snap,
// or send pointer and click calls, then call Update with a chosen time step and read the callbacks
// from a shared log. Events are raised by Update and not by the call that moves the gauge, so a
// test that expects them needs one more Update after the gauge has arrived.
class HudTextTest : public HudTest {};

TEST_F(HudTextTest, PlacementInTheRectangle) {
    auto* text = Make<CHudText>();
    // Rectangles are left, top, right, bottom. Right alignment subtracts the scaled width: 300 -
    // 50 * 1.5 = 225. Center and Bottom both subtract half of the scaled row: 10 + 101 / 2 - 10 =
    // 50 in whole pixels, and 200 - 20 * 1.5 / 2 = 185. The row with width 0 shows that a half
    // pixel is dropped, 50.5 becoming 50.
    const struct {
        EHorizontalAlign h;
        EVerticalAlign v;
        CIntRect rect;
        int32_t width, row;
        float scale;
        int32_t x, y;
    } cases[] = {
        {HORIZONTAL_ALIGN_Right, VERTICAL_ALIGN_Top, {100, 0, 300, 200}, 50, 20, 1.0f, 250, 0},
        {HORIZONTAL_ALIGN_Center, VERTICAL_ALIGN_Top, {100, 0, 300, 200}, 50, 20, 1.0f, 175, 0},
        {HORIZONTAL_ALIGN_Center, VERTICAL_ALIGN_Top, {0, 0, 101, 200}, 0, 20, 1.0f, 50, 0},
        {HORIZONTAL_ALIGN_Left, VERTICAL_ALIGN_Bottom, {7, 0, 300, 200}, 50, 20, 1.0f, 7, 190},
        {HORIZONTAL_ALIGN_Left, VERTICAL_ALIGN_Center, {0, 10, 300, 111}, 50, 20, 1.0f, 0, 50},
        {HORIZONTAL_ALIGN_Right, VERTICAL_ALIGN_Bottom, {0, 0, 300, 200}, 50, 20, 1.5f, 225, 185},
    };
    for (const auto& c : cases) {
        text->SetHorizontalAlign(c.h);
        text->SetVerticalAlign(c.v);
        int32_t x = 0, y = 0;
        text->ComputeTextOrigin(c.rect, c.width, c.row, c.scale, c.scale, x, y);
        EXPECT_EQ(x, c.x) << c.h << "/" << c.v;
        EXPECT_EQ(y, c.y) << c.h << "/" << c.v;
    }
}

TEST_F(HudTextTest, AutomaticScaleFollowsTheGameViewportWindow) {
    auto* text = Make<CHudText>();
    text->UpdateAutomaticScale();
    EXPECT_EQ(text->GetAutoScaleX(), 1.0f) << "no game: the factors stay";
    auto* game = static_cast<CGame*>(CGame::CreateInstance());
    m_objects.push_back(game);
    CHudManager::Get()->SetGame(game);
    // The factors are this rectangle divided by the default screen size: 1920 / 1280 and 1080 /
    // 720 both give 1.5, and with a default height of 540 the second becomes 2.
    GetViewportSources().gameViewportWindowRect = [](CBaseClass*, CIntRect* out) {
        *out = CIntRect(0, 0, 1920, 1080);
        return true;
    };
    text->UpdateAutomaticScale();
    EXPECT_FLOAT_EQ(text->GetAutoScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(text->GetAutoScaleY(), 1.5f);
    // Zero and negative widths are ignored, so the divisor stays at 1280.
    text->SetDefaultScreenWidth(0);
    text->SetDefaultScreenWidth(-5);
    EXPECT_EQ(text->GetDefaultScreenWidth(), 1280);
    text->SetDefaultScreenHeight(540);
    text->UpdateAutomaticScale();
    EXPECT_FLOAT_EQ(text->GetAutoScaleY(), 2.0f);
    text->SetDefaultScreenWidth(640);
    text->UpdateAutomaticScale();
    EXPECT_FLOAT_EQ(text->GetAutoScaleX(), 3.0f);
    // With the resize off, an update returns both factors to 1 instead of keeping the 3 and 2
    // computed before.
    text->SetAutomaticResize(false);
    text->UpdateAutomaticScale();
    EXPECT_EQ(text->GetAutoScaleX(), 1.0f);
    EXPECT_EQ(text->GetAutoScaleY(), 1.0f);
    CHudManager::Get()->SetGame(nullptr);
}

TEST_F(HudTextTest, WithoutFontNothingIsMeasuredOrDrawn) {
    auto* text = Make<CHudText>();
    text->Show(true);
    EXPECT_EQ(text->GetTextWidth(), 0);
    // A missing font still counts as success, whereas a gauge without its shader returns a
    // failure.
    EXPECT_EQ(text->Render2d(), kOk);
    EXPECT_EQ(text->GetText(), "Text");
}

class HudGaugeTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        m_gauge = Make<CHudGauge>();
        m_gauge->FullCallback.BindFunction([this] { m_log.push_back("full"); });
        m_gauge->EmptyCallback.BindFunction([this] { m_log.push_back("empty"); });
        // The flag tells which end was reached. Writing to the same log as the two callbacks above
        // lets the tests check that this one runs first.
        m_gauge->EndReachedItemCallback.BindFunction(
            [this](CHudGauge*, bool full) { m_log.push_back(full ? "end 1" : "end 0"); });
    }
    CHudGauge* m_gauge = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(HudGaugeTest, FillsAtItsSpeedAndFiresOnTheUpdateAfterResting) {
    m_gauge->SetMovingSpeed(0.5f);
    m_gauge->SetTargetGaugePercentage(1.0f);
    int updates = 0;
    // Each step is 0.5 * 0.1 = 0.05, so 20 steps cover the range. The limit of 100 ends the loop
    // if the gauge never arrives.
    while (m_gauge->currentGaugePercentage < 1.0f && updates < 100) {
        m_gauge->Update(0.1f);
        ++updates;
        if (updates == 1) {
            EXPECT_FLOAT_EQ(m_gauge->currentGaugePercentage, 0.05f);
        }
    }
    EXPECT_EQ(updates, 20) << "snaps when the remaining distance is at most one step";
    EXPECT_TRUE(m_log.empty());
    m_gauge->Update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"end 1", "full"}));
    // A gauge that stays at its end does not repeat the events.
    m_gauge->Update(0.1f);
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(HudGaugeTest, TinyDistanceSnapsZeroSpeedNeverMoves) {
    m_gauge->SetMovingSpeed(0.0f);
    // At speed 0 a step has length 0, yet a distance of 0.0005 is still closed at once. The
    // distance of 0.4995 below is not, even after 10 seconds.
    m_gauge->SetTargetGaugePercentage(0.0005f);
    m_gauge->Update(0.1f);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0005f);
    m_gauge->SetTargetGaugePercentage(0.5f);
    m_gauge->Update(10.0f);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0005f);
}

TEST_F(HudGaugeTest, MiddleTargetSetsTheFlagButFiresNothing) {
    m_gauge->SetTargetGaugePercentage(0.5f);
    m_gauge->SnapToTarget(true);
    EXPECT_TRUE(m_gauge->gaugeChanged);
    m_gauge->Update(0.1f);
    EXPECT_FALSE(m_gauge->gaugeChanged);
    EXPECT_TRUE(m_log.empty());
    m_gauge->SetTargetGaugePercentage(0.0f);
    m_gauge->SnapToTarget(true);
    m_gauge->Update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"end 0", "empty"}));
    m_gauge->SetTargetGaugePercentage(1.0f);
    // Passing false moves the gauge without announcing it, so the next Update adds nothing to the
    // log.
    m_gauge->SnapToTarget(false);
    m_gauge->Update(0.1f);
    m_gauge->ResetToEmpty();
    m_gauge->Update(0.1f);
    EXPECT_EQ(m_log.size(), 2u) << "neither a silent snap nor a reset fires";
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
}

TEST_F(HudGaugeTest, PointerEnterFillsLeaveCancelsWithoutEvents) {
    m_gauge->SetMovingSpeed(1.0f);
    m_gauge->OnPointerEnter(nullptr);
    EXPECT_EQ(m_gauge->GetTargetGaugePercentage(), 1.0f);
    // Four steps of 0.1 bring the gauge to about 0.4. Leaving then drops it to 0 at once, without
    // gliding back.
    for (int i = 0; i < 4; ++i) m_gauge->Update(0.1f);
    m_gauge->OnPointerLeave(nullptr);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
    EXPECT_EQ(m_gauge->GetTargetGaugePercentage(), 0.0f);
    m_gauge->SetTargetGaugePercentage(1.0f);
    m_gauge->SnapToTarget(false);
    // From a full gauge the pointer drives it the other way, to about 0.7 after three updates, and
    // leaving restores 1. The snap before this is silent so that the log can only show events of
    // the pointer.
    m_gauge->OnPointerEnter(nullptr);
    EXPECT_EQ(m_gauge->GetTargetGaugePercentage(), 0.0f);
    for (int i = 0; i < 3; ++i) m_gauge->Update(0.1f);
    m_gauge->OnPointerLeave(nullptr);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    m_gauge->Update(0.1f);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(HudGaugeTest, ClickCompletesAndFiresOnlyWithoutClickHandlers) {
    m_gauge->OnClick(nullptr);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    m_gauge->Update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"end 1", "full"}));
    m_log.clear();
    m_gauge->ClickCallback.BindFunction([] {});
    // With a handler bound, the click still flips the full gauge to 0, but the end events are left
    // out.
    m_gauge->OnClick(nullptr);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
    m_gauge->Update(0.1f);
    EXPECT_TRUE(m_log.empty());
    m_gauge->SetTargetGaugePercentage(1.0f);
    m_gauge->SetMovingSpeed(0.1f);
    // One slow step leaves the gauge at 0.01, so the click finds it moving. It then completes the
    // move instead of turning back to 0.
    m_gauge->Update(0.1f);
    m_gauge->OnClick(nullptr);   // while moving toward 1
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    EXPECT_EQ(m_gauge->GetTargetGaugePercentage(), 1.0f);
}

TEST_F(HudGaugeTest, DrawsNothingWithoutShader) {
    m_gauge->Show(true);
    EXPECT_EQ(m_gauge->GetHudShaderGauge(), nullptr);
    EXPECT_EQ(m_gauge->Render2d(), kGenericFailure);
}

}  // namespace
}  // namespace brisko::test
