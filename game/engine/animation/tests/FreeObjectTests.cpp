// Free objects with their mesh instance, animation controller and physical controller, playing
// the generated walk on the generated skinned figure.
#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "brisko_scene_animation_testing/SkeletalTestSupport.h"
#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "animation/CSkeletalAnimationClip.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko::test {
namespace {

constexpr const char* kHero = "Samples\\Models\\Hero\\Hero.3DO";
constexpr const char* kWalk = "Samples\\Models\\Hero\\HeroWalk.ANM";

class FreeObjectTest : public SkeletalFixture {
protected:
    CFreeObject* Free() {
        auto* f = Own(static_cast<CFreeObject*>(CFreeObject::CreateInstance()));
        EXPECT_EQ(f->Initialize(), kOk);
        return f;
    }
    CAnimationController* Controller(const std::string& file) {
        auto* c = Own(static_cast<CAnimationController*>(CAnimationController::CreateInstance()));
        EXPECT_EQ(c->Initialize(), kOk);
        c->LoadAnimation(Name(file));
        return c;
    }
    static int InstanceChildren(CFreeObject* f) {
        int n = 0;
        for (int32_t i = 0; i < f->GetChildCount(); ++i) n += f->GetChildAt(i) && f->GetChildAt(i)->IsKindOf("CMeshInstance");
        return n;
    }
    static CMatrix BoneMatrix(CFreeObject* f, int32_t bone) {
        return f->GetMeshInstance()->GetBoneNode(bone)->GetLocalMatrix();
    }
    // The walk's key of a bone at a time on the quarter-second grid.
    static CMatrix WalkKey(int32_t bone, int step) {
        return PoseMatrix(tools::MakeHeroWalk().bones[static_cast<size_t>(bone)].keys[static_cast<size_t>(step)]);
    }
};

TEST_F(FreeObjectTest, MeshInstanceFollowsAssetScaleAndShaderGroup) {
    CMeshAsset* hero = Asset(kHero);
    CMeshAsset* teapot = Asset("Samples\\CheckExportMax\\CheckTeapot.3DO");
    auto* group = Own(static_cast<CShaderGroup*>(CShaderGroup::CreateInstance()));
    group->Initialize();
    CFreeObject* f = Free();
    f->SetShaderGroup(group);   // before the mesh: applied when the instance is made
    f->SetScale(CVector3(2, 2, 2));
    f->SetMeshAsset(hero);
    CMeshInstance* first = f->GetMeshInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), f);
    EXPECT_EQ(first->GetPickMaster(), f);
    EXPECT_EQ(first->GetShaderGroup(), group);
    EXPECT_EQ(first->GetScale(), CVector3(2, 2, 2));
    EXPECT_EQ(first->GetBoneNodes().size(), 7u);
    EXPECT_GT(first->GetLocalBoundingSphere().radius, 1.0f);
    EXPECT_EQ(f->GetLocalBoundingSphere().radius, first->GetLocalBoundingSphere().radius);
    f->SetScale(CVector3(3, 1, 1));
    EXPECT_EQ(first->GetScale(), CVector3(3, 1, 1));
    f->SetShaderGroup(nullptr);
    EXPECT_EQ(first->GetShaderGroup(), nullptr);
    f->SetRenderTransparentFlag(true);
    EXPECT_TRUE(first->IsRenderTransparent());

    // Replacing the asset replaces the instance: one instance child remains.
    f->SetMeshAsset(teapot);
    EXPECT_NE(f->GetMeshInstance(), nullptr);
    EXPECT_EQ(InstanceChildren(f), 1);
    EXPECT_EQ(f->GetMeshInstance()->GetBoneNodes().size(), 0u);
    EXPECT_TRUE(f->GetMeshInstance()->IsRenderTransparent());
    f->SetMeshAsset(hero);
    EXPECT_EQ(InstanceChildren(f), 1);
    // Null removes instance and asset; so does the asset's death.
    f->SetMeshAsset(nullptr);
    EXPECT_EQ(f->GetMeshInstance(), nullptr);
    EXPECT_EQ(f->GetMeshAsset(), nullptr);
    EXPECT_EQ(InstanceChildren(f), 0);
    f->SetMeshAsset(teapot);
    m_owned.erase(std::find(m_owned.begin(), m_owned.end(), teapot));
    teapot->Uninitialize();
    EXPECT_EQ(f->GetMeshInstance(), nullptr);
    EXPECT_EQ(InstanceChildren(f), 0);
    f->Update(0.1f);   // no controller: nothing
}

TEST_F(FreeObjectTest, ControllerPlaysLoopsReversesHoldsAndScrubs) {
    CFreeObject* f = Free();
    f->SetMeshAsset(Asset(kHero));
    CAnimationController* c = Controller(kWalk);
    EXPECT_EQ(c->GetClip(), nullptr);   // no target yet
    f->SetAnimationController(c);
    ASSERT_NE(c->GetClip(), nullptr);
    EXPECT_EQ(c->GetTarget(), f);
    EXPECT_TRUE(c->GetClip()->looping);
    EXPECT_EQ(c->GetBoneMap(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(Warnings().empty());

    f->Update(0.25f);
    ExpectMatrixNear(BoneMatrix(f, 3), WalkKey(3, 1), 1e-5f, "0.25 s");
    f->Update(1.0f);   // loops round to 0.25 s again
    ExpectMatrixNear(BoneMatrix(f, 3), WalkKey(3, 1), 1e-5f, "looped");
    c->SetSpeedFactor(-1.0f);
    f->Update(0.5f);   // backwards across the start: 0.75 s
    ExpectMatrixNear(BoneMatrix(f, 3), WalkKey(3, 3), 1e-5f, "reversed");
    c->SetSpeedFactor(0.0f);
    f->Update(0.3f);
    ExpectMatrixNear(BoneMatrix(f, 3), WalkKey(3, 3), 1e-5f, "held");
    c->SetProgress(0.25f);   // a held clip scrubs all the same
    f->Update(0.0f);
    ExpectMatrixNear(BoneMatrix(f, 3), WalkKey(3, 1), 1e-5f, "scrubbed");
    c->SetProgress(0.5f);
    for (const auto& e : c->GetClip()->channels) EXPECT_FLOAT_EQ(e->cursor->GetTime(), 0.5f);
    f->Update(0.0f);
    ExpectMatrixNear(BoneMatrix(f, 0), WalkKey(0, 2), 1e-5f, "scrubbed to half");
    // Without looping the tracks stop at their end.
    c->SetSpeedFactor(1.0f);
    c->SetLoopAnimation(false);
    f->Update(3.0f);
    ExpectMatrixNear(BoneMatrix(f, 3), WalkKey(3, 4), 1e-5f, "end");
    c->Rewind();
    f->Update(0.0f);
    ExpectMatrixNear(BoneMatrix(f, 3), WalkKey(3, 0), 1e-5f, "rewound");
}

TEST_F(FreeObjectTest, ProgressIsAFractionOfTheCommonLength) {
    // The walk slowed to 2 s, and one whose mesh transform track runs 1 s longer than the bones.
    CMeshFileReader slow = tools::MakeHeroWalk();
    for (auto& k : slow.meshTransformKeys) k.Time *= 2;
    for (auto& b : slow.bones)
        for (auto& k : b.keys) k.Time *= 2;
    WriteAnimation("Slow.ANM", slow);
    CMeshFileReader uneven = tools::MakeHeroWalk();
    uneven.meshTransformKeys.push_back(uneven.meshTransformKeys.back());
    uneven.meshTransformKeys.back().Time += 1.0f;
    WriteAnimation("Uneven.ANM", uneven);

    CFreeObject* f = Free();
    f->SetMeshAsset(Asset(kHero));
    CAnimationController* c = Controller("Slow.ANM");
    f->SetAnimationController(c);
    ASSERT_NE(c->GetClip(), nullptr);
    c->SetProgress(0.5f);
    for (const auto& e : c->GetClip()->channels) EXPECT_FLOAT_EQ(e->cursor->GetTime(), 1.0f);
    f->Update(0.0f);
    ExpectMatrixNear(BoneMatrix(f, 3), WalkKey(3, 2), 1e-5f, "half of 2 s");

    CAnimationController* u = Controller("Uneven.ANM");
    f->SetAnimationController(u);
    ASSERT_NE(u->GetClip(), nullptr);
    f->Update(0.25f);
    u->SetProgress(0.5f);   // tracks of different lengths: nothing moves
    for (const auto& e : u->GetClip()->channels) EXPECT_FLOAT_EQ(e->cursor->GetTime(), 0.25f);
}

TEST_F(FreeObjectTest, LinksMoveWithTheControllersAndWarningsComeOnce) {
    // A figure whose right leg carries the left leg's name, and a walk with a tail.
    CMeshFileReader twin = tools::MakeHero();
    twin.bones[4].Name = "LeftLeg";
    WriteMesh("Twin.3DO", twin);
    CMeshFileReader walk = tools::MakeHeroWalk();
    walk.AddBone(99, -1, "Tail");
    walk.bones.back().keys = walk.bones[0].keys;
    WriteAnimation("Tail.ANM", walk);

    CFreeObject* a = Free();
    CFreeObject* b = Free();
    a->SetMeshAsset(Asset(kHero));
    b->SetMeshAsset(Asset("Twin.3DO"));
    CAnimationController* c = Controller("Tail.ANM");
    Warnings().clear();
    a->SetAnimationController(c);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Animation " + Name("Tail.ANM").GetFullPath() +
                                                    " refers to an unknown bone (Tail)"}));
    // Moved to b: reloaded against b's bones; a keeps its reference until it is set again.
    Warnings().clear();
    b->SetAnimationController(c);
    EXPECT_EQ(c->GetTarget(), b);
    EXPECT_EQ(a->GetAnimationController(), c);
    const std::string tail = "Animation " + Name("Tail.ANM").GetFullPath() + " refers to an unknown bone (";
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Mesh " + Name("Twin.3DO").GetFullPath() + " has two bones with same name LeftLeg",
                              tail + "RightLeg)", tail + "Tail)"}));
    EXPECT_EQ(c->GetBoneMap()[3], -1);   // only the later of the two bones is animated
    EXPECT_EQ(c->GetBoneMap()[4], 4);
    // Replacing the controller empties the old one's target.
    CAnimationController* other = Controller(kWalk);
    b->SetAnimationController(other);
    EXPECT_EQ(c->GetTarget(), nullptr);
    EXPECT_EQ(other->GetTarget(), b);
    // A new mesh rebinds the controller to the new bones.
    b->SetMeshAsset(Asset(kHero));
    EXPECT_EQ(other->GetBoneMap().size(), 7u);
    EXPECT_EQ(InstanceChildren(b), 1);
    b->Update(0.25f);
    ExpectMatrixNear(BoneMatrix(b, 4), WalkKey(4, 1), 1e-5f, "after the new mesh");

    // A target without mesh instance: no clip and a warning.
    CFreeObject* empty = Free();
    Warnings().clear();
    empty->SetAnimationController(Controller(kWalk));
    EXPECT_EQ(static_cast<CAnimationController*>(empty->GetAnimationController())->GetClip(), nullptr);
    EXPECT_EQ(Warnings().size(), 1u);
    empty->Update(0.1f);

    // Physical controller: either side links both when the other is free.
    auto* p = Own(static_cast<CPhysicalControllerBase*>(CPhysicalControllerBase::CreateInstance()));
    p->Initialize();
    p->SetFreeObject(a);
    EXPECT_EQ(a->GetPhysicalController(), p);
    auto* q = Own(static_cast<CPhysicalControllerBase*>(CPhysicalControllerBase::CreateInstance()));
    q->Initialize();
    q->SetFreeObject(a);   // a already has one: only q's side
    EXPECT_EQ(a->GetPhysicalController(), p);
    EXPECT_EQ(q->GetFreeObject(), a);
    auto* r = Own(static_cast<CPhysicalControllerBase*>(CPhysicalControllerBase::CreateInstance()));
    r->Initialize();
    b->SetPhysicalController(r);
    EXPECT_EQ(r->GetFreeObject(), b);
    // The free object's death empties both sides that point at it.
    m_owned.erase(std::find(m_owned.begin(), m_owned.end(), a));
    a->Uninitialize();
    EXPECT_EQ(p->GetFreeObject(), nullptr);
    EXPECT_EQ(q->GetFreeObject(), nullptr);
}

class FreeObjectDrawTest : public FreeObjectTest {
protected:
    void SetUp() override {
        m_useGl = true;
        FreeObjectTest::SetUp();
    }
};

TEST_F(FreeObjectDrawTest, AnimatedFigureDrawsOnTheSoftwareDevice) {
    auto* draw = Own(static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance()));
    CFilename::SetDataDirectory(std::string(BRISKO_SOURCE_DATA_DIR));
    ASSERT_EQ(draw->Initialize(), kOk);
    CFilename::SetDataDirectory(m_dir);
    CShaderEffect* solid = draw->GetShader(BASIC_SHADER_Solid);
    ASSERT_NE(solid, nullptr);
    solid->StoreTechnique("DefaultTechnique");
    solid->SetTechnique("DefaultTechnique");
    const float white[4] = {1, 1, 1, 1};
    solid->SetVectorByName("Color", white);
    auto* group = Own(static_cast<CShaderGroup*>(CShaderGroup::CreateInstance()));
    group->Initialize();
    group->AddShader(solid);

    CFreeObject* f = Free();
    f->SetShaderGroup(group);
    f->SetMeshAsset(Asset(kHero));
    f->SetAnimationController(Controller(kWalk));
    // The figure (x within 0.42, y from 0 to 2.2) fills the view.
    CMatrix projection;
    projection.SetScale(0.8f, 0.8f, 0.1f);
    projection.m[3][1] = -0.9f;
    projection.m[3][2] = 0.5f;
    m_renderer->SetViewMatrix(CMatrix::Identity());
    m_renderer->SetProjectionMatrix(projection);
    auto frame = [&](float dt) {
        f->Update(dt);
        m_gl->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        m_gl->BeginScene();
        CMeshInstance* mi = f->GetMeshInstance();
        mi->PrepareRender();
        EXPECT_EQ(mi->Render(), kOk);
        m_gl->EndScene();
        return ReadBackBuffer(*m_gl);
    };
    const std::vector<uint32_t> standing = frame(0.0f);
    const std::vector<uint32_t> striding = frame(0.25f);
    int lit = 0, changed = 0;
    for (size_t i = 0; i < standing.size(); ++i) {
        lit += standing[i] == 0xFFFFFFFFu;
        changed += standing[i] != striding[i];
    }
    EXPECT_GT(lit, 48 * 48 / 20);   // the figure is there
    EXPECT_GT(changed, 10);          // and its limbs moved
    // Back at the loop's start the picture is the first one again.
    EXPECT_EQ(frame(0.75f), standing);
}

}  // namespace
}  // namespace brisko::test
