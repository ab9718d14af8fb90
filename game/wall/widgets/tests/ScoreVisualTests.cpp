// The score visuals with the avatar manager's real score records: flying numbers (four in a row,
// behind the camera, without a final text, hidden), crediting on arrival, the leader and
// high-score badges and the badge's blinking.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "core/CLevelSelector.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudText.h"
#include "wall/CAvatarManager.h"
#include "wall/CGameAvatar.h"
#include "wall/CHighScoreManager.h"
#include "wall/WallClasses.h"
#include "walllevel/CPlayerScore.h"
#include "widgets/CHudScoreText.h"
#include "widgets/CScoreVisualGame.h"
#include "widgets/CScoreVisualText.h"

namespace brisko {
// Declared in brisko itself: inside the test namespace the same line would name a different
// function, and the call would not link.
void RegisterLevelClasses();
}

namespace brisko::test {
namespace {

// A badge that counts its draws.
class CountingBadge : public CHudBitmap {
public:
    // Counts the call and draws nothing, so a test can tell whether the owner drew the badge in a
    // frame without a renderer.
    Result Render2d() override {
        ++draws;
        return kOk;
    }
    int draws = 0;
};

// Wires one flying text to the left side of the avatar manager, so numbers that arrive are read
// from the left record, while the right one shows that nothing leaks across. Both sides get an
// avatar, because a score visual does nothing for a side without one.
class ScoreVisualTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        RegisterWallClasses();
        RegisterLevelClasses();
        manager = CAvatarManager::GetInstance();
        ASSERT_EQ(manager->Initialize(), kOk);
        // The cast gives null if the record is of another type, so the two asserts stop the test
        // before a null record is used.
        left = dynamic_cast<CPlayerScore*>(manager->GetLeftScore());
        right = dynamic_cast<CPlayerScore*>(manager->GetRightScore());
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        one = Make<CGameAvatar>();
        two = Make<CGameAvatar>();
        manager->SetPlayerOne(one);
        manager->SetPlayerTwo(two);
        flying = Make<CScoreVisualText>();
        // One text for each of the three slots; a fourth number has to reuse the first.
        for (int i = 0; i < 3; ++i) texts[i] = MakeAt<CHudText>(0, 0, 40, 20);
        flying->SetHudText1(texts[0]);
        flying->SetHudText2(texts[1]);
        flying->SetHudText3(texts[2]);
        final = MakeAt<CHudScoreText>(0, 0, 40, 20);
        // The place the numbers fly to, in percent. The flight test's expected positions are
        // computed from 80 and 10.
        final->SetPercentageX(80.0f);
        final->SetPercentageY(10.0f);
        flying->SetFinalHudText(final);
        manager->SetLeftText(flying);
    }
    // The manager is a singleton outside m_objects and still refers to the avatars and the flying
    // text, so it is uninitialized before the base fixture releases them.
    void TearDown() override {
        manager->Uninitialize();
        WidgetTest::TearDown();
    }
    CountingBadge* Badge() {
        auto* b = new CountingBadge();
        CObjectRegistry::Get()->AddLiveObject(b);
        b->Initialize();
        m_objects.push_back(b);
        return b;
    }

    CAvatarManager* manager = nullptr;
    CPlayerScore* left = nullptr;
    CPlayerScore* right = nullptr;
    CGameAvatar* one = nullptr;
    CGameAvatar* two = nullptr;
    CScoreVisualText* flying = nullptr;
    CHudText* texts[3] = {};
    CHudScoreText* final = nullptr;
};

TEST_F(ScoreVisualTest, FourAdditionsReuseTheFirstSlotAndCreditItAtOnce) {
    for (int32_t points : {10, 20, 30}) flying->AddScore(CVector3(0, 0, 5), points);
    EXPECT_EQ(left->GetScorePoints(), 0);
    // Slot 0 still holds the 10 in flight. It is credited before the slot is overwritten, or those
    // points would be lost.
    flying->AddScore(CVector3(0, 0, 5), 40);
    EXPECT_EQ(left->GetScorePoints(), 10);
    EXPECT_TRUE(final->IsBumping());
    EXPECT_EQ(flying->GetSlot(0).points, 40);
    EXPECT_EQ(flying->GetNextSlot(), 1);
    // The three newest arrive after StillTime + MovementSpeed.
    flying->Update(0.79f);
    EXPECT_EQ(left->GetScorePoints(), 10);
    flying->Update(0.02f);
    EXPECT_EQ(left->GetScorePoints(), 100);
    EXPECT_EQ(right->GetScorePoints(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(flying->GetSlot(i).active) << "slots stay active after crediting";
        EXPECT_EQ(texts[i]->VisibilityState, HUD_STATE_Hidden);
        EXPECT_FLOAT_EQ(texts[i]->GetPercentageX(), 80.0f);
        EXPECT_FLOAT_EQ(texts[i]->GetPercentageY(), 10.0f);
        // The position stops at the final text but the scale runs on with the time: at 0.81 s it
        // is 0.734, slightly under the end value of 0.75.
        EXPECT_FLOAT_EQ(texts[i]->GetWidthScale(), 0.75f + (0.75f - 2.0f) * (0.01f / 0.8f));
    }
}

TEST_F(ScoreVisualTest, FlightCurvesTowardTheFinalTextAndShrinks) {
    // Unplaced numbers start at (0, 0); the final text is at (80, 10). p = ((t - 0.3) / 0.5)^2
    // moves x, p^2 moves y; the scale runs from 2 to 0.75 over 0.8 s.
    struct Case {
        float elapsed, x, y;
    };
    // At 0.55 s half of the movement time has passed: p = 0.5^2 = 0.25, so x = 80 x 0.25 = 20 and
    // y = 10 x 0.0625 = 0.625. At 0.3 s the number has not started to move.
    const Case cases[] = {{0.3f, 0.0f, 0.0f}, {0.55f, 20.0f, 0.625f}, {0.7f, 51.2f, 4.096f}, {0.8f, 80.0f, 10.0f}};
    for (const Case& c : cases) {
        // A fresh visual for each case, so that the elapsed time counts from zero; one number uses
        // slot 0, so one text is enough.
        CScoreVisualText* v = Make<CScoreVisualText>();
        CHudText* text = MakeAt<CHudText>(0, 0, 40, 20);
        v->SetHudText1(text);
        v->SetFinalHudText(final);
        v->AddScore(CVector3(0, 0, 5), 5);
        v->Update(c.elapsed);
        EXPECT_NEAR(text->GetPercentageX(), c.x, 1e-3f) << c.elapsed;
        EXPECT_NEAR(text->GetPercentageY(), c.y, 1e-3f) << c.elapsed;
        EXPECT_NEAR(text->GetWidthScale(), 2.0f - 1.25f * c.elapsed / 0.8f, 1e-5f) << c.elapsed;
        EXPECT_EQ(text->GetHeightScale(), text->GetWidthScale());
    }
}

TEST_F(ScoreVisualTest, NumberWithoutAScreenPointIsNeitherPlacedNorShownButCreditedOnTime) {
    // No viewport renders here: the projection fails as for a point behind the camera.
    flying->AddScore(CVector3(0, 0, -5), 25);
    flying->Render();
    // The attempt is used up even though it failed, so later frames do not try to place the number
    // again.
    EXPECT_FALSE(flying->GetSlot(0).placementPending);
    EXPECT_EQ(texts[0]->VisibilityState, HUD_STATE_Hidden);
    // The text still has its default, as the number is written only when it can be placed.
    EXPECT_EQ(texts[0]->GetText(), "Text");
    flying->Update(0.15f);
    EXPECT_FLOAT_EQ(texts[0]->GetWidthScale(), 2.0f + (0.75f - 2.0f) * (0.15f / 0.8f));
    // The time runs without a placement: 0.15 + 0.15 + 0.49 = 0.79 s is too early, and the last
    // step passes 0.8.
    flying->Update(0.15f);
    flying->Update(0.49f);
    EXPECT_EQ(left->GetScorePoints(), 0);
    flying->Update(0.02f);
    EXPECT_EQ(left->GetScorePoints(), 25);
}

TEST_F(ScoreVisualTest, WithoutAFinalTextNumbersStayAndAreCreditedOnReuse) {
    flying->SetFinalHudText(nullptr);
    flying->SetIsShown(false);
    flying->AddScore(CVector3(), 5);
    // Far beyond the 0.8 s of a flight, yet without a target the number neither scales nor
    // arrives.
    flying->Update(5.0f);
    EXPECT_EQ(left->GetScorePoints(), 0);
    EXPECT_FLOAT_EQ(texts[0]->GetWidthScale(), 1.0f);
    flying->AddScore(CVector3(), 6);
    flying->AddScore(CVector3(), 7);
    // Slots 1 and 2 took the 6 and the 7, so this one returns to slot 0 and pays out the 5. Being
    // hidden does not stop the crediting.
    flying->AddScore(CVector3(), 8);
    EXPECT_EQ(left->GetScorePoints(), 5);
    // Zero times: the flight ends at the first positive step, without NaN.
    flying->SetFinalHudText(final);
    flying->SetStillTime(0.0f);
    flying->SetMovementSpeed(0.0f);
    // The slots now hold 8, 6 and 7, and all three arrive in this one step.
    flying->Update(0.01f);
    EXPECT_EQ(left->GetScorePoints(), 5 + 6 + 7 + 8);
    EXPECT_FLOAT_EQ(texts[1]->GetWidthScale(), 0.75f);
}

TEST_F(ScoreVisualTest, LeaderBadgeShowsOnceForEachLead) {
    auto* visual = Make<CScoreVisualGame>();
    EXPECT_TRUE(visual->IsHidden());
    auto* leader = MakeAt<CHudBitmap>(0, 0, 10, 10);
    visual->SetLeaderHud(leader);
    visual->Start(AVATAR_SIDE_Right);
    EXPECT_FALSE(visual->IsHidden());
    EXPECT_EQ(leader->VisibilityState, HUD_STATE_Hidden);
    struct Step {
        int32_t own, other;
        // The badge shows when a lead begins: 5 to 0 starts one, 6 to 0 continues it, the tie at 6
        // ends it and 7 to 6 starts a new one.
        bool shown;   // the badge was asked to show this frame
    } steps[] = {{0, 0, false}, {5, 0, true}, {6, 0, false}, {6, 6, false}, {7, 6, true}};
    for (const Step& s : steps) {
        right->SetScorePoints(s.own);
        left->SetScorePoints(s.other);
        // Hidden before each step, so that waiting to show can only come from the update under
        // test and not from an earlier one.
        leader->Hide(true);
        visual->Update(0.0f);
        EXPECT_EQ(leader->VisibilityState == HUD_STATE_WaitingToShow, s.shown) << s.own << " " << s.other;
    }
    EXPECT_EQ(visual->GetCurrentPoints(), 7);
    // Without its avatar the side does nothing.
    manager->SetPlayerTwo(nullptr);
    // The record changes but the visual's copy stays at 7, because the update ends early without
    // the avatar.
    right->SetScorePoints(100);
    visual->Update(0.0f);
    EXPECT_EQ(visual->GetCurrentPoints(), 7);
}

TEST_F(ScoreVisualTest, HighScoreBadgeGoesToTheFirstSideAheadAboveTheStoredBestAndBlinks) {
    auto* selector = Make<CLevelSelector>();
    auto* entry = Make<CLevelSelectorEntry>();
    entry->SetId("ID_WIDGET_TEST_LEVEL");
    selector->SetSelectedLevelEntry(entry);
    // Stored under the right side while the visual watches the left, so the threshold of 50 shows
    // that the best of the other side counts too.
    CHighScoreManager::GetInstance()->GetEntry("ID_WIDGET_TEST_LEVEL")->RightBestScore = 50;
    auto* visual = Make<CScoreVisualGame>();
    visual->SetLevelSelector(selector);
    CountingBadge* badge = Badge();
    visual->SetHiScore(badge);
    visual->Start(AVATAR_SIDE_Left);
    EXPECT_EQ(visual->GetHighScoreThreshold(), 50);
    left->SetScorePoints(60);
    right->SetScorePoints(70);   // above the best but behind
    visual->Update(0.0f);
    EXPECT_EQ(badge->VisibilityState, HUD_STATE_Hidden);
    // Now both conditions hold: 80 is above the stored 50 and ahead of the other side's 70.
    left->SetScorePoints(80);
    visual->Update(0.0f);
    EXPECT_TRUE(left->GetHasShownHiScore());
    EXPECT_EQ(badge->VisibilityState, HUD_STATE_WaitingToShow);
    visual->Update(0.001f);   // appearing
    visual->Update(0.001f);   // shown
    ASSERT_EQ(badge->VisibilityState, HUD_STATE_Visible);
    // Visible for 1/3 s, hidden for 1/3 s, starting visible.
    struct Blink {
        float dt;
        int draws;
    } blinks[] = {{0.1f, 1}, {0.2f, 1}, {0.1f, 0}, {0.2f, 0}, {0.1f, 1}};
    // The summed times are 0.1, 0.3, 0.4, 0.6 and 0.7 s. The first two fall before 1/3 s, the next
    // two before 2/3 s, and the last opens a new visible phase.
    for (const Blink& b : blinks) {
        visual->Update(b.dt);
        // Cleared after the update, so the count covers this one Render.
        badge->draws = 0;
        visual->Render();
        EXPECT_EQ(badge->draws, b.draws) << visual->GetBlinkTime();
    }
    // Start again resets the badges, the blink time and reloads the threshold.
    visual->Start(AVATAR_SIDE_Left);
    EXPECT_EQ(badge->VisibilityState, HUD_STATE_Hidden);
    EXPECT_EQ(visual->GetBlinkTime(), 0.0f);
    visual->Stop();
    EXPECT_TRUE(visual->IsHidden());
    EXPECT_FALSE(visual->IsActive());
}

TEST_F(ScoreVisualTest, WithoutAStoredBestTheFirstPointAheadShowsTheBadge) {
    auto* visual = Make<CScoreVisualGame>();
    CountingBadge* badge = Badge();
    visual->SetHiScore(badge);
    visual->Start(AVATAR_SIDE_Left);
    // No level selector is set, so there is no entry to read a best from and the threshold is 0; a
    // single point is already above it.
    EXPECT_EQ(visual->GetHighScoreThreshold(), 0);
    left->SetScorePoints(1);
    visual->Update(0.0f);
    EXPECT_EQ(badge->VisibilityState, HUD_STATE_WaitingToShow);
    // Once one side has shown it, the other never does.
    auto* other = Make<CScoreVisualGame>();
    CountingBadge* otherBadge = Badge();
    other->SetHiScore(otherBadge);
    other->Start(AVATAR_SIDE_Right);
    // With 10 against 1 the right side is ahead and above the threshold, so what holds its badge
    // back is that the left record has already shown one.
    right->SetScorePoints(10);
    other->Update(0.0f);
    EXPECT_EQ(otherBadge->VisibilityState, HUD_STATE_Hidden);
}

}  // namespace
}  // namespace brisko::test
