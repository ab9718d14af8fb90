/*
 * Checks how frames combine matrices and what each of the two scales touches. A world matrix is
 * the local matrix times that of the nearest frame above, computed on reading and marked stale by
 * changes higher up. The plain scale affects the frame's own drawing and bounds, while the
 * hierarchy scale is written into the local matrix and so reaches the children. Further tests
 * cover a handler that takes over matrix writes, the package's change notice and the bounding
 * volume gizmos.
 */
#include <cmath>

#include "SceneTestSupport.h"
#include "core/CPackage.h"
#include "core/ObjectSerialization.h"

namespace brisko::test {
namespace {

CMatrix Translation(float x, float y, float z) {
    CMatrix m;
    m.SetTranslation(CVector3(x, y, z));
    return m;
}

// Once a scale is baked into a matrix, the length of an axis row is the scale along that axis.
float AxisLength(const CMatrix& m, int row) { return m.GetAxis(row).Length(); }

class SceneFrameTest : public SceneTest {};

TEST_F(SceneFrameTest, WorldMatrixChainsThroughPlainNodes) {
    auto* top = New<CRecordingFrame>("top");
    auto* plain = New<CRecordingNode>("plain");
    auto* frame = New<CRecordingFrame>("frame");
    top->AddChild(plain);
    plain->AddChild(frame);
    CMatrix rotation;
    rotation.SetRotationY(0.5f);
    top->SetLocalMatrix(rotation * Translation(1, 2, 3));
    frame->SetLocalMatrix(Translation(0, 0, 5));

    // The local matrix stands on the left, so the child's offset is turned by the parent's
    // rotation before the parent's translation is added. The plain node between them contributes
    // nothing.
    const CMatrix expected = Translation(0, 0, 5) * (rotation * Translation(1, 2, 3));
    EXPECT_TRUE(frame->GetWorldMatrix() == expected);
    EXPECT_FALSE(frame->IsTransformDirty());
    EXPECT_FALSE(top->IsTransformDirty());   // brought up to date first

    // A change above marks the subtree; the next read recomputes.
    top->SetLocalMatrix(Translation(10, 0, 0));
    EXPECT_TRUE(frame->IsTransformDirty());
    EXPECT_EQ(frame->GetWorldMatrix().GetTranslation(), CVector3(10, 0, 5));
    EXPECT_EQ(frame->GetParentFrame(), top);
    EXPECT_EQ(top->GetParentFrame(), nullptr);
}

TEST_F(SceneFrameTest, OwnScaleReachesDrawingAndBoundsOnly) {
    auto* frame = New<CRecordingFrame>("frame");
    auto* child = New<CRecordingFrame>("child");
    frame->AddChild(child);
    frame->SetLocalMatrix(Translation(1, 0, 0));
    child->SetLocalMatrix(Translation(0, 1, 0));
    frame->SetLocalBoundingSphere(CBoundingSphere(CVector3(0, 1, 0), 1.5f));
    const CMatrix worldBefore = frame->GetWorldMatrix();
    const CMatrix childBefore = child->GetWorldMatrix();

    // Only the increase is compared, so calls made during set-up do not matter.
    const int changesBefore = frame->scaleChanges;
    frame->SetScale(CVector3(2, 2, 2));
    EXPECT_EQ(frame->scaleChanges, changesBefore + 1);
    EXPECT_TRUE(frame->HasNonUnitScale());
    EXPECT_TRUE(frame->GetWorldMatrix() == worldBefore);
    EXPECT_TRUE(child->GetWorldMatrix() == childBefore);
    CMatrix scaled;
    frame->GetScaledWorldMatrix(scaled);
    EXPECT_FLOAT_EQ(AxisLength(scaled, 0), 2.0f);
    EXPECT_EQ(scaled.GetTranslation(), CVector3(1, 0, 0));
    // The scale also moves the centre: (0, 1, 0) becomes (0, 2, 0) and the frame adds (1, 0, 0).
    // The radius grows to 1.5 * 2 = 3.
    const CBoundingSphere& sphere = frame->GetWorldBoundingSphere();
    EXPECT_FLOAT_EQ(sphere.radius, 3.0f);
    EXPECT_EQ(sphere.center, CVector3(1, 2, 0));
    EXPECT_GT(frame->boundsChanges, 0);

    frame->SetScale(CVector3(1, 1, 1));
    EXPECT_FALSE(frame->HasNonUnitScale());
}

TEST_F(SceneFrameTest, HierarchyScaleIsBakedOnceAndClamped) {
    auto* frame = New<CRecordingFrame>("frame");
    auto* child = New<CRecordingFrame>("child");
    frame->AddChild(child);
    frame->SetLocalMatrix(Translation(4, 5, 6));
    child->SetLocalMatrix(Translation(1, 0, 0));
    frame->SetHierarchyScale(CVector3(2, 2, 2));
    // Setting the same value again must not multiply the matrix a second time, which would give
    // rows of length 4.
    frame->SetHierarchyScale(CVector3(2, 2, 2));
    for (int row = 0; row < 3; ++row) EXPECT_FLOAT_EQ(AxisLength(frame->GetLocalMatrix(), row), 2.0f);
    EXPECT_EQ(frame->GetLocalMatrix().GetTranslation(), CVector3(4, 5, 6));
    // The child's offset of 1 is doubled and added to 4, giving 6.
    EXPECT_EQ(child->GetWorldMatrix().GetTranslation(), CVector3(6, 5, 6));   // reaches the children

    frame->SetHierarchyScale(CVector3(0, 1, 1));
    // Zero and negative scales are raised to 0.0001, which keeps the axis from collapsing to
    // nothing.
    EXPECT_FLOAT_EQ(frame->GetHierarchyScale().x, 0.0001f);
    frame->SetUniformHierarchyScale(-3.0f);
    EXPECT_FLOAT_EQ(frame->GetUniformHierarchyScale(), 0.0001f);

    // A clone keeps the baked matrix but reads a hierarchy scale of one.
    frame->SetUniformHierarchyScale(2.0f);
    auto* clone = static_cast<CSceneFrame*>(Clone(frame, false));
    EXPECT_EQ(clone->GetHierarchyScale(), CVector3(1, 1, 1));
    EXPECT_FLOAT_EQ(clone->GetUniformHierarchyScale(), 1.0f);
    EXPECT_TRUE(clone->GetLocalMatrix() == frame->GetLocalMatrix());
    clone->Uninitialize();
}

TEST_F(SceneFrameTest, LocalMatrixHandlerTakesTheMatrixInstead) {
    auto* frame = New<CRecordingFrame>("frame");
    auto* child = New<CRecordingFrame>("child");
    frame->AddChild(child);
    (void)child->GetWorldMatrix();
    // Static storage lets the lambda write to it without a capture.
    static CMatrix received;
    frame->InstallLocalMatrixHandler(child, [](CBaseClass*, const CMatrix& m) { received = m; });
    frame->SetLocalMatrix(Translation(3, 0, 0));
    EXPECT_TRUE(frame->GetLocalMatrix() == CMatrix::Identity());
    EXPECT_EQ(received.GetTranslation(), CVector3(3, 0, 0));
    // The child was up to date before the call and is marked stale even though the frame's own
    // matrix stayed the same.
    EXPECT_TRUE(child->IsTransformDirty());

    frame->SetInitialLocalMatrix(Translation(7, 0, 0));
    // Resetting also goes through the handler while one is installed. After its removal the same
    // call writes the matrix.
    frame->ReinitializeLocalMatrix();
    EXPECT_EQ(received.GetTranslation(), CVector3(7, 0, 0));
    frame->RemoveLocalMatrixHandler();
    frame->ReinitializeLocalMatrix();
    EXPECT_EQ(frame->GetLocalMatrix().GetTranslation(), CVector3(7, 0, 0));
    frame->SetLocalMatrix(Translation(1, 1, 1));
    frame->SetAsInitialLocalMatrix();
    EXPECT_EQ(frame->GetInitialLocalMatrix().GetTranslation(), CVector3(1, 1, 1));
}

TEST_F(SceneFrameTest, UniformScaleMarksThePackageModifiedOnce) {
    auto* package = Make<CPackage>("pkg");
    int callbacks = 0;
    package->SetChangeListener([&](CPackage*) { ++callbacks; });
    auto* frame = Make<CRecordingFrame>("frame");
    package->AddObject(frame);
    frame->SetUniformScale(2.0f);
    // A second change while the notice is still pending adds no further callback.
    frame->SetUniformScale(3.0f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(package->IsNotificationPending());
    EXPECT_EQ(frame->GetScale(), CVector3(3, 3, 3));
    package->Uninitialize();
}

TEST_F(SceneFrameTest, BoundingVolumeGizmoFollowsThePreferences) {
    CRecordingPrimitives draw;
    SetScenePrimitives(&draw);
    auto* frame = New<CRecordingFrame>("frame");
    frame->SetLocalMatrix(Translation(1, 2, 3));
    frame->SetLocalBoundingSphere(CBoundingSphere(CVector3(0, 0, 0), 2.0f));
    frame->SetBoundingVolumesGizmosType(BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere);
    int32_t show = 0, type = BOUNDING_VOLUMES_GIZMOS_TYPE_OrientedBoundingBox;
    SceneEditorLink link;
    link.gizmosShow = [&] { return show; };
    link.gizmosType = [&] { return type; };
    SetSceneEditorLink(link);

    // The qualified call runs the base version whatever the recording class overrides. With show
    // at 0 it succeeds without drawing.
    EXPECT_EQ(frame->CSceneFrame::RenderGizmos(), kOk);
    EXPECT_TRUE(draw.calls.empty());
    show = 2;   // per object: the frame's own choice
    frame->CSceneFrame::RenderGizmos();
    ASSERT_EQ(draw.calls.size(), 3u);
    EXPECT_EQ(draw.calls[0], "colour 1 1 1 1");
    EXPECT_EQ(draw.calls[1], "sphere 2 at 1 2 3 flags 1");
    // The sphere is given in world coordinates, hence the identity world. The box further down
    // keeps its local corners and is placed by the frame's matrix.
    EXPECT_TRUE(draw.worlds[0] == CMatrix::Identity());

    draw.calls.clear();
    show = 1;   // all: the preferences' type; an empty box draws nothing
    frame->CSceneFrame::RenderGizmos();
    EXPECT_TRUE(draw.calls.empty());
    frame->LocalBox().SetBoundsFromPoints(std::vector<CVector3>{{-1, -1, -1}, {1, 1, 1}}.data(), 2, sizeof(CVector3));
    frame->SetSelected(true);
    frame->InvalidateTransform();
    frame->CSceneFrame::RenderGizmos();
    ASSERT_EQ(draw.calls.size(), 3u);
    EXPECT_EQ(draw.calls[0], "colour 1 0.5 0 1");
    EXPECT_EQ(draw.calls[1], "box -1 -1 -1 1 1 1 flags 1");
    // worlds was not cleared along with calls, so the box is its second entry.
    EXPECT_EQ(draw.worlds[1].GetTranslation(), CVector3(1, 2, 3));
}

}  // namespace
}  // namespace brisko::test
