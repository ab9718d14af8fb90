// The viewport tools: the placement point on the viewport's grid plane, the generic build mode,
// link-to-parent by dragging and its highlight, and the plain mode that is no tool.
#include "brisko_editor_core_testing/EditorFixture.h"

#include "editorcore/CActionMode.h"
#include "editorcore/CActionModeBuildGeneric.h"
#include "editorcore/CActionModeBuildMesh.h"
#include "editorcore/CActionModeLinkToParent.h"
#include "toolkit/CLabel.h"

namespace brisko::test {
namespace {

class ActionModeTest : public EditorFixture {
protected:
    // Gives null both when the mode has no tool and when its tool is of another type, so one check
    // covers the mode and its class.
    template <typename T>
    T* Tool() {
        return dynamic_cast<T*>(context->GetActionModeObject());
    }
};

TEST_F(ActionModeTest, PlacementPointIsOnTheGridPlaneWithinNearAndFar) {
    camera()->SetNearPlane(1.0f);
    camera()->SetFarPlane(1000.0f);
    struct Case {
        const char* what;
        float height;
        CVector3 direction;
        bool placed;
    };
    // The camera straight above the grid origin: the distance is the height.
    const Case cases[] = {
        {"nearer than 1.1 x near", 1.05f, {0, -1, 0}, false},
        {"just far enough from near", 1.2f, {0, -1, 0}, true},
        {"just near enough to far", 899.0f, {0, -1, 0}, true},
        {"farther than 0.9 x far", 950.0f, {0, -1, 0}, false},
        {"parallel to the plane", 5.0f, {1, 0.0004f, 0}, false},
        {"plane behind the ray", 5.0f, {0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        camera()->SetPosition(CVector3(0, c.height, 0));
        CVector3 point;
        const bool placed = CActionMode::FindPlacementPoint(CRay(CVector3(0, c.height, 0), c.direction), window, point);
        EXPECT_EQ(placed, c.placed) << c.what;
        // The point is read only for accepted rays; a refused ray promises nothing about it.
        if (placed) {
            EXPECT_TRUE(Near(point, CVector3(0, 0, 0))) << c.what;
        }
    }
    // A grid moved up by the grid context moves the plane.
    edition->GetGridContext()->SetGridStepOffset(CVector3(0, 0, 0));
    CMatrix origin = CMatrix::Identity();
    origin.SetTranslation(CVector3(0, 2, 0));
    edition->GetGridContext()->SetGridOrigin(origin);
    // The ray starts 8 units above the raised plane, well within the limits set earlier. An x of 3
    // shows that the result is where the ray meets the plane and not the grid's origin.
    camera()->SetPosition(CVector3(3, 10, 0));
    CVector3 point;
    ASSERT_TRUE(CActionMode::FindPlacementPoint(CRay(CVector3(3, 10, 0), CVector3(0, -1, 0)), window, point));
    EXPECT_TRUE(Near(point, CVector3(3, 2, 0))) << point.x << " " << point.y << " " << point.z;
}

TEST_F(ActionModeTest, TheGenericModePlacesAndSelectsItsClassOnly) {
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Frame", 0, "CSceneFrame"}));
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Not a frame", 0, "CSnapContext"}));
    camera()->SetPosition(CVector3(0, 10, -10));
    camera()->SetTarget(CVector3(0, 0, 0));
    // The generic modes follow the order of the actions list: FirstGeneric is the first entry, the
    // frame, and FirstGeneric + 1 the second, the snap context.
    context->SetMode(EDITION_MODE_FirstGeneric);
    auto* tool = Tool<CActionModeBuildGeneric>();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->ClassName, "CSceneFrame");
    EXPECT_EQ(tool->GetEditionContext(), context);
    EXPECT_EQ(panel()->HintLabel->Text().GetText(), "Click to place objects selected in the asset browser.");

    NewFrame(CVector3(5, 5, 5), nullptr, "Other");
    // Another node is selected first, so the check after the click shows that placing replaces the
    // selection instead of adding to it.
    context->SetSelected(static_cast<CSceneNode*>(graph->GetRoot()->GetChildAt(0)), true, false);
    int32_t x = 0, y = 0;
    // The point lies on the grid plane y = 0, so the ray through its pixel leads back to it. The
    // tolerance of 0.05 below leaves room for rounding to a whole pixel.
    PixelOf(CVector3(1, 0, 2), x, y);
    context->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton);
    CSceneNode* root = graph->GetRoot();
    auto* placed = dynamic_cast<CSceneFrame*>(root->GetChildAt(root->GetChildCount() - 1));
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(Near(WorldPosition(placed), CVector3(1, 0, 2), 0.05f));
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{placed});
    // The new object belongs to the current package if there is one, and otherwise to the default
    // package.
    EXPECT_EQ(packages->FindOwner(placed), packages->GetCurrentPackage() ? packages->GetCurrentPackage() : package);

    // A right press is consumed and places nothing; so is a class that is not a scene frame.
    const int32_t children = root->GetChildCount();
    context->OnMouseDown(x, y, 1, MOUSE_FLAG_RightButton);
    EXPECT_EQ(root->GetChildCount(), children);
    context->SetMode(EDITION_MODE_FirstGeneric + 1);
    // The mode gets its tool even for a class that cannot be placed; the refusal comes only with
    // the click.
    ASSERT_NE(Tool<CActionModeBuildGeneric>(), nullptr);
    context->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton);
    EXPECT_EQ(root->GetChildCount(), children);
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{placed});

    // Leaving drops the tool and its preview.
    context->SetMode(EDITION_MODE_Select);
    EXPECT_EQ(context->GetActionModeObject(), nullptr);
    EXPECT_EQ(root->GetChildCount(), children);
}

// The steps build on each other: the link made in the middle is what turns the later drag of the
// parent into a cycle.
TEST_F(ActionModeTest, LinkToParentDragsTheSelectionOntoANewParentAndRefusesCycles) {
    CSceneFrame* parent = NewFrame(CVector3(-2, 0, 0), nullptr, "Parent");
    CSceneFrame* child = NewFrame(CVector3(2, 0, 0), nullptr, "Child");
    context->SetMode(EDITION_MODE_LinkToParent);
    auto* tool = Tool<CActionModeLinkToParent>();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(panel()->HintLabel->Text().GetText(), "Drag objects to link them to a new parent.");
    int32_t px = 0, py = 0, cx = 0, cy = 0;
    // These pixels are taken once and serve the whole test, because linking leaves the frames
    // where they are in the world.
    PixelOf(WorldPosition(parent), px, py);
    PixelOf(WorldPosition(child), cx, cy);

    // A click picks; Ctrl adds; a click on nothing empties the selection.
    context->OnMouseDown(cx, cy, 0, MOUSE_FLAG_LeftButton);
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{child});
    context->OnMouseDown(px, py, 0, MOUSE_FLAG_LeftButton | MOUSE_FLAG_Control);
    EXPECT_EQ(Selected().size(), 2u);
    // Pixel (2, 2) is in the corner of the viewport, away from both frames.
    context->OnMouseDown(2, 2, 0, MOUSE_FLAG_LeftButton);
    EXPECT_TRUE(Selected().empty());

    // A release without a drag links nothing; a drag onto an unselected node links.
    context->OnMouseDown(cx, cy, 0, MOUSE_FLAG_LeftButton);
    // No move came between press and release, so no drag began and the release over the other
    // frame has no effect.
    context->OnMouseUp(px, py, 0, 0);
    EXPECT_EQ(child->GetParent(), graph->GetRoot());
    // A move with the left button held starts the drag. No new press is needed, since the child is
    // still selected from the one above.
    context->OnMouseMove(px, py, MOUSE_FLAG_LeftButton);
    EXPECT_TRUE(tool->Dragging);
    context->OnMouseUp(px, py, 0, 0);
    EXPECT_FALSE(tool->Dragging);
    EXPECT_EQ(child->GetParent(), parent);
    // The child stays in place in the world, so its local position has to change: under a parent
    // at x = -2, a world x of 2 becomes a local x of 4.
    EXPECT_TRUE(Near(WorldPosition(child), CVector3(2, 0, 0)));
    EXPECT_EQ(context->HighlightNode, parent);
    EXPECT_FLOAT_EQ(context->HighlightTime, 0.5f);

    // A release over a selected node links nothing, even one that could take the others.
    CSceneFrame* other = NewFrame(CVector3(0, 0, 2), nullptr, "Other");
    // The highlight of the link above is cleared by hand, so a node found below could come only
    // from this release.
    context->HighlightTime = 0.0f;
    context->HighlightNode = nullptr;
    context->ClearSelection();
    context->SetSelected(other, true, false);
    // The parent is now part of the selection and also lies under the pointer. The other frame
    // could legally become its child, but the release is ignored as a whole.
    context->SetSelected(parent, true, false);
    context->OnMouseMove(px, py, MOUSE_FLAG_LeftButton);
    context->OnMouseUp(px, py, 0, 0);
    EXPECT_FALSE(tool->Dragging);
    EXPECT_EQ(other->GetParent(), graph->GetRoot());
    EXPECT_EQ(context->HighlightNode, nullptr);

    // Dragging the parent onto its own child is refused: nothing changes, no new highlight.
    context->HighlightTime = 0.0f;
    context->HighlightNode = nullptr;
    context->ClearSelection();
    context->SetSelected(parent, true, false);
    // The child already hangs under the parent, so this link would make each of them the ancestor
    // of the other.
    context->OnMouseMove(cx, cy, MOUSE_FLAG_LeftButton);
    context->OnMouseUp(cx, cy, 0, 0);
    EXPECT_EQ(parent->GetParent(), graph->GetRoot());
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(context->HighlightNode, nullptr);

    // The highlight counts down in seconds with the editor's frames.
    context->HighlightNode = parent;
    context->HighlightTime = 0.5f;
    // The first step leaves 0.5 - 0.3 = 0.2 seconds. The second would go to -0.1, so the time
    // stops at exactly 0 and the node is dropped with it.
    context->UpdateActionMode(0.3f);
    EXPECT_FLOAT_EQ(context->HighlightTime, 0.2f);
    context->UpdateActionMode(0.3f);
    EXPECT_EQ(context->HighlightTime, 0.0f);
    EXPECT_EQ(context->HighlightNode, nullptr);
}

TEST_F(ActionModeTest, EveryToolNamesItselfActionModeAndThePlainModeHandlesNothing) {
    // The tools are created by class name through the registry, and the derived ones report the
    // same type name as the base.
    for (const char* name : {"CActionMode", "CActionModeLinkToParent", "CActionModeBuildMesh", "CActionModeBuildGeneric"}) {
        auto* mode = dynamic_cast<CActionMode*>(CObjectRegistry::Get()->CreateObject(name));
        ASSERT_NE(mode, nullptr) << name;
        EXPECT_EQ(mode->GetTypeName(), "ActionMode") << name;
        mode->Uninitialize();
    }
    auto* plain = static_cast<CActionMode*>(CActionMode::CreateInstance());
    plain->Initialize();
    context->SetActionModeObject(plain);
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0), nullptr, "A");
    int32_t x = 0, y = 0;
    PixelOf(WorldPosition(a), x, y);
    context->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton);
    context->OnMouseUp(x, y, 0, 0);
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{a}) << "the context picks when the tool does not handle";
    // The mode is taken out of the context again before TearDown runs.
    context->SetActionModeObject(nullptr);
}

}  // namespace
}  // namespace brisko::test
