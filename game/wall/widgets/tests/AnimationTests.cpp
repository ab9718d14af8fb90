// The HUD components, the score text and the stars driven frame by frame: tweens, pop-ins,
// growth and slide, count-ups and bumps, the star timings and the row layout.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "WidgetTestSupport.h"
#include "core/CPropertyInfo.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudText.h"
#include "widgets/CHudScoreBumpComponent.h"
#include "widgets/CHudScoreComponent.h"
#include "widgets/CHudScoreText.h"
#include "widgets/CHudSizeComponent.h"
#include "widgets/CHudStars.h"

namespace brisko::test {
namespace {

using AnimationTest = WidgetTest;

// Width and height run in opposite directions, meeting at 90 halfway and ending at 100 and 80.
// Durations of zero and below must give the end size on the first positive step.
TEST_F(AnimationTest, SizeComponentTweensOverTheItemsDurationsAndZeroEndsAtOnce) {
    struct Case {
        float appear;
        float dt;
        float width, height;   // after one step
    } cases[] = {
        {0.5f, 0.25f, 90.0f, 90.0f},
        {0.5f, 0.5f, 100.0f, 80.0f},
        {0.0f, 0.01f, 100.0f, 80.0f},
        {-1.0f, 0.01f, 100.0f, 80.0f},
    };
    for (const Case& c : cases) {
        auto* item = MakeAt<CHudBitmap>(0, 0, 10, 10);
        auto* size = Attach<CHudSizeComponent>(item);
        item->SetAppearDuration(c.appear);
        item->Show(false);
        EXPECT_TRUE(size->IsAnimating());
        // The zero step makes a zero duration meet zero elapsed time, where a plain division would
        // be 0 / 0; the NaN check at the end guards the same case.
        size->Update(0.0f);
        size->Update(c.dt);
        EXPECT_FLOAT_EQ(item->GetPercentageWidth(), c.width) << c.appear;
        EXPECT_FLOAT_EQ(item->GetPercentageHeight(), c.height) << c.appear;
        EXPECT_FALSE(std::isnan(item->GetPercentageWidth()));
    }
}

TEST_F(AnimationTest, TriggersNeedAnOwnerReadBackFalseAndAreNotSaved) {
    auto* item = MakeAt<CHudBitmap>(0, 0, 10, 10);
    auto* size = static_cast<CHudSizeComponent*>(CHudSizeComponent::CreateInstance());
    size->Initialize();
    CPropertyInfo* p = size->FindProperty("TestGoToTarget");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IsSaved());
    EXPECT_FALSE(size->FindProperty("TestGoToStart")->IsSaved());
    // The component is initialised but not yet added to an item, so there is nothing to resize and
    // the request must be dropped.
    size->SetTestGoToTarget(true);   // no owner yet
    EXPECT_FALSE(size->IsAnimating());
    // With the link off, showing the item must not start the tween. That leaves the trigger as the
    // sole cause of the animation checked further down.
    size->SetLinkWithShowHide(false);
    item->AddComponent(size);
    item->Show(true);   // not linked: nothing happens
    EXPECT_FALSE(size->IsAnimating());
    item->Update(0.0f);   // the update still names the owner
    size->SetTestGoToTarget(false);
    EXPECT_FALSE(size->IsAnimating()) << "only true starts it";
    size->SetTestGoToTarget(true);
    EXPECT_TRUE(size->IsAnimating());
    // The trigger reads back false straight after being set to true: it acts as a push button and
    // holds no state.
    EXPECT_FALSE(size->GetTestGoToTarget());
    auto* score = Make<CHudScoreComponent>();
    EXPECT_FALSE(score->FindProperty("TestGoToTarget")->IsSaved());
    EXPECT_FALSE(score->FindProperty("TestGoToStart")->IsSaved());
}

// The widths 40 and 20 differ from each other, so a mix-up of the two saved dimensions would show
// at the end.
TEST_F(AnimationTest, BumpPopInWaitsTheDelayAndEndsExactlyAtTheSavedSize) {
    auto* item = MakeAt<CHudBitmap>(0, 0, 10, 10);
    item->SetPercentageWidth(40.0f);
    item->SetPercentageHeight(20.0f);
    auto* bump = Attach<CHudScoreBumpComponent>(item);
    item->Show(true);
    ASSERT_TRUE(bump->IsActive());
    bump->Update(0.02f);   // inside the 0.025 s delay
    EXPECT_FLOAT_EQ(item->GetPercentageWidth(), 40.0f);
    bump->Update(0.01f);   // 0.005 s into the pop-in: about a quarter
    EXPECT_NEAR(item->GetPercentageWidth(), 40.0f * 0.25f, 0.5f);
    // At this moment the item is only about 10 wide. If the second show saved the size again, the
    // pop-in would end near 10 instead of 40.
    item->Show(true);   // a second show keeps the first saved size
    // Forty steps of 0.02 make 0.8 s, enough to finish the pop-in. The checks after it use exact
    // equality because the saved size itself must come back, not a tween result close to it.
    for (int i = 0; i < 40; ++i) bump->Update(0.02f);
    EXPECT_FALSE(bump->IsActive());
    EXPECT_EQ(item->GetPercentageWidth(), 40.0f);
    EXPECT_EQ(item->GetPercentageHeight(), 20.0f);
    // A pop-in of no length ends at the first positive step.
    bump->SetBumpDuration(0.0f);
    item->Show(true);
    // One step of 0.03 s passes the 0.025 s delay, leaving 0.005 s for a pop-in whose duration is
    // zero.
    bump->Update(0.03f);
    EXPECT_FALSE(bump->IsActive());
    EXPECT_EQ(item->GetPercentageWidth(), 40.0f);
}

TEST_F(AnimationTest, BumpWaitsForTheItemsOwnShowDelay) {
    auto* item = MakeAt<CHudBitmap>(0, 0, 10, 10);
    item->SetPercentageWidth(10.0f);
    item->SetShowDelay(0.5f);
    Attach<CHudScoreBumpComponent>(item);
    item->Show(false);
    // The two steps add up to 0.49 s, just short of the 0.5 s show delay, so the size must still
    // be untouched.
    item->Update(0.3f);
    item->Update(0.19f);
    EXPECT_FLOAT_EQ(item->GetPercentageWidth(), 10.0f);
    // Leaves the wait on this update: the pop-in's own delay counts from here.
    item->Update(0.02f);
    EXPECT_FLOAT_EQ(item->GetPercentageWidth(), 10.0f);
    // A single 0.02 s step would still lie inside the pop-in's 0.025 s delay. The item shrinks
    // here because time from the previous step, which ended the wait, counts as well.
    item->Update(0.02f);
    EXPECT_LT(item->GetPercentageWidth(), 10.0f);
}

TEST_F(AnimationTest, ScoreComponentGrowsZeroTo128To64AndSlidesTo360Degrees) {
    auto* item = MakeAt<CHudBitmap>(0, 0, 10, 10);
    auto* score = Make<CHudScoreComponent>();
    score->SetFinalPercentageX(30.0f);
    item->AddComponent(score);
    item->Show(false);
    // Summed up, the times 0, 0.25, 0.5, 0.75, 1.0 and 1.1 give the widths 0, 64, 128, 96, 64 and
    // 64: half a second up, half a second down, then rest.
    struct Step {
        float dt, width;
    } steps[] = {{0.0f, 0.0f}, {0.25f, 64.0f}, {0.25f, 64.0f + 0.0f}, {0.25f, 96.0f}, {0.25f, 64.0f}, {0.1f, 64.0f}};
    // The end of the first stage starts the second at 128 in the same call.
    steps[2].width = 128.0f;
    for (const Step& s : steps) {
        score->Update(s.dt);
        EXPECT_FLOAT_EQ(item->GetPercentageWidth(), s.width) << s.dt;
        EXPECT_FLOAT_EQ(item->GetPercentageHeight(), s.width);
    }
    EXPECT_FALSE(score->IsAnimating());
    // Hiding starts the slide, which takes another half second. Halfway, X is 15 of 30 and the
    // turn is 180 degrees, compared in radians through the factor 0.01745329.
    item->Hide(false);
    EXPECT_EQ(score->GetPhase(), CHudScoreComponent::kSlide);
    score->Update(0.25f);
    EXPECT_FLOAT_EQ(item->GetPercentageX(), 15.0f);
    EXPECT_NEAR(item->GetRotationAngle(), 180.0f * 0.01745329f, 1e-5f);
    score->Update(0.25f);
    EXPECT_FLOAT_EQ(item->GetPercentageX(), 30.0f);
    EXPECT_FLOAT_EQ(item->GetRotationAngle(), 360.0f * 0.01745329f);
    EXPECT_FLOAT_EQ(item->GetPercentageWidth(), 64.0f);   // size untouched by the slide
}

TEST_F(AnimationTest, ScoreComponentZeroStagesAndPlainItems) {
    auto* text = MakeAt<CHudText>(0, 0, 10, 10);
    text->SetPercentageX(7.0f);
    auto* score = Make<CHudScoreComponent>();
    score->SetToIntermediateSizeDuration(0.0f);
    score->SetToFinalSizeDuration(0.0f);
    text->AddComponent(score);
    text->Show(false);
    // A stage of zero length still takes an update of its own: the first call stops at 128 and
    // does not fall through to 64.
    score->Update(0.01f);   // first stage ends, second starts at 128
    EXPECT_FLOAT_EQ(text->GetPercentageWidth(), 128.0f);
    score->Update(0.01f);
    EXPECT_FLOAT_EQ(text->GetPercentageWidth(), 64.0f);
    EXPECT_FALSE(score->IsAnimating());
    // An immediate show lands on the finished size without further updates. X is 0 by then, so the
    // 7 set at the start has not survived.
    text->Show(true);
    EXPECT_FLOAT_EQ(text->GetPercentageWidth(), 64.0f);
    EXPECT_FLOAT_EQ(text->GetPercentageX(), 0.0f);
}

// In the first row the times are 0.25, 0.75 and 1.25 s, so the last step overshoots and must stop
// at 100. Equal ends and a zero duration must finish too.
TEST_F(AnimationTest, ScoreTextCountsUpOnlyWhileShownOrAppearing) {
    struct Case {
        int32_t from, to;
        float duration;
        std::vector<float> steps;
        std::vector<std::string> texts;
    } cases[] = {
        {0, 100, 1.0f, {0.25f, 0.5f, 0.5f}, {"25", "75", "100"}},
        {7, 7, 0.5f, {0.1f, 0.5f}, {"7", "7"}},
        {0, 300, 0.0f, {0.01f}, {"300"}},
        {INT_MIN + 1, INT_MAX, 1.0f, {0.5f, 0.5f}, {"1", std::to_string(INT_MAX)}},
    };
    for (const Case& c : cases) {
        auto* text = Make<CHudScoreText>();
        text->Show(true);
        text->StartCountUp(c.from, c.to, c.duration);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            text->Update(c.steps[i]);
            EXPECT_EQ(text->GetText(), c.texts[i]) << c.from << " " << c.to << " step " << i;
        }
        EXPECT_FALSE(text->IsCounting());
    }
    auto* text = Make<CHudScoreText>();
    text->Hide(true);
    text->StartCountUp(0, 10, 1.0f);
    text->Update(0.5f);
    EXPECT_EQ(text->GetText(), "Text");   // paused while hidden
    text->Show(true);
    // Half of the one-second count gives 5. Had the hidden half second counted as well, the text
    // would already be 10.
    text->Update(0.5f);
    EXPECT_EQ(text->GetText(), "5");
}

TEST_F(AnimationTest, ScoreTextBumpSwellsTo125HalfwayAndRestarts) {
    auto* text = Make<CHudScoreText>();
    text->SetTestBumping(false);   // any assignment after initialisation starts a bump
    EXPECT_TRUE(text->IsBumping());
    // Half of the 0.25 s bump, where the squared sine peaks at 1 and the scale at 1 + 0.25.
    text->Update(0.125f);
    EXPECT_NEAR(text->GetWidthScale(), 1.25f, 1e-4f);
    EXPECT_NEAR(text->GetHeightScale(), 1.25f, 1e-4f);
    // Restarting in mid-bump must rewind the clock, so a zero step gives scale 1 again and a full
    // 0.25 s is needed to finish.
    text->StartBump();
    text->Update(0.0f);
    EXPECT_FLOAT_EQ(text->GetWidthScale(), 1.0f);
    text->Update(0.25f);
    EXPECT_FALSE(text->IsBumping());
    EXPECT_FLOAT_EQ(text->GetWidthScale(), 1.0f);
    // Late in the bump the curve uses 3.1415, not full-precision pi.
    text->StartBump();
    // At 0.9 of the bump the scale is about 1.024. The two values of pi differ there by roughly
    // 0.00001, which EXPECT_FLOAT_EQ notices and the 1e-4 tolerance used above would not.
    text->Update(0.225f);
    const double s = std::sin(static_cast<double>(0.225f / 0.25f) * 3.1415);
    EXPECT_FLOAT_EQ(text->GetWidthScale(), 1.0f + 0.25f * static_cast<float>(s * s));
    // Finishes the running bump, so the zero duration set next applies to a fresh one.
    text->Update(0.025f);
    text->SetBumpingDuration(0.0f);
    text->StartBump();
    text->Update(0.01f);
    EXPECT_FALSE(text->IsBumping());
    EXPECT_FALSE(std::isnan(text->GetWidthScale()));
}

// The times in the table count the background's 0.5 s first. Each star then takes 0.5 s in turn,
// so at 1.25 s star 0 is full and star 1 is half grown.
TEST_F(AnimationTest, StarScalesFollowTheBackgroundThenOneStarAfterAnother) {
    auto* stars = Make<CHudStars>();
    stars->Show(true);
    stars->SetLightedStarCount(3);   // the background is complete at once
    EXPECT_FLOAT_EQ(stars->GetBackgroundScale(), 1.0f);
    struct Case {
        float time;
        float s0, s1, s2;
    } cases[] = {
        {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.5f, 0.0f, 0.0f}, {1.25f, 1.0f, 0.5f, 0.0f}, {3.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Setting the count again puts the clock back to the end of the background. The cases are
        // therefore independent, and each step is the table time less 0.5.
        stars->SetLightedStarCount(3);
        stars->Update(c.time - 0.5f);
        EXPECT_FLOAT_EQ(stars->GetStarScale(0), c.s0) << c.time;
        EXPECT_FLOAT_EQ(stars->GetStarScale(1), c.s1) << c.time;
        EXPECT_FLOAT_EQ(stars->GetStarScale(2), c.s2) << c.time;
        // Index 3 lies past the three lighted stars and must stay at zero, even at 3.0 s.
        EXPECT_FLOAT_EQ(stars->GetStarScale(3), 0.0f);
    }
    // No growing time: every lighted star is full once the background is.
    stars->SetStarApparitionTiming(0.0f);
    stars->SetLightedStarCount(3);
    stars->Update(0.01f);
    EXPECT_FLOAT_EQ(stars->GetStarScale(2), 1.0f);
    // Leaving the shown states drops the shown time and every star at once.
    stars->SetAutoHide(true);
    // The stay lasts 0.1 s: the 0.05 s step below remains inside it and the 0.2 s step passes it.
    stars->SetStayVisibleDuration(0.1f);
    stars->Show(false);
    stars->Update(0.0f);   // waiting to show
    EXPECT_EQ(stars->GetShownTime(), 0.0f);
    stars->Update(0.01f);   // appearing, fade jumps
    stars->Update(0.01f);   // staying
    stars->Update(0.05f);
    EXPECT_GT(stars->GetShownTime(), 0.0f);
    stars->Update(0.2f);   // hides itself
    stars->Update(0.01f);
    EXPECT_EQ(stars->GetShownTime(), 0.0f);
    EXPECT_EQ(stars->GetStarScale(0), 0.0f);
    EXPECT_EQ(stars->GetBackgroundScale(), 0.0f);
}

// The row covers x from 100 to 300. The spacing fits 200 divided by the number of stars, centred
// on 200: five stars sit 40 apart from 120 on. With three lighted stars and a number of two, the
// spacing stays 100 and gives 100, 200 and 300.
TEST_F(AnimationTest, StarRowLayout) {
    struct Case {
        int32_t number;
        bool onlyLighted;
        int32_t lighted;
        std::vector<int32_t> centres;   // slot centres in x
    } cases[] = {
        {5, false, 0, {120, 160, 200, 240, 280}},
        {0, false, 3, {}},
        {0, true, 2, {200, 200}},
        {2, false, 4, {150, 250}},
        {2, true, 3, {100, 200, 300}},
    };
    for (const Case& c : cases) {
        auto* stars = MakeAt<CHudStars>(0, 0, 200, 40);
        stars->SetPositionX(100);
        stars->SetNumberOfStars(c.number);
        stars->SetShowOnlyLighted(c.onlyLighted);
        stars->Show(true);
        stars->SetLightedStarCount(c.lighted);
        // Ten seconds is long enough for the listed stars to finish growing, so only the layout is
        // under test.
        stars->Update(10.0f);
        const std::vector<SStarDraw> drawn = stars->LayOutStars();
        // Each slot yields two draws, the background at an even index and its star right after it.
        ASSERT_EQ(drawn.size(), c.centres.size() * 2) << c.number << " " << c.onlyLighted;
        for (size_t i = 0; i < c.centres.size(); ++i) {
            const CIntRect& bg = drawn[2 * i].rect;
            EXPECT_EQ((bg.left + bg.right) / 2, c.centres[i]);
            // 7.5 % of 800 wide and 13.333 % of 600 high, halves truncated: 30 x 39.
            EXPECT_EQ(bg.right - bg.left, 60);
            EXPECT_EQ(bg.bottom - bg.top, 78);
            // An unlit slot still has a star entry, with no width and no opacity, which keeps the
            // pairs in step.
            const bool lit = static_cast<int32_t>(i) < c.lighted;
            EXPECT_EQ(drawn[2 * i + 1].rect.right - drawn[2 * i + 1].rect.left, lit ? 60 : 0);
            EXPECT_FLOAT_EQ(drawn[2 * i + 1].opacity, lit ? 1.0f : 0.0f);
        }
    }
}

}  // namespace
}  // namespace brisko::test
