// The popup menu: items and callbacks, placement inside the root window, submenus and closing by
// choice or by focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CObjectRegistry.h"
#include "editortools/CPopupMenu.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

// Holds a manager with one root window and every menu a test puts in the list, which TearDown
// destroys.
class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterToolkitClasses();
        manager = CWindowManager::Get();
        manager->Initialize();
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        // The placement test computes its expected edges from this size.
        root->SetSize(1024, 768);
        root->Initialize();
        manager->SetRootWindow(root);
        // A focusable window that belongs to no menu, used as the place where focus goes when a
        // whole menu tree should close.
        elsewhere = static_cast<CWindow*>(CWindow::CreateInstance());
        elsewhere->Initialize();
        elsewhere->SetFocusable(true);
        root->AddChild(elsewhere, false);
    }
    void TearDown() override {
        // Menus go first, while the windows and the manager they work with still exist.
        for (CPopupMenu* m : menus) m->Destroy();
        elsewhere->Uninitialize();
        root->Uninitialize();
        manager->Uninitialize();
    }
    // Rows are numbered in the order of the texts, from 0, and icon index 0 means no icon. The
    // fixture keeps the menu for TearDown, so a test must not destroy it without also removing it
    // from the list.
    CPopupMenu* NewMenu(std::vector<std::string> items) {
        auto* menu = new CPopupMenu();
        EXPECT_EQ(menu->Create(), 0);
        for (const std::string& text : items) menu->AddItem(text, 0);
        menus.push_back(menu);
        return menu;
    }
    // Goes through the list's own selection, so the menu hears of the choice from its list and not
    // from a direct call.
    void Choose(CPopupMenu* menu, int32_t row) { menu->GetList()->SelectRow(row, true); }

    CWindowManager* manager = nullptr;
    CWindow* root = nullptr;
    CWindow* elsewhere = nullptr;
    std::vector<CPopupMenu*> menus;
};

TEST_F(PopupMenuTest, ItemsShowTheirToolbarIcon) {
    // A toolbar strip of five icons stands in for the loaded one.
    CWindowShared* shared = CWindowShared::Get();
    shared->iconStrips.clear();
    shared->iconStrips.emplace_back();
    for (int i = 0; i < 5; ++i) shared->iconStrips[0].parts.push_back(std::make_unique<CSkinPart>());
    CPopupMenu* menu = NewMenu({});
    // Created by hand because it needs no items, and added to the list so that TearDown destroys
    // it too.
    auto* sub = new CPopupMenu();
    ASSERT_EQ(sub->Create(), 0);
    menus.push_back(sub);
    // Braced initialisers are evaluated from left to right, so the menu gets its rows in the order
    // written. The strip has parts 0 to 4: index 3 finds its part, and 5 lies past the end and
    // gives no icon.
    const struct {
        int32_t index;
        const CSkinPart* icon;
    } rows[] = {
        {menu->AddItem("Plain", 0), nullptr},
        {menu->AddItem("Create", 3), shared->iconStrips[0].parts[3].get()},
        {menu->AddItem("Past the strip", 5), nullptr},
        {menu->AddSeparator(), nullptr},
        {menu->AddSubMenu("More", sub), nullptr},
    };
    for (const auto& row : rows) {
        ASSERT_NE(menu->GetList()->GetItem(row.index), nullptr) << row.index;
        EXPECT_EQ(menu->GetList()->GetItem(row.index)->iconPart, row.icon) << row.index;
    }
    // The shared object outlives the test, so the strip is removed before another test can see it.
    shared->iconStrips.clear();
}

TEST_F(PopupMenuTest, ChoosingCallsTheMenuThenTheItemAndClosesTheTree) {
    CPopupMenu* menu = NewMenu({"One", "Two"});
    // A separator takes up a row and an index like any item.
    const int32_t sep = menu->AddSeparator();
    EXPECT_EQ(sep, 2);
    std::vector<std::string> calls;
    menu->onChosen.BindFunction([&](int32_t i) { calls.push_back("menu " + std::to_string(i)); });
    // Callbacks are indexed by row, so 1 belongs to "Two". The menu's own callback must run before
    // it.
    menu->ItemCallbacks()[1].BindFunction([&] { calls.push_back("item 1"); });
    menu->Popup(10, 10);
    EXPECT_TRUE(menu->IsShown());
    // An open menu's list holds the focus, which is what lets a later loss of focus close the
    // menu.
    EXPECT_EQ(manager->GetFocusWindow(), menu->GetList());
    Choose(menu, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"menu 1", "item 1"}));
    EXPECT_FALSE(menu->IsShown());
    // A separator runs no item callback; it only closes.
    menu->Popup(10, 10);
    Choose(menu, sep);
    // The menu's own callback still runs for a separator and gets its index.
    EXPECT_EQ(calls.back(), "menu 2");
    EXPECT_FALSE(menu->IsShown());
    // Clear and three new items give indices 0, 1, 2 again.
    menu->Clear();
    EXPECT_EQ(menu->AddItem("a", 0), 0);
    EXPECT_EQ(menu->AddItem("b", 0), 1);
    EXPECT_EQ(menu->AddItem("c", 0), 2);
}

TEST_F(PopupMenuTest, AMenuStaysInsideTheRootWindow) {
    CPopupMenu* menu = NewMenu({"A rather long item to give the menu width", "Second"});
    CListBox* list = menu->GetList();
    // Opened once only to measure the list, whose size depends on its items.
    menu->Popup(0, 0);
    const int32_t w = list->Width(), h = list->Height();
    ASSERT_GT(w, 0);
    menu->Close(true);
    // Crossing the right and bottom edges moves the menu back inside by the overlap.
    menu->Popup(1024 - w / 2, 768 - h / 2);
    // The popup point left about half of the list outside. Moving it back by that overlap makes
    // its right edge meet the root's.
    EXPECT_EQ(list->GetRelativeRect().left, 1024 - w);
    EXPECT_EQ(list->GetRelativeRect().top, 768 - h);
    menu->Close(true);
    menu->Popup(5, 6);
    EXPECT_EQ(list->GetRelativeRect().left, 5);
    EXPECT_EQ(list->GetRelativeRect().top, 6);
    // Larger than the root: placed at its edge, never above it.
    root->SetSize(w / 2, h / 2);
    // Take a list 200 wide, so a root 100 wide: opening at 30 overlaps by 130, and 30 - 130 = -100
    // is held at 0.
    menu->Popup(30, 10);
    EXPECT_EQ(list->GetRelativeRect().left, 0);
    EXPECT_EQ(list->GetRelativeRect().top, 0);
}

TEST_F(PopupMenuTest, SubmenusOpenBesideTheirItemAndCloseByFocus) {
    CPopupMenu* top = NewMenu({"Plain"});
    CPopupMenu* sub = NewMenu({"Inner"});
    CPopupMenu* deeper = NewMenu({"Deepest"});
    // The lower link is made before the upper one, so attaching the submenu to the top menu has to
    // update the root of everything already below it.
    sub->AddSubMenu("More", deeper);
    EXPECT_EQ(top->AddSubMenu("Sub", sub), 1);
    EXPECT_EQ(sub->GetParent(), top);
    EXPECT_EQ(deeper->GetRoot(), top) << "the root passes down the tree";
    int chosen = -1;
    top->onChosen.BindFunction([&](int32_t i) { chosen = i; });
    top->Popup(100, 100);
    Choose(top, 1);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(top->IsShown()) << "a submenu item leaves its menu open";
    EXPECT_TRUE(sub->IsShown());
    EXPECT_TRUE(top->IsSubMenuOpen());
    CIntRect client;
    top->GetList()->GetClientRect(client);
    EXPECT_EQ(sub->GetList()->GetRelativeRect().left, client.right);
    // "Sub" is row 1, so the submenu's top lies one row height below the top of the client area,
    // and its left edge lies at the client area's right.
    EXPECT_EQ(sub->GetList()->GetRelativeRect().top, client.top + top->GetList()->rowHeight);

    // Focus back in the parent closes only the submenu.
    manager->SetFocusWindow(top->GetList());
    sub->OnFocusLost();
    EXPECT_FALSE(sub->IsShown());
    EXPECT_TRUE(top->IsShown());
    EXPECT_FALSE(top->IsSubMenuOpen());
    // Focus anywhere else closes the whole tree.
    Choose(top, 1);
    ASSERT_TRUE(sub->IsShown());
    manager->SetFocusWindow(elsewhere);
    sub->OnFocusLost();
    EXPECT_FALSE(sub->IsShown());
    EXPECT_FALSE(top->IsShown());
}

TEST_F(PopupMenuTest, DestroyingAMenuLeavesNoLinkToIt) {
    CPopupMenu* top = NewMenu({"Plain"});
    CPopupMenu* sub = NewMenu({"Inner"});
    CPopupMenu* deeper = NewMenu({"Deepest"});
    sub->AddSubMenu("More", deeper);
    top->AddSubMenu("Sub", sub);
    // The top menu is the first in the list. It is removed before being destroyed here, or
    // TearDown would destroy it a second time.
    menus.erase(menus.begin());
    top->Destroy();
    // The submenu survives its parent and becomes the root of what is left, and the menu below it
    // has to follow.
    EXPECT_EQ(sub->GetParent(), nullptr);
    EXPECT_EQ(sub->GetRoot(), sub);
    EXPECT_EQ(deeper->GetRoot(), sub);
    // The orphan's focus walk reads no freed menu.
    sub->Popup(0, 0);
    manager->SetFocusWindow(elsewhere);
    sub->OnFocusLost();
    EXPECT_FALSE(sub->IsShown());
}

}  // namespace
}  // namespace brisko::test
