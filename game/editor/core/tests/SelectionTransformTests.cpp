// Selection transforms: snapping, spaces, drags and their cancel, duplication, scale floor, Euler
// decomposition and the status panel's typed values.
#include "brisko_editor_core_testing/EditorFixture.h"

#include "editorcore/EulerAngles.h"

namespace brisko::test {
namespace {

using SelectionTransformTest = EditorFixture;

// Halves round towards positive infinity, not away from zero: -0.25 with step 0.5 is -0.5 steps
// and gives 0, while -0.26 is -0.52 steps and gives -0.5.
TEST(SnapRounding, HalvesGoUpwardsAndOffLeavesBitsUnchanged) {
    struct Case {
        float value, step, expected;
    };
    const Case cases[] = {{0.25f, 0.5f, 0.5f}, {-0.25f, 0.5f, 0.0f}, {-0.26f, 0.5f, -0.5f},
                          {2.25f, 0.5f, 2.5f}, {-2.25f, 0.5f, -2.0f}, {1.3f, 0.5f, 1.5f},
                          {0.4f, 1.0f, 0.0f},  {-0.74f, 0.5f, -0.5f}, {-0.74f, 1.0f, -1.0f}};
    for (const Case& c : cases) EXPECT_EQ(SnapValue(c.value, c.step), c.expected) << c.value << " / " << c.step;

    // A new context has translation snapping off, so the first call must leave the position
    // exactly as it was.
    CSnapContext snap;
    CVector3 p{1.3f, 0.4f, -0.74f};
    snap.SnapPosition(p);
    EXPECT_EQ(p, CVector3(1.3f, 0.4f, -0.74f));
    snap.SetIsTranslationSnapped(true);
    snap.SnapPosition(p);
    // The default steps differ by axis: X and Z snap to halves, Y to whole units. With a step of
    // 0.5, the Y value 0.4 would have become 0.5 instead of 0.
    EXPECT_EQ(p, CVector3(1.5f, 0.0f, -0.5f));
}

TEST(EulerDecomposition, PolesAndTheGeneralCase) {
    // All three angles are well inside a quarter turn, where composing and decomposing must give
    // the same angles back, not just an equivalent set.
    const EulerAngles general{0.3f, -0.4f, 0.5f};
    const EulerAngles back = DecomposeEuler(ComposeEuler(general));
    EXPECT_NEAR(back.x, general.x, 1e-5f);
    EXPECT_NEAR(back.y, general.y, 1e-5f);
    EXPECT_NEAR(back.z, general.z, 1e-5f);
    // With Y at a quarter turn, X and Z turn about the same line and only their combination is
    // determined. The decomposition settles this by setting Z to exactly zero; a positive m[0][2]
    // means a negative Y.
    for (float sign : {1.0f, -1.0f}) {
        CMatrix pole = CMatrix::Identity();
        pole.m[0][0] = 0, pole.m[0][2] = sign;
        pole.m[2][0] = -sign, pole.m[2][2] = 0;
        const EulerAngles e = DecomposeEuler(pole);
        EXPECT_EQ(e.y, sign > 0 ? -1.5707964f : 1.5707964f);
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_FALSE(std::isnan(e.x));
    }
}

TEST_F(SelectionTransformTest, WorldAbsoluteYKeepsXAndZ) {
    CSceneFrame* parent = NewFrame(CVector3(1, 1, 1));
    CMatrix turned;
    turned.SetRotationY(0.5f);
    // Row 3 holds the translation. SetLocalMatrix replaces the whole matrix, so the parent's
    // position has to be written into it again.
    turned.m[3][0] = turned.m[3][1] = turned.m[3][2] = 1.0f;
    parent->SetLocalMatrix(turned);
    CSceneFrame* a = NewFrame(CVector3(2, 0, 0), parent);
    CSceneFrame* b = NewFrame(CVector3(-3, 5, 4));
    context->SetSelected(a, true, false);
    context->SetSelected(b, true, false);
    const CVector3 wa = WorldPosition(a), wb = WorldPosition(b);
    // The options are world space, absolute, and an axis mask of 2, which selects Y alone. The
    // zeros given for X and Z must therefore be ignored: b goes from (-3, 5, 4) to (-3, 3, 4), and
    // a does likewise under its turned parent.
    context->ApplyTranslation(CVector3(0, 3, 0), TransformOptions{2, false, 2});
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(wa.x, 3, wa.z)));
    EXPECT_TRUE(Near(WorldPosition(b), CVector3(wb.x, 3, wb.z)));
}

TEST_F(SelectionTransformTest, ASelectedChildMovesOnceWithItsParent) {
    CSceneFrame* parent = NewFrame(CVector3(0, 0, 0));
    CSceneFrame* child = NewFrame(CVector3(1, 0, 0), parent);
    context->SetSelected(parent, true, false);
    context->SetSelected(child, true, false);
    context->BeginTransform(TRANSFORM_Translate);
    // The child already follows its parent. If the move were also applied to the child itself, it
    // would end at z = 4 instead of 2.
    context->Translate(CVector3(0, 0, 2));
    EXPECT_TRUE(Near(WorldPosition(parent), CVector3(0, 0, 2)));
    EXPECT_TRUE(Near(WorldPosition(child), CVector3(1, 0, 2)));
}

TEST_F(SelectionTransformTest, SpacesMoveAlongTheirAxes) {
    CSceneFrame* parent = NewFrame(CVector3(0, 0, 0));
    CMatrix quarter;
    quarter.SetRotationY(1.5707964f);
    parent->SetLocalMatrix(quarter);
    CSceneFrame* child = NewFrame(CVector3(0, 0, 0), parent);
    child->SetLocalMatrix(quarter);
    context->SetSelected(child, true, false);
    // Own axes (0) and parent axes (1) are both turned; world axes (2) are not.
    struct Case {
        int32_t space;
        CVector3 expected;
    };
    // The child's own axes carry both quarter turns, so its X points along world -X, while the
    // parent's X has turned only once. The three expected directions all differ, and a mix-up of
    // spaces cannot pass.
    CVector3 parentX, ownX;
    quarter.TransformDirection(CVector3(1, 0, 0), parentX);
    (quarter * quarter).TransformDirection(CVector3(1, 0, 0), ownX);
    const Case cases[] = {{0, ownX}, {1, parentX}, {2, CVector3(1, 0, 0)}};
    for (const Case& c : cases) {
        // The moves add up from case to case, so each one is measured from where the last left the
        // child.
        const CVector3 before = WorldPosition(child);
        context->ApplyTranslation(CVector3(1, 0, 0), TransformOptions{c.space, true, 0xFF});
        EXPECT_TRUE(Near(WorldPosition(child) - before, c.expected)) << "space " << c.space;
    }
}

TEST_F(SelectionTransformTest, TwoFramesTurnAboutTheirCentreAndOneKeepsItsPosition) {
    CSceneFrame* a = NewFrame(CVector3(-1, 0, 0));
    CSceneFrame* b = NewFrame(CVector3(3, 0, 0));
    context->SetSelected(a, true, false);
    context->SetSelected(b, true, false);
    CMatrix half;
    half.SetRotationY(3.14159265f);
    // The centre of x = -1 and x = 3 is x = 1, so a half turn about it swaps the two positions.
    context->ApplyRotation(half, TransformOptions{2, true, 0xFF});
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(3, 0, 0)));
    EXPECT_TRUE(Near(WorldPosition(b), CVector3(-1, 0, 0)));
    context->ClearSelection();
    context->SetSelected(a, true, false);
    // A single frame is its own centre and turns in place. This second half turn completes a full
    // one, so m[0][0] returns to 1; it would still be -1 had the rotation been dropped.
    context->ApplyRotation(half, TransformOptions{2, true, 0xFF});
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(3, 0, 0)));
    EXPECT_NEAR(a->GetWorldMatrix().m[0][0], 1.0f, 1e-5f);
}

TEST_F(SelectionTransformTest, ScaleDragStopsAtTheFloor) {
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0));
    context->SetSelected(a, true, false);
    context->BeginTransform(TRANSFORM_Scale);
    context->Scale(CVector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(a->GetScale(), CVector3(0.5f, 0.5f, 0.5f));
    // Each call gives the total scale since BeginTransform, not a further factor: Z ends at 0.2,
    // not 0.5 * 0.2 = 0.1. Negative and zero factors both stop at 0.01, so a drag can neither
    // mirror nor flatten a frame.
    context->Scale(CVector3(-3.0f, 0.0f, 0.2f));
    EXPECT_EQ(a->GetScale().x, 0.01f);
    EXPECT_EQ(a->GetScale().y, 0.01f);
    EXPECT_NEAR(a->GetScale().z, 0.2f, 1e-6f);
}

TEST_F(SelectionTransformTest, BuildingBlockSelectionsSnapAndOthersDoNot) {
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0));
    context->SetSelected(a, true, false);
    CSnapContext* snap = context->GetSnapContext();
    ASSERT_NE(snap, nullptr);
    snap->SetIsTranslationSnapped(true);
    context->BeginTransform(TRANSFORM_Translate);
    EXPECT_FALSE(snap->GetIsTranslationSnapped()) << "a plain frame is dragged without snapping";
    // With snapping on, 0.3 would have landed on 0.5.
    context->Translate(CVector3(0.3f, 0, 0));
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(0.3f, 0, 0)));
    // Snapped steps apply only their difference, so rounding never adds up.
    snap->SetIsTranslationSnapped(true);
    // The total 0.6 snaps to 0.5 and the later 0.8 to 1.0. The frame ends at its start plus the
    // snapped total, whatever unsnapped distance it had covered before.
    context->Translate(CVector3(0.6f, 0, 0));
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(0.5f, 0, 0)));
    context->Translate(CVector3(0.8f, 0, 0));
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(1.0f, 0, 0)));
}

TEST_F(SelectionTransformTest, ManipulatorDragMovesAndEscapeRestores) {
    CSceneFrame* a = NewFrame(CVector3(1, 2, 3));
    context->SetSelected(a, true, false);
    context->SetMode(EDITION_MODE_Translate);
    CRecordingGame game;
    edition->SetGame(&game);
    // One update is enough to activate the manipulator and place it on the selection. The game is
    // a local object, so it is detached again straight afterwards.
    edition->Update(0.0f);
    edition->SetGame(nullptr);
    CManipulator* gizmo = context->GetManipulator();
    ASSERT_TRUE(gizmo->isActive);
    EXPECT_TRUE(Near(gizmo->worldMatrix.GetTranslation(), CVector3(1, 2, 3)));
    IManipulationHandler* target = gizmo->target;
    ASSERT_NE(target, nullptr);
    target->BeginManipulation(0);
    target->SetTranslation(CVector3(2, 0, 0));
    // The handler takes totals since BeginManipulation: 2 and then 4 moves the frame from x = 1 to
    // 5, not to 7. That is why a zero total can restore the start exactly.
    target->SetTranslation(CVector3(4, 0, 0));
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(5, 2, 3)));
    // A cancel sends the neutral totals.
    target->SetTranslation(CVector3(0, 0, 0));
    target->EndManipulation(0, 1);
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(1, 2, 3)));

    target->BeginManipulation(1);
    CMatrix turn;
    turn.SetRotationZ(0.8f);
    target->SetRotation(turn);
    // The identity is the neutral total for a rotation and takes back the whole 0.8 turn.
    target->SetRotation(CMatrix::Identity());
    target->EndManipulation(1, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_FALSE(std::isnan(a->GetLocalMatrix().m[r][c]));
            // Rows 0 to 2 must be the identity again and row 3 the starting position, so turning
            // there and back may not shift the frame either.
            EXPECT_NEAR(a->GetLocalMatrix().m[r][c], (r == 3 ? CMatrix(CVector3(1, 2, 3)) : CMatrix::Identity()).m[r][c], 1e-5f);
        }
}

TEST_F(SelectionTransformTest, ShiftDragDuplicatesEvenWhenTheFirstStepIsZero) {
    CSceneFrame* a = NewFrame(CVector3(1, 0, 0));
    CSceneFrame* child = NewFrame(CVector3(0, 1, 0), a);
    context->SetSelected(a, true, false);
    context->SetSelected(child, true, false);
    Hold(16, true);
    context->BeginTransform(TRANSFORM_Translate);
    Hold(16, false);
    // BeginTransform only records the request. The first Translate carries it out and clears it,
    // even for a zero step, so later steps of the same drag make no more copies.
    EXPECT_TRUE(context->IsDuplicateRequested());
    context->Translate(CVector3(0, 0, 0));
    EXPECT_FALSE(context->IsDuplicateRequested());
    ASSERT_EQ(Selected().size(), 2u);
    auto* copy = static_cast<CSceneFrame*>(Selected()[0]);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->GetParent(), graph->GetRoot());
    // Parent and child were both selected, yet the child is copied once, under the copied parent.
    // Two selected objects show that no second copy was made.
    EXPECT_EQ(Selected()[1]->GetParent(), copy);
    EXPECT_FALSE(a->IsSelected());
    context->Translate(CVector3(0, 0, 2));
    EXPECT_TRUE(Near(WorldPosition(copy), CVector3(1, 0, 2)));
    EXPECT_TRUE(Near(WorldPosition(a), CVector3(1, 0, 0)));
    EXPECT_GE(package->IndexOf(copy), 0) << "the copy joins the package of its original";
}

TEST_F(SelectionTransformTest, ASceneRootIsNotDuplicated) {
    context->SelectAll();
    Hold(16, true);
    context->BeginTransform(TRANSFORM_Translate);
    Hold(16, false);
    context->Translate(CVector3(1, 0, 0));
    // No frame was created, so there is nothing but the root to select. The drag must neither copy
    // it nor leave it selected.
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(graph->GetRoot()->GetChildCount(), 0);
}

TEST_F(SelectionTransformTest, ZeroScaledParentChangesNothing) {
    CSceneFrame* parent = NewFrame(CVector3(0, 0, 0));
    // A matrix whose axes are all zero has no inverse, so a world-space change cannot be converted
    // into the child's local space. The edit has to be skipped, or NaN would spread into the
    // child's matrix.
    CMatrix flat = CMatrix::Identity();
    flat.m[0][0] = flat.m[1][1] = flat.m[2][2] = 0.0f;
    parent->SetLocalMatrix(flat);
    CSceneFrame* child = NewFrame(CVector3(1, 1, 1), parent);
    context->SetSelected(child, true, false);
    context->ApplyTranslation(CVector3(1, 0, 0), TransformOptions{2, true, 0xFF});
    context->ApplyRotation(CMatrix::Identity(), TransformOptions{2, false, 0xFF});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(child->GetLocalMatrix().m[r][c]));
    // Compared exactly, because the child is to be left untouched rather than recomputed to nearly
    // the same place.
    EXPECT_EQ(child->GetLocalMatrix().GetTranslation(), CVector3(1, 1, 1));
}

TEST_F(SelectionTransformTest, TypedValuesApplyAbsoluteOrRelative) {
    CSceneFrame* a = NewFrame(CVector3(1, 1, 1));
    context->SetSelected(a, true, false);
    CEditorStatusPanel* p = panel();
    p->SetTranslateMode();
    EXPECT_EQ(p->XField->Text().GetText(), "1");
    struct Case {
        const char* x;
        const char* y;
        const char* z;
        CVector3 expected;
    };
    // The rows run in order on one frame, each starting where the last ended. In the first, "r2"
    // adds 2 to the Y of 1, and the 5 and 9 beside it are dropped; the next three must leave that
    // result alone.
    const Case cases[] = {
        {"5", "r2", "9", CVector3(1, 3, 1)},    // a relative entry ignores the other fields
        {"", "3", "", CVector3(1, 3, 1)},      // an absolute Y keeps X and Z
        {"x", "y", "", CVector3(1, 3, 1)},     // what does not read as a number is not given
        {"r", "", "", CVector3(1, 3, 1)},
        {"", "", "-2 m", CVector3(1, 3, -2)},  // a trailing word is ignored
    };
    for (const Case& c : cases) {
        p->XField->SetText(c.x);
        p->YField->SetText(c.y);
        p->ZField->SetText(c.z);
        p->OnFieldValidated();
        EXPECT_TRUE(Near(WorldPosition(a), c.expected)) << c.x << "," << c.y << "," << c.z;
    }
    // Rotation fields show degrees; confirming an unchanged field applies what it shows.
    p->SetRotateMode();
    p->YField->SetText("30");
    p->OnFieldValidated();
    // Validating rewrites the field with its unit. The second validation reads "30 deg" back as an
    // absolute 30, so the frame must not turn on to 60.
    EXPECT_EQ(p->YField->Text().GetText(), "30 deg");
    const CMatrix before = a->GetLocalMatrix();
    p->OnFieldValidated();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a->GetLocalMatrix().m[r][c], before.m[r][c], 1e-5f);
    // Object space: a typed value is always a change.
    edition->SetManipulationSpace(0);
    p->SetScaleMode();
    p->XField->SetText("1");
    p->YField->SetText("0");
    p->ZField->SetText("");
    p->OnFieldValidated();
    // The typed 1 is added to the X scale of 1 and gives 2. The 0 adds nothing to Y, where an
    // absolute reading would have shrunk it, and the empty Z field leaves its axis alone.
    EXPECT_EQ(a->GetScale(), CVector3(2, 1, 1));
    p->SetSelectMode();
    // Select mode has no value to edit, so the field is both locked and emptied, leaving no scale
    // text behind.
    EXPECT_TRUE(p->XField->readOnly);
    EXPECT_EQ(p->XField->Text().GetText(), "");
}

}  // namespace
}  // namespace brisko::test
