// The edition context: picking, rubber band, keys, inverting, deleting with children rescued,
// linking, and the clearing of links to objects that die.
#include "brisko_editor_core_testing/EditorFixture.h"

#include "core/ReportingHooks.h"
#include "toolkit/CButton.h"

namespace brisko::test {
namespace {

class EditionContextTest : public EditorFixture {
protected:
    // Presses and releases on one pixel, so a click spans no distance. A null target clicks pixel
    // (5, 5), which the tests count on being empty space: keep new frames from projecting there.
    void Click(CSceneFrame* target, uint32_t flags = 0) {
        int32_t x = 0, y = 0;
        if (target) PixelOf(WorldPosition(target), x, y);
        else x = 5, y = 5;
        context->OnMouseDown(x, y, 0, flags);
        context->OnMouseUp(x, y, 0, flags);
    }
};

// The steps build on each other: every one starts from the selection the step before it left.
// After b is clicked alone, a Control-click on a gives {b, a}, so a node added later goes to the
// end of the list. Moving or removing a step changes what the later ones must expect.
TEST_F(EditionContextTest, ClicksSelectToggleAddAndRemove) {
    CSceneFrame* a = NewFrame(CVector3(-2, 0, 0));
    CSceneFrame* b = NewFrame(CVector3(2, 0, 0));
    struct Step {
        const char* what;
        CSceneFrame* target;
        uint32_t flags;
        bool alt;
        std::vector<CSceneNode*> expected;
    };
    const Step steps[] = {
        {"plain click selects", a, 0, false, {a}},
        {"plain click on another replaces", b, 0, false, {b}},
        {"Control-click adds", a, CEditionContext::kFlagControl, false, {b, a}},
        {"Control-click on a selected node removes only it", b, CEditionContext::kFlagControl, false, {a}},
        {"Alt-click on an unselected node changes nothing", b, 0, true, {a}},
        {"Alt-click on a selected node removes it", a, 0, true, {}},
        {"Control-click adds again", b, CEditionContext::kFlagControl, false, {b}},
        {"empty space clears", nullptr, 0, false, {}},
    };
    for (const Step& s : steps) {
        // 18 is the key code for Alt. It is let go again before the checks, so a step that needs
        // it does not change the next one.
        Hold(18, s.alt);
        Click(s.target, s.flags);
        Hold(18, false);
        EXPECT_EQ(Selected(), s.expected) << s.what;
        // The node's own flag is tested as well as the context's list, since the two are separate
        // records of the same fact and must agree for both frames.
        EXPECT_EQ(a->IsSelected(), std::find(s.expected.begin(), s.expected.end(), a) != s.expected.end()) << s.what;
        EXPECT_EQ(b->IsSelected(), std::find(s.expected.begin(), s.expected.end(), b) != s.expected.end()) << s.what;
    }
}

TEST_F(EditionContextTest, ARubberBandSelectsWhatItEnclosesAndAThinOneNothingMore) {
    const test::WithoutIdentityImage byPosition;
    CSceneFrame* a = NewFrame(CVector3(-2, 0, 0));
    CSceneFrame* b = NewFrame(CVector3(2, 0, 0));
    CSceneFrame* c = NewFrame(CVector3(0, 3, 0));
    CPlatformMouse* mouse = CPlatformMouse::Get();
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    PixelOf(WorldPosition(a), ax, ay);
    PixelOf(WorldPosition(b), bx, by);
    CIntRect client;
    window->GetClientRect(client);
    // From above-left of a to below-right of b, through empty space.
    mouse->PositionX = client.left + ax - 10;
    // The mouse object takes the position with the client rectangle's corner added, while the
    // handlers take pixels relative to the window. Both are moved together, before the call that
    // uses them, so that they describe the same point.
    mouse->PositionY = client.top + ay - 10;
    context->OnMouseDown(ax - 10, ay - 10, 0, 0);
    EXPECT_TRUE(context->IsRubberBandActive());
    mouse->PositionX = client.left + bx + 10;
    mouse->PositionY = client.top + by + 10;
    // The release ends the band and selects in one go: a and b lie inside it, while c, three units
    // higher, stays out.
    context->OnMouseUp(bx + 10, by + 10, 0, 0);
    EXPECT_FALSE(context->IsRubberBandActive());
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_EQ(Selected().size(), 2u);

    // A band without width clears on the press and selects nothing more.
    mouse->PositionX = client.left + ax;
    mouse->PositionY = client.top + ay - 40;
    // The press and release share the column ax, so the band is 80 pixels high and 0 wide. It runs
    // straight through a and still must not pick it; the two frames chosen by the first band are
    // dropped as well.
    context->OnMouseDown(ax, ay - 40, 0, 0);
    mouse->PositionY = client.top + ay + 40;
    context->OnMouseUp(ax, ay + 40, 0, 0);
    EXPECT_TRUE(Selected().empty());
}

// The root takes part in inverting. With a selected, the first pass gives b and the root, and the
// second gives a alone. For the same reason SelectAll counts three nodes: the root, a and b.
TEST_F(EditionContextTest, InvertTwiceRestoresTheSelectedSet) {
    CSceneFrame* a = NewFrame(CVector3(-2, 0, 0));
    CSceneFrame* b = NewFrame(CVector3(2, 0, 0));
    context->SetSelected(a, true, false);
    context->InvertSelection();
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_TRUE(graph->GetRoot()->IsSelected());
    context->InvertSelection();
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{a});
    context->SelectAll();
    EXPECT_EQ(Selected().size(), 3u);
}

TEST_F(EditionContextTest, DeleteKeepsUnselectedChildrenAtTheirWorldPosition) {
    CSceneFrame* parent = NewFrame(CVector3(5, 1, 0), nullptr, "Parent");
    CMatrix turned;
    turned.SetRotationY(0.7f);
    // SetLocalMatrix replaces the whole matrix, so the position given to NewFrame is written again
    // into row 3, which holds the translation. With the parent both turned and moved, a child that
    // merely kept its local matrix under the root would end up somewhere else.
    turned.m[3][0] = 5.0f, turned.m[3][1] = 1.0f;
    parent->SetLocalMatrix(turned);
    CSceneFrame* child = NewFrame(CVector3(1, 2, 3), parent, "Child");
    const CVector3 before = WorldPosition(child);
    context->SetSelected(parent, true, false);
    // 46 is the key code for Delete, so this goes through the key handler rather than calling
    // DeleteSelection directly.
    context->OnKeyDown(46, 0);
    EXPECT_TRUE(Selected().empty());
    ASSERT_EQ(child->GetParent(), graph->GetRoot());
    EXPECT_TRUE(Near(WorldPosition(child), before)) << WorldPosition(child).x;
    // The rescued child must also stay in its package; a node that hangs in the scene but belongs
    // to no package could not be deleted later.
    EXPECT_EQ(package->IndexOf(child) >= 0, true);
}

// Deletion follows the order of selection and stops at the first object it cannot delete. Here
// packaged goes, loose raises the warning, and after stays selected although it could have been
// deleted.
TEST_F(EditionContextTest, DeleteStopsAtAnObjectOutsideEveryPackage) {
    std::vector<std::string> warnings;
    CSceneFrame* packaged = NewFrame(CVector3(0, 0, 0));
    CSceneFrame* loose = NewFrame(CVector3(1, 0, 0));
    CSceneFrame* after = NewFrame(CVector3(2, 0, 0));
    package->RemoveObject(loose);
    // Both the package and the package manager have to let go of the frame before it counts as
    // being outside every package.
    packages->ForgetObject(loose);
    context->SetSelected(packaged, true, false);
    context->SetSelected(loose, true, false);
    context->SetSelected(after, true, false);
    // Emptied just before the deletion, so the count of one covers only what DeleteSelection
    // reports.
    Warnings().clear();
    context->DeleteSelection();
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Selected object cannot be deleted.");
    EXPECT_EQ((std::vector<CSceneNode*>{loose, after}), Selected());
}

TEST_F(EditionContextTest, AnObjectThatDiesLeavesTheSelection) {
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0));
    CSceneFrame* b = NewFrame(CVector3(1, 0, 0));
    context->SetSelected(a, true, false);
    context->SetSelected(b, true, false);
    graph->GetRoot()->RemoveChild(a);
    package->RemoveObject(a);
    // Nothing here deselects a. The context has to drop it by itself as the object goes, or its
    // list would keep a pointer to a dead node.
    a->Uninitialize();
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{b});
}

TEST_F(EditionContextTest, LinkToParentRefusesCyclesAndKeepsWorldMatrices) {
    CSceneFrame* a = NewFrame(CVector3(1, 0, 0));
    CSceneFrame* b = NewFrame(CVector3(0, 4, 0), a);
    CSceneFrame* c = NewFrame(CVector3(3, 3, 3));
    // b is already a child of a, so putting a under b would close a loop. The call answers false
    // and leaves the existing link as it was.
    EXPECT_FALSE(context->LinkToParent(b, {a}));
    EXPECT_EQ(b->GetParent(), a);
    const CVector3 before = WorldPosition(c);
    EXPECT_TRUE(context->LinkToParent(b, {c}));
    EXPECT_EQ(c->GetParent(), b);
    // Moving c under b changes its parent but not its place in the world, so its local matrix has
    // to be worked out afresh against b.
    EXPECT_TRUE(Near(WorldPosition(c), before));
}

TEST_F(EditionContextTest, SettingTheSameModeTwiceKeepsTheState) {
    context->SetMode(EDITION_MODE_Rotate);
    // The value serves as a marker: had the second SetMode set the manipulator up again, it would
    // be lost.
    context->GetManipulator()->currentOperation = 23;
    context->SetMode(EDITION_MODE_Rotate);
    EXPECT_EQ(context->GetManipulator()->currentOperation, 23);
    context->SetMode(EDITION_MODE_LinkToParent);
    // Linking does not count as a manipulation mode, so the last one remembered is still Rotate.
    // Escape, key code 27, then leads to Select and not back to Rotate.
    EXPECT_EQ(context->GetLastManipulationMode(), EDITION_MODE_Rotate);
    context->OnKeyDown(27, 0);
    EXPECT_EQ(context->GetMode(), EDITION_MODE_Select);
}

TEST_F(EditionContextTest, InterfacesAnswerByName) {
    // The cast matters because a base class can lie at a different address from the object itself;
    // the answer must be the pointer to that interface.
    EXPECT_EQ(context->QueryInterface("ISelectionManager"), static_cast<ISelectionManager*>(context));
    EXPECT_EQ(context->QueryInterface("IViewportEventHandler"), static_cast<IViewportEventHandler*>(context));
    EXPECT_EQ(context->QueryInterface("IEditable"), nullptr);
    EXPECT_EQ(context->GetReservedValue(), -1);
    // The Edit button stays disabled: no selected object answers IEditable.
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0));
    context->SetSelected(a, true, false);
    EXPECT_FALSE(edition->GetModeToolbar()->EditButton->IsEnabled());
}

TEST_F(EditionContextTest, DeleteDuplicateAndLinkMarkThePackageModifiedOnce) {
    struct Case {
        const char* name;
        std::function<void(CSceneFrame* a, CSceneFrame* b)> edit;
    };
    const Case cases[] = {
        {"delete", [this](CSceneFrame* a, CSceneFrame*) {
             context->SetSelected(a, true, false);
             context->DeleteSelection();
         }},
        {"duplicate", [this](CSceneFrame* a, CSceneFrame*) {
             context->SetSelected(a, true, false);
             context->DuplicateSelection();
         }},
        {"link", [this](CSceneFrame* a, CSceneFrame* b) { EXPECT_TRUE(context->LinkToParent(b, {a})); }},
    };
    // Every case gets two fresh frames, since an earlier one may have deleted or relinked its own.
    // The selection is cleared too, because duplicating leaves something selected that the next
    // edit would otherwise include.
    for (const Case& c : cases) {
        CSceneFrame* a = NewFrame(CVector3(1, 0, 0));
        CSceneFrame* b = NewFrame(CVector3(2, 0, 0));
        context->ClearSelection();
        package->SetNotificationPending(false);
        // Counting starts after the frames are made, so adding them is not heard. The listener
        // holds this counter by reference and the counter lasts for one pass only, which is why
        // the listener is taken off before the pass ends.
        int heard = 0;
        package->SetChangeListener([&](CPackage*) { ++heard; });
        c.edit(a, b);
        EXPECT_TRUE(package->IsNotificationPending()) << c.name;
        // One edit may touch several objects or links, yet listeners must hear of it exactly once.
        EXPECT_EQ(heard, 1) << c.name;
        package->SetChangeListener(nullptr);
    }
}

}  // namespace
}  // namespace brisko::test
