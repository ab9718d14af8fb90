// The widgets: toggle wrap, translation moves, button scale steps and edges, the lerper's fade
// and its shader values, the gauge button's fill, click and selectability, and the mouse board's
// pick and its controls.
#include <gtest/gtest.h>

#include "BoardEffects.h"
#include "BoardTestSupport.h"
#include "boards/CHudTranslationComponent.h"
#include "RemotePointerDouble.h"
#include "boards/CMouseBoard.h"
#include "boards/CToggleBitmap.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"
#include "hud/CHighlightedBitmap.h"
#include "hud/CHudBitmapLerper.h"
#include "hud/CHudButton.h"
#include "hud/CMousePointingDevice.h"
#include "render/CShaderEffect.h"

namespace brisko::test {

// Mouse board that records the items reported to it, so a test can check which item a click
// resolved to, including a click that resolved to none.
class CRecordingMouseBoard : public CMouseBoard {
    BRISKO_REFLECTED_CLASS(CRecordingMouseBoard, CMouseBoard)
public:
    CRecordingMouseBoard() { BRISKO_CONSTRUCT_CLASS(); }
    // The base handler is not called, and nullptr is stored like any other item, so selected gets
    // one entry per report and a click that hits nothing still leaves a trace.
    void OnItemSelected(CHighlightedBitmap* item) override { selected.push_back(item); }
    std::vector<CHighlightedBitmap*> selected;
};
BRISKO_IMPLEMENT_CLASS(CRecordingMouseBoard, CMouseBoard, false)
void CRecordingMouseBoard::RegisterProperties(CClassInfo*) {}

namespace {

using WidgetTest = BoardTest;

// The next index is (toggle + 1) % count with the C++ remainder, which keeps the sign: from -2
// with two textures, -1 % 2 gives -1, not 1. From 5 with three textures, 6 % 3 wraps to 0. An
// empty list has to skip the remainder, since dividing by zero is undefined, so 4 stays 4.
TEST_F(WidgetTest, ToggleAdvancesWithATruncatedRemainder) {
    const struct {
        int32_t count, toggle, advanced;
    } cases[] = {{2, -2, -1}, {3, 2, 0}, {3, 5, 0}, {3, 0, 1}, {0, 4, 4}};
    for (const auto& c : cases) {
        auto* toggle = Make<CToggleBitmap>();
        for (int32_t i = 0; i < c.count; ++i) toggle->AddTexture(MakeTextureAsset(8, 8));
        toggle->SetToggle(c.toggle);
        toggle->AdvanceToggle();
        EXPECT_EQ(toggle->GetToggle(), c.advanced) << c.count << " textures from " << c.toggle;
    }
}

// The selection reaches the bitmap's texture in Render2d, so each step draws before it reads
// GetTexture.
TEST_F(WidgetTest, ToggleDrawsTheSelectedTextureAndKeepsThePictureOutsideTheList) {
    auto* toggle = Make<CToggleBitmap>();
    CTextureAsset* own = MakeTextureAsset(8, 8);
    toggle->SetTexture(own);
    toggle->Render2d();
    EXPECT_EQ(toggle->GetTexture(), own) << "an empty list keeps the bitmap's texture";
    CTextureAsset* first = MakeTextureAsset(8, 8);
    CTextureAsset* second = MakeTextureAsset(8, 8);
    toggle->AddTexture(first);
    toggle->AddTexture(second);
    toggle->SetToggle(1);
    toggle->Render2d();
    EXPECT_EQ(toggle->GetTexture(), second);
    // Drawing neither clamps nor resets the index. It stays at 5, so the advance below computes 6
    // % 2 = 0 and comes back to the first texture.
    toggle->SetToggle(5);
    toggle->Render2d();
    EXPECT_EQ(toggle->GetTexture(), second) << "out of range: the previous picture";
    toggle->AdvanceToggle();
    toggle->Render2d();
    EXPECT_EQ(toggle->GetTexture(), first);
}

class TranslationTest : public BoardTest {
protected:
    // The durations differ so that a position tells which one drove the move: 2 and 4 from the
    // item, against the component's own 1 to the target and 0.5 to the start. X covers only 5
    // pixels, which makes truncation visible, and Y runs downwards. The component is left
    // unattached, because the tests differ in what they set before AddComponent.
    void SetUp() override {
        BoardTest::SetUp();
        m_item = Make<CHudItem>();
        m_root2d->AddChild(m_item);
        m_item->SetAppearDuration(2.0f);
        m_item->SetDisappearDuration(4.0f);
        m_move = Make<CHudTranslationComponent>();
        m_move->SetStartPositionX(10);
        m_move->SetTargetPositionX(15);
        m_move->SetStartPositionY(100);
        m_move->SetTargetPositionY(0);
    }
    CHudItem* m_item = nullptr;
    CHudTranslationComponent* m_move = nullptr;
};

// With the link to show and hide off, only the test switches start a move, and each direction
// takes the component's own duration.
TEST_F(TranslationTest, TestSwitchMovesWithItsOwnDurationAndReadsFalse) {
    m_move->SetLinkWithShowHide(false);
    m_item->AddComponent(m_move);
    // The property is a trigger, not a state: setting it starts the move, yet it reads back false
    // and is not saved.
    m_move->SetTestGoToTarget(true);
    EXPECT_FALSE(m_move->GetTestGoToTarget());
    EXPECT_EQ(m_move->FindProperty("TestGoToTarget")->IsSaved(), false);
    m_item->Update(0.5f);
    EXPECT_EQ(m_item->GetPositionX(), 12) << "12.5 truncated";
    EXPECT_EQ(m_item->GetPositionY(), 50);
    // The move is half done here, and the next half second completes it at 15. Had Show restarted
    // it over AppearDuration 2, X would be 11 after that update.
    m_item->Show(false);
    m_item->Update(0.5f);
    EXPECT_EQ(m_item->GetPositionX(), 15) << "showing does not move an unlinked component";
    EXPECT_FALSE(m_move->IsMoving());
    m_move->SetTestGoToStart(true);
    m_item->Update(0.25f);
    EXPECT_EQ(m_item->GetPositionX(), 12) << "back over ToStartDuration 0.5";
}

// Linked moves take their time from the item's appear and disappear durations, and the immediate
// forms of Show and Hide place the item without an update.
TEST_F(TranslationTest, LinkedMovesFollowShowAndHide) {
    m_item->AddComponent(m_move);
    m_item->Show(false);
    EXPECT_EQ(m_item->GetPositionX(), 0) << "a move starts at the first update";
    m_item->Update(1.0f);
    EXPECT_EQ(m_item->GetPositionX(), 12) << "half of AppearDuration 2";
    // Hiding interrupts the show move at X 12 but does not go on from there. It starts from the
    // target: 15 - 5 x 0.25 = 13.75, truncated to 13.
    m_item->Hide(false);
    m_item->Update(1.0f);
    EXPECT_EQ(m_item->GetPositionX(), 13) << "a quarter of DisappearDuration 4 from the target";
    // The hide move is still running here. An immediate show ends it and sets both coordinates
    // inside the call, so no Update stands between it and the checks.
    m_item->Show(true);
    EXPECT_EQ(m_item->GetPositionX(), 15);
    EXPECT_EQ(m_item->GetPositionY(), 0);
    EXPECT_FALSE(m_move->IsMoving());
    m_item->Hide(true);
    EXPECT_EQ(m_item->GetPositionX(), 10);
    EXPECT_EQ(m_item->GetPositionY(), 100);
}

// A switch thrown before the item ever called the component takes the component's own duration.
TEST_F(TranslationTest, SwitchBeforeTheFirstCallUsesTheOwnDuration) {
    m_move->SetTestGoToTarget(true);
    m_item->AddComponent(m_move);
    // 10 + 5 x 0.25 = 11.25 gives 11. With AppearDuration the result would be 10.625, truncated to
    // 10, so the two durations remain distinguishable after truncation.
    m_item->Update(0.25f);
    EXPECT_EQ(m_item->GetPositionX(), 11) << "a quarter of ToTargetDuration 1, not an eighth of AppearDuration 2";
}

// A duration of zero must finish even when no time has passed, where elapsed over duration would
// be 0 / 0. A negative duration is a separate case that never finishes.
TEST_F(TranslationTest, ZeroDurationWithZeroTimeFinishes) {
    m_item->SetAppearDuration(0.0f);
    m_item->AddComponent(m_move);
    m_item->Show(false);
    m_item->Update(0.0f);
    EXPECT_EQ(m_item->GetPositionX(), 15);
    EXPECT_FALSE(m_move->IsMoving());
    // The hide move starts at the target, 15. Three seconds of updates neither move the item nor
    // end the move, so IsMoving stays true.
    m_item->SetDisappearDuration(-1.0f);
    m_item->Hide(false);
    for (int i = 0; i < 3; ++i) m_item->Update(1.0f);
    EXPECT_EQ(m_item->GetPositionX(), 15) << "a negative duration stays at the move's start";
    EXPECT_TRUE(m_move->IsMoving());
}

// Scaling advances by speed times time and stops exactly at the target. Steps of 0.25 are exact in
// binary, so the whole vector can be compared with plain equality.
TEST_F(WidgetTest, ButtonScalesInStepsAndTouchingEdgesDoNotIntersect) {
    auto* button = Make<CHudButton>();
    button->ScalingToTarget = true;
    button->SetTargetScale(2.0f);
    std::vector<float> scales;
    for (int i = 0; i < 5; ++i) {
        button->Update(0.25f);
        scales.push_back(button->CurrentScale);
    }
    EXPECT_EQ(scales, (std::vector<float>{1.25f, 1.5f, 1.75f, 2.0f, 2.0f}));
    // The button now rests at 2.0. A speed of -4 over 0.1 seconds takes off 0.4, because the
    // direction comes from the switch and not from the sign of the speed.
    button->ScalingToStart = true;
    button->SetScaleSpeed(-4.0f);
    button->Update(0.1f);
    EXPECT_FLOAT_EQ(button->CurrentScale, 1.6f) << "the speed's magnitude, towards StartScale";
    // DrawRect is set by hand, so no draw is needed. Each pair of rectangles first only touches
    // the button's edge, then overlaps it by one pixel: left 20 against right 20 is a miss, left
    // 19 is a hit.
    button->DrawRect = CIntRect(10, 10, 20, 20);
    const struct {
        CIntRect rect;
        bool intersects;
    } edges[] = {{{20, 10, 30, 20}, false}, {{19, 10, 30, 20}, true}, {{0, 0, 10, 10}, false}, {{0, 0, 11, 11}, true}};
    for (const auto& e : edges) EXPECT_EQ(button->IntersectsRect(e.rect), e.intersects) << e.rect.left;
}

class LerperTest : public BoardTest {
protected:
    // Appearing takes twice as long as disappearing, so one second of updates reaches a fade of
    // 0.5 on the way in but completes the way out.
    CHudBitmapLerper* Lerper() {
        auto* lerper = Make<CHudBitmapLerper>();
        lerper->SetAppearDuration(2.0f);
        lerper->SetDisappearDuration(1.0f);
        return lerper;
    }
};

// Walks the visibility states through a full show, hide and show. The first part sets the state
// and fade directly, which leaves the delays out of it.
TEST_F(LerperTest, AppearsOverItsDurationAndLeavesTheWaitingStates) {
    auto* lerper = Lerper();
    lerper->VisibilityState = HUD_STATE_Appearing;
    lerper->DrawnFade = 0.0f;
    lerper->Update(1.0f);
    EXPECT_EQ(lerper->DrawnFade, 0.5f);
    lerper->Update(1.0f);
    EXPECT_EQ(lerper->DrawnFade, 1.0f);
    EXPECT_EQ(lerper->VisibilityState, HUD_STATE_Visible);
    // A shown-with-fade lerper waits ShowDelay, then appears; hidden with fade it waits HideDelay.
    lerper->SetHideDelay(0.5f);
    lerper->Hide(false);
    lerper->Update(0.4f);
    EXPECT_EQ(lerper->VisibilityState, HUD_STATE_WaitingToHide);
    // 0.4 + 0.2 passes the HideDelay of 0.5, and this update only changes the state. The fade
    // itself takes the next full second.
    lerper->Update(0.2f);
    EXPECT_EQ(lerper->VisibilityState, HUD_STATE_Disappearing);
    lerper->Update(1.0f);
    EXPECT_EQ(lerper->VisibilityState, HUD_STATE_Hidden);
    EXPECT_EQ(lerper->DrawnFade, 0.0f);
    lerper->SetShowDelay(0.5f);
    lerper->Show(false);
    // The 0.1 seconds beyond ShowDelay are not carried into the fade: the following second gives
    // exactly 0.5 of AppearDuration 2, not 0.55.
    lerper->Update(0.6f);
    EXPECT_EQ(lerper->VisibilityState, HUD_STATE_Appearing);
    lerper->Update(1.0f);
    EXPECT_EQ(lerper->DrawnFade, 0.5f);
}

// The long HideDelay of 10 would hold the lerper in its waiting state if auto-hide went through
// it. Going straight to Disappearing shows that the delay is bypassed.
TEST_F(LerperTest, AutoHideSkipsTheHideDelayAndComponentsAreUpdated) {
    auto* lerper = Lerper();
    lerper->SetAutoHide(true);
    lerper->SetStayVisibleDuration(3.0f);
    lerper->SetHideDelay(10.0f);
    lerper->SetAppearDuration(0.0f);
    lerper->VisibilityState = HUD_STATE_Appearing;
    lerper->Update(0.1f);
    EXPECT_EQ(lerper->VisibilityState, HUD_STATE_VisibleUntilAutoHide);
    // Reaching StayVisibleDuration exactly is not enough. The lerper is still visible after 3.0
    // seconds and leaves only with the next 0.1.
    lerper->Update(3.0f);
    EXPECT_EQ(lerper->VisibilityState, HUD_STATE_VisibleUntilAutoHide);
    lerper->Update(0.1f);
    EXPECT_EQ(lerper->VisibilityState, HUD_STATE_Disappearing);
    // The component is attached while the lerper is disappearing, and its move must still advance,
    // so the lerper's own Update has to pass time on to its components.
    auto* move = Make<CHudTranslationComponent>();
    move->SetLinkWithShowHide(false);
    move->SetTargetPositionX(40);
    lerper->AddComponent(move);
    move->SetTestGoToTarget(true);
    lerper->Update(1.0f);
    EXPECT_EQ(lerper->GetPositionX(), 40);
}

// Fade and opacity reach the shader as separate values. They are not multiplied on the way: Lerper
// is 0.5 and Opacity stays 0.8, where a product would be 0.4.
TEST_F(LerperTest, ShaderReceivesTheFadeAsLerperAndTheOpacityAlone) {
    DataEffects effects;
    CShaderEffect* shader = effects.Load("Common\\Shaders\\Hud\\HudLerper.fx", "ID_TEST_LERPER");
    auto* lerper = Lerper();
    lerper->SetOpacity(0.8f);
    EXPECT_EQ(lerper->Render2d(), kGenericFailure) << "no shader";
    lerper->SetHudLerperShader(shader);
    lerper->VisibilityState = HUD_STATE_Appearing;
    lerper->DrawnFade = 0.0f;
    EXPECT_EQ(lerper->Render2d(), kOk) << "nothing drawn while fully faded";
    // One second of AppearDuration 2 raises the fade from 0 to 0.5, so this Render2d really draws
    // and writes the parameters read below.
    lerper->Update(1.0f);
    EXPECT_EQ(lerper->Render2d(), kOk);
    EXPECT_EQ(DataEffects::Float(shader, "Lerper"), 0.5f);
    EXPECT_EQ(DataEffects::Float(shader, "Opacity"), 0.8f);
    CShaderEffect* partial = effects.Load("Common\\Shaders\\Board\\FadeInOut.fx", "ID_TEST_NOT_A_LERPER");
    lerper->SetHudLerperShader(partial);
    EXPECT_EQ(lerper->Render2d(), 1) << "a shader without the lerper's parameters";
}

class GaugeButtonTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        m_button = Make<CHighlightedGaugeButton>();
        m_button->Show(true);
        // Counts clicks through the button's own callback, so the gauge tests need no board.
        m_button->ClickCallback.BindFunction([this] { ++m_clicks; });
    }
    CHighlightedGaugeButton* m_button = nullptr;
    int m_clicks = 0;
};

// Each half second adds a quarter to the gauge. The click comes in the same update that fills it,
// and a gauge that stays full does not click again.
TEST_F(GaugeButtonTest, FillsAndClicksOnceOnTheFourthUpdate) {
    m_button->OnPointerEnter(nullptr);
    EXPECT_TRUE(m_button->GetHighlighted());
    std::vector<float> fills;
    std::vector<int> clicks;
    for (int i = 0; i < 6; ++i) {
        m_button->Update(0.5f);
        fills.push_back(m_button->GaugeFill);
        clicks.push_back(m_clicks);
    }
    EXPECT_EQ(fills, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1, 1}));
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 0, 1, 1, 1}));
    // The pointer never leaves here: resetting alone rearms the click, and four more updates
    // produce the second one.
    m_button->ResetGauge();
    for (int i = 0; i < 4; ++i) m_button->Update(0.5f);
    EXPECT_EQ(m_clicks, 2) << "an emptied gauge fills and clicks again";
}

// Three updates bring the gauge to 0.75. If leaving kept that time, the single update after
// re-entering would fill the gauge and click; instead it starts over at 0.25.
TEST_F(GaugeButtonTest, LeavingResetsTheGauge) {
    m_button->OnPointerEnter(nullptr);
    for (int i = 0; i < 3; ++i) m_button->Update(0.5f);
    m_button->OnPointerLeave(nullptr);
    m_button->Update(0.5f);
    EXPECT_EQ(m_button->GaugeFill, 0.0f);
    EXPECT_EQ(m_button->HighlightTime, 0.0f);
    m_button->OnPointerEnter(nullptr);
    m_button->Update(0.5f);
    EXPECT_EQ(m_button->GaugeFill, 0.25f);
    EXPECT_EQ(m_clicks, 0);
}

// A gauge button must have finished appearing before it can be picked, which is stricter than the
// plain highlighted bitmap checked at the end.
TEST_F(GaugeButtonTest, SelectableOnlyWhenFullyShown) {
    m_button->SetAppearDuration(1.0f);
    // Hidden at once first, so that the timed show starts from a fade of 0. The 0.25 seconds that
    // end the waiting state do not count towards the fade.
    m_button->Hide(true);
    m_button->Show(false);
    m_button->Update(0.25f);   // leaves the waiting state
    m_button->Update(0.5f);
    EXPECT_EQ(m_button->DrawnFade, 0.5f);
    EXPECT_FALSE(m_button->CanBeSelected()) << "still appearing";
    m_button->Update(0.5f);
    EXPECT_TRUE(m_button->CanBeSelected()) << "fully shown, gauge empty";
    m_button->SetHidden(true);
    EXPECT_FALSE(m_button->CanBeSelected());
    auto* plain = Make<CHighlightedBitmap>();
    plain->DrawnFade = 0.5f;
    EXPECT_TRUE(plain->CanBeSelected()) << "a plain highlighted bitmap only needs to be shown";
}

// With both times at zero and no time highlighted, the ratios would be 0 / 0. They must come out
// as 0, not as a full gauge that clicks before time has passed.
TEST_F(GaugeButtonTest, ZeroTimesGiveAnEmptyGaugeAndNoOverlay) {
    m_button->SetTimeToAppear(0.0f);
    m_button->SetTimeToFade(0.0f);
    m_button->OnPointerEnter(nullptr);
    m_button->Update(0.0f);
    EXPECT_EQ(m_button->GaugeFill, 0.0f);
    EXPECT_EQ(m_button->OverlayFade(), 0.0f);
    EXPECT_EQ(m_clicks, 0);
    m_button->Update(0.1f);
    EXPECT_EQ(m_button->GaugeFill, 1.0f);
    EXPECT_EQ(m_clicks, 1) << "the first positive time fills at once";
}

TEST_F(GaugeButtonTest, OverlayOpacityIsRestoredAfterTheDraw) {
    DataEffects effects;
    CShaderEffect* hud = effects.Load("Common\\Shaders\\Hud\\StandardHud.fx", "ID_SHADER_STANDARD_HUD");
    m_button->SetHudShader(hud);
    CTextureAsset* fadeIn = MakeTextureAsset(8, 8);
    m_button->SetFadeInMap(fadeIn);
    m_button->SetNormalTexture(MakeTextureAsset(8, 8));
    // The highlight time is set directly, so the overlay can be drawn without pointer events or
    // updates.
    m_button->HighlightTime = 1.0f;
    m_button->Render2d();
    // The effect keeps the value of the last draw, so this is the overlay's opacity. The button
    // gets its own opacity back afterwards, but its texture remains the fade-in map.
    EXPECT_EQ(DataEffects::Float(hud, "Opacity"), 0.375f) << "1 x 1/2 x MaxFadeIn 0.75";
    EXPECT_EQ(m_button->GetOpacity(), 1.0f);
    EXPECT_EQ(m_button->GetTexture(), fadeIn);
}

class MouseBoardTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The device class name is static state of CMouseBoard, so it is set before a test opens
        // the board, which is when the device is created.
        RegisterRemotePointerDouble();
        m_board = MakeBoard<CRecordingMouseBoard>();
    }
    template <typename T>
    T* Button(int32_t x, int32_t y) {
        auto* b = Make<T>();
        m_board->GetBoardRootFrame2d()->AddChild(b);
        b->SetPositionX(x);
        b->SetPositionY(y);
        b->SetWidth(40);
        b->SetHeight(40);
        b->Show(true);
        // The picking tests do not draw first, so the drawn rectangle is filled in here, after the
        // parent, position and size that the screen rectangle is taken from.
        b->DrawnRect = b->GetScreenRect();
        return b;
    }
    CRecordingMouseBoard* m_board = nullptr;
};

// The two items closest to the cursor centre cannot be selected: hidden is 10 pixels away, and
// fading lies exactly on it but is half faded. That leaves left and right at equal distance, and
// left wins because it was added first.
TEST_F(MouseBoardTest, PicksTheNearestSelectableChildWithTiesToTheEarlierOne) {
    CHighlightedBitmap* hidden = Button<CHighlightedBitmap>(140, 100);
    CHighlightedBitmap* left = Button<CHighlightedBitmap>(100, 100);
    CHighlightedGaugeButton* fading = Button<CHighlightedGaugeButton>(130, 100);
    CHighlightedBitmap* right = Button<CHighlightedBitmap>(160, 100);
    Button<CHighlightedBitmap>(400, 400);   // selectable but far from the cursor
    hidden->SetHidden(true);
    fading->DrawnFade = 0.5f;
    m_board->Open(true);
    ASSERT_NE(m_board->GetCursor(), nullptr);
    // Cursor centre (150, 120): left and right both lie 30 pixels away.
    const CIntRect& origin = m_board->GetBoardRootFrame2d()->GetScreenRect();
    // The rectangle is offset by the root frame's origin, since item positions are relative to
    // that frame while CursorRect is in screen coordinates.
    m_board->CursorRect = CIntRect(origin.left + 130, origin.top + 100, origin.left + 170, origin.top + 140);
    EXPECT_EQ(m_board->FindItemUnderCursor(), left);
    // Swapping the sides gives left > right, a rectangle without area.
    std::swap(m_board->CursorRect.left, m_board->CursorRect.right);
    EXPECT_EQ(m_board->FindItemUnderCursor(), nullptr) << "an empty cursor rectangle touches nothing";
    // Spanning 175 to 215, the cursor overlaps only right, which covers 160 to 200.
    m_board->CursorRect = CIntRect(origin.left + 175, origin.top + 100, origin.left + 215, origin.top + 140);
    right->OnClick(nullptr);
    left->SetHidden(true);
    // From 135 to 145 the cursor meets left and hidden, both hidden now, and fading, still half
    // faded. The click is sent to right again, yet nullptr is reported, so the cursor position
    // decides and not the clicked item.
    m_board->CursorRect = CIntRect(origin.left + 135, origin.top + 100, origin.left + 145, origin.top + 140);
    right->OnClick(nullptr);
    EXPECT_EQ(m_board->selected, (std::vector<CHighlightedBitmap*>{right, nullptr}))
        << "the click callback reports the item under the cursor, or none";
}

// The device is created from the class the board names; there is none when that class is not
// registered.
TEST_F(MouseBoardTest, TheDeviceIsCreatedFromTheNamedClass) {
    const std::string named = CMouseBoard::RemoteDeviceClass();
    EXPECT_EQ(named, "CRemotePointerDouble");
    CMouseBoard::SetRemoteDeviceClass("CNoSuchPointingDevice");
    m_board->Open(true);
    EXPECT_NE(m_board->GetCursor(), nullptr);
    EXPECT_EQ(m_board->GetPointingDevice(), nullptr);
    // The board is closed and the name put back before opening again, because the device is looked
    // up by name on each opening. The second Open then creates the device that the first could
    // not.
    m_board->Close(true);
    CMouseBoard::SetRemoteDeviceClass(named);
    m_board->Open(true);
    ASSERT_NE(m_board->GetPointingDevice(), nullptr);
    EXPECT_TRUE(m_board->GetPointingDevice()->IsKindOf("CRemotePointerDouble"));
    m_board->Close(true);
}

// Opening creates the cursor and the device and hands the cursor and root frame to the shared HUD
// manager. Closing has to undo all of it, or the manager would go on pointing at a closed board's
// objects.
TEST_F(MouseBoardTest, ControlsCreateTheCursorAndDeviceAndDeactivationEmptiesEveryDevice) {
    m_board->SetCenterMouseCursor(true);
    // The item is in the root frame before Open. Its ClickCallback is bound once the board is open
    // and cleared again by Close.
    CHighlightedBitmap* item = Button<CHighlightedBitmap>(10, 10);
    m_board->Open(true);
    CHudManager* hud = CHudManager::Instance();
    CHudCursor* cursor = m_board->GetCursor();
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(m_board->GetPointingDevice(), nullptr);
    EXPECT_EQ(cursor->GetId(), "ID_HUD_CURSOR");
    EXPECT_EQ(m_board->GetPointingDevice()->GetId(), "ID_ULVO_REMOTE_POINTING_DEVICE");
    EXPECT_EQ(cursor->GetAppearDuration(), 0.25f);
    EXPECT_EQ(cursor->GetDisappearDuration(), 1.5f);
    EXPECT_EQ(cursor->GetRadius(), 28.0f);
    EXPECT_EQ(cursor->GetHorizontalAlignment(), FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    EXPECT_EQ(hud->GetCursor(), cursor);
    EXPECT_EQ(hud->GetContextFrame(), m_board->GetBoardRootFrame2d());
    EXPECT_EQ(m_board->GetPointingDevice()->GetCursor(), cursor);
    EXPECT_FALSE(item->ClickCallback.IsEmpty());
    // This device does not belong to the board, yet closing empties the manager's whole list, so
    // it is dropped from there as well.
    auto* other = Make<CMousePointingDevice>();   // registered by other code
    ASSERT_FALSE(hud->PointingDevices.empty());
    m_board->Render();
    m_board->Close(true);
    EXPECT_TRUE(hud->PointingDevices.empty());
    EXPECT_EQ(hud->GetCursor(), nullptr);
    EXPECT_EQ(hud->GetContextFrame(), nullptr);
    EXPECT_EQ(m_board->GetCursor(), nullptr);
    EXPECT_EQ(m_board->GetPointingDevice(), nullptr);
    EXPECT_TRUE(item->ClickCallback.IsEmpty());
    (void)other;
}

}  // namespace
}  // namespace brisko::test
