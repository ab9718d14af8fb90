// The menu board base: firing at a full gauge only, once against every frame, the six-fold gauge
// after a click, validation times, the title's slide, the shared fade, pointer lost and found,
// and the menu's missing pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "brisko_screen_widgets_testing/HandlessWebcamPointer.h"
#include "MenuTestSupport.h"
#include "brisko_hud_testing/PointerWithoutAHand.h"
#include "hud/CHudCursor.h"
#include "hud/CHudPointingDevice.h"
#include "hud/CMousePointingDevice.h"
#include "hud/HudViewHooks.h"
#include "render/CShaderEffect.h"
#include "widgets/CHudCustomShaderBitmap.h"
#include "widgets/CHudHandHelper.h"

namespace brisko::test {
namespace {

// A board counting how often each entry fired; entries 1 and 2 validate, entry 3 does not.
class CountingMenu : public CBoardQXL {
public:
    void ActivateControls() override {
        BindEntry(1, this, &CountingMenu::First);
        BindEntry(2, this, &CountingMenu::Second);
        BindEntry(3, this, &CountingMenu::Third);
        CBoardQXL::ActivateControls();
    }
    void First() { ++fired[0]; ValidateEntry(1); }
    void Second() { ++fired[1]; ValidateEntry(2); }
    void Third() { ++fired[2]; }
    int fired[3] = {0, 0, 0};
};

class BoardQXLTest : public MenuTest {
protected:
    CountingMenu* Open(int entries, bool pointers = true) {
        if (pointers) selection->CreatePointers();
        auto* board = new CountingMenu();
        CObjectRegistry::Get()->AddLiveObject(board);
        board->Initialize();
        m_objects.push_back(board);
        for (int i = 1; i <= entries; ++i) {
            auto* entry = Make<CCoolButton>();
            entry->SetPercentageX(10.0f * static_cast<float>(i));
            entry->SetPercentageY(30.0f);
            board->SetMenuEntry(i, entry);
        }
        return board;
    }
    void Hover(CBoardQXL* board, int number) {
        for (int i = 1; i <= 6; ++i)
            if (CCoolButton* e = board->GetMenuEntry(i)) e->Hovered = i == number;
    }
};

TEST_F(BoardQXLTest, GaugeFiresOnlyWhenExactlyFullOnceOrEveryFrame) {
    struct Case {
        int entry;
        float gauge;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {1, 0.99f, 3, 0},   // not full: nothing
        {1, 1.0f, 3, 1},    // validates: fired once
        {3, 1.0f, 3, 4},    // leaves the state alone: activation frame and every update
        {4, 1.0f, 3, 0},    // unbound entry: inert
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CountingMenu* board = Open(4);
        board->ActivateControls();
        Hover(board, c.entry);
        FillGauge(c.gauge);
        board->UpdateEntries(0.0f);
        for (int f = 0; f < c.frames; ++f) board->OnUpdate(0.0f);
        const int fired = c.entry <= 3 ? board->fired[c.entry - 1] : 0;
        EXPECT_EQ(fired, c.expected);
        if (c.entry == 4) {
            EXPECT_NE(board->MenuState, MENU_STATE_Validating);
        }
        board->DeactivateControls();
    }
}

TEST_F(BoardQXLTest, WithoutGaugeNothingFires) {
    CountingMenu* board = Open(2);
    selection->SetHudCursorGauge(nullptr);
    board->ActivateControls();
    Hover(board, 1);
    for (int f = 0; f < 5; ++f) board->OnUpdate(0.1f);
    EXPECT_EQ(board->fired[0], 0);
}

TEST_F(BoardQXLTest, ClickMakesTheGaugeSixTimesFasterUntilSeenEmpty) {
    CountingMenu* board = Open(2);
    board->ActivateControls();
    board->OnUpdate(0.0f);
    gauge->SetMovingSpeed(0.5f);
    gauge->SetTargetGaugePercentage(1.0f);
    board->OnPointerEvent(HUD_POINTER_EVENT_Click, nullptr);
    EXPECT_TRUE(board->FastGauge);
    board->OnUpdate(0.1f);
    EXPECT_NEAR(gauge->currentGaugePercentage, 0.3f, 1e-5f);
    EXPECT_TRUE(board->FastGauge);
    // Emptied on a change of hovered entry: the next update clears the fast mode.
    gauge->SetTargetGaugePercentage(0.0f);
    gauge->SnapToTarget(false);
    board->UpdateEntries(0.0f);
    EXPECT_FALSE(board->FastGauge);
}

TEST_F(BoardQXLTest, ValidationTimeDecidesTheClosingFrame) {
    struct Case {
        bool shader;
        float effectTime;
        float dt;
        int framesToClose;
    };
    // With a validation shader the board closes on the frame reaching the effect time; an effect
    // time of 0 or below is over on the first validating frame, even one without time; without a
    // shader the progress is 1 at once.
    const Case cases[] = {{true, 0.5f, 0.125f, 4}, {true, 0.0f, 0.0f, 1}, {true, -1.0f, 0.125f, 1},
                          {false, 0.5f, 0.1f, 1},  {false, 0.0f, 0.1f, 1}};
    for (const Case& c : cases) {
        CountingMenu* board = Open(2);
        if (c.shader) {
            auto* effect = Make<CHudCustomShaderBitmap>();
            effect->SetCustomShader(Make<CShaderEffect>());
            board->SetValidationEffect(effect);
        }
        board->SetValidationEffectTime(c.effectTime);
        board->ActivateControls();
        board->OnUpdate(0.0f);
        Hover(board, 1);
        FillGauge(1.0f);
        board->OnUpdate(0.0f);
        ASSERT_EQ(board->MenuState, MENU_STATE_Validating);
        int frames = 0;
        while (board->MenuState == MENU_STATE_Validating && frames < 20) {
            board->OnUpdate(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToClose) << c.shader << " " << c.effectTime;
        EXPECT_EQ(board->MenuState, MENU_STATE_Closing);
        EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
        board->DeactivateControls();
    }
}

TEST_F(BoardQXLTest, ValidationEffectPositionFollowsTheChosenEntry) {
    CountingMenu* board = Open(2);
    auto* effect = Make<CHudCustomShaderBitmap>();
    board->SetValidationEffect(effect);
    board->ActivateControls();
    board->OnUpdate(0.0f);
    Hover(board, 2);
    FillGauge(1.0f);
    board->OnUpdate(0.0f);
    EXPECT_EQ(board->fired[1], 1);
    EXPECT_FLOAT_EQ(effect->GetPercentageX(), 20.0f);
    EXPECT_FLOAT_EQ(effect->GetPercentageY(), 30.0f);
}

TEST_F(BoardQXLTest, TitleLeftOfItsPlaceSlidesAt250PercentPerSecond) {
    struct Case {
        float start;
        int framesToActive;
    };
    // Target 50: from 0 it takes 0.2 s (two 0.1 s frames: 25, then 50); from 80 it snaps.
    const Case cases[] = {{0.0f, 2}, {80.0f, 1}, {50.0f, 1}};
    for (const Case& c : cases) {
        CountingMenu* board = Open(2);
        auto* title = Make<CHudBitmap>();
        title->SetPercentageX(50.0f);
        board->SetTitleItem(title);
        board->ActivateControls();
        title->SetPercentageX(c.start);
        int frames = 0;
        while (board->MenuState == MENU_STATE_TitleIntro && frames < 10) {
            board->OnUpdate(0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToActive) << c.start;
        EXPECT_FLOAT_EQ(title->GetPercentageX(), 50.0f);
        board->DeactivateControls();
    }
}

TEST_F(BoardQXLTest, PointerLostDimsTheMenuIn04SecondsAndFoundRestoresIt) {
    CountingMenu* board = Open(2);
    auto* helper = Make<CHudHandHelper>();
    board->SetUIHelper(helper);
    board->ActivateControls();
    board->OnUpdate(0.0f);
    ASSERT_EQ(board->MenuState, MENU_STATE_Active);
    board->OnPointerEvent(HUD_POINTER_EVENT_Deactivated, nullptr);
    EXPECT_EQ(board->MenuState, MENU_STATE_HandLost);
    EXPECT_EQ(menus->FocusState, CMenuManager::kFocusSuspended);
    // 2 opacity units a second: 0.8 takes 0.4 s; frames of 1/16 s reach it on the seventh.
    for (int f = 0; f < 6; ++f) board->OnUpdate(0.0625f);
    EXPECT_EQ(board->MenuState, MENU_STATE_HandLost);
    EXPECT_FLOAT_EQ(board->GetMenuEntry1()->GetOpacity(), 0.25f);
    board->OnUpdate(0.0625f);
    EXPECT_EQ(board->MenuState, MENU_STATE_WaitingForHand);
    EXPECT_NEAR(board->GetMenuEntry1()->GetOpacity(), 0.2f, 1e-6f);
    EXPECT_NE(helper->VisibilityState, HUD_STATE_Hidden);
    // A mouse movement counts as pointer found.
    board->OnPointerEvent(HUD_POINTER_EVENT_Move, selection->GetMouseDevice());
    board->OnPointerEvent(HUD_POINTER_EVENT_Activated, nullptr);
    EXPECT_EQ(board->MenuState, MENU_STATE_HandFound);
    for (int f = 0; f < 7; ++f) board->OnUpdate(0.0625f);
    EXPECT_EQ(board->MenuState, MENU_STATE_Active);
    EXPECT_FLOAT_EQ(board->GetMenuEntry1()->GetOpacity(), 1.0f);
}

TEST_F(BoardQXLTest, PointerLostWhileValidatingChangesOnlyTheHelper) {
    CountingMenu* board = Open(2);
    board->ActivateControls();
    board->OnUpdate(0.0f);
    Hover(board, 1);
    FillGauge(1.0f);
    board->SetValidationEffectTime(10.0f);
    auto* effect = Make<CHudCustomShaderBitmap>();
    board->SetValidationEffect(effect);
    board->UpdateEntries(0.0f);
    ASSERT_EQ(board->MenuState, MENU_STATE_Validating);
    board->OnPointerEvent(HUD_POINTER_EVENT_Deactivated, nullptr);
    EXPECT_EQ(board->MenuState, MENU_STATE_Validating);
}

TEST_F(BoardQXLTest, WithoutAPointerTheMenuWaitsWithItsEntriesHidden) {
    CountingMenu* board = Open(2, false);
    // No pointers were created: no mouse device.
    board->ActivateControls();
    EXPECT_EQ(board->MenuState, MENU_STATE_WaitingForHand);
    EXPECT_TRUE(board->GetMenuEntry1()->IsHidden() || board->GetMenuEntry1()->VisibilityState == HUD_STATE_Hidden);
    board->OnUpdate(0.1f);
    EXPECT_EQ(board->GetMenuEntry1()->VisibilityState, HUD_STATE_Visible);
    EXPECT_NEAR(board->GetMenuEntry1()->GetOpacity(), 0.8f, 1e-6f);
}

TEST_F(BoardQXLTest, WithoutFirstEntryTheTitleIntroNeverEnds) {
    CountingMenu* board = Open(0);
    board->ActivateControls();
    for (int f = 0; f < 5; ++f) board->OnUpdate(0.1f);
    EXPECT_EQ(board->MenuState, MENU_STATE_TitleIntro);
}

// The game's pointers over a menu board, driven frame by frame as the game runs them.
class HeldPointerTest : public BoardQXLTest {
protected:
    void SetUp() override {
        BoardQXLTest::SetUp();
        menus->SetGame(Make<CGame>());
        GetViewportSources().gameViewportWindowRect = [](CBaseClass*, CIntRect* out) {
            *out = CIntRect(0, 0, 800, 600);
            return true;
        };
        selection->CreatePointers();
        mouse = selection->GetMouseDevice();
        cursor = selection->GetHudCursor();
        // The webcam hand pointer without a hand follows the mouse and repeats its focus update.
        auto* handless = PointerWithoutAHand::Create(cursor);
        m_objects.push_back(handless);
        menus->AddPointingDevice(handless);
        InstallHandlessWebcamPointer(handless);
    }
    void TearDown() override {
        menus->SetGame(nullptr);
        BoardQXLTest::TearDown();
    }
    // The board's update, the devices (a mouse move is read there, before the cursor's own update;
    // a still mouse counts idle time), then the drawing.
    void Frame(CBoardQXL* board, float dt) {
        board->OnUpdate(dt);
        mouse->IdleTime += dt;
        menus->Update(dt);
        selection->DrawCursorAndGauge();
    }
    void FrameWithMove(CBoardQXL* board, float dt, float x, float y) {
        board->OnUpdate(dt);
        mouse->IdleTime = 0.0f;
        cursor->SetPosition(x, y);
        menus->Update(dt);
        selection->DrawCursorAndGauge();
    }
    // A board of two entries taking input, the mouse still after its last move.
    CountingMenu* Start(float dt) {
        CountingMenu* board = Open(2, false);
        mouse->IdleTime = 0.0f;
        board->ActivateControls();
        for (int f = 0; f < 10; ++f) Frame(board, dt);
        return board;
    }
    // Frames with the mouse still until the board fires or the mouse goes idle; the still time.
    float HoldUntilChosen(CountingMenu* board, float dt) {
        float still = 0.0f;
        while (board->fired[0] + board->fired[1] == 0 && mouse->IsActive()) {
            Frame(board, dt);
            still += dt;
        }
        return still;
    }
    static void Centre(CCoolButton* entry, float& x, float& y) {
        const CIntRect& r = entry->GetScreenRect();
        x = static_cast<float>(r.left + r.right) * 0.5f;
        y = static_cast<float>(r.top + r.bottom) * 0.5f;
    }

    CMousePointingDevice* mouse = nullptr;
    CHudCursor* cursor = nullptr;
};

constexpr float kFrameRates[] = {2.0f, 5.0f, 15.0f, 60.0f};

// The mouse wakes from idle on an entry and stops on it in the next frame, while the cursor is still
// fading in: the focus is taken then, and the gauge, kept empty until the cursor is shown, fills
// and chooses the entry without another move, before the still mouse goes idle (2 s).
TEST_F(HeldPointerTest, WokenOnAnEntryWhileTheCursorFadesInChoosesItWhateverTheFrameRate) {
    for (const float fps : kFrameRates) {
        const float dt = 1.0f / fps;
        CountingMenu* board = Start(dt);
        ASSERT_EQ(board->MenuState, MENU_STATE_Active) << fps;
        // Idle: the cursor fades out and the focus is suspended.
        mouse->IdleTime = 3.0f;
        for (float t = 0.0f; t < 2.0f; t += dt) Frame(board, dt);
        ASSERT_EQ(cursor->VisibilityState, HUD_STATE_Hidden) << fps;
        ASSERT_EQ(menus->FocusState, CMenuManager::kFocusSuspended) << fps;
        float x = 0.0f, y = 0.0f;
        Centre(board->GetMenuEntry1(), x, y);
        FrameWithMove(board, dt, x + 4.0f, y);
        FrameWithMove(board, dt, x, y);
        ASSERT_EQ(menus->GetFocusedItem(), board->GetMenuEntry1()) << fps;
        const float still = HoldUntilChosen(board, dt);
        EXPECT_EQ(board->fired[0], 1) << fps << " frames a second: not chosen after " << still << " s still";
        EXPECT_EQ(board->fired[1], 0) << fps;
        board->DeactivateControls();
    }
}

// From a rest off the entries the mouse jumps onto the second entry within one frame and stays:
// the focus is searched where the cursor now is, so that entry is chosen, and only that one.
TEST_F(HeldPointerTest, JumpOntoAnEntryWithinOneFrameChoosesItWhateverTheFrameRate) {
    for (const float fps : kFrameRates) {
        const float dt = 1.0f / fps;
        CountingMenu* board = Start(dt);
        float x = 0.0f, y = 0.0f;
        Centre(board->GetMenuEntry2(), x, y);
        FrameWithMove(board, dt, 700.0f, 550.0f);
        for (int f = 0; f < 3; ++f) Frame(board, dt);
        ASSERT_EQ(cursor->VisibilityState, HUD_STATE_Visible) << fps;
        ASSERT_EQ(menus->GetFocusedItem(), nullptr) << fps;
        FrameWithMove(board, dt, x, y);
        EXPECT_EQ(menus->GetFocusedItem(), board->GetMenuEntry2()) << fps;
        const float still = HoldUntilChosen(board, dt);
        EXPECT_EQ(board->fired[1], 1) << fps << " frames a second: not chosen after " << still << " s still";
        EXPECT_EQ(board->fired[0], 0) << fps;
        board->DeactivateControls();
    }
}

// A screen suspends the focus and keeps the focused entry while the cursor is hidden: the gauge
// emptied then stays empty when the cursor is shown again, until the focus is re-enabled.
TEST_F(HeldPointerTest, SuspendedFocusLeavesTheGaugeEmptyWhenTheCursorIsShownAgain) {
    const float dt = 1.0f / 15.0f;
    CountingMenu* board = Start(dt);
    float x = 0.0f, y = 0.0f;
    Centre(board->GetMenuEntry1(), x, y);
    FrameWithMove(board, dt, x + 4.0f, y);
    FrameWithMove(board, dt, x, y);
    ASSERT_EQ(menus->GetFocusedItem(), board->GetMenuEntry1());
    ASSERT_EQ(gauge->GetTargetGaugePercentage(), 1.0f);
    menus->SuspendFocus(false, false);
    cursor->Hide(true);
    selection->DrawCursorAndGauge();
    ASSERT_EQ(gauge->GetTargetGaugePercentage(), 0.0f);
    cursor->Show(true);
    ASSERT_EQ(cursor->VisibilityState, HUD_STATE_Visible);
    selection->DrawCursorAndGauge();
    EXPECT_EQ(menus->GetFocusedItem(), board->GetMenuEntry1());
    EXPECT_EQ(gauge->GetTargetGaugePercentage(), 0.0f);
    EXPECT_EQ(board->fired[0], 0);
    board->DeactivateControls();
}

TEST_F(BoardQXLTest, HelpersMoveTowardsAndAttach) {
    EXPECT_FLOAT_EQ(MoveTowardsFloat(0.0f, 1.0f, 2.0f, 0.1f), 0.2f);
    EXPECT_FLOAT_EQ(MoveTowardsFloat(1.0f, 0.2f, -2.0f, 0.1f), 0.8f);
    EXPECT_FLOAT_EQ(MoveTowardsFloat(0.15f, 0.2f, 2.0f, 0.1f), 0.2f);
    auto* frame = Make<CSceneFrame2d>();
    auto* g = Make<CHudGauge>();
    g->SetTargetGaugePercentage(1.0f);
    g->SnapToTarget(false);
    AttachMenuItem(g, frame, true, true, true);
    EXPECT_EQ(g->GetParent(), frame);
    EXPECT_EQ(g->currentGaugePercentage, 0.0f);
    EXPECT_TRUE(g->GetInteractsWithCursor());
    frame->RemoveChild(g);
}

}  // namespace
}  // namespace brisko::test
