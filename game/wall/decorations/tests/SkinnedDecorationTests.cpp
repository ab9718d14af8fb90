// A skinned decoration made from the sample figure: the hard-skinned animation positions its
// clip by the raw progress, and batched figures take one matrix slot per bone node.
#include "brisko_scene_animation_testing/SkeletalTestSupport.h"
#include "animation/CSkeletalAnimationClip.h"
#include "animation/CSkeletalAnimationController.h"
#include "sceneobjects/CBone.h"
#include "decorations/CBatchRenderBuffer.h"
#include "decorations/CDecorationObject.h"
#include "decorations/CDecorationType.h"
#include "decorations/DecorationAnimations.h"
#include "decorations/DecorationClasses.h"
#include "render/CVertexBuffer.h"
#include "wall/WallClasses.h"
#include "wallobjects/WallObjectClasses.h"

namespace brisko::test {
namespace {

class SkinnedDecorationTest : public SkeletalFixture {
protected:
    void SetUp() override {
        SkeletalFixture::SetUp();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterDecorationClasses();
        hero = Asset("Samples\\Models\\Hero\\Hero.3DO");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // figure's mesh.
        ASSERT_NE(hero->GetMesh(), nullptr);
        type = Own(static_cast<CDecorationType*>(CDecorationType::CreateInstance()));
        type->Initialize();
        type->SetMeshAsset(hero);
    }
    // The figures share one type, and so one mesh asset, but each has its own mesh instance and
    // bones.
    CDecorationObject* Figure() {
        auto* o = Own(static_cast<CDecorationObject*>(CDecorationObject::CreateInstance()));
        o->Initialize();
        o->SetDecorationType(type);
        return o;
    }
    CMeshAsset* hero = nullptr;
    CDecorationType* type = nullptr;
};

TEST_F(SkinnedDecorationTest, ClipTimeFollowsTheRawProgress) {
    CDecorationObject* figure = Figure();
    ASSERT_NE(figure->GetMeshInstance(), nullptr);
    EXPECT_EQ(figure->GetMeshInstance()->GetBoneNodes().size(), 7u);
    auto* walk = static_cast<CDecorationAnimationHardSkinned*>(CDecorationAnimationHardSkinned::CreateInstance());
    walk->Initialize();
    // Easing is switched on so that raw and eased progress differ. The check is made at a quarter,
    // since half-way both would be 0.5.
    walk->SetTimingFunction(DECORATION_TIMING_FUNCTION_EaseInOut);
    walk->SetForwardDuration(2.0f);
    // The file name has to be stored before AddAnimation, because the binding there loads the clip
    // from it.
    walk->StoreAnimationClipFilename(Name("Samples\\Models\\Hero\\HeroWalk.ANM"));
    figure->SetUseDefaultAnimations(false);
    figure->AddAnimation(walk);   // binding builds the clip
    ASSERT_NE(walk->GetClipController(), nullptr);
    ASSERT_NE(walk->GetClipController()->GetClip(), nullptr);
    const float length = walk->GetClipController()->GetClip()->length;
    ASSERT_GT(length, 0.0f);
    // A copy, not a reference: the bone's matrix is overwritten by the updates and compared with
    // this one afterwards.
    const CMatrix rest = figure->GetMeshInstance()->GetBoneNode(3)->GetLocalMatrix();
    for (float t : {0.0f, 0.5f, 0.5f}) {
        figure->SetTrackCurrentTime(t);
        figure->Update(0.0f);
    }
    EXPECT_FLOAT_EQ(walk->GetProgress(), 0.25f);
    // Progress is 0.5 s / 2 s = 0.25, and the eased value is (1 - cos(pi x 0.25)) / 2 = 0.1464.
    // The clip time uses the 0.25.
    EXPECT_NEAR(walk->GetValue(), 0.1464f, 1e-4f);
    EXPECT_NEAR(walk->GetClipTime(), 0.25f * length, 1e-5f);   // linear, not eased
    EXPECT_FALSE(figure->GetMeshInstance()->GetBoneNode(3)->GetLocalMatrix() == rest);   // the leg moved
    walk->Reset();
    EXPECT_EQ(walk->GetClipTime(), 0.0f);
    figure->ClearAnimations();   // the decoration owns its animations: the clip goes with it
}

TEST_F(SkinnedDecorationTest, FiguresTakeOneSlotPerBoneAndAtMost27SlotsAreUsed) {
    auto* b = Own(static_cast<CBatchRenderBuffer*>(CBatchRenderBuffer::CreateInstance()));
    // The limits and the matrix option are set before Initialize, and the buffers are locked
    // before the first AddObject, which writes into them.
    b->SetMaximumVertexCount(2000);
    b->SetMaximumIndexCount(4000);
    b->SetHasMatrices(true);
    ASSERT_EQ(b->Initialize(), kOk);
    ASSERT_TRUE(b->LockBuffers());
    std::vector<CDecorationObject*> figures;
    for (int i = 0; i < 3; ++i) {
        figures.push_back(Figure());
        b->AddObject(0.0f, figures.back());
        // Each figure has seven bone nodes, so the figures start at slots 0, 7 and 14 and use 21
        // slots together.
        EXPECT_EQ(figures.back()->GetBatchFirstMatrix(), 7 * i);
    }
    EXPECT_EQ(b->GetMatrixRange().used, 21);
    // Blend indices stay inside each figure's slots.
    const auto* v = static_cast<const float*>(b->GetBatchMesh()->GetVertexBuffer()->GetLockedData());
    // Stride and blend offset are in bytes; dividing by 4 turns them into float steps. The
    // vertices can be read only while the buffers are locked, so UnlockBuffers comes last.
    const int32_t floats = b->GetStride() / 4;
    const int32_t vertices = hero->GetMesh()->GetVertexCount();
    for (int i = 0; i < 3; ++i)
        for (int32_t k = 0; k < vertices; ++k) {
            const float index = v[(figures[static_cast<size_t>(i)]->GetBatchFirstVertex() + k) * floats +
                                  b->GetBlendIndexOffset() / 4];
            // The stored index already includes the figure's first slot: for the second figure it
            // lies from 7 up to, but not including, 14.
            ASSERT_GE(index, 7.0f * static_cast<float>(i));
            ASSERT_LT(index, 7.0f * static_cast<float>(i + 1));
        }
    // A fourth figure would end on the 28th slot, which stays free.
    CDecorationObject* fourth = Figure();
    b->AddObject(0.0f, fourth);
    // Full means that an object did not fit, not that no slot is left: 21 are used and seven more
    // would make 28. The refused figure takes nothing, so the range stays at 21.
    EXPECT_TRUE(b->GetIsFull());
    EXPECT_EQ(fourth->GetBatchFirstMatrix(), -1);
    EXPECT_EQ(b->GetMatrixRange().used, 21);
    b->UnlockBuffers();
}

}  // namespace
}  // namespace brisko::test
