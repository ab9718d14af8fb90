// HUD items: the show/hide state machine, the pointer circle test and distance, pointer events
// and components.
#include <gtest/gtest.h>

#include <limits>

#include "brisko_hud_testing/HudTestSupport.h"
#include "hud/CHudComponent.h"
#include "hud/CHudItem.h"
#include "hud/CMousePointingDevice.h"

namespace brisko::test {
namespace {

class HudItemTest : public HudTest {};

TEST_F(HudItemTest, InitialisationHidesAndRegistersTheItem) {
    auto* item = Make<CHudItem>();
    EXPECT_EQ(item->VisibilityState, HUD_STATE_Hidden);
    EXPECT_EQ(item->Fade, 0.0f);
    EXPECT_TRUE(item->IsUpdated());
    ASSERT_EQ(CHudManager::Get()->Items.size(), 1u);
    EXPECT_EQ(CHudManager::Get()->Items[0], item);
    // Set after the first item was initialised, so the two items differ only in the flag's value
    // at their creation.
    CHudManager::Get()->EditorPlayMode = true;
    auto* inGame = Make<CHudItem>();
    EXPECT_EQ(inGame->VisibilityState, HUD_STATE_Visible) << "created while the game runs in the editor";
}

TEST_F(HudItemTest, DelayedShowThenLinearFade) {
    auto* item = Make<CHudItem>();
    item->SetShowDelay(0.5f);
    item->SetAppearDuration(1.0f);
    item->Show(false);
    // State and fade expected after each update of 0.25 s. The delay of 0.5 s keeps state 2 for
    // two updates, and the third enters state 3 with the fade still 0. From there each update adds
    // 0.25 / 1.0, so the fourth one reaches 1 and moves to state 5 in the same call.
    const struct {
        int32_t state;
        float fade;
    } steps[] = {{2, 0}, {2, 0}, {3, 0}, {3, 0.25f}, {3, 0.5f}, {3, 0.75f}, {5, 1.0f}};
    for (const auto& s : steps) {
        item->Update(0.25f);
        EXPECT_EQ(item->VisibilityState, s.state);
        EXPECT_FLOAT_EQ(item->Fade, s.fade);
        EXPECT_FLOAT_EQ(item->DrawnFade, s.fade);
    }
}

TEST_F(HudItemTest, AutoHideRunsBackToHidden) {
    auto* item = Make<CHudItem>();
    // With auto-hide on, a full appearance leads to the timed visible state and not to the lasting
    // one. No appear duration is set, so the fade needs a single update.
    item->SetAutoHide(true);
    item->SetStayVisibleDuration(2.0f);
    item->SetDisappearDuration(0.5f);
    item->Show(false);
    item->Update(0.1f);   // 2 -> 3
    item->Update(0.1f);   // appears at once
    EXPECT_EQ(item->VisibilityState, HUD_STATE_VisibleUntilAutoHide);
    int updates = 0;
    // The limit of 100 ends the loop if the item never leaves the state; the range check below
    // then fails instead of the test hanging.
    while (item->VisibilityState == HUD_STATE_VisibleUntilAutoHide && updates < 100) {
        item->Update(0.1f);
        ++updates;
    }
    // 2.0 s in steps of 0.1 s is 20 updates, but 0.1 is not exact in binary, so the sum can fall
    // just short and need a 21st.
    EXPECT_GE(updates, 20) << "stays at least 2 s";
    EXPECT_LE(updates, 21);
    EXPECT_EQ(item->VisibilityState, HUD_STATE_WaitingToHide);
    // No hide delay is set, so the waiting state lasts one update before the fade starts.
    item->Update(0.1f);
    EXPECT_EQ(item->VisibilityState, HUD_STATE_Disappearing);
    // Five steps of 0.2 leave a float residue; the sixth reaches 0.
    for (int i = 0; i < 6; ++i) item->Update(0.1f);
    EXPECT_EQ(item->VisibilityState, HUD_STATE_Hidden);
    EXPECT_EQ(item->Fade, 0.0f);
}

TEST_F(HudItemTest, DrawnFadeFollowsOnlyAtUpdatesAndOnlyWhenAsked) {
    auto* item = Make<CHudItem>();
    item->Show(true);
    // An immediate hide changes the state and Fade at once, but DrawnFade is copied from Fade in
    // Update, so it lags until the next one.
    item->Hide(true);
    EXPECT_EQ(item->Fade, 0.0f);
    EXPECT_EQ(item->DrawnFade, 1.0f) << "until the next update";
    item->Update(0.01f);
    EXPECT_EQ(item->DrawnFade, 0.0f);
    // With this option off the drawn fade no longer follows Fade. It was 0 after the last update
    // and goes to 1 here although the item has just been hidden.
    item->SetFadeDuringShowHide(false);
    item->Show(true);
    item->Hide(true);
    item->Update(0.01f);
    EXPECT_EQ(item->DrawnFade, 1.0f);
}

TEST_F(HudItemTest, PointerEventsReachTheirCallbacksOnly) {
    auto* item = Make<CHudItem>();
    std::vector<std::string> calls;
    item->ClickCallback.BindFunction([&] { calls.push_back("click"); });
    item->ClickItemCallback.BindFunction([&](CHudItem*, CHudPointingDevice*) {
        calls.push_back("click item");
        return 7;
    });
    item->PressCallback.BindFunction([&] { calls.push_back("press"); });
    item->ReleaseItemCallback.BindFunction([&](CHudItem*, CHudPointingDevice*) {
        calls.push_back("release item");
        return 0;
    });
    // None of these types has a callback bound in this test, and 100 is no known type; all must
    // pass without a call. The device may be null because the callbacks here ignore it.
    for (int32_t type : {1, 2, 3, 4, 5, 8, 100}) item->OnPointerEvent(type, nullptr);
    EXPECT_TRUE(calls.empty());
    // Types 0, 6 and 7 are click, press and release. For a click the plain callback runs before
    // the one that receives the item.
    item->OnPointerEvent(0, nullptr);
    item->OnPointerEvent(6, nullptr);
    item->OnPointerEvent(7, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"click", "click item", "press", "release item"}));
    // OnClick hands back what the item callback returned. It logs again, so it comes after the
    // comparison of the calls.
    EXPECT_EQ(item->OnClick(nullptr), 7);
}

// A cursor of radius 10 centred at (x, y) against an item at (100, 100) of hover size 50 x 20.
TEST_F(HudItemTest, CircleTestAgainstTheHoverRectangle) {
    auto* context = Make<CSceneFrame2d>();
    context->SetWidth(800);
    context->SetHeight(600);
    CHudManager::Get()->SetContextFrame(context);
    auto* item = Make<CHudItem>();
    context->AddChild(item);
    item->SetPositionX(100);
    item->SetPositionY(100);
    item->SetHoverWidth(50);
    item->SetHoverHeight(20);
    // Without this flag the item is never under the pointer, whatever the geometry says.
    item->SetInteractsWithCursor(true);
    auto* device = Make<CMousePointingDevice>();
    // The hover rectangle spans x 100 to 150 and y 100 to 120. Beside an edge only one axis
    // counts: x = 160 is 10 from the right edge and still inside, x = 161 is 11 away and outside.
    // At a corner both axes count: (157, 127) gives 49 + 49 = 98, below 100, while (158, 128)
    // gives 64 + 64 = 128.
    const struct {
        float x, y;
        bool under;
    } cases[] = {
        {125, 110, true},  {95, 110, true},   {89, 110, false}, {125, 91, true},  {160, 110, true},
        {161, 110, false}, {125, 131, false}, {93, 93, true},   {92, 92, false}, // corners: 7^2+7^2 < 100
        {157, 127, true},  {158, 128, false},
    };
    for (const auto& c : cases) {
        CHudCursor* cursor = MakeCursorAt(c.x, c.y, 0, 10.0f);
        device->StoreCursor(cursor);
        EXPECT_EQ(item->IsUnderPointer(device), c.under) << c.x << "," << c.y;
    }
    item->SetInteractsWithCursor(false);
    EXPECT_FALSE(item->IsUnderPointer(device));
}

TEST_F(HudItemTest, CornerTouchingExactlyAtTheRadiusIsOutside) {
    auto* context = Make<CSceneFrame2d>();
    CHudManager::Get()->SetContextFrame(context);
    context->SetWidth(800);
    auto* item = Make<CHudItem>();
    context->AddChild(item);
    item->SetAlignHover(true);
    item->SetInteractsWithCursor(true);
    auto* device = Make<CMousePointingDevice>();
    item->SetPositionX(100);
    item->SetPositionY(100);   // (100, 100, 132, 132)
    // With radius 5 the limit is 25. (97, 96) is 3 and 4 away from the top left corner, and 9 + 16
    // = 25 is not below the limit; (97, 97) gives 9 + 9 = 18 and is inside. The last case, 6 and 4
    // away from the bottom right corner, gives 52.
    struct Case {
        float x, y;
        bool under;
    };
    // Each corner at 3-4-5 from the cursor centre, exactly the radius, is outside; a pixel nearer is inside.
    for (const Case& c : {Case{97, 96, false}, Case{97, 97, true}, Case{135, 96, false}, Case{135, 97, true},
                          Case{97, 136, false}, Case{97, 135, true}, Case{135, 136, false}, Case{135, 135, true},
                          Case{138, 136, false}}) {
        device->StoreCursor(MakeCursorAt(c.x, c.y, 0, 5.0f));
        EXPECT_EQ(item->IsUnderPointer(device), c.under) << c.x << "," << c.y;
    }
}

TEST_F(HudItemTest, PointerDistanceIsSquaredFromTheHoverCentre) {
    auto* context = Make<CSceneFrame2d>();
    CHudManager::Get()->SetContextFrame(context);
    context->SetWidth(800);
    context->SetHeight(600);
    auto* item = Make<CHudItem>();
    context->AddChild(item);
    item->SetPositionX(100);
    item->SetHoverWidth(40);
    item->SetHoverPercentageHeight(50.0f);   // 300 pixels of the parent
    auto* device = Make<CMousePointingDevice>();
    // The hover centre is x = 100 + 40 / 2 = 120 and y = 0 + 300 / 2 = 150, so this cursor is 3
    // and 4 away from it.
    device->StoreCursor(MakeCursorAt(123, 154, 0, 1.0f));
    EXPECT_FLOAT_EQ(item->GetPointerDistance(device), 3.0f * 3.0f + 4.0f * 4.0f);
    // Without a cursor the distance is the largest float, so a search for the nearest item cannot
    // prefer this one.
    device->StoreCursor(nullptr);
    EXPECT_EQ(item->GetPointerDistance(device), std::numeric_limits<float>::max());
}

TEST_F(HudItemTest, PickedOnlyInHudEditionAndNotWhenHidden) {
    auto* item = Make<CHudItem>();
    item->Show(true);
    EXPECT_EQ(item->GetPickDistance2d(5, 5, 0), std::numeric_limits<float>::max());
    CHudManager::Get()->SetHudEdition(true);
    EXPECT_EQ(item->GetPickDistance2d(5, 5, 0), 0.0f);
    // Hidden after edition was switched on, because switching it on shows the registered items
    // again.
    item->Hide(true);
    EXPECT_EQ(item->GetPickDistance2d(5, 5, 0), std::numeric_limits<float>::max());
}

class CountingComponent : public CHudComponent {
public:
    void Update(float) override { ++updates; }
    // An immediate show counts 10 and an ordinary one 1, so a single total tells them apart: 11
    // would mean one of each.
    void OnShow(bool immediate) override { shows += immediate ? 10 : 1; }
    void OnHide(bool) override { ++hides; }
    int updates = 0, shows = 0, hides = 0;
};

TEST_F(HudItemTest, ComponentsAreToldAndClearedEntriesSkipped) {
    auto* item = Make<CHudItem>();
    auto* linked = new CountingComponent();
    auto* unlinked = new CountingComponent();
    // The link governs only the show and hide notices; an unlinked component is still updated with
    // its item.
    unlinked->SetLinkWithShowHide(false);
    item->AddComponent(linked);
    item->AddComponent(unlinked);
    item->Show(false);
    // Hides at once although the delayed show has not finished, so the linked component gets
    // exactly one notice of each kind.
    item->Hide(true);
    item->Update(0.1f);
    EXPECT_EQ(linked->shows, 1);
    EXPECT_EQ(linked->hides, 1);
    EXPECT_EQ(unlinked->shows + unlinked->hides, 0);
    EXPECT_EQ(unlinked->updates, 1);
    EXPECT_EQ(linked->Item, item);
    // The counters are read before this call because the components must not be used after it.
    item->ClearComponents();   // uninitialises both: they belong to no package
    // Clearing empties the entries but keeps their number, so code that walks by index must expect
    // null components.
    EXPECT_EQ(item->GetComponentCount(), 2);
    EXPECT_EQ(item->GetComponentAt(0), nullptr);
    item->Update(0.1f);   // entries without target are skipped
    // The show notice walks the same entries as the update and has to skip the empty ones too.
    item->Show(true);
}

}  // namespace
}  // namespace brisko::test
