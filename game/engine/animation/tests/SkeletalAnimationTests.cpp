// Skeletal layers against hand-computed poses on the sample figure's skeleton.
#include <gtest/gtest.h>

#include "brisko_scene_filters_testing/OwnProperties.h"

#include "brisko_scene_animation_testing/SkeletalTestSupport.h"
#include "animation/CSkeletalAnimationClip.h"
#include "animation/CSkeletalAnimationController.h"
#include "core/CObjectRegistry.h"
#include "sceneobjects/CBone.h"

namespace brisko::test {
namespace {

constexpr float kPi = 3.14159265f;

// A layer whose every bone takes the same fixed pose at each update.
class FixedPoseLayer : public CSkeletalAnimationController {
public:
    // Counts destructor runs over every layer and is reset in SetUp, so a test sees just its own
    // deletions.
    static int deleted;
    ~FixedPoseLayer() override { ++deleted; }
    // Every bone fed, as a clip with a track per bone would.
    Result Initialize() override {
        // The base call comes first because the loop below needs the bone entries in place. The
        // channel is then the bone's own index. An entry left at -1 would count as a bone nobody
        // feeds.
        const Result r = CSkeletalAnimationController::Initialize();
        for (size_t i = 0; i < m_bones.size(); ++i) m_bones[i].channel = static_cast<int32_t>(i);
        return r;
    }
    void Update(float dt) override {
        // The fade runs before the poses are applied, so the pose goes out with the weight of this
        // update and not of the one before.
        RunFade(dt);
        for (size_t i = 0; i < m_bones.size(); ++i) ApplyBonePose(static_cast<int32_t>(i), pose);
    }
    CPosRotScaleValue pose;
};
int FixedPoseLayer::deleted = 0;

// Bits from a list of words.
class BoneBits : public CBaseClass {
public:
    // The inner object gets a pointer back to its owner, through which it reads the words. Both
    // live and die together.
    explicit BoneBits(std::vector<uint32_t> words) : m_words(std::move(words)), m_bits(this) {}
    // Hands out the inner object when asked for the bone bits interface and null for any other
    // name. The pointer is into this object, so it is valid no longer than the object is.
    void* QueryInterface(const std::string& name) override {
        return name == ISkeletalBoneBits::kInterfaceName ? static_cast<ISkeletalBoneBits*>(&m_bits) : nullptr;
    }

private:
    struct Bits : ISkeletalBoneBits {
        explicit Bits(BoneBits* o) : owner(o) {}
        const std::vector<uint32_t>& GetBoneBits() const override { return owner->m_words; }
        BoneBits* owner;
    };
    std::vector<uint32_t> m_words;
    Bits m_bits;
};

// A unit quaternion holds the sine and cosine of half the angle. For kPi / 2 this gives about {0,
// 0.7071, 0, 0.7071}.
AnimQuat AboutY(float a) { return {0, std::sin(a / 2), 0, std::cos(a / 2)}; }

// Puts layers on one instance of the hero mesh. Tests feed layers into a blender, update it and
// read the result back from the bone nodes, so what they check is the skeleton itself and not the
// controllers' inner state.
class SkeletalTest : public SkeletalFixture {
protected:
    void SetUp() override {
        SkeletalFixture::SetUp();
        m_hero = Asset("Samples\\Models\\Hero\\Hero.3DO");
        ASSERT_NE(m_hero->GetMesh(), nullptr);
        m_instance = Own(CreateMeshInstance(m_hero->GetMesh(), nullptr));
        // The tests index bones from 0 to 6 and compare lists of seven entries, so another bone
        // count has to stop them here.
        ASSERT_EQ(m_instance->GetBoneNodes().size(), 7u);
        FixedPoseLayer::deleted = 0;
    }
    // Returns a layer that is not handed to Own, so the test has to end it with Uninitialize,
    // unless a blender deletes it. The mesh instance is set before Initialize, which fails without
    // one. SetBlendFactor also stops a fade, so a test sets its fade after this call.
    FixedPoseLayer* Layer(const AnimVec3& position, const AnimQuat& rotation, float weight, int32_t group = 0) {
        auto* l = new FixedPoseLayer();
        CObjectRegistry::Get()->AddLiveObject(l);
        l->SetMeshInstance(m_instance);
        EXPECT_EQ(l->Initialize(), kOk);
        l->pose.position = position;
        l->pose.rotation = rotation;
        l->SetBlendFactor(weight);
        l->SetGroup(group);
        return l;
    }
    // Unlike a layer, the blender goes to Own and needs no clean-up in the test. It is applied to
    // the skeleton because the tests read its result from the bone nodes.
    CSkeletalAnimationBlender* Blender() {
        auto* b = Own(static_cast<CSkeletalAnimationBlender*>(CSkeletalAnimationBlender::CreateInstance()));
        b->SetMeshInstance(m_instance);
        EXPECT_EQ(b->Initialize(), kOk);
        b->SetIsAppliedToSkeleton(true);
        return b;
    }
    // The local matrix of bone 3 after one blender update.
    CMatrix Blend(CSkeletalAnimationBlender* b) {
        // A time step of zero applies the poses without moving a fade or a clip onward.
        b->Update(0.0f);
        return m_instance->GetBoneNode(3)->GetLocalMatrix();
    }
    // Builds the expected matrix without scale. The translation sits in the fourth row, matching
    // the bones' local matrices.
    static CMatrix Pose(const AnimVec3& p, const AnimQuat& q) {
        CMatrix m;
        m.SetRotationQuaternion(q.x, q.y, q.z, q.w);
        m.m[3][0] = p.x, m.m[3][1] = p.y, m.m[3][2] = p.z;
        return m;
    }

    CMeshAsset* m_hero = nullptr;
    CMeshInstance* m_instance = nullptr;
};

TEST_F(SkeletalTest, FadeToZeroRemovesTheLayer) {
    CSkeletalAnimationBlender* b = Blender();
    FixedPoseLayer* a = Layer({1, 0, 0}, {}, 1.0f);
    FixedPoseLayer* fading = Layer({5, 0, 0}, {}, 1.0f);
    // The weight goes from 1 to 0 in 0.5 s, so a step of 0.2 s takes off 0.4: 1.0, 0.6, 0.2. The
    // third step would reach -0.2 and has to stop at the target, 0. SetIsRemovedAutomatically then
    // lets the blender drop the layer.
    fading->SetFadeBlendFactor(0.0f);
    fading->SetFadeDuration(0.5f);
    fading->SetIsRemovedAutomatically(true);
    b->AddController(a);
    b->AddController(fading);
    const float expected[3] = {0.6f, 0.2f, 0.0f};
    for (float w : expected) {
        // Checked before each update, so the layer must still be a child when the third step
        // begins.
        EXPECT_EQ(b->GetControllerCount(), 2);
        b->Update(0.2f);
        EXPECT_NEAR(fading->GetBlendFactor(), w, 1e-6f);
    }
    // Compared exactly: the fade has to land on its target and not merely close to it.
    EXPECT_EQ(fading->GetBlendFactor(), 0.0f);
    EXPECT_EQ(b->GetControllerCount(), 1);   // left in the same update
    EXPECT_FALSE(fading->GetMustBeRemoved());
    // Blended with weight 0 in that update: the pose is the other layer's.
    EXPECT_NEAR(m_instance->GetBoneNode(3)->GetLocalMatrix().m[3][0], 1.0f, 1e-6f);
    // BlendFactor sets both weights and stops a fade.
    fading->SetFadeBlendFactor(1.0f);
    fading->SetFadeDuration(1.0f);
    // Without the reset, the next update of 0.1 s would move the weight from 0.3 towards 1.0.
    // Target and duration are checked first, then the weight after that update.
    fading->SetBlendFactor(0.3f);
    EXPECT_EQ(fading->GetFadeBlendFactor(), 0.3f);
    EXPECT_EQ(fading->GetFadeDuration(), 0.0f);
    fading->Update(0.1f);
    EXPECT_EQ(fading->GetBlendFactor(), 0.3f);
    // The children leave the blender before they are ended, so it holds no pointer to either of
    // them.
    b->RemoveAllControllers();
    a->Uninitialize();
    fading->Uninitialize();
}

TEST_F(SkeletalTest, WeightedAverageAndAdditiveLayers) {
    const AnimQuat turn = AboutY(kPi / 2);
    // The first layer is at x = 0 without rotation, the second at x = 4 turned by kPi / 2. The
    // result is the second's share w2 / (w1 + w2) of both: weights 1 and 3 give 3/4, so x = 3 and
    // the angle is 3 * kPi / 8.
    const struct {
        float w1, w2;
        float x;
        float angle;
    } cases[] = {
        {1, 1, 2.0f, kPi / 4},          // half-way
        {1, 3, 3.0f, 3 * kPi / 8},      // three quarters towards the second
        {0, 1, 4.0f, kPi / 2},          // a weight-0 first child: the second is the base unchanged
        {1, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Every case gets a new blender and new layers, so no weight or child carries over from
        // the case before.
        CSkeletalAnimationBlender* b = Blender();
        FixedPoseLayer* l1 = Layer({0, 0, 0}, {}, c.w1);
        FixedPoseLayer* l2 = Layer({4, 0, 0}, turn, c.w2);
        b->AddController(l1);
        b->AddController(l2);
        ExpectMatrixNear(Blend(b), Pose({c.x, 0, 0}, AboutY(c.angle)), 1e-5f, "weights");
        b->RemoveAllControllers();
        l1->Uninitialize();
        l2->Uninitialize();
    }

    // Additive: weight 0 changes nothing; weight 1 composes onto the average before it.
    for (float w : {0.0f, 1.0f}) {
        CSkeletalAnimationBlender* b = Blender();
        FixedPoseLayer* base = Layer({1, 0, 0}, {}, 1.0f);
        FixedPoseLayer* add = Layer({0, 2, 0}, turn, w, 1);
        add->SetIsAdditive(true);
        // The additive layer is added first on purpose. It is in group 1, so the blender must
        // still handle the base in group 0 before it, or there would be no average to compose
        // onto.
        b->AddController(add);
        b->AddController(base);   // group 0 goes first
        // At weight 1 the offset {0, 2, 0} comes on top of the base at {1, 0, 0}, giving {1, 2, 0}
        // with the full turn. An average would have given half of each.
        const CMatrix expected = w == 0.0f ? Pose({1, 0, 0}, {}) : Pose({1, 2, 0}, turn);
        ExpectMatrixNear(Blend(b), expected, 1e-5f, "additive");
        b->RemoveAllControllers();
        base->Uninitialize();
        add->Uninitialize();
    }
}

TEST_F(SkeletalTest, GroupsOrderChildrenAndRemovalIsClean) {
    CSkeletalAnimationBlender* b = Blender();
    FixedPoseLayer* g1a = Layer({1, 0, 0}, {}, 1.0f, 1);
    FixedPoseLayer* g0 = Layer({2, 0, 0}, {}, 1.0f, 0);
    FixedPoseLayer* g1b = Layer({3, 0, 0}, {}, 1.0f, 1);
    b->AddController(g1a);
    b->AddController(g0);
    b->AddController(g1b);
    // Lower groups come first, and within a group the order of adding is kept: g0 moves ahead of
    // g1a, while g1b stays behind it.
    EXPECT_EQ(b->GetControllers(), (std::vector<CSkeletalAnimationController*>{g0, g1a, g1b}));

    // Added twice, deleted automatically: out of every place, deleted once.
    b->AddController(g1a);
    EXPECT_EQ(b->GetControllerCount(), 4);
    g1a->SetIsDeletedAutomatically(true);
    // This is a request that the blender carries out in its next update. That update deletes g1a,
    // so the pointer must not be used after it.
    g1a->SetMustBeRemoved(true);
    b->Update(0.0f);
    EXPECT_EQ(FixedPoseLayer::deleted, 1);
    EXPECT_EQ(b->GetControllers(), (std::vector<CSkeletalAnimationController*>{g0, g1b}));
    // A child deleted elsewhere leaves the list instead of dangling.
    g1b->Uninitialize();
    b->Update(0.0f);
    EXPECT_EQ(b->GetControllers(), (std::vector<CSkeletalAnimationController*>{g0}));
    // Removal without deletion clears the request.
    g0->SetMustBeRemoved(true);
    b->Update(0.0f);
    EXPECT_EQ(b->GetControllerCount(), 0);
    EXPECT_FALSE(g0->GetMustBeRemoved());
    g0->Uninitialize();
}

TEST_F(SkeletalTest, BoneFilterInitialisationAndPoseStorage) {
    // Without mesh instance, mesh or skeleton Initialize fails with a warning.
    auto* bare = Own(static_cast<CSkeletalAnimationController*>(CSkeletalAnimationController::CreateInstance()));
    // Cleared so that the count below covers this one Initialize call.
    Warnings().clear();
    EXPECT_EQ(bare->Initialize(), kGenericFailure);
    EXPECT_EQ(Warnings().size(), 1u);
    // Updating and applying a pose after a failed Initialize must do nothing. There is no value to
    // compare; the test just has to get past these calls.
    bare->Update(0.1f);
    CPosRotScaleValue p;
    bare->ApplyBonePose(0, p);
    // This instance is initialised but has no mesh, which is a different failure from having no
    // instance at all.
    CMeshInstance* meshless = Own(static_cast<CMeshInstance*>(CMeshInstance::CreateInstance()));
    meshless->Initialize();
    auto* noMesh = Own(static_cast<CSkeletalAnimationController*>(CSkeletalAnimationController::CreateInstance()));
    noMesh->SetMeshInstance(meshless);
    EXPECT_EQ(noMesh->Initialize(), kGenericFailure);

    // Applied to the skeleton: the pose array is there all the same and takes stored transforms.
    FixedPoseLayer* l = Layer({0, 0, 0}, {}, 1.0f);
    l->Uninitialize();
    auto* stored = new FixedPoseLayer();
    CObjectRegistry::Get()->AddLiveObject(stored);
    stored->SetMeshInstance(m_instance);
    ASSERT_EQ(stored->Initialize(), kOk);
    stored->SetIsAppliedToSkeleton(true);
    // Storing and applying are both switched on, so one update can be checked in the pose array
    // and on the bone node.
    stored->SetStoreLocalTransforms(true);
    ASSERT_EQ(stored->GetPoses().size(), 7u);
    stored->pose.position = {0, 0, 7};
    stored->pose.scale = {2, 2, 2};
    stored->Update(0.0f);
    EXPECT_EQ(stored->GetPoses()[6].position, (AnimVec3{0, 0, 7}));
    CMatrix scaled = Pose({0, 0, 7}, {});
    // The rotation is the identity, so the scale of 2 shows up directly on the diagonal.
    scaled.m[0][0] = scaled.m[1][1] = scaled.m[2][2] = 2;
    ExpectMatrixNear(m_instance->GetBoneNode(6)->GetLocalMatrix(), scaled, 1e-6f, "bone pose");

    // Bone filter: bit 1 excludes bone 1; bits past the filter's words include their bones.
    BoneBits* bits = Own(new BoneBits({0x2u}));
    CObjectRegistry::Get()->AddLiveObject(bits);
    stored->SetBoneFilter(bits);
    std::vector<bool> excluded;
    for (const auto& e : stored->GetBoneEntries()) excluded.push_back(e.excluded);
    EXPECT_EQ(excluded, (std::vector<bool>{false, true, false, false, false, false, false}));
    // The filter's death includes every bone again.
    m_owned.pop_back();
    bits->Uninitialize();
    EXPECT_EQ(stored->GetBoneFilter(), nullptr);
    for (const auto& e : stored->GetBoneEntries()) EXPECT_FALSE(e.excluded);

    // A missing bone node is skipped.
    stored->ApplyBonePose(42, p);
    stored->Uninitialize();
}

TEST_F(SkeletalTest, ClipControllerPlaysTracksMatchedByExactName) {
    // The walk, with the left leg's track renamed in lower case.
    CMeshFileReader walk = tools::MakeHeroWalk();
    walk.bones[3].Name = "leftleg";
    WriteAnimation("Walk.ANM", walk);
    auto* clip = Own(static_cast<CSkeletalAnimationClipController*>(CSkeletalAnimationClipController::CreateInstance()));
    clip->SetMeshInstance(m_instance);
    ASSERT_EQ(clip->Initialize(), kOk);
    auto* b = Blender();
    clip->SetFilename(Name("Walk.ANM"));
    ASSERT_NE(clip->GetClip(), nullptr);
    EXPECT_EQ(clip->GetPlayedClip(), clip->GetClip());
    // Bone i normally takes track i + 1, so bone 4 gets channel 5. Bone 3 finds no track of its
    // exact name and gets -1, and the bones after it keep their numbers.
    std::vector<int32_t> channels;
    for (const auto& e : clip->GetBoneEntries()) channels.push_back(e.channel);
    // Track 0 is the mesh transform; the bones follow in file order.
    EXPECT_EQ(channels, (std::vector<int32_t>{1, 2, 3, -1, 5, 6, 7}));
    clip->GetClip()->SetLooping(true);
    b->AddController(clip);
    // The steps of 0.25 s are chosen to land on keys: keys[1] after the first and keys[2] at 0.5
    // s. The expected pose can so be taken from the walk without interpolating.
    b->Update(0.25f);
    ExpectMatrixNear(m_instance->GetBoneNode(4)->GetLocalMatrix(), PoseMatrix(walk.bones[4].keys[1]), 1e-5f,
                     "right leg at 0.25 s");
    // Unanimated: the left leg keeps the identity pose the blender gives bones nobody feeds.
    ExpectMatrixNear(m_instance->GetBoneNode(3)->GetLocalMatrix(), CMatrix::Identity(), 0, "left leg");
    // Pause holds, resume goes on.
    b->Pause();
    // Pausing the blender must also hold its child. The time stays at 0.25 s, so the step after
    // Resume reaches 0.5 s; had the clip run on, it would be at 0.75 s.
    b->Update(0.25f);
    ExpectMatrixNear(m_instance->GetBoneNode(4)->GetLocalMatrix(), PoseMatrix(walk.bones[4].keys[1]), 1e-5f, "held");
    b->Resume();
    b->Update(0.25f);
    ExpectMatrixNear(m_instance->GetBoneNode(4)->GetLocalMatrix(), PoseMatrix(walk.bones[4].keys[2]), 1e-5f, "0.5 s");
    // An empty name removes the clip.
    clip->SetFilename(CFilename());
    EXPECT_EQ(clip->GetClip(), nullptr);
    for (const auto& e : clip->GetBoneEntries()) EXPECT_EQ(e.channel, -1);
    b->RemoveAllControllers();
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

// Pins the names and the order of the properties each listed class adds to the given base. Adding,
// renaming or moving a property means changing these lists too.
TEST_F(SkeletalTest, PropertiesInRegistrationOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(OwnProperties("CSkeletalAnimationController", "CBaseClass"),
              (V{"MeshInstance", "BoneFilter", "IsAppliedToSkeleton", "StoreLocalTransforms", "BlendFactor",
                 "FadeBlendFactor", "FadeDuration", "IsAdditive", "IsRemovedAutomatically", "IsDeletedAutomatically",
                 "MustBeRemoved", "Group"}));
    // The empty list is deliberate: the blender adds no property of its own to those of the
    // controller.
    EXPECT_EQ(OwnProperties("CSkeletalAnimationBlender", "CSkeletalAnimationController"), V{});
    EXPECT_EQ(OwnProperties("CSkeletalAnimationClipController", "CSkeletalAnimationController"),
              (V{"Filename", "ImportScale"}));
    EXPECT_EQ(OwnProperties("CAnimationControllerBase", "CBaseClass"), V{"Target"});
    EXPECT_EQ(OwnProperties("CAnimationController", "CAnimationControllerBase"),
              (V{"AnimationFilename", "LoopAnimation", "SpeedFactor"}));
    EXPECT_EQ(OwnProperties("CFreeObject", "CSceneFrame"),
              (V{"ShaderGroup", "MeshAsset", "MeshInstance", "AnimationController", "PhysicalController"}));
    EXPECT_EQ(OwnProperties("CPhysicalControllerBase", "CBaseClass"), V{"FreeObject"});

    // From here on the test looks at single properties of created objects: type name, limits, step
    // and whether the value is saved.
    CBaseClass* c = Own(CObjectRegistry::Get()->CreateObject("CSkeletalAnimationController"));
    EXPECT_EQ(c->FindProperty("BoneFilter")->GetTypeName(), "CSkeletalBoneFilter");
    EXPECT_EQ(c->FindProperty("FadeDuration")->GetMaximum(), 2.0f);
    EXPECT_EQ(c->FindProperty("BlendFactor")->GetStep(), 0.05f);
    CBaseClass* a = Own(CObjectRegistry::Get()->CreateObject("CAnimationController"));
    EXPECT_EQ(a->FindProperty("SpeedFactor")->GetMinimum(), -1.0f);
    EXPECT_EQ(a->FindProperty("SpeedFactor")->GetMaximum(), 3.0f);
    EXPECT_FALSE(a->FindProperty("Target")->IsSaved());
    CBaseClass* f = Own(CObjectRegistry::Get()->CreateObject("CFreeObject"));
    EXPECT_FALSE(f->FindProperty("MeshInstance")->IsSaved());
    EXPECT_FALSE(f->FindProperty("PhysicalController")->IsSaved());
    // A free object's animation controller is saved with it, while the mesh instance and the
    // physical controller are not.
    EXPECT_TRUE(f->FindProperty("AnimationController")->IsSaved());
}

}  // namespace
}  // namespace brisko::test
