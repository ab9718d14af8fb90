// The menu manager with scripted pointers over cool buttons: the first active device, focus
// suspended and re-enabled, depth-first ties, buttons that cannot take the focus, leave before
// enter with the hover gauge, pointer events, the context frame; the cool button's hover
// progress, growth and round hit area; the level button's children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "shell/CGame.h"
#include "core/CObjectRegistry.h"
#include "hud/CHudGauge.h"
#include "hud/CHudPointingDevice.h"
#include "hud/CHudText.h"
#include "wall/WallLinks.h"
#include "widgets/CCoolButton.h"
#include "widgets/CHudStars.h"
#include "widgets/CLevelButton.h"
#include "widgets/CMenuManager.h"

namespace brisko::test {
namespace {

// A pointer whose activity the test sets; counts its updates.
class ScriptedPointer : public CHudPointingDevice {
public:
    bool IsActive() override { return active; }
    void Update(float) override { ++updates; }
    // Starts true, so both pointers count as active until a test clears the flag. To see the
    // second pointer at work on its own, a test first has to turn off pointers[0].
    bool active = true;
    int updates = 0;
};

// Each test starts with a manager that holds two active pointers, both on cursors[0] at (100,
// 100), and a context frame of 800 x 600 without buttons. The tests drive it by hand:
// OnCursorMoved stands for a moved mouse and Update for a frame, and neither runs unless the test
// calls it.
class MenuTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        game = Make<CGame>();
        // A fixed rectangle in place of a real window. The manager's Update does nothing when this
        // source answers false, so without it the device tests would see no updates.
        GetViewportSources().gameViewportWindowRect = [](CBaseClass*, CIntRect* out) {
            *out = CIntRect(0, 0, 800, 600);
            return true;
        };
        // The manager is a singleton and does not go into m_objects, so TearDown has to
        // uninitialize it itself.
        menu = static_cast<CMenuManager*>(CMenuManager::CreateInstance());
        gauge = Make<CHudGauge>();
        // The lambda captures the fixture and reads the gauge at call time. The provider is global
        // to the class, so it must be cleared in TearDown or it would point into a destroyed
        // fixture.
        CMenuManager::HoverGaugeProvider() = [this] { return gauge; };
        context = MakeAt<CSceneFrame2d>(0, 0, 800, 600);
        hudCursor = MakeCursorAt(400, 300, 0, 10.0f);
        // The loop variable is a reference so that the array itself is filled. ScriptedPointer is
        // local to these tests, so each one is entered into the registry and into m_objects by
        // hand.
        for (ScriptedPointer*& p : pointers) {
            p = new ScriptedPointer();
            CObjectRegistry::Get()->AddLiveObject(p);
            p->Initialize();
            m_objects.push_back(p);
        }
        // The two places match the boxes the tests use: (100, 100) is the centre of a button at
        // 50, 50 with size 100 x 100, and (700, 500) that of one at 650, 450.
        cursors[0] = MakeCursorAt(100, 100, 0, 10.0f);
        cursors[1] = MakeCursorAt(700, 500, 0, 10.0f);
        // The game's devices share the HUD cursor; the second one here has its own only where
        // a test gives it.
        for (int i = 0; i < 2; ++i) {
            pointers[i]->StoreCursor(cursors[0]);
            // The radius widens the hit area. A button 100 high is hit at less than 0.4 x 100 + 10
            // = 50 pixels from its centre, so changing it moves the limits in the hit tests.
            cursors[i]->SetRadius(10.0f);
            // The order of adding is the order in which the manager asks the devices, so
            // pointers[0] comes first.
            menu->AddPointingDevice(pointers[i]);
        }
        ASSERT_EQ(menu->Initialize(), kOk);
        menu->SetGame(game);
        menu->SetHudCursor(hudCursor);
        menu->SetContextFrame(context);
    }
    // The manager goes down first, while the pointers, cursors and gauge it refers to still exist;
    // the base fixture follows last.
    void TearDown() override {
        menu->Uninitialize();
        CMenuManager::HoverGaugeProvider() = nullptr;
        ResetWallTracking();
        WidgetTest::TearDown();
    }
    // A shown button that interacts with the cursor, (x, y, w, h) in its parent.
    CCoolButton* Button(CSceneNode* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
        // The button is added to its parent here, so the order of the calls decides the order of
        // the manager's walk, and with it who wins a tie.
        auto* b = MakeAt<CCoolButton>(x, y, w, h, parent);
        b->SetInteractsWithCursor(true);
        // Shown at once rather than through an appearance over several updates, because tests
        // search for the button right after making it.
        b->Show(true);
        return b;
    }
    // Moves the cursor without telling the manager; a test that wants the focus to follow calls
    // OnCursorMoved next. Index 0 moves both pointers as long as they share cursors[0].
    void MoveTo(int i, int32_t x, int32_t y) {
        cursors[i]->SetPositionX(x);
        cursors[i]->SetPositionY(y);
    }

    CGame* game = nullptr;
    CMenuManager* menu = nullptr;
    CHudGauge* gauge = nullptr;
    CSceneFrame2d* context = nullptr;
    // Handed to OnCursorMoved as the cursor that moved, but the search uses the cursors stored in
    // the pointers. It can therefore stay at (400, 300) while a button around (100, 100) takes the
    // focus.
    CHudCursor* hudCursor = nullptr;
    ScriptedPointer* pointers[2] = {};
    // The second one has no effect on the search until a test stores it in pointers[1].
    CHudCursor* cursors[2] = {};
};

// Creation through the registry must not build a second manager, since the devices, the cursor and
// the frame were given to the one from SetUp.
TEST_F(MenuTest, CreatingByClassNameAnswersTheSingleton) {
    EXPECT_EQ(CObjectRegistry::Get()->CreateObject("CMenuManager"), menu);
    EXPECT_EQ(CMenuManager::Get(), menu);
    EXPECT_FALSE(menu->FindProperty("ContextFrame")->IsSaved());
    EXPECT_TRUE(menu->HasFlag(CMenuManager::UseInterItemDistanceBit));
}

TEST_F(MenuTest, FirstActiveDeviceIsTheOnlyOneUpdatedAndItsCursorIsShown) {
    pointers[1]->StoreCursor(cursors[1]);
    // Both pointers are active here, so the zero count of the second shows that the update stops
    // at the first active one.
    menu->Update(0.1f);
    EXPECT_EQ(pointers[0]->updates, 1);
    EXPECT_EQ(pointers[1]->updates, 0);
    EXPECT_EQ(menu->GetLastActiveDevice(), pointers[0]);
    EXPECT_TRUE(hudCursor->Active);
    pointers[0]->active = false;
    // Active but hidden beforehand, so that the change to waiting to show can only come from the
    // update that follows.
    cursors[1]->Active = true;
    cursors[1]->Hide(true);
    menu->Update(0.1f);
    EXPECT_EQ(pointers[1]->updates, 1);
    EXPECT_EQ(menu->GetLastActiveDevice(), pointers[1]);
    EXPECT_TRUE(cursors[1]->AutoShowHide);
    EXPECT_EQ(cursors[1]->VisibilityState, HUD_STATE_WaitingToShow);
    // Without the game's viewport window nothing runs.
    GetViewportSources().gameViewportWindowRect = [](CBaseClass*, CIntRect*) { return false; };
    // The count stays at 1 although pointers[1] is still active: the manager gives up before it
    // reaches the devices.
    menu->Update(0.1f);
    EXPECT_EQ(pointers[1]->updates, 1);
    menu->SetGame(nullptr);
    menu->Update(0.1f);
    EXPECT_EQ(pointers[1]->updates, 1);
}

TEST_F(MenuTest, NoActiveDeviceSuspendsAndTheSecondMoveFocusesAgain) {
    // With one device; a second one in the list would take the focus in the re-enabling call.
    menu->ClearPointingDevices();
    menu->AddPointingDevice(pointers[0]);
    CCoolButton* a = Button(context, 50, 50, 100, 100);
    // The cursor is exactly on the centre of the button, so one move is enough in the normal
    // state.
    menu->OnCursorMoved(hudCursor);
    ASSERT_EQ(menu->GetFocusedItem(), a);
    EXPECT_TRUE(a->Hovered);
    pointers[0]->active = false;
    // The update finds no active device, so it drops the focus, sends the leave to the button and
    // starts waiting for a pointer.
    menu->Update(0.1f);
    EXPECT_EQ(menu->GetFocusedItem(), nullptr);
    EXPECT_FALSE(a->Hovered);
    EXPECT_EQ(menu->FocusState, CMenuManager::kFocusSuspended);
    EXPECT_TRUE(menu->WaitingForPointer);
    // A cursor move alone does not end the waiting. An update that sees an active device has to
    // come first.
    menu->OnCursorMoved(hudCursor);
    EXPECT_EQ(menu->GetFocusedItem(), nullptr) << "no pointer has come back";
    pointers[0]->active = true;
    // This update only notes that the pointer is back; the focus state itself changes in the next
    // cursor move.
    menu->Update(0.1f);
    EXPECT_TRUE(menu->PointerReturned);
    menu->OnCursorMoved(hudCursor);
    EXPECT_EQ(menu->FocusState, CMenuManager::kFocusNormal);
    EXPECT_EQ(menu->GetFocusedItem(), nullptr) << "the call that re-enables does not move the focus";
    menu->OnCursorMoved(hudCursor);
    EXPECT_EQ(menu->GetFocusedItem(), a);
}

TEST_F(MenuTest, EqualDistancesGoToTheFirstInTheDepthFirstWalk) {
    CCoolButton* outer = Button(context, 50, 50, 100, 100);
    // Positions are relative to the parent, so (0, 0) inside outer is the same place on screen as
    // outer. All three buttons are centred on the cursor, at distance 0, and only the order of the
    // walk separates them: outer, inner, later.
    CCoolButton* inner = Button(outer, 0, 0, 100, 100);
    CCoolButton* later = Button(context, 50, 50, 100, 100);
    EXPECT_EQ(menu->FindItemUnderPointer(pointers[0]), outer);
    // Hiding takes outer out of the choice but not its child, so the next in the walk wins and not
    // the button made last.
    outer->Hide(true);
    EXPECT_EQ(menu->FindItemUnderPointer(pointers[0]), inner) << "the walk goes on below a hidden-state button";
    inner->SetHidden(true);
    EXPECT_EQ(menu->FindItemUnderPointer(pointers[0]), later);
}

// The three boxes of 100 x 100 are centred on the cursor at (100, 100), so distance rules none of
// them out and each must be refused for its own state or type.
TEST_F(MenuTest, ButtonsThatCannotTakeTheFocus) {
    CCoolButton* appearing = Button(context, 50, 50, 100, 100);
    appearing->Show(false);
    appearing->Update(0.0f);
    appearing->SetShowDelay(1.0f);
    CCoolButton* flagged = Button(context, 50, 50, 100, 100);
    flagged->SetHidden(true);
    context->AddChild(hudCursor);
    Button(hudCursor, 0, 0, 800, 600);   // inside the cursor's subtree
    // It interacts with the cursor and is shown like a button; what keeps it from the focus is
    // that it is not a cool button.
    auto* plain = MakeAt<CHudBitmap>(50, 50, 100, 100, context);
    plain->SetInteractsWithCursor(true);
    plain->Show(true);
    EXPECT_EQ(menu->FindItemUnderPointer(pointers[0]), nullptr);
}

TEST_F(MenuTest, MovingTheFocusLeavesBeforeEnteringAndRestartsTheGauge) {
    CCoolButton* a = Button(context, 50, 50, 100, 100);
    CCoolButton* b = Button(context, 250, 50, 100, 100);
    std::vector<std::string> log;
    a->LeaveCallback.BindFunction([&] { log.push_back("leave a"); });
    // The gauge is read at the moment of entering. A value of 0 here proves that it was emptied
    // before the new button heard of the focus, an order that checks made afterwards could not
    // show.
    b->EnterCallback.BindFunction([&] { log.push_back("enter b gauge " + std::to_string(gauge->currentGaugePercentage)); });
    menu->OnCursorMoved(hudCursor);
    EXPECT_FLOAT_EQ(gauge->GetTargetGaugePercentage(), 1.0f);
    // Half filled by hand, as no gauge update runs in this test; otherwise the 0 in the log would
    // prove nothing.
    gauge->currentGaugePercentage = 0.5f;
    MoveTo(0, 300, 100);
    menu->OnCursorMoved(hudCursor);
    EXPECT_EQ(log, (std::vector<std::string>{"leave a", "enter b gauge 0.000000"}));
    EXPECT_EQ(menu->GetFocusedItem(), b);
    EXPECT_FLOAT_EQ(gauge->GetTargetGaugePercentage(), 1.0f);
    // Without the level-selection manager's gauge the focus still moves.
    CMenuManager::HoverGaugeProvider() = [] { return static_cast<CHudGauge*>(nullptr); };
    MoveTo(0, 100, 100);
    menu->OnCursorMoved(hudCursor);
    EXPECT_EQ(menu->GetFocusedItem(), a);
}

TEST_F(MenuTest, EventsReachTheButtonUnderThePointerActivationGoesToTheHandlers) {
    CCoolButton* a = Button(context, 50, 50, 100, 100);
    std::vector<std::string> log;
    a->ClickCallback.BindFunction([&] { log.push_back("click"); });
    a->PressCallback.BindFunction([&] { log.push_back("press"); });
    // No cursor move came before, so no button has the focus: the event goes to the button found
    // under this pointer at that moment.
    pointers[0]->OnClick();
    pointers[0]->RaiseEvent(HUD_POINTER_EVENT_Activated);   // no handler: nothing
    // Gives the handlers an object with member functions to bind to. It writes to the same list as
    // the button's callbacks, so the final check covers the order across both.
    struct Handlers {
        void Acquired(CHudPointingDevice*) { log->push_back("acquired"); }
        void Lost(CHudPointingDevice*) { log->push_back("lost"); }
        std::vector<std::string>* log;
    } handlers{&log};
    menu->AcquiredHandler.Bind(&handlers, &Handlers::Acquired);
    menu->LostHandler.Bind(&handlers, &Handlers::Lost);
    pointers[0]->RaiseEvent(HUD_POINTER_EVENT_Activated);
    pointers[0]->RaiseEvent(HUD_POINTER_EVENT_Deactivated);
    pointers[0]->OnPress();
    MoveTo(0, 600, 400);
    pointers[0]->OnClick();   // nothing under the pointer: dropped
    EXPECT_EQ(log, (std::vector<std::string>{"click", "acquired", "lost", "press"}));
}

TEST_F(MenuTest, ContextFrameMovesTheCursorAndReachesEveryDevice) {
    // The cursor becomes a sibling of the context frame, not its child.
    EXPECT_EQ(hudCursor->GetParent(), context->GetParent());
    EXPECT_EQ(pointers[1]->GetContextFrame(), context);
    CCoolButton* a = Button(context, 50, 50, 100, 100);
    menu->OnCursorMoved(hudCursor);
    // With both arguments false the manager is suspended but the focused button keeps the focus,
    // which the next steps rely on.
    menu->SuspendFocus(false, false);
    menu->SetContextFrame(nullptr);
    EXPECT_EQ(menu->GetFocusedItem(), a) << "kept while suspended";
    EXPECT_EQ(hudCursor->GetParent(), nullptr);
    EXPECT_EQ(pointers[0]->GetContextFrame(), nullptr);
    EXPECT_EQ(pointers[1]->GetContextFrame(), nullptr);
    // Set directly, to skip the waiting for a pointer. In the normal state, changing the frame
    // drops the focus and the button gets its leave.
    menu->FocusState = CMenuManager::kFocusNormal;
    menu->SetContextFrame(context);
    EXPECT_EQ(menu->GetFocusedItem(), nullptr);
    EXPECT_FALSE(a->Hovered);
}

TEST_F(MenuTest, WebcamPointerGetsTheSnapTargetAndMissesButtonsWhileReleasing) {
    // The odd numbers make rounding visible: the box runs from 51 to 151 across and from 50 to 151
    // down, so the vertical centre of 100.5 is cut to 100.
    CCoolButton* a = Button(context, 51, 50, 100, 101);
    struct Snap {
        // Negative values stand for no snap yet, as the button's target lies at positive
        // coordinates.
        float x = -1, y = -1, r = -1;
        int32_t state = 0;
    };
    // Static because the manager may still ask the webcam hooks in TearDown, after the locals of
    // the test are gone. A static keeps its values when the test is repeated, hence the reset that
    // follows.
    static Snap snap;
    snap = Snap{};
    // The first device is the webcam hand pointer, always with a hand; its snap is recorded.
    struct SnappingWebcamPointer : CWebcamPointersOff {
        CBaseClass* webcam = nullptr;
        Snap* snap = nullptr;
        bool IsWebcamPointer(CBaseClass* d) const override { return d == webcam; }
        bool HasHand(CBaseClass*) const override { return true; }
        int32_t SnapState(CBaseClass*) const override { return snap->state; }
        // Records the target but carries the state over, so a snap does not overwrite the state
        // the test has chosen.
        void SetSnapTarget(CBaseClass*, float x, float y, float r) override { *snap = {x, y, r, snap->state}; }
    };
    static SnappingWebcamPointer webcamPointers;
    webcamPointers.webcam = pointers[0];
    webcamPointers.snap = &snap;
    SetWebcamPointers(&webcamPointers);
    menu->OnCursorMoved(hudCursor);
    EXPECT_FLOAT_EQ(snap.x, 101.0f);   // (51 + 151) / 2
    EXPECT_FLOAT_EQ(snap.y, 100.0f);   // (50 + 151) / 2, truncated
    // The 101 is the button's height, which gives 40.4.
    EXPECT_FLOAT_EQ(snap.r, 101.0f * 0.5f * 0.8f);
    // The cursor has not moved and is still about one pixel from the centre, so the miss comes
    // from the state alone.
    snap.state = 2;
    EXPECT_FALSE(a->IsUnderPointer(pointers[0]));
    pointers[1]->StoreCursor(cursors[1]);
    MoveTo(1, 100, 100);
    EXPECT_TRUE(a->IsUnderPointer(pointers[1])) << "the mouse is unaffected";
}

// The second device is the webcam hand pointer on its own cursor over another button. Without a
// hand it neither takes the focus nor counts as active; with one it does both.
TEST_F(MenuTest, AWebcamPointerWithoutAHandTakesAndKeepsNoFocus) {
    // The second device is the webcam hand pointer, with a hand while `hand` is set.
    struct SwitchedHandWebcamPointer : CWebcamPointersOff {
        CBaseClass* webcam = nullptr;
        bool hand = false;
        bool IsWebcamPointer(CBaseClass* d) const override { return d == webcam; }
        // The device is compared as well, so pointers[0] never counts as having a hand.
        bool HasHand(CBaseClass* d) const override { return d == webcam && hand; }
    };
    static SwitchedHandWebcamPointer webcamPointers;
    // The object is static and may hold the value of an earlier run, so both fields are set before
    // it is installed.
    webcamPointers.hand = false;
    webcamPointers.webcam = pointers[1];
    SetWebcamPointers(&webcamPointers);
    // A reference, so that the assignment in the loop changes what the installed hooks answer.
    bool& hand = webcamPointers.hand;
    CCoolButton* a = Button(context, 50, 50, 100, 100);   // under the first device's cursor
    CCoolButton* b = Button(context, 650, 450, 100, 100);  // under the webcam's cursor
    pointers[1]->StoreCursor(cursors[1]);
    struct Case {
        const char* what;
        bool hand;
        bool firstActive;
        CCoolButton* focused;   // after a cursor move
        bool activeAfterUpdate;
    };
    // pointers[1]->active stays true in all four cases, so the hand alone decides whether the
    // webcam counts. When both pointers are usable, b wins: each device has its turn in a cursor
    // move and the later one in the list has the last word.
    const Case cases[] = {
        {"no hand, first device active", false, true, a, true},
        {"no hand, first device idle", false, false, nullptr, false},
        {"hand, first device active", true, true, b, true},
        {"hand, first device idle", true, false, b, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hand = c.hand;
        pointers[0]->active = c.firstActive;
        // The second case ends suspended, so state, flags and focus are put back by hand before
        // each case; otherwise one case would decide the next.
        menu->FocusState = CMenuManager::kFocusNormal;
        menu->WaitingForPointer = menu->PointerReturned = false;
        menu->ResetFocus();
        // The move gives the focus and the update then confirms or drops it. With no hand and an
        // idle mouse, the update suspends the manager, so no button is left focused.
        menu->OnCursorMoved(hudCursor);
        menu->Update(0.1f);
        EXPECT_EQ(menu->GetFocusedItem(), c.focused);
        EXPECT_EQ(hudCursor->Active, c.activeAfterUpdate);
        EXPECT_EQ(menu->FocusState, c.activeAfterUpdate ? CMenuManager::kFocusNormal : CMenuManager::kFocusSuspended);
        EXPECT_FALSE(b->Hovered && !c.hand) << "the button under the handless pointer was hovered";
    }
}

// The mouse's focus comes back in the move that re-enables it, with or without a hand pointer
// behind it in the list: a handless one repeats the mouse's update instead of its own.
TEST_F(MenuTest, TheMoveThatReenablesTheFocusStillFocusesPastAHandlessWebcamPointer) {
    // The second device is the webcam hand pointer, without a hand.
    struct HandlessWebcamPointer : CWebcamPointersOff {
        CBaseClass* webcam = nullptr;
        bool IsWebcamPointer(CBaseClass* d) const override { return d == webcam; }
        bool HasHand(CBaseClass*) const override { return false; }
    };
    static HandlessWebcamPointer webcamPointers;
    webcamPointers.webcam = pointers[1];
    SetWebcamPointers(&webcamPointers);
    CCoolButton* a = Button(context, 50, 50, 100, 100);   // under the shared cursor
    // The second pointer's own flag is still true, but without a hand it does not count, so this
    // is enough to suspend.
    pointers[0]->active = false;
    menu->Update(0.1f);   // the mouse idle, the webcam without a hand: suspended
    ASSERT_EQ(menu->FocusState, CMenuManager::kFocusSuspended);
    menu->OnCursorMoved(hudCursor);
    EXPECT_EQ(menu->GetFocusedItem(), nullptr) << "no pointer has come back";
    pointers[0]->active = true;
    menu->Update(0.1f);
    // The mouse's turn re-enables the focus without moving it. The turn of the handless pointer
    // then repeats the mouse's search, now in the normal state, and finds the button. With a
    // single device this takes a second move.
    menu->OnCursorMoved(hudCursor);
    EXPECT_EQ(menu->FocusState, CMenuManager::kFocusNormal);
    EXPECT_EQ(menu->GetFocusedItem(), a) << "focused in the same move, as with a webcam pointer in the list";
    EXPECT_FLOAT_EQ(gauge->GetTargetGaugePercentage(), 1.0f);
}

TEST_F(MenuTest, HoverProgressStepsAndClampsBothWays) {
    CCoolButton* a = Button(context, 0, 0, 10, 10);
    a->OnPointerEnter(nullptr);
    // The steps fit a bump time of 0.15 s: 0.04 / 0.15 = 0.2667 per update. The fourth would reach
    // 1.0667 and is held at 1; on the way down the fourth would reach -0.0667 and is held at 0.
    const float up[] = {0.2667f, 0.5333f, 0.8f, 1.0f};
    for (float expected : up) {
        a->Update(0.04f);
        EXPECT_NEAR(a->HoverProgress, expected, 1e-4f);
    }
    a->OnPointerLeave(nullptr);
    const float down[] = {0.7333f, 0.4667f, 0.2f, 0.0f};
    for (float expected : down) {
        a->Update(0.04f);
        EXPECT_NEAR(a->HoverProgress, expected, 1e-4f);
    }
    // With a bump time of zero the first step completes the growth, and the progress must be
    // exactly 1, not infinite or NaN.
    a->SetBumpTime(0.0f);
    a->OnPointerEnter(nullptr);
    a->Update(0.01f);
    EXPECT_EQ(a->HoverProgress, 1.0f);
}

TEST_F(MenuTest, WideButtonIsHitOnlyNearItsCentre) {
    // 400 x 100 centred on (400, 300): hit within 0.4 x 100 + cursor radius 10 = 50 px.
    CCoolButton* wide = Button(context, 200, 250, 400, 100);
    // The limit is exclusive: 49 pixels off is a hit and 50 is not. It is also round: (420, 340)
    // is 44.7 away and hits, (440, 340) is 56.6 away and misses. (210, 300) lies inside the box
    // but 190 from the centre.
    struct Case {
        int32_t x, y;
        bool hit;
    } cases[] = {{400, 300, true}, {449, 300, true}, {450, 300, false}, {210, 300, false},
                 {590, 300, false}, {400, 349, true}, {420, 340, true}, {440, 340, false}};
    for (const Case& c : cases) {
        MoveTo(0, c.x, c.y);
        EXPECT_EQ(wide->IsUnderPointer(pointers[0]), c.hit) << c.x << ", " << c.y;
    }
    wide->SetInteractsWithCursor(false);
    MoveTo(0, 400, 300);
    EXPECT_FALSE(wide->IsUnderPointer(pointers[0]));
    EXPECT_FALSE(wide->IsUnderPointer(nullptr));
}

TEST_F(MenuTest, GrowthKeepsTheAspectAndIsUndoneAfterDrawing) {
    CCoolButton* a = Button(context, 0, 0, 0, 0);
    a->SetPercentageWidth(20.0f);
    a->SetPercentageHeight(10.0f);
    // Set by hand so that the draw has a growth to apply. The sizes are compared exactly
    // afterwards, because a small error left by each draw would add up over the frames.
    a->HoverProgress = 0.5f;
    a->Hovered = true;
    CTextureAsset* normal = MakeTextureAsset(4, 4);
    a->SetTexture(normal);
    EXPECT_EQ(a->Render2d(), kOk);
    EXPECT_EQ(a->GetPercentageWidth(), 20.0f);
    EXPECT_EQ(a->GetPercentageHeight(), 10.0f);
    EXPECT_EQ(a->GetTexture(), normal) << "the texture comes back after a hovered draw without a second one";
    // A width of zero is the edge case for the aspect; the height still has to come back as it
    // was.
    a->SetPercentageWidth(0.0f);
    EXPECT_EQ(a->Render2d(), kOk);
    EXPECT_EQ(a->GetPercentageHeight(), 10.0f);
}

TEST_F(MenuTest, LevelButtonBuildsItsChildrenAndOnlyUpdatesTheStars) {
    auto* level = MakeAt<CLevelButton>(0, 0, 200, 100);
    // The children exist as soon as the button is made. Their order is fixed here because it is
    // also the order in which the tree is walked.
    ASSERT_EQ(level->GetChildCount(), 5);
    EXPECT_EQ(level->GetChildAt(0), level->GetIconBacking());
    EXPECT_EQ(level->GetChildAt(1), level->GetScoreBacking());
    EXPECT_EQ(level->GetChildAt(2), level->GetScoreText());
    EXPECT_EQ(level->GetChildAt(3), level->GetIcon());
    EXPECT_EQ(level->GetChildAt(4), level->GetStars());
    EXPECT_EQ(level->GetStars()->GetNumberOfStars(), 0);
    EXPECT_FLOAT_EQ(level->GetStars()->GetHudStarPercentageWidth(), 15.0f);
    EXPECT_FLOAT_EQ(level->GetScoreText()->GetPercentageWidth(), 100.0f);
    EXPECT_EQ(level->GetScoreText()->GetTextColor().r, 1.0f);
    level->Hovered = true;
    level->Show(false);
    // Half a second would take a hovered cool button to full growth, so the 0 shows that this
    // class leaves that step out.
    level->Update(0.5f);
    EXPECT_EQ(level->HoverProgress, 0.0f) << "never grows";
    EXPECT_EQ(level->VisibilityState, HUD_STATE_WaitingToShow) << "its own state does not advance";
    level->Show(true);
    level->SetInteractsWithCursor(true);
    // The centre of the 200 x 100 button, so distance cannot be the reason for the first miss: the
    // search starts at the context frame and the button has no place below it yet.
    MoveTo(0, 100, 50);
    EXPECT_EQ(menu->FindItemUnderPointer(pointers[0]), nullptr) << "not in the context frame";
    context->AddChild(level);
    EXPECT_EQ(menu->FindItemUnderPointer(pointers[0]), level);
}

}  // namespace
}  // namespace brisko::test
