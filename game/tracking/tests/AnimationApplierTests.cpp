// The animation applier on the generated tracking figure: its 22 bones posed from key-point frames.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimationFixtures.h"
#include "MeshFileWriter.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "SampleAssets.h"
#include "core/CPackageManager.h"
#include "meshloading/CMeshAsset.h"
#include "meshloading/MeshLoadingClasses.h"
#include "render/CAssetLoaderContext.h"
#include "render/CRenderer.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "tracking/CUlvoAnimation.h"
#include "tracking/CUlvoAnimationApplier.h"
#include "tracking/TrackingClasses.h"

namespace brisko::test {
namespace {

using animtest::ExpectRotationNear;
using animtest::ExpectVectorNear;

// The expected bones in the order of the skeleton's records. Tests compare them by index, so the
// order matters as much as the names; index 9, for instance, is LeftElbow.
const char* const kFigureNames[22] = {
    "Ground",        "Pelvis",        "Spine",        "Sternum",           "SkullBase",  "Head",
    "LeftClavicle",  "LeftShoulder",  "LeftShoulderTwist", "LeftElbow",  "LeftHand",   "RightClavicle",
    "RightShoulder", "RightShoulderTwist", "RightElbow", "RightHand",     "LeftHip",    "LeftKnee",
    "LeftFoot",      "RightHip",      "RightKnee",    "RightFoot"};

// A turn about Y then X: a frame no rule could reach by accident.
CMatrix Turned(float a, float b, const CVector3& t) {
    CMatrix m;
    m.SetRotationY(a);
    m.RotateX(b);
    SetFramePosition(m, t);
    return m;
}

// Gives each test a tracking figure written to a file and loaded through a mesh asset, an
// initialised animation, and an applier linked to both. Tests set key points on the animation,
// call the applier's Update and read the bones it posed.
class ApplierTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterMeshLoadingClasses();
        RegisterTrackingClasses();
        UseRecordingDevice();
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        // Called for its effect alone, as the result is dropped; TearDown destroys the instance.
        CPackageManager::Get();
        tools::MeshFileOptions options;
        WriteFile(tools::kTrackingFigureFile, tools::WriteMeshFile(tools::MakeTrackingFigure(), options));
        WriteFile("Hero.3DO", tools::WriteMeshFile(tools::MakeHero(), options));
        figure = LoadAsset(tools::kTrackingFigureFile);
        animation = static_cast<CUlvoAnimation*>(CUlvoAnimation::CreateInstance());
        ASSERT_EQ(animation->Initialize(), kOk);
        applier = static_cast<CUlvoAnimationApplier*>(CUlvoAnimationApplier::CreateInstance());
        applier->LinkMeshAsset(figure);
        // Linking an asset before Initialize builds no bones yet; Initialize does that from the
        // linked mesh.
        EXPECT_TRUE(applier->GetBones().empty());
        ASSERT_EQ(applier->Initialize(), kOk);
        animation->SetApplier(applier);
    }
    void TearDown() override {
        // Null when a test has already uninitialised the applier itself. The order runs from user
        // to used: applier, animation, assets, then the package manager and the renderer.
        if (applier) applier->Uninitialize();
        animation->Uninitialize();
        for (CMeshAsset* a : assets) a->Uninitialize();
        CPackageManager::DestroyInstance();
        renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    CMeshAsset* LoadAsset(const std::string& relative) {
        auto* a = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        EXPECT_EQ(a->Initialize(), kOk);
        a->SetGenerateTangentSpace(false);
        std::string path = relative;
        // Asset names are given with backslashes, whichever separator the test wrote.
        for (char& c : path)
            if (c == '/') c = '\\';
        a->SetAssetFilename(Name(path));
        EXPECT_NE(a->GetMesh(), nullptr) << relative;
        // Kept so that TearDown can release it; a test that uninitialises an asset itself must
        // take it out of this list first.
        assets.push_back(a);
        return a;
    }
    // A missing name is recorded as a failure but does not end the test, so a caller that
    // dereferences the null result would still crash after the message.
    CBone* Bone(const std::string& name) const {
        for (CBone* b : applier->GetBones())
            if (b->GetName() == name) return b;
        ADD_FAILURE() << "no bone " << name;
        return nullptr;
    }
    // The bind matrix comes from the mesh's records and not from the applier's bones, so it stays
    // a valid reference after posing. An unknown name gives the identity without a failure.
    CMatrix Rest(const std::string& name) const {
        const auto& records = figure->GetMesh()->GetSkeletonInfo()->GetBones();
        for (const auto& r : records)
            if (r.Name == name) return r.bindMatrix;
        return CMatrix::Identity();
    }
    CUlvoAnimation::SKeyPoint& Key(int i) { return animation->KeyPoints()[i]; }
    // Every key point in its own turned frame, the pelvis away from the origin.
    void Pose() {
        // Angles and positions vary with the index, so a bone driven by the wrong key point shows
        // up. Key point 4 gets Turned(0.45, 0.22) at (0.4, 1.04, -0.2); its twist-free frame has
        // the same position but another turn, Turned(-0.28, 0.2).
        for (int i = 0; i < 17; ++i) {
            Key(i).boneFrame = Turned(0.1f * i + 0.05f, 0.3f - 0.02f * i, CVector3(0.1f * i, 1.0f + 0.01f * i, -0.2f));
            Key(i).twistFreeFrame = Turned(-0.07f * i, 0.2f, Key(i).boneFrame.GetTranslation());
        }
        // Replaces the position alone; the turn set in the loop stays.
        SetFramePosition(Key(0).boneFrame, CVector3(0.4f, 0.9f, -1.5f));
    }

    CRenderer* renderer = nullptr;
    CMeshAsset* figure = nullptr;
    std::vector<CMeshAsset*> assets;
    CUlvoAnimation* animation = nullptr;
    CUlvoAnimationApplier* applier = nullptr;
};

TEST_F(ApplierTest, BonesMirrorTheFigureSkeletonAndItsPelvisHeight) {
    ASSERT_EQ(applier->GetBones().size(), 22u);
    for (size_t i = 0; i < 22; ++i) EXPECT_EQ(applier->GetBones()[i]->GetName(), kFigureNames[i]);
    EXPECT_EQ(Bone("LeftElbow")->GetParent(), Bone("LeftShoulder"));
    EXPECT_EQ(Bone("Ground")->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(applier->GetPelvisHeight(), tools::kTrackingFigurePelvisHeight);
    // The animation reports the height of the applier it was given in SetUp.
    EXPECT_FLOAT_EQ(animation->GetPelvisHeight(), tools::kTrackingFigurePelvisHeight);
    EXPECT_EQ(applier->GetSourceAnimation(), animation);
    // Without a bone of that name, or without an asset: 0.
    applier->PelvisName = "Hips";
    EXPECT_EQ(applier->GetPelvisHeight(), 0.0f);
    applier->PelvisName = "Pelvis";
    // This applier never gets a mesh asset, and initialising it must succeed all the same.
    auto* bare = static_cast<CUlvoAnimationApplier*>(CUlvoAnimationApplier::CreateInstance());
    ASSERT_EQ(bare->Initialize(), kOk);
    EXPECT_EQ(bare->GetPelvisHeight(), 0.0f);
    bare->Uninitialize();
}

TEST_F(ApplierTest, NamedBonesFollowTheirKeyPointsOthersStayAtRest) {
    Pose();
    applier->Update(0.0f);
    // Pairs a bone with the index of the key point that turns it. The ground and the clavicles are
    // left out because they follow other rules, tested below.
    const struct {
        const char* bone;
        int keyPoint;
    } driven[] = {{"Spine", 16},     {"Head", 3},      {"LeftShoulder", 4}, {"LeftElbow", 5},  {"RightShoulder", 7},
                  {"RightElbow", 8}, {"LeftHip", 10},  {"LeftKnee", 11},    {"RightHip", 13},  {"RightKnee", 14},
                  {"Pelvis", 0}};
    for (const auto& d : driven) {
        CBone* bone = Bone(d.bone);
        ExpectRotationNear(bone->GetWorldMatrix(), Key(d.keyPoint).boneFrame, 1e-5f, d.bone);
        // Limbs take just the turn from their key point and keep their rest offset, so the
        // figure's proportions hold. The pelvis is the exception, as its position is applied too.
        if (std::string(d.bone) != "Pelvis")
            ExpectVectorNear(bone->GetLocalMatrix().GetTranslation(), Rest(d.bone).GetTranslation(), 1e-6f, d.bone);
    }
    // Compared exactly, without a tolerance, because these matrices must not be written at all.
    for (const char* still : {"Sternum", "SkullBase", "LeftHand", "RightHand", "LeftFoot", "RightFoot",
                              "LeftShoulderTwist", "RightShoulderTwist"})
        EXPECT_TRUE(Bone(still)->GetLocalMatrix() == Rest(still)) << still;
}

TEST_F(ApplierTest, PelvisPositionOnAndOff) {
    Pose();
    // Side scales x and forward scales z. The pelvis key point at (0.4, 0.9, -1.5) gives x 0.4 * 2
    // = 0.8 and z -1.5 * 0.5 = -0.75, while the height 0.9 is not scaled.
    applier->GroundSideScale = 2.0f;
    applier->GroundForwardScale = 0.5f;
    applier->Update(0.0f);
    // The ground under the scaled pelvis at height 0 with its rest turn; the pelvis at its full height.
    ExpectVectorNear(Bone("Ground")->GetWorldMatrix().GetTranslation(), CVector3(0.8f, 0.0f, -0.75f), 1e-5f, "ground");
    ExpectRotationNear(Bone("Ground")->GetLocalMatrix(), Rest("Ground"), 0.0f, "ground turn");
    ExpectVectorNear(Bone("Pelvis")->GetWorldMatrix().GetTranslation(), CVector3(0.8f, 0.9f, -0.75f), 1e-5f, "pelvis");
    applier->ApplyPelvisPosition = false;
    // The first Update moved the ground bone, and with the option off nothing puts it back, so the
    // test does it before checking that it stays untouched.
    Bone("Ground")->SetLocalMatrix(Rest("Ground"));
    applier->Update(0.0f);
    EXPECT_TRUE(Bone("Ground")->GetLocalMatrix() == Rest("Ground"));
    ExpectVectorNear(Bone("Pelvis")->GetLocalMatrix().GetTranslation(), Rest("Pelvis").GetTranslation(), 0.0f, "pelvis");
    ExpectRotationNear(Bone("Pelvis")->GetWorldMatrix(), Key(0).boneFrame, 1e-5f, "pelvis turn");
}

// With the split on, the shoulder takes the frame without twist and the twist bone below takes the
// full frame. With it off, as an earlier test shows, the shoulder takes the full frame and the
// twist bone stays at rest.
TEST_F(ApplierTest, SplitTwistBones) {
    Pose();
    applier->SplitTwistBones = true;
    applier->Update(0.0f);
    ExpectRotationNear(Bone("LeftShoulder")->GetWorldMatrix(), Key(4).twistFreeFrame, 1e-5f, "left shoulder");
    ExpectRotationNear(Bone("LeftShoulderTwist")->GetWorldMatrix(), Key(4).boneFrame, 1e-5f, "left twist");
    ExpectRotationNear(Bone("RightShoulder")->GetWorldMatrix(), Key(7).twistFreeFrame, 1e-5f, "right shoulder");
    ExpectRotationNear(Bone("RightShoulderTwist")->GetWorldMatrix(), Key(7).boneFrame, 1e-5f, "right twist");
}

TEST_F(ApplierTest, ClavicleTurns) {
    const float pi = 3.1415927f;
    // The spine at rest, so the clavicles' Y axis is the figure's Y axis.
    const struct {
        // leftX and rightX become the X axes of the two shoulder key points. The expected angle is
        // minus pi times the axis's Y part times the factor: in the last row the left side gives
        // -pi * 0.6 * 0.5, about -0.94 radians, and the right side, with Y -0.6, the same amount
        // with a plus sign.
        const char* what;
        CVector3 leftX, rightX;
        float factor, leftAngle, rightAngle;
    } cases[] = {
        {"arms forward: f 0", {0, 0, 1}, {0, 0, 1}, 0.3f, 0.0f, 0.0f},
        {"arms along the clavicles' Y: f 1", {0, 1, 0}, {0, -1, 0}, 0.3f, -0.3f * pi, 0.3f * pi},
        {"half", {0.8f, 0.6f, 0}, {0.8f, -0.6f, 0}, 0.5f, -pi * 0.6f * 0.5f, pi * 0.6f * 0.5f},
    };
    for (const auto& c : cases) {
        // Clears the axes of the previous case and keeps the spine unturned.
        for (int i = 0; i < 17; ++i) Key(i).boneFrame = CMatrix::Identity();
        Key(4).boneFrame.SetAxis(0, c.leftX);
        Key(7).boneFrame.SetAxis(0, c.rightX);
        applier->ClaviclesRotationFactor = c.factor;
        applier->Update(0.0f);
        // Expected values start from the rest pose in each case, so this also catches turns that
        // add up from one Update to the next.
        CMatrix left = Rest("LeftClavicle"), right = Rest("RightClavicle");
        left.RotateZ(c.leftAngle);
        right.RotateZ(c.rightAngle);
        ExpectRotationNear(Bone("LeftClavicle")->GetLocalMatrix(), left, 1e-6f, c.what);
        ExpectRotationNear(Bone("RightClavicle")->GetLocalMatrix(), right, 1e-6f, c.what);
    }
    // Factor 0: the clavicles keep whatever they hold.
    const CMatrix held = Turned(0.4f, 0.1f, Rest("LeftClavicle").GetTranslation());
    // A matrix that is neither the rest pose nor a result of the cases above, so any write by
    // Update would show.
    Bone("LeftClavicle")->SetLocalMatrix(held);
    applier->ClaviclesRotationFactor = 0.0f;
    applier->Update(0.0f);
    EXPECT_TRUE(Bone("LeftClavicle")->GetLocalMatrix() == held);
}

TEST_F(ApplierTest, EarlierNameRowWinsACollision) {
    Pose();
    // Ground and pelvis rules now name the same bone, and the order of the rows decides which one
    // drives it.
    applier->PelvisName = "Ground";
    applier->Update(0.0f);
    // Row 1 (ground) while the pelvis position applies: rest turn, height 0.
    ExpectRotationNear(Bone("Ground")->GetLocalMatrix(), Rest("Ground"), 0.0f, "ground row");
    EXPECT_NEAR(Bone("Ground")->GetWorldMatrix().GetTranslation().y, 0.0f, 1e-6f);
    // No rule names the real pelvis bone any more, so it keeps its rest matrix.
    EXPECT_TRUE(Bone("Pelvis")->GetLocalMatrix() == Rest("Pelvis"));
    // Row 2 otherwise: the pelvis key point's turn.
    applier->ApplyPelvisPosition = false;
    applier->Update(0.0f);
    ExpectRotationNear(Bone("Ground")->GetWorldMatrix(), Key(0).boneFrame, 1e-5f, "pelvis row");
}

TEST_F(ApplierTest, RelinkingRebuildsInRecordOrder) {
    CMeshAsset* hero = LoadAsset("Hero.3DO");
    applier->SetMeshAsset(hero);
    const char* heroNames[] = {"Hips", "Spine", "Head", "LeftLeg", "RightLeg", "LeftArm", "RightArm"};
    ASSERT_EQ(applier->GetBones().size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(applier->GetBones()[i]->GetName(), heroNames[i]);
    // The hero's root is called Hips, so the default pelvis name finds no bone.
    EXPECT_EQ(applier->GetPelvisHeight(), 0.0f);
    applier->SetMeshAsset(figure);
    // Setting the same asset again must not append a second set of bones; the count has to stay
    // 22.
    applier->SetMeshAsset(figure);
    ASSERT_EQ(applier->GetBones().size(), 22u);
    for (size_t i = 0; i < 22; ++i) EXPECT_EQ(applier->GetBones()[i]->GetName(), kFigureNames[i]);
    // Null keeps the old bones, inert.
    applier->SetMeshAsset(nullptr);
    EXPECT_EQ(applier->GetBones().size(), 22u);
    Pose();
    // Taken after Pose, so the key points already differ from the bones and an Update that still
    // posed them would be noticed.
    const CMatrix before = Bone("LeftElbow")->GetLocalMatrix();
    applier->Update(0.0f);
    EXPECT_TRUE(Bone("LeftElbow")->GetLocalMatrix() == before);
    // An asset that dies clears the link through the same setter.
    applier->SetMeshAsset(hero);
    // Removed first, since TearDown would otherwise uninitialise the same asset a second time.
    assets.erase(std::find(assets.begin(), assets.end(), hero));
    hero->Uninitialize();
    EXPECT_EQ(applier->GetMeshAsset(), nullptr);
}

TEST_F(ApplierTest, UnloadedMeshesAndMisuseDoNothing) {
    // An asset without a loaded mesh counts as no skeleton.
    auto* empty = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
    // Initialised but never given a filename, so it has no mesh to offer.
    ASSERT_EQ(empty->Initialize(), kOk);
    assets.push_back(empty);
    applier->SetMeshAsset(empty);
    // Unlike a null asset, which leaves the old bones in place, an asset without a mesh empties
    // the list.
    EXPECT_TRUE(applier->GetBones().empty());
    EXPECT_EQ(applier->GetPelvisHeight(), 0.0f);
    Pose();
    applier->Update(0.0f);
    // Index 0 is out of range for the empty list, and the call must simply return.
    applier->ApplyBone(0);
    // Before initialisation and without a source nothing is posed.
    auto* early = static_cast<CUlvoAnimationApplier*>(CUlvoAnimationApplier::CreateInstance());
    // Linked to a figure and a source but not initialised, so Update has no bones to pose and must
    // not build any.
    early->LinkMeshAsset(figure);
    early->SetSourceAnimation(animation);
    early->Update(0.0f);
    EXPECT_TRUE(early->GetBones().empty());
    ASSERT_EQ(early->Initialize(), kOk);
    early->SetSourceAnimation(nullptr);
    // Bone 9 is LeftElbow, which a key point drives when there is a source. As the key points were
    // posed above, a matrix that stays the same shows that the missing source stopped the update.
    const CMatrix rest = early->GetBones()[9]->GetLocalMatrix();
    early->Update(0.0f);
    EXPECT_TRUE(early->GetBones()[9]->GetLocalMatrix() == rest);
    early->Uninitialize();
    // An applier that goes away leaves the animation without one.
    applier->Uninitialize();
    // Keeps TearDown from uninitialising it again.
    applier = nullptr;
    EXPECT_EQ(animation->GetApplier(), nullptr);
}

}  // namespace
}  // namespace brisko::test
