// The scene graph browser in the workspace over the real editor: the tree, the selection kept in
// step both ways, the filters with greyed ancestors, the flat sorted list and the graph chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brisko_editor_core_testing/EditorFixture.h"
#include "editorbrowsers/CSceneGraphBrowser.h"
#include "editorbrowsers/CSceneGraphFilterBar.h"
#include "editorbrowsers/CSceneGraphFilterCollection.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorproperties/PropertyClasses.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/EditorWindowClasses.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneLight.h"
#include "sceneobjects/CMeshInstance.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"

namespace brisko::test {
namespace {

// Checks that the browser's tree mirrors a scene graph and that selection, filters and sorting act
// on its items. The fixture starts a whole desktop and borrows the browser and its tree from it.
// Tests build nodes first and call Show afterwards, so that the tree has items for them. Item
// looks up a node's item even when a collapsed parent hides it, while RowTexts gives just the rows
// on display. Filter buttons are worked through Click, and selections are compared with what the
// editor context reports.
class SceneGraphBrowserTest : public EditorFixture {
protected:
    // The three registrations come before the desktop initializes and builds its windows. The
    // browser and tree pointers are valid only while the desktop is, and TearDown ends just the
    // desktop before the base fixture.
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        RegisterEditorPropertyClasses();
        RegisterEditorWindowClasses();
        desktop = static_cast<CDesktopManager*>(CDesktopManager::CreateInstance());
        ASSERT_EQ(desktop->Initialize(), kOk);
        browser = desktop->GetSceneGraphBrowser();
        ASSERT_NE(browser, nullptr);
        tree = browser->Tree;
    }
    void TearDown() override {
        desktop->Uninitialize();
        EditorFixture::TearDown();
    }
    // T has to fit className, because the cast is not checked. A null parent puts the node under
    // the root of the edited graph. The node is also added to the package, so a test that deletes
    // one must first remove it there.
    template <typename T>
    T* NewNode(const char* className, CSceneNode* parent, const std::string& name = {}) {
        auto* node = static_cast<T*>(CObjectRegistry::Get()->CreateObject(className));
        node->SetName(name);
        node->Initialize();
        (parent ? parent : graph->GetRoot())->AddChild(node);
        package->AddObject(node);
        return node;
    }
    void Show() { browser->SetSceneGraph(graph); }
    std::vector<std::string> RowTexts() {
        // The list box rebuilds its rows lazily, so without this call Rows could still show the
        // state before the last change.
        tree->RebuildIfDirty();
        std::vector<std::string> texts;
        for (CListBoxItem* item : tree->Rows()) texts.push_back(item->text);
        return texts;
    }
    CListBoxItem* Item(CBaseClass* object) { return browser->FindItem(object); }
    // Categories and CategoryToggles run in parallel, so the index of the matching name is the
    // index of its button. An unknown label gives null, which Click would dereference.
    CButton* CategoryToggle(const char* label) {
        CSceneGraphFilterBar* bar = browser->FilterBar;
        for (size_t i = 0; i < bar->Categories.size(); ++i)
            if (bar->Categories[i]->GetName() == label) return bar->CategoryToggles[i];
        return nullptr;
    }
    // The state flips before the handler runs, so a handler that reads down sees the new value.
    // Two clicks restore the start.
    void Click(CButton* toggle) {
        toggle->down = !toggle->down;
        toggle->onClick();
    }

    CDesktopManager* desktop = nullptr;
    CSceneGraphBrowser* browser = nullptr;
    CListBox* tree = nullptr;
};

TEST_F(SceneGraphBrowserTest, BuildsTheTreeWithLabelsCollapsedClassesAndCategories) {
    EXPECT_EQ(browser->GetSceneGraph(), graph) << "the workspace shows the edited graph";
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"Root"});

    CSceneFrame* named = NewFrame(CVector3(0, 0, 0), nullptr, "Named");
    CSceneFrame* anonymous = NewFrame(CVector3(0, 0, 0), nullptr, "");
    auto* mesh = NewNode<CMeshInstance>("CMeshInstance", nullptr, "Body");
    CSceneFrame* inner = NewFrame(CVector3(0, 0, 0), mesh, "Inner");
    Show();
    ASSERT_NE(Item(named), nullptr);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The address after "(0x" differs from run to run and is left out.
    EXPECT_EQ(Item(named)->text.rfind(named->GetObjectClassInfo()->GetClassName() + ":Named (0x", 0), 0u);
    const std::string plain = Item(anonymous)->text;
    EXPECT_EQ(plain.find(':'), std::string::npos) << plain;
    // Besides the class name, an unnamed node shows " (0x" and ")", five characters, and two hex
    // digits for each byte of a pointer. With 8-byte pointers that makes 5 + 16 = 21 more than the
    // class name.
    EXPECT_EQ(plain.size(), anonymous->GetObjectClassInfo()->GetClassName().size() + 5 + 2 * sizeof(void*));
    // The mesh instance is collapsed: its child has no row until selected.
    EXPECT_FALSE(Item(mesh)->expanded);
    // The rows are the root, Named, the unnamed frame and Body. Inner has an item but no row until
    // selecting it expands Body and makes five.
    EXPECT_EQ(RowTexts().size(), 4u);
    browser->SelectObject(inner);
    EXPECT_TRUE(Item(mesh)->expanded);
    EXPECT_TRUE(Item(inner)->selected);
    EXPECT_EQ(RowTexts().size(), 5u);

    // Categories in order, with toggles every 27 pixels from x = 37, all pressed.
    const char* labels[] = {"Frames 2D", "Cameras", "Lights", "Free Objects", "Mesh Instances", "Bones"};
    ASSERT_EQ(browser->Categories.size(), 6u);
    // The buttons must line up with the categories by index. The last, for Bones, starts at 37 +
    // 27 * 5 = 172.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(browser->Categories[i]->GetName(), labels[i]);
        CButton* toggle = browser->FilterBar->CategoryToggles[i];
        EXPECT_EQ(toggle->GetRelativeRect().left, 37 + 27 * static_cast<int32_t>(i));
        EXPECT_TRUE(toggle->down);
        EXPECT_EQ(toggle->GetToolTip(), std::string("Display ") + labels[i]);
    }
    // Asking for a name that is present must return that same category and not add a second one.
    EXPECT_EQ(browser->FindOrCreateCategory(nullptr, "Cameras"), browser->Categories[1]);
    EXPECT_EQ(browser->FilterBar->FilterHiddenToggle->GetToolTip(), "Filter Hidden Objects");
}

TEST_F(SceneGraphBrowserTest, EachRowShowsTheIconOfItsFirstMatchingCategory) {
    CSceneFrame* frame = NewFrame(CVector3(0, 0, 0), nullptr, "Plain");
    auto* mesh = NewNode<CMeshInstance>("CMeshInstance", nullptr, "Body");
    auto* light = NewNode<CSceneLight>("CSceneLight", nullptr, "Lamp");
    // Icons of their own, whether or not the shared strips are loaded.
    CSkinPart meshPart, lightPart;
    // By the order of the categories, 4 is Mesh Instances and 2 is Lights. The icons are set
    // before Show, so they are in place when the items are built.
    const CSkinPart* meshIcon = browser->Categories[4]->Icon = &meshPart;
    const CSkinPart* lightIcon = browser->Categories[2]->Icon = &lightPart;
    Show();
    // The plain frame belongs to none of the categories given an icon here, so its row is expected
    // to have none.
    const std::pair<CSceneNode*, const CSkinPart*> rows[] = {{frame, nullptr}, {mesh, meshIcon}, {light, lightIcon}};
    for (const auto& [node, icon] : rows) {
        ASSERT_NE(Item(node), nullptr) << node->GetName();
        EXPECT_EQ(Item(node)->iconPart, icon) << node->GetName();
    }
    EXPECT_EQ(browser->Tree->GetItem(0)->iconPart, nullptr) << "the root row has no icon";
    // The two parts are local to this test while the categories live until TearDown, so the
    // pointers must be cleared before the parts go out of scope.
    browser->Categories[4]->Icon = browser->Categories[2]->Icon = nullptr;
}

TEST_F(SceneGraphBrowserTest, SelectionFollowsTheEditorBothWays) {
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0), nullptr, "A");
    CSceneFrame* b = NewFrame(CVector3(1, 0, 0), nullptr, "B");
    Show();
    // Editor to tree (a viewport click or the object browser go through the context).
    context->SetSelected(a, true, false);
    EXPECT_TRUE(Item(a)->selected);
    // The current item has to move along with the selected flag, and go back to null once the only
    // selected node is deselected.
    EXPECT_EQ(tree->currentItem, Item(a));
    context->SetSelected(a, false, false);
    EXPECT_FALSE(Item(a)->selected);
    EXPECT_EQ(tree->currentItem, nullptr);

    // Tree to editor: two items select both nodes, deselecting one leaves the other.
    tree->SetItemSelected(Item(a), true, true);
    tree->SetItemSelected(Item(b), true, true);
    // The comparison includes the order: a was selected before b.
    EXPECT_EQ(Selected(), (std::vector<CSceneNode*>{a, b}));
    tree->SetItemSelected(Item(a), false, true);
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{b});

    // Showing another graph deselects, in the editor, what was selected in the tree.
    auto* other = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    other->Initialize();
    // The chooser is filled again first, so that the new graph has a row to be selected when it is
    // shown.
    browser->FilterBar->FillSceneGraphChooser();
    browser->SetSceneGraph(other);
    EXPECT_TRUE(Selected().empty());
    // The node's own flag is checked as well as the editor's list, since the two could fall out of
    // step.
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"Root"});
    // The chooser shows the graph; choosing the first graph again shows it.
    CComboBox* chooser = browser->FilterBar->SceneGraphChooser;
    ASSERT_GE(chooser->GetSelection(), 0);
    // Looks for a row whose text begins with the first graph's name. The row already selected is
    // skipped, because a name that both graphs share would match it too and nothing would change.
    for (int32_t row = 0; row < chooser->dropList->RowCount(); ++row)
        if (chooser->dropList->GetItemText(row).find(graph->GetName()) == 0 && row != chooser->GetSelection()) {
            chooser->SetSelection(row, true);
            break;
        }
    EXPECT_EQ(browser->GetSceneGraph(), graph);
    // Null is a valid argument: it empties the tree completely, including the root row. It also
    // detaches the browser before the test ends its own graphs.
    browser->SetSceneGraph(nullptr);
    EXPECT_EQ(tree->RowCount(), 0);

    // A private graph, its browsable flag cleared, is not offered.
    auto* hidden = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    // Cleared before Initialize, so the graph is not browsable at any time after it is
    // initialized.
    hidden->SetBrowsable(false);
    hidden->Initialize();
    hidden->SetName("PrivateGraph");
    // The count shows that no row was added under any label; the loop below shows that none of the
    // rows carries the private name.
    const int32_t listed = chooser->dropList->RowCount();
    browser->FilterBar->FillSceneGraphChooser();
    EXPECT_EQ(chooser->dropList->RowCount(), listed);
    for (int32_t row = 0; row < chooser->dropList->RowCount(); ++row)
        EXPECT_EQ(chooser->dropList->GetItemText(row).find("PrivateGraph"), std::string::npos);
    hidden->Uninitialize();
    other->Uninitialize();
}

TEST_F(SceneGraphBrowserTest, FiltersHideCategoriesAndHiddenNodesGreyingAncestors) {
    // Two cameras, one without children and one holding a frame, show both results of a category
    // filter. The hidden frame with a shown child does the same for the hidden filter.
    auto* lonely = NewNode<CSceneCamera>("CSceneCamera", nullptr, "Lonely");
    auto* holder = NewNode<CSceneCamera>("CSceneCamera", nullptr, "Holder");
    CSceneFrame* held = NewFrame(CVector3(0, 0, 0), holder, "Held");
    CSceneFrame* hiddenParent = NewFrame(CVector3(0, 0, 0), nullptr, "HiddenParent");
    CSceneFrame* shownChild = NewFrame(CVector3(0, 0, 0), hiddenParent, "ShownChild");
    hiddenParent->SetHidden(true);
    Show();

    // A dimmed item fails the filter itself and stays only because something below it passes. One
    // that fails with nothing to show below is invisible and not dimmed.
    struct Expect {
        CBaseClass* node;
        bool visible, dimmed;
    };
    // A failed ASSERT_NE leaves only this lambda, not the test, so later checks still run. The
    // text in what tells which stage failed.
    auto check = [&](const char* what, std::initializer_list<Expect> rows) {
        for (const Expect& e : rows) {
            CListBoxItem* item = Item(e.node);
            ASSERT_NE(item, nullptr) << what;
            EXPECT_EQ(item->visible, e.visible) << what << " " << item->text;
            EXPECT_EQ(item->dimmed, e.dimmed) << what << " " << item->text;
        }
    };
    Click(CategoryToggle("Cameras"));
    // A released button means the category is filtered out. Lonely disappears, while Holder stays
    // greyed because Held below it is still shown.
    EXPECT_TRUE(browser->Categories[1]->Filtered);
    check("cameras off", {{lonely, false, false}, {holder, true, true}, {held, true, false}, {hiddenParent, true, false}});
    Click(CategoryToggle("Cameras"));
    check("cameras on", {{lonely, true, false}, {holder, true, false}});

    Click(browser->FilterBar->FilterHiddenToggle);
    check("hidden filtered", {{hiddenParent, true, true}, {shownChild, true, false}, {lonely, true, false}});
    // Hiding the child takes away the only reason to keep its parent. The handler is then called
    // directly to apply the filter again; Click would also flip the button and switch the filter
    // off.
    shownChild->SetHidden(true);
    browser->FilterBar->OnFilterHiddenToggled();
    check("hidden subtree", {{hiddenParent, false, false}, {shownChild, false, false}});
    const std::vector<std::string> rows = RowTexts();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& t) { return t.find("Hidden") != std::string::npos; }), 0);
}

TEST_F(SceneGraphBrowserTest, FlatSortedModeDropsRootSortsAndKeepsCollapsedChildrenHidden) {
    NewFrame(CVector3(0, 0, 0), nullptr, "Zeta");
    NewFrame(CVector3(0, 0, 0), nullptr, "Alpha");
    auto* mesh = NewNode<CMeshInstance>("CMeshInstance", nullptr, "Mesh");
    CSceneFrame* inner = NewFrame(CVector3(0, 0, 0), mesh, "Inner");
    Show();
    Click(browser->FilterBar->SortToggle);
    EXPECT_TRUE(tree->flat);
    std::vector<std::string> rows = RowTexts();
    // Zeta, Alpha and Mesh remain: the root is dropped, and Inner still counts as a child of a
    // collapsed item although the list is flat.
    ASSERT_EQ(rows.size(), 3u);
    // Row texts begin with the class name, so the order is by class first and by node name within
    // a class, Alpha before Zeta.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "Root"), rows.end());
    // Selecting the hidden child expands nothing in flat mode.
    browser->SelectObject(inner);
    EXPECT_FALSE(Item(mesh)->expanded);
    // Items of collapsed classes added in flat mode stay expanded.
    browser->RebuildTree();
    EXPECT_TRUE(Item(mesh)->expanded);
    Click(browser->FilterBar->SortToggle);
    EXPECT_FALSE(tree->flat);
    EXPECT_EQ(RowTexts().front(), "Root");
}

TEST_F(SceneGraphBrowserTest, AnItemWhoseNodeDiedSelectsNothing) {
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0), nullptr, "A");
    Show();
    // Taken while the node lives, because the test needs the item after its node is gone. The list
    // box still holds the item then.
    CListBoxItem* item = Item(a);
    ASSERT_NE(item, nullptr);
    package->RemoveObject(a);
    DeleteTree(a);
    // The item must not hand out the dead node. Selecting it with notification then leaves the
    // editor's selection empty instead of reaching into freed memory.
    EXPECT_EQ(browser->NodeOf(item), nullptr);
    tree->SetItemSelected(item, true, true);
    EXPECT_TRUE(Selected().empty());
}

}  // namespace
}  // namespace brisko::test
