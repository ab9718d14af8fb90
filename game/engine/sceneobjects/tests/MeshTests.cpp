// Meshes and mesh instances built in code: software skinning, morphing, picking and the
// skinning choice.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CClassInfo.h"
#include "core/CFileStream.h"
#include "core/CMatrix.h"
#include "core/CStructuredStorage.h"
#include "core/ObjectSerialization.h"
#include "sceneobjects/CBone.h"
#include "render/CIndexBuffer.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshMorphingInfo.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "render/CRenderer.h"
#include "render/CShaderGroup.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectTechnique.h"
#include "sceneobjects/DrawPrimitivesLink.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "scene/SceneClasses.h"

namespace brisko::test {
namespace {

// Three packed floats, 12 bytes, matching the single Float3 position element of the declaration.
// Vertices are copied to and from the buffers with memcpy, so a new field here needs a matching
// declaration element.
struct Vertex {
    float x, y, z;
};

// Gives each test a renderer on a recording device and a position-only vertex declaration. Tests
// build a mesh with MakeMesh, attach skinning or morphing data, and only then call MakeInstance,
// which looks at that data to decide what the instance needs. Everything made this way is put on a
// list, so a test cleans up by hand only what it creates beside these helpers.
class MeshTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterRenderMeshClasses();
        UseRecordingDevice();
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
        m_decl->SetElementCount(1);
        m_decl->SetElement(0, 0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position, 0);
        ASSERT_EQ(m_decl->Initialize(), 0);
    }
    // Users go before what they use: instances before the meshes they show, meshes before the
    // declaration they were given, and the renderer after all of them. The base fixture is torn
    // down last.
    void TearDown() override {
        for (CMeshInstance* i : m_instances) i->Uninitialize();
        for (CBaseClass* o : m_owned) o->Uninitialize();
        m_decl->Uninitialize();
        m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }

    // A mesh of the given vertices drawn as one indexed triangle list.
    CMesh* MakeMesh(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
        auto* mesh = static_cast<CMesh*>(CMesh::CreateInstance());
        mesh->SetVertexCount(static_cast<int32_t>(vertices.size()));
        mesh->SetIndexCount(static_cast<int32_t>(indices.size()));
        mesh->SetVertexSize(sizeof(Vertex));
        mesh->SetVertexDeclaration(m_decl);
        EXPECT_EQ(mesh->Initialize(), 0);
        EXPECT_GE(mesh->GetVertexBuffer()->Lock(), 0);
        std::memcpy(mesh->GetVertexBuffer()->GetLockedData(), vertices.data(), vertices.size() * sizeof(Vertex));
        mesh->GetVertexBuffer()->Unlock();
        // A mesh with an index count of zero has no index buffer, so locking it without this check
        // would go through a null pointer.
        if (!indices.empty()) {
            EXPECT_GE(mesh->GetIndexBuffer()->Lock(), 0);
            std::memcpy(mesh->GetIndexBuffer()->GetLockedData(), indices.data(), indices.size() * 4);
            mesh->GetIndexBuffer()->Unlock();
        }
        mesh->SetPartCount(1);
        // The arguments are part, triangle count, vertex count and first index. Nine indices, for
        // example, give one part of 3 triangles that starts at index 0.
        EXPECT_EQ(mesh->CreateIndexedPart(0, static_cast<int32_t>(indices.size() / 3),
                                          static_cast<int32_t>(vertices.size()), 0),
                  0);
        // Has to follow the vertex copy above, since the bounds come from the positions in the
        // buffer.
        mesh->ComputePartBounds();
        m_owned.push_back(mesh);
        return mesh;
    }

    CMeshInstance* MakeInstance(CMesh* mesh) {
        auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
        instance->SetMesh(mesh);
        EXPECT_EQ(instance->Initialize(), 0);
        CMeshSkinningInfo* skin = mesh->GetSkinningInfo();
        // Only morphing and software skinning rewrite vertices on the CPU, so only then does the
        // instance get its own vertex buffer. Without the copy, two instances of one mesh could
        // not hold different poses.
        if (mesh->GetMorphingInfo() || (skin && skin->GetHasSoftwareSkinningInfo())) {
            instance->CreateVertexBufferCopy();
            instance->SetNeedsPrepareRender(true);
        }
        // The skeleton must be on the mesh by now. One attached later leaves the instance without
        // bone nodes.
        if (mesh->GetSkeletonInfo()) instance->CreateBoneNodes();
        instance->CopyMeshBounds();
        m_instances.push_back(instance);
        return instance;
    }

public:
    // Public because SkinnedMesh is a free function and has to hand its objects over for teardown.
    void Own(CBaseClass* object) { m_owned.push_back(object); }

protected:
    // Reads back what the last Render left in the instance's own buffer. The instance must have a
    // copy, as the pointer is used unchecked, and the buffer must hold plain Vertex records.
    static std::vector<Vertex> ReadCopy(CMeshInstance* instance) {
        CVertexBuffer* copy = instance->GetVertexBufferCopy();
        std::vector<Vertex> out(static_cast<size_t>(copy->GetVertexCount()));
        EXPECT_GE(copy->Lock(), 0);
        std::memcpy(out.data(), copy->GetLockedData(), out.size() * sizeof(Vertex));
        copy->Unlock();
        return out;
    }

    CRenderer* m_renderer = nullptr;
    CVertexDeclaration* m_decl = nullptr;
    // Uninitialized from first to last, so a mesh goes before the skeleton, skinning or morphing
    // data that a test attached to it afterwards.
    std::vector<CBaseClass*> m_owned;
    std::vector<CMeshInstance*> m_instances;
};

TEST_F(MeshTest, ClassesAreRegisteredAndMadeByName) {
    size_t count = 0;
    const ClassInfoGetter* table = RenderMeshClassTable(count);
    // Walks the table itself, so a class added there is covered without touching the test.
    // Comparing pointers also catches a second class registered under the same name.
    for (size_t i = 0; i < count; ++i) {
        CClassInfo* ci = table[i]();
        EXPECT_EQ(CObjectRegistry::Get()->FindClass(ci->GetClassName()), ci) << ci->GetClassName();
    }
    CBaseClass* made = CObjectRegistry::Get()->FindClass("CMeshInstance")->GetFactory()();
    EXPECT_NE(made->IsKindOf("CSceneFrame"), nullptr);
    made->Uninitialize();
}

// The box corners take each axis on its own: the lowest z, -1, comes from the third vertex and the
// highest x, 2, from the second. The sphere centre lies halfway up the box, at y = (0 + 4) / 2 =
// 2.
TEST_F(MeshTest, CountsBuffersAndBounds) {
    CMesh* mesh = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 4, -1}}, {0, 1, 2});
    ASSERT_NE(mesh->GetIndexBuffer(), nullptr);
    CVector3 lo, hi;
    mesh->ComputeVertexBounds(lo, hi);
    EXPECT_EQ(lo, CVector3(0, 0, -1));
    EXPECT_EQ(hi, CVector3(2, 4, 0));
    EXPECT_EQ(mesh->GetPart(0)->GetBox().GetMaximum(), CVector3(2, 4, 0));
    EXPECT_FLOAT_EQ(mesh->GetPart(0)->GetBoundingSphere().center.y, 2.0f);

    auto* empty = static_cast<CMesh*>(CMesh::CreateInstance());
    empty->SetVertexSize(12);
    ASSERT_EQ(empty->Initialize(), 0);
    EXPECT_EQ(empty->GetIndexBuffer(), nullptr);
    // Both vectors still hold the corners of the first mesh, so the zeros below prove that the
    // call writes its results even when there are no vertices.
    empty->ComputeVertexBounds(lo, hi);
    EXPECT_EQ(lo, CVector3(0, 0, 0));
    EXPECT_EQ(hi, CVector3(0, 0, 0));
    empty->SetPartCount(0);
    EXPECT_EQ(empty->GetPartCount(), 0);
    m_owned.push_back(empty);
}


// Two bones: a root at the origin and a child one unit up; vertex 0 follows the root, vertex 1
// the child, vertex 2 both by half.
CMesh* SkinnedMesh(MeshTest& t, CMesh* mesh) {
    auto* skeleton = static_cast<CMeshSkeletonInfo*>(CMeshSkeletonInfo::CreateInstance());
    // Bones are added with an id, the id of the parent and a name. Here -1 marks a root, and the
    // child names its parent by the id 10, not by a position in the list.
    skeleton->AddBone(10, -1, "Root");
    skeleton->AddBone(11, 10, "Child");
    skeleton->Bones()[1].bindMatrix = CMatrix(CVector3(0, 1, 0));
    // Runs once all bones are in, so that the parent ids can be matched to entries of the list.
    skeleton->ResolveParents();
    auto* skin = static_cast<CMeshSkinningInfo*>(CMeshSkinningInfo::CreateInstance());
    skin->SetHasSoftwareSkinningInfo(true);
    skin->AllocateSkinBones(2);
    // This is a position in the skeleton's bone list, 0 or 1, and not the bone id 10 or 11.
    skin->SkinBones()[0].skeletonBone = 0;
    skin->SkinBones()[1].skeletonBone = 1;
    // Undoes the child's bind position. At rest (0, 2, 0) becomes (0, 1, 0) in the bone's space,
    // and the bone at (0, 1, 0) brings it back to (0, 2, 0).
    skin->SkinBones()[1].offsetMatrix = CMatrix(CVector3(0, -1, 0));
    skin->AllocateSkinVertices(3);
    auto& sv = skin->SkinVertices();
    // Each entry holds a rest position, pairs of skin bone and weight, and the buffer vertices
    // that receive the result.
    sv[0] = {CVector3(0, 0, 0), {{0, 1.0f}}, {0}};
    sv[1] = {CVector3(0, 2, 0), {{1, 1.0f}}, {1}};
    // The third pair has bone -1 and the large weight 9, so the result is plainly wrong if an
    // influence without a bone is ever counted.
    sv[2] = {CVector3(1, 1, 0), {{0, 0.5f}, {1, 0.5f}, {-1, 9.0f}}, {2}};
    skin->AllocatePalettes(1);
    // The one palette accepts both bones. A list of 33 entries is too long, and palette 1 does not
    // exist when a single one was allocated, so both of those calls must be refused.
    EXPECT_TRUE(skin->SetPalette(0, {0, 1}));
    EXPECT_FALSE(skin->SetPalette(0, std::vector<int32_t>(33, 0)));
    EXPECT_FALSE(skin->SetPalette(1, {0}));
    mesh->SetSkeletonInfo(skeleton);
    mesh->SetSkinningInfo(skin);
    t.Own(skeleton);
    t.Own(skin);
    return mesh;
}

// Moves one bone and compares the instance's vertex copy with positions worked out by hand, then
// checks when a new pose takes effect.
TEST_F(MeshTest, SoftwareSkinningFollowsTheBonesWhereverTheInstanceStands) {
    CMesh* mesh = SkinnedMesh(*this, MakeMesh({{0, 0, 0}, {0, 2, 0}, {1, 1, 0}}, {0, 1, 2}));
    CMeshInstance* instance = MakeInstance(mesh);
    // The move by 5 along x must not show up in the skinned positions below: they are in the
    // instance's own space, and the world position is applied separately.
    instance->SetLocalMatrix(CMatrix(CVector3(5, 0, 0)));
    ASSERT_EQ(instance->GetBoneNodes().size(), 2u);
    CBone* child = instance->GetBoneNode(1);
    EXPECT_EQ(child->GetName(), "Child");
    EXPECT_EQ(child->GetParent(), instance->GetBoneNode(0));
    // The root bone hangs under the instance itself, so the whole skeleton moves along with it.
    EXPECT_EQ(instance->GetBoneNode(0)->GetParent(), instance);
    EXPECT_TRUE(child->IsHidden());
    EXPECT_FALSE(instance->UseHardwareSkinning());
    EXPECT_TRUE(instance->NeedsSoftwareSkinning());

    // Shifts the child by 1 along x from its bind position of (0, 1, 0); the root stays where it
    // was.
    child->SetLocalMatrix(CMatrix(CVector3(1, 1, 0)));
    instance->PrepareRender();
    EXPECT_EQ(mesh->Render(instance, CMeshRenderParams{}, kMeshPassColor), 0);
    std::vector<Vertex> v = ReadCopy(instance);
    // Vertex 1 goes from (0, 2, 0) by the offset to (0, 1, 0), then by the bone to (1, 2, 0).
    // Vertex 2 is half of (1, 1, 0) from the root and half of (2, 1, 0) from the child, which
    // gives (1.5, 1, 0).
    const float expected[3][3] = {{0, 0, 0}, {1, 2, 0}, {1.5f, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[i].x, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-5f) << i;
        EXPECT_NEAR(v[i].z, expected[i][2], 1e-5f) << i;
    }
    // The mesh's own vertices are untouched.
    CVector3 lo, hi;
    mesh->ComputeVertexBounds(lo, hi);
    // The skinned copy reaches x = 1.5, so a maximum of 1 shows that the result was not written to
    // the shared buffer.
    EXPECT_EQ(hi, CVector3(1, 2, 0));

    // Skinned once per frame: a later bone move shows only after the next PrepareRender.
    child->SetLocalMatrix(CMatrix(CVector3(0, 1, 0)));
    mesh->Render(instance, CMeshRenderParams{}, kMeshPassColor);
    EXPECT_NEAR(ReadCopy(instance)[1].x, 1.0f, 1e-5f);
    instance->PrepareRender();
    mesh->Render(instance, CMeshRenderParams{}, kMeshPassColor);
    // With the child back at its bind position, offset and bone cancel out and vertex 1 returns to
    // x = 0.
    EXPECT_NEAR(ReadCopy(instance)[1].x, 0.0f, 1e-5f);
}

// Sets weights by name and reads the morphed positions back from the instance's copy, covering
// clamping, a duplicate name, a delta for a vertex that does not exist and repeated frames.
TEST_F(MeshTest, MorphTargetsAddWeightedDeltasWithoutAccumulating) {
    CMesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1});
    auto* morph = static_cast<CMeshMorphingInfo*>(CMeshMorphingInfo::CreateInstance());
    morph->AddTarget("Smile");
    morph->AddTarget("Smile");
    morph->AddTarget("Frown");
    morph->AddDelta(0, CVector3(0, 0, 2), 1);
    morph->AddDelta(0, CVector3(0, 0, 2), 7);   // outside the buffer: skipped
    // Target 2 is "Frown": the duplicate "Smile" still takes up index 1, and deltas refer to
    // targets by index.
    morph->AddDelta(2, CVector3(4, 0, 0), 2);
    mesh->SetMorphingInfo(morph);
    Own(morph);
    CMeshInstance* instance = MakeInstance(mesh);
    ASSERT_NE(instance->GetVertexBufferCopy(), nullptr);
    const struct {
        // Vertex 1 moves by weight times 2 in z and vertex 2 by weight times 4 in x. In the second
        // row 1.5 is held to 1, giving z = 2, and a weight of 0.000001 must count as none, because
        // 0.000004 would fail the comparison with 0. In the third, -2 is held to -1 and 0.25 gives
        // x = 1.
        float smile, frown, stored, z1, x2;
    } rows[] = {{0.5f, 0.0f, 0.5f, 1.0f, 0.0f}, {1.5f, 0.000001f, 1.0f, 2.0f, 0.0f}, {-2.0f, 0.25f, -1.0f, -2.0f, 1.0f}};
    for (const auto& r : rows) {
        morph->SetTargetWeight("Smile", r.smile);
        morph->SetTargetWeight("Frown", r.frown);
        EXPECT_FLOAT_EQ(morph->GetTargetWeight("Smile"), r.stored);
        EXPECT_FLOAT_EQ(morph->GetTargets()[1].weight, 0.0f);   // the second "Smile" is never reached
        // The second pass repeats the frame with the same weights. If the deltas were added to the
        // already morphed copy, the first row would give z = 2 instead of 1.
        for (int pass = 0; pass < 2; ++pass) {
            instance->PrepareRender();
            mesh->Render(instance, CMeshRenderParams{}, kMeshPassColor);
            std::vector<Vertex> v = ReadCopy(instance);
            EXPECT_FLOAT_EQ(v[1].z, r.z1);
            EXPECT_FLOAT_EQ(v[2].x, r.x2);
        }
    }
}

TEST_F(MeshTest, WeightPropertiesDriveTheMorphAndAreNotSaved) {
    CMesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1});
    auto* morph = static_cast<CMeshMorphingInfo*>(CMeshMorphingInfo::CreateInstance());
    morph->AddTarget("Smile");
    morph->AddTarget("Smile");
    morph->AddTarget("Frown");
    morph->AddDelta(0, CVector3(0, 0, 2), 1);
    // The delta is large on purpose: if this target took the weight 0.5 as well, z would be 51
    // instead of 1.
    morph->AddDelta(1, CVector3(0, 0, 100), 1);   // the second "Smile" is never weighted
    morph->AddDelta(2, CVector3(4, 0, 0), 2);
    ASSERT_EQ(morph->Initialize(), 0);
    // Called after all targets are added, since a descriptor is made for each target present.
    morph->CreateWeightProperties();
    mesh->SetMorphingInfo(morph);
    Own(morph);

    // One descriptor per target, in order, with the editor range; the class itself has none.
    ASSERT_EQ(morph->GetExtraProperties().size(), 3u);
    // The descriptors belong to this one object. Two morphing infos with different targets share a
    // class, so the class must not list them.
    EXPECT_TRUE(morph->GetObjectClassInfo()->GetOwnProperties().empty());
    CPropertyInfo* smile = morph->FindProperty("Smile");
    CPropertyInfo* frown = morph->FindProperty("Frown");
    ASSERT_NE(smile, nullptr);
    ASSERT_NE(frown, nullptr);
    // With two targets of the same name, the lookup by name gives the first, just as
    // SetTargetWeight does.
    EXPECT_EQ(smile, morph->GetExtraProperties()[0]);
    for (CPropertyInfo* p : morph->GetExtraProperties()) {
        EXPECT_EQ(p->GetTypeCode(), kTypeFloat);
        EXPECT_FALSE(p->IsSaved());
        EXPECT_FLOAT_EQ(p->GetMinimum(), -1.0f);
        EXPECT_FLOAT_EQ(p->GetMaximum(), 1.0f);
        EXPECT_FLOAT_EQ(p->GetStep(), 0.01f);
        EXPECT_FALSE(p->GetValueAccessor()->HasInitSetter());
        EXPECT_TRUE(p->GetValueAccessor()->HasSetter());
    }

    CMeshInstance* instance = MakeInstance(mesh);
    const struct {
        const char* smile;
        // In the last row the text "-2" is held to -1, so z = -1 * 2 = -2, while -0.5 is within
        // range and gives x = -0.5 * 4 = -2.
        float frown, stored, z1, x2;
    } rows[] = {{"0.5", 0.0f, 0.5f, 1.0f, 0.0f}, {"1.5", 0.25f, 1.0f, 2.0f, 1.0f}, {"-2", -0.5f, -1.0f, -2.0f, -2.0f}};
    for (const auto& r : rows) {
        // Each descriptor reaches the target of its own name.
        frown->GetValueAccessor()->SetValue(morph, &r.frown);
        // Goes in as text, while "Frown" is set above as a raw float. Both ways have to reach the
        // target's weight, and the limits apply to text too.
        smile->FromString(morph, r.smile);
        float read = 0;
        smile->GetValueAccessor()->GetValue(morph, &read);
        EXPECT_FLOAT_EQ(read, r.stored);
        EXPECT_FLOAT_EQ(morph->GetTargets()[0].weight, r.stored);
        EXPECT_FLOAT_EQ(morph->GetTargets()[1].weight, 0.0f);
        EXPECT_FLOAT_EQ(morph->GetTargetWeight("Frown"), r.frown);
        instance->PrepareRender();
        mesh->Render(instance, CMeshRenderParams{}, kMeshPassColor);
        std::vector<Vertex> v = ReadCopy(instance);
        EXPECT_FLOAT_EQ(v[1].z, r.z1);
        EXPECT_FLOAT_EQ(v[2].x, r.x2);
    }

    // Saving the object leaves the weights out, and a saved file naming one is still read.
    const std::string path = m_dir + "morph.txt";
    {
        // The inner scope ends the life of storage and stream before the same path is opened for
        // reading.
        CFileStream out;
        ASSERT_EQ(out.Open(path, CFileStream::kWrite, false), kOk);
        CStructuredStorage storage(&out);
        ASSERT_EQ(SaveObject(morph, storage, ""), 0);
    }
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Shows that the object was really written; with an empty file the two checks below would pass
    // for nothing.
    EXPECT_NE(text.find("CMeshMorphingInfo"), std::string::npos);
    EXPECT_EQ(text.find("Smile"), std::string::npos);
    EXPECT_EQ(text.find("Frown"), std::string::npos);
    CFileStream back;
    ASSERT_EQ(back.Open(path, CFileStream::kRead, false), kOk);
    CStructuredStorage storage(&back);
    CBaseClass* loaded = ReadObject(storage);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->IsKindOf("CMeshMorphingInfo"), nullptr);
    // The loaded object comes back without weight descriptors, as these are made by
    // CreateWeightProperties and are not part of the saved data.
    EXPECT_TRUE(loaded->GetExtraProperties().empty());
    loaded->Uninitialize();
}

TEST_F(MeshTest, PickFindsTheNearestFrontFacingTriangle) {
    // Three triangles across the ray: front-facing at z = 5 and z = 2, back-facing at z = 0.
    CMesh* mesh = MakeMesh({{-1, -1, 5}, {-1, 1, 5}, {1, -1, 5}, {-1, -1, 2}, {-1, 1, 2}, {1, -1, 2},
                            {-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}},
                           {0, 1, 2, 3, 4, 5, 6, 7, 8});
    CMeshInstance* instance = MakeInstance(mesh);
    // Starts at z = -10 and looks along +z, so the triangles lie at distances 15, 12 and 10, in
    // the order in which they are listed.
    const CRay ray(CVector3(-0.5f, -0.5f, -10), CVector3(0, 0, 1));
    // The nearest triangle, at 10, faces away and is passed over, which leaves 12. The first
    // argument is the distance to beat, and it comes back unchanged if nothing is closer: 3 in the
    // next check, and 100 for the ray that misses.
    EXPECT_FLOAT_EQ(mesh->Pick(1e30f, ray, nullptr), 12.0f);
    EXPECT_FLOAT_EQ(mesh->Pick(3.0f, ray, nullptr), 3.0f);
    EXPECT_FLOAT_EQ(mesh->Pick(100.0f, CRay(CVector3(5, 5, -10), CVector3(0, 0, 1)), nullptr), 100.0f);
    // Through the instance: world ray, instance moved by 10 along z and scaled by 2.
    instance->SetLocalMatrix(CMatrix(CVector3(0, 0, 10)));
    instance->SetScale(CVector3(2, 2, 2));
    // The ray meets the mesh at local (-0.5, -0.5), as before. The triangle at local z = 2 stands
    // at 10 + 2 * 2 = 14 in the world, and the result is a world distance, not a local one.
    EXPECT_NEAR(instance->GetPickDistance3d(CRay(CVector3(-1, -1, 0), CVector3(0, 0, 1)), 1e30f), 14.0f, 1e-4f);
    auto* bare = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    ASSERT_EQ(bare->Initialize(), 0);
    // An instance without a mesh answers with the largest finite float, not with the limit of 5
    // that was passed in, so callers must not expect their limit back here.
    EXPECT_EQ(bare->GetPickDistance3d(ray, 5.0f), 3.4028235e38f);
    EXPECT_EQ(bare->Render(), 0);
    EXPECT_LT(bare->RenderEditorOverlay(), 0);
    m_instances.push_back(bare);
}

TEST_F(MeshTest, SkinningChoiceFollowsStrategyDataAndEffects) {
    CMesh* mesh = SkinnedMesh(*this, MakeMesh({{0, 0, 0}, {0, 2, 0}, {1, 1, 0}}, {0, 1, 2}));
    auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    for (const char* name : {"DefaultTechnique", "DefaultTechniqueSkinned"}) {
        auto* t = static_cast<CShaderEffectTechnique*>(CShaderEffectTechnique::CreateInstance());
        t->SetName(name);
        effect->Techniques().push_back(t);
    }
    auto* plain = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    // Only stores a technique name. The effect's technique list stays empty, so there is no
    // skinned variant to find.
    plain->StoreTechnique("Flat");
    // Fills slot 0, which the rows below replace through SetShaderAt.
    mesh->AddShader(effect);
    CMeshInstance* instance = MakeInstance(mesh);
    CMeshSkinningInfo* skin = mesh->GetSkinningInfo();
    skin->SetHasHardwareSkinningInfo(true);

    EXPECT_TRUE(HasSkinnedTechnique(effect));
    EXPECT_FALSE(HasSkinnedTechnique(plain));
    // Any object may be passed in; one that is not an effect simply has no skinned technique.
    EXPECT_FALSE(HasSkinnedTechnique(mesh));
    struct Row {
        EMeshSkinningStrategy strategy;
        bool hardwareData, softwareData, skinnedEffect;
        bool hardware, software;
        size_t warnings;
    };
    // A preference gives way without a warning: software without software data turns to hardware,
    // and hardware with a plain effect turns to software. Forced hardware falls back as well when
    // the effect or the data is lacking, but the two queries together then leave two warnings.
    const Row rows[] = {
        {MESH_SKINNING_STATEGY_PreferSoftware, true, true, true, false, true, 0},
        {MESH_SKINNING_STATEGY_PreferSoftware, true, false, true, true, false, 0},
        {MESH_SKINNING_STATEGY_PreferHardware, true, true, true, true, false, 0},
        {MESH_SKINNING_STATEGY_PreferHardware, true, true, false, false, true, 0},
        {MESH_SKINNING_STATEGY_ForceHardware, true, true, false, false, true, 2},
        {MESH_SKINNING_STATEGY_ForceHardware, false, true, true, false, true, 2},
    };
    for (const Row& r : rows) {
        // Cleared for each row, as the count would otherwise include the warnings of earlier rows.
        Warnings().clear();
        instance->SetSkinning(r.strategy);
        skin->SetHasHardwareSkinningInfo(r.hardwareData);
        skin->SetHasSoftwareSkinningInfo(r.softwareData);
        mesh->SetShaderAt(0, r.skinnedEffect ? effect : plain);
        EXPECT_EQ(instance->UseHardwareSkinning(), r.hardware) << r.strategy;
        EXPECT_EQ(instance->NeedsSoftwareSkinning(), r.software) << r.strategy;
        EXPECT_EQ(Warnings().size(), r.warnings) << r.strategy;
    }
    // The hardware technique switch: to the skinned variant for the part, back afterwards.
    CShaderEffect* chosen = effect;
    effect->StoreTechnique("DefaultTechnique");
    CMatrix palette[kMaxPaletteBones];
    EXPECT_TRUE(mesh->SelectTechnique(chosen, palette, kTechniqueModeSkinned));
    EXPECT_EQ(effect->GetTechnique(), "DefaultTechniqueSkinned");
    // Depth pass without the depth technique and without a pipeline: kept, not switched.
    chosen = plain;
    EXPECT_FALSE(mesh->SelectTechnique(chosen, palette, kTechniqueModeDepth));
    EXPECT_EQ(chosen, plain);
    plain->Uninitialize();
    // The mesh still holds the effect in slot 0 and lives until TearDown, so it lets go before the
    // effect is uninitialized.
    mesh->ClearShaders();
    effect->Uninitialize();
}

TEST_F(MeshTest, BoundsFollowTheInstanceScale) {
    CMesh* mesh = MakeMesh({{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1});
    CMeshInstance* instance = MakeInstance(mesh);
    instance->SetScale(CVector3(2, 1, 1));
    instance->SetLocalMatrix(CMatrix(CVector3(0, 0, 3)));
    instance->UpdateWorldTransform();
    ASSERT_EQ(instance->GetWorldPartSpheres().size(), 1u);
    // The scale is (2, 1, 1), and the radius grows by the largest factor, 2. A sphere has only one
    // radius, and a smaller one could leave out vertices stretched along x.
    EXPECT_FLOAT_EQ(instance->GetWorldPartSpheres()[0].radius, 2.0f * mesh->GetPart(0)->GetBoundingSphere().radius);
    EXPECT_FLOAT_EQ(instance->GetWorldPartSpheres()[0].center.z, 3.0f);
    // The editor overlay identity maps back to the node, and dies with it.
    const uint32_t id = instance->GetOverlayId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(CMeshInstance::FindByOverlayId(id), instance);
    instance->CreateVertexBufferCopy();
    CVertexBuffer* copy = instance->GetVertexBufferCopy();
    instance->CreateVertexBufferCopy();
    // A second call keeps the existing buffer, so a pointer taken earlier still refers to the
    // instance's copy.
    EXPECT_EQ(instance->GetVertexBufferCopy(), copy);
}

TEST_F(MeshTest, TransparentPartsGoToTheQueueAndOpaqueOnesDrawInThePass) {
    CMesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {0, 2, 1, 3, 5, 4});
    // Replaces the single part from MakeMesh with three. Part 1 starts at index 3 and draws the
    // second triangle, while parts 0 and 2 both draw the first.
    mesh->SetPartCount(3);
    ASSERT_EQ(mesh->CreateIndexedPart(0, 1, 6, 0), 0);
    ASSERT_EQ(mesh->CreateIndexedPart(1, 1, 6, 3), 0);
    ASSERT_EQ(mesh->CreateIndexedPart(2, 1, 6, 0), 0);
    mesh->GetPart(1)->SetShaderIndex(1);
    mesh->GetPart(2)->SetShaderIndex(2);
    auto* opaque = static_cast<CShader*>(CShader::CreateInstance());
    auto* glass = static_cast<CShader*>(CShader::CreateInstance());
    glass->SetTransparent(true);
    // The same shader is added three times because parts look up their shader by index, and index
    // 2 must exist.
    mesh->AddShader(opaque);
    mesh->AddShader(opaque);
    mesh->AddShader(opaque);
    CMeshInstance* instance = MakeInstance(mesh);
    CRenderQueue* queue = m_renderer->GetRenderQueue();
    // Looks the list up again on each call, and treats a category that is not there as empty.
    auto queued = [&]() {
        const std::vector<CRenderItem*>* list = queue->FindCategory(CRenderQueue::kCategoryTransparent);
        return list ? list->size() : size_t(0);
    };
    EXPECT_FALSE(instance->HasTransparentShader());
    EXPECT_EQ(instance->AddToRenderQueue(), 0);
    EXPECT_EQ(queued(), 0u);

    // A shader group entry replaces the mesh's shader of that index.
    auto* group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
    group->AddShader(opaque);
    group->AddShader(opaque);
    group->AddShader(glass);
    instance->SetShaderGroup(group);
    EXPECT_TRUE(instance->HasTransparentShader());
    // With an instance the group's entry wins; with null the mesh's own shader is returned. The
    // group changes one instance and leaves the shared mesh alone.
    EXPECT_EQ(mesh->GetPartShader(2, instance), glass);
    EXPECT_EQ(mesh->GetPartShader(2, nullptr), opaque);
    instance->AddToRenderQueue();
    ASSERT_EQ(queued(), 1u);   // of three parts only part 2 is transparent
    EXPECT_EQ((*queue->FindCategory(200))[0]->GetPart(), 2);
    // The cast matters: the queue holds the interface pointer, which can differ in address from
    // the instance pointer.
    EXPECT_EQ((*queue->FindCategory(200))[0]->GetNode(), static_cast<IRenderQueueNode*>(instance));

    // With RenderTransparent every part is queued and the opaque passes draw nothing.
    queue->Clear();
    instance->SetRenderTransparentFlag(true);
    instance->AddToRenderQueue();
    EXPECT_EQ(queued(), 3u);
    // Forgets earlier device calls, so that the counts below cover only these passes.
    m_recording->ClearCalls();
    EXPECT_EQ(instance->Render(), 0);
    EXPECT_EQ(instance->RenderDepthAndWorldPos(), 0);
    EXPECT_EQ(m_recording->CountOf("SetStreamSource"), 0u);
    instance->RenderTransparent();
    EXPECT_GT(m_recording->CountOf("SetStreamSource"), 0u);
    // The instance and the mesh live until TearDown, so both drop their references before the
    // group and the shaders are uninitialized.
    instance->SetShaderGroup(nullptr);
    group->Uninitialize();
    mesh->ClearShaders();
    opaque->Uninitialize();
    glass->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
