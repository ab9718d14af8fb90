// The browsers' buttons bar (slots, centring, hiding) and the action button's release.
#include <gtest/gtest.h>

#include <vector>

#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "editorbrowsers/CActionButton.h"
#include "editorbrowsers/CButtonsBar.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "toolkit/CButton.h"

namespace brisko::test {
namespace {

class ButtonsBarTest : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        RegisterEditorBrowserClasses();
    }
};

TEST_F(ButtonsBarTest, LayoutTable) {
    struct Case {
        const char* what;
        int32_t buttons, width, height, buttonHeight, minSlot, maxSlot;
        float gapRatio;
        std::vector<int32_t> xs;
        int32_t buttonWidth, y;
        std::vector<bool> visible;
    };
    const Case cases[] = {
        {"browsers, four in 300", 4, 300, 22, 20, 64, 128, 0.125f, {4, 79, 154, 229}, 67, 1, {true, true, true, true}},
        {"defaults, one in 100", 1, 100, 30, 16, 48, 48, 0.25f, {26}, 48, 6, {true}},
        // Wider than n x maximum slot: equal margins of 292 left and right.
        {"wide bar centred", 3, 1000, 22, 20, 64, 128, 0.125f, {292, 436, 580}, 128, 1, {true, true, true}},
        // Narrower than n x minimum slot: the minimum slot holds, the row starts at 0 and the
        // buttons reaching the right edge hide.
        {"narrow bar hides", 4, 200, 22, 20, 64, 128, 0.125f, {0, 72, 144, 216}, 64, 1, {true, true, false, false}},
        // A right edge exactly on the bar's width already hides the button.
        {"right edge on the width", 1, 48, 30, 16, 48, 48, 0.25f, {0}, 48, 6, {false}},
    };
    for (const Case& c : cases) {
        auto* bar = NewWindow<CButtonsBar>("bar", 0, 0, c.width, c.height, root);
        bar->ButtonHeight = c.buttonHeight;
        bar->MinSlotWidth = c.minSlot;
        bar->MaxSlotWidth = c.maxSlot;
        bar->GapRatio = c.gapRatio;
        std::vector<CButton*> buttons;
        for (int32_t i = 0; i < c.buttons; ++i) buttons.push_back(bar->AddButton("B" + std::to_string(i)));
        ASSERT_EQ(bar->LaidOutButtons().size(), static_cast<size_t>(c.buttons)) << c.what;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const CIntRect& r = buttons[i]->GetRelativeRect();
            EXPECT_EQ(r.left, c.xs[i]) << c.what << " button " << i;
            EXPECT_EQ(r.top, c.y) << c.what << " button " << i;
            EXPECT_EQ(r.Width(), c.buttonWidth) << c.what << " button " << i;
            EXPECT_EQ(r.Height(), c.buttonHeight) << c.what << " button " << i;
            EXPECT_EQ(buttons[i]->IsVisible(), c.visible[i]) << c.what << " button " << i;
            EXPECT_EQ(buttons[i]->GetParent(), bar) << c.what;
        }
        Destroy(bar);
    }
}

TEST_F(ButtonsBarTest, ResizeLaysOutAgainAndClearReleasesTheButtons) {
    auto* bar = NewWindow<CButtonsBar>("bar", 0, 0, 100, 22, root);
    bar->ButtonHeight = 20;
    bar->MinSlotWidth = 64;
    bar->MaxSlotWidth = 128;
    bar->GapRatio = 0.125f;
    CButton* first = bar->AddButton("Select");
    bar->AddButton("Create");
    EXPECT_FALSE(bar->LaidOutButtons()[1]->IsVisible());
    bar->SetSize(300, 22);
    // Two slots of 144 (the maximum) in 300: x = (16 + 300 - 288) / 2.
    EXPECT_EQ(first->GetRelativeRect().left, 14);
    EXPECT_TRUE(bar->LaidOutButtons()[1]->IsVisible());

    auto liveButtons = [] { return CObjectRegistry::Get()->GetObjectsOfClass("CButton").Count(); };
    const size_t live = liveButtons();
    bar->Clear();
    EXPECT_TRUE(bar->LaidOutButtons().empty());
    EXPECT_TRUE(bar->GetChildren().empty());
    EXPECT_EQ(liveButtons(), live - 2);
    bar->Layout();  // nothing to lay out
}

TEST_F(ButtonsBarTest, ActionButtonRunsItsActionOnlyWhenReleasedOverIt) {
    auto* button = NewWindow<CActionButton>("action", 10, 10, 60, 20, root);
    int actions = 0, clicks = 0;
    CActionButton* given = nullptr;
    button->action.BindFunction([&](CActionButton* b) {
        ++actions;
        given = b;
    });
    button->onClick.BindFunction([&] { ++clicks; });

    // Pressed, dragged off and released outside: nothing.
    Move(20, 20);
    Press(20, 20);
    Move(200, 200);
    Release(200, 200);
    EXPECT_EQ(actions, 0);
    EXPECT_FALSE(button->down);

    // Pressed and released over it: the action once, never the click callback.
    Move(20, 20);
    Press(20, 20);
    EXPECT_TRUE(button->down);
    Release(20, 20);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(given, button);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->down);
    EXPECT_FALSE(manager->IsCaptured());

    // A toggle button keeps its down state over the release.
    button->toggle = true;
    Press(20, 20);
    Release(20, 20);
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(button->down);
}

}  // namespace
}  // namespace brisko::test
