// The window manager: focus chain, modal stack, hover order, capture, dispatch and the keyboard
// route through the platform keyboard.
#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "app/CPlatformKeyboard.h"
#include "toolkit/CButton.h"

namespace brisko::test {
namespace {

using WindowManagerTest = ToolkitFixture;

// Both a and b sit in dialog, so moving the focus between them must leave dialog in the chain
// untouched, while moving to other, outside dialog, takes dialog out.
TEST_F(WindowManagerTest, FocusChainEntersAndLeavesOnlyBelowTheCommonAncestor) {
    CWindow* dialog = NewRecording("dialog", 0, 0, 300, 200, root);
    CWindow* a = NewRecording("a", 0, 0, 50, 50, dialog);
    CWindow* b = NewRecording("b", 60, 0, 50, 50, dialog);
    CWindow* other = NewRecording("other", 400, 0, 50, 50, root);
    struct Step {
        CWindow* focus;
        std::vector<std::string> log;
    };
    // The rows form one sequence: each starts from the focus the row before it left. The logs are
    // compared whole, so they also fix the order: KillFocus, SetFocus, the chain entries from the
    // focus window upwards, then the leaves. In the third row dialog gets SetFocus but no
    // ChainEnter, because it was already in the chain as b's parent.
    const Step steps[] = {
        {a, {"a:SetFocus", "a:ChainEnter", "dialog:ChainEnter"}},
        {b, {"a:KillFocus", "b:SetFocus", "b:ChainEnter", "a:ChainLeave"}},
        {dialog, {"b:KillFocus", "dialog:SetFocus", "b:ChainLeave"}},
        {other, {"dialog:KillFocus", "other:SetFocus", "other:ChainEnter", "dialog:ChainLeave"}},
        {nullptr, {"other:KillFocus", "other:ChainLeave"}},
    };
    for (const Step& s : steps) {
        log.clear();
        manager->SetFocusWindow(s.focus);
        EXPECT_EQ(log, s.log) << (s.focus ? s.focus->GetName() : "none");
    }
    // No expected log mentions root, so its place in the chain is asked for directly.
    EXPECT_FALSE(root->IsInFocusChain()) << "clearing the focus leaves the whole chain";
}

TEST_F(WindowManagerTest, ModalWindowsRestoreFocusInOrder) {
    CWindow* editor = NewRecording("editor", 0, 0, 100, 100, root);
    manager->SetFocusWindow(editor);
    // Modal windows are created without a parent here; PushModal is what attaches them to root.
    CWindow* first = NewRecording("first", 100, 100, 100, 100, nullptr);
    CWindow* second = NewRecording("second", 150, 150, 100, 100, nullptr);
    manager->PushModal(first);
    EXPECT_EQ(first->GetParent(), root);
    manager->PushModal(second);
    EXPECT_EQ(manager->GetFocusWindow(), second);
    // The last child is the topmost one, so the newest modal window must end up at the back of the
    // list.
    EXPECT_EQ(root->GetChildren().back(), second);
    Destroy(second);
    EXPECT_EQ(manager->GetModalWindow(), first);
    EXPECT_EQ(manager->GetFocusWindow(), first);
    Destroy(first);
    EXPECT_EQ(manager->GetModalWindow(), nullptr);
    EXPECT_EQ(manager->GetFocusWindow(), editor);
    // The saved focus is used up once editor has it back; a leftover pointer could bring back a
    // stale window later.
    EXPECT_EQ(manager->GetSavedFocus(), nullptr);
}

TEST_F(WindowManagerTest, ForgettingAWindowDeepInTheModalStackDropsIt) {
    CWindow* editor = NewRecording("editor", 0, 0, 100, 100, root);
    manager->SetFocusWindow(editor);
    CWindow* first = NewRecording("first", 100, 100, 100, 100, nullptr);
    CWindow* second = NewRecording("second", 150, 150, 100, 100, nullptr);
    manager->PushModal(first);
    manager->PushModal(second);
    // The lower modal window goes first. Since second was pushed while first had the focus,
    // closing second must skip the destroyed window and go back to editor.
    Destroy(first);
    EXPECT_EQ(manager->GetModalStack(), (std::vector<CWindow*>{second}));
    Destroy(second);
    EXPECT_EQ(manager->GetFocusWindow(), editor) << "the focus from before the first push comes back";

    // Pushing third while editor has the focus makes editor the saved focus, which is the pointer
    // that destroying editor must clear.
    manager->PushModal(NewRecording("third", 0, 0, 10, 10, nullptr));
    Destroy(editor);
    EXPECT_EQ(manager->GetSavedFocus(), nullptr) << "a forgotten window is not restored later";
}

TEST_F(WindowManagerTest, ModalDialogSwallowsOutsideClicks) {
    CWindow* editor = NewRecording("editor", 0, 0, 100, 100, root);
    CWindow* dialog = NewRecording("dialog", 200, 200, 100, 100, nullptr);
    manager->PushModal(dialog);
    // Drops whatever the set-up logged, so that an empty log after the click proves that neither
    // editor nor dialog was told of it.
    log.clear();
    Press(50, 50);
    Release(50, 50);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->GetFocusWindow(), dialog);
    Press(210, 220);
    // 210,220 less the dialog's corner at 200,200 gives 10,20. No SetFocus entry comes first,
    // since the dialog already has the focus.
    EXPECT_EQ(log, (std::vector<std::string>{"dialog:Down 10,20 0"}));
    (void)editor;
}

// A click in a window of a docked container raises the container with it, but docked windows tile
// their parent behind its floating children: a floating window over the container still gets the
// next press, and stays drawn over the container.
TEST_F(WindowManagerTest, FocusInADockedContainerKeepsItBehindFloatingSiblings) {
    for (const int32_t mode : {DOCK_Fill, DOCK_Top}) {
        CWindow* panel = NewRecording("panel", 0, 0, 640, 480, nullptr);
        panel->SetDockMode(mode, nullptr, false);
        root->AddChild(panel, false);
        root->LayoutDockedChildren();
        // The list starts at y 300, below the floating window's bottom edge at 160, so the press
        // at 30,310 can only land in the docked container.
        CWindow* list = NewRecording("list", 20, 300, 100, 100, panel);
        CWindow* floating = NewRecording("floating", 10, 10, 200, 150, root);
        Press(30, 310);
        Release(30, 310);
        ASSERT_EQ(manager->GetFocusWindow(), list) << mode;
        EXPECT_EQ(root->GetChildren().back(), floating) << mode;
        log.clear();
        Press(50, 50);
        Release(50, 50);
        EXPECT_EQ(manager->GetFocusWindow(), floating) << mode;
        // The press also moves the focus, which writes its own entries, so only the button entries
        // are kept for the comparison. 50,50 less the floating window's corner at 10,10 gives
        // 40,40.
        std::vector<std::string> presses;
        for (const std::string& entry : log)
            if (entry.find(":Down") != std::string::npos || entry.find(":Up") != std::string::npos) presses.push_back(entry);
        EXPECT_EQ(presses, (std::vector<std::string>{"floating:Down 40,40 0", "floating:Up 40,40"})) << mode;
        // The second pass must find root without the windows of the first, or they would take part
        // in its hit tests and child order.
        Destroy(floating);
        Destroy(list);
        Destroy(panel);
    }
}

TEST_F(WindowManagerTest, LeaveComesBeforeEnter) {
    NewRecording("one", 0, 0, 50, 50, root);
    NewRecording("two", 60, 0, 50, 50, root);
    Move(10, 10);
    log.clear();
    Move(70, 10);
    // The move arrives in two's own coordinates: 70 - 60 = 10.
    EXPECT_EQ(log, (std::vector<std::string>{"one:Leave", "two:Enter", "two:Move 10,10"}));
}

TEST_F(WindowManagerTest, PressOnALabelKeepsFocusAndItsReleaseIsDropped) {
    CWindow* edit = NewRecording("edit", 0, 0, 50, 50, root);
    manager->SetFocusWindow(edit);
    CWindow* label = NewRecording("label", 60, 0, 50, 50, root);
    label->SetFocusable(false);
    log.clear();
    Press(70, 10);
    Release(70, 10);
    EXPECT_EQ(manager->GetFocusWindow(), edit);
    // The label still gets the press although it can't take the focus. The release reaches neither
    // the label nor edit, which kept the focus.
    EXPECT_EQ(log, (std::vector<std::string>{"label:Down 10,10 0"}));
}

TEST_F(WindowManagerTest, CapturedWindowGetsMovesOutsideInItsCoordinates) {
    CWindow* target = NewRecording("target", 100, 100, 50, 50, root);
    Press(110, 110);
    // SetCapture takes no window: the capture goes to the focus window, which the press just
    // before made target.
    manager->SetCapture();
    log.clear();
    Move(5, 700);
    Move(-30, 20);
    // Positions are relative to target's corner at 100,100 and may be negative or beyond its size:
    // 5 - 100 = -95 and 700 - 100 = 600. Enter appears once, with the first move, and no Leave
    // follows although the pointer is outside.
    EXPECT_EQ(log, (std::vector<std::string>{"target:Enter", "target:Move -95,600", "target:Move -130,-80"}));
    manager->ReleaseCapture();
    EXPECT_FALSE(manager->IsCaptured());
    (void)target;
}

TEST_F(WindowManagerTest, ForgettingTheCapturingFocusWindowReleasesTheCapture) {
    CWindow* target = NewRecording("target", 100, 100, 50, 50, root);
    Press(110, 110);
    manager->SetCapture();
    // The capture must end with its window, or later mouse events would still be sent to a window
    // that is gone.
    Destroy(target);
    EXPECT_FALSE(manager->IsCaptured());
    NewRecording("next", 0, 0, 50, 50, root);
    log.clear();
    Press(10, 10);
    // Only the last entry is compared, because the press first gives next the focus and that is
    // logged too.
    EXPECT_EQ(log.back(), "next:Down 10,10 0") << "mouse events find their target again";
}

TEST_F(WindowManagerTest, DisabledWindowsGetNoInput) {
    CWindow* w = NewRecording("w", 0, 0, 50, 50, root);
    w->SetEnabled(false);
    log.clear();
    Press(10, 10);
    Move(12, 12);
    // The empty log also shows that the press did not focus w, which would have logged a SetFocus;
    // the key below therefore finds no window to go to.
    EXPECT_TRUE(log.empty());
    CPlatformKeyboard::Get()->OnKeyDown(65, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowManagerTest, KeysReachTheEnabledFocusWindow) {
    CWindow* w = NewRecording("w", 0, 0, 50, 50, root);
    manager->SetFocusWindow(w);
    log.clear();
    CPlatformKeyboard::Get()->OnKeyDown(65, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"w:Key 65"}));
    manager->SetFocusWindow(nullptr);
    log.clear();
    CPlatformKeyboard::Get()->OnKeyDown(66, 0);
    EXPECT_TRUE(log.empty()) << "without focus window the key is dropped";
}

TEST_F(WindowManagerTest, WheelClimbsToTheParent) {
    CWindow* parent = NewRecording("parent", 0, 0, 200, 200, root);
    // The child is a plain CWindow that records nothing, and the wheel event is handed to it
    // directly, so the one entry can only come from the climb to parent.
    CWindow* child = NewWindow<CWindow>("child", 0, 0, 50, 50, parent);
    log.clear();
    child->OnMouseWheel(-2, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"parent:Wheel -2"}));
}

}  // namespace
}  // namespace brisko::test
