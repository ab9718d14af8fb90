// Meshes built from generated mesh files on the recording device.
#include <cmath>

#include "BuildPaths.h"
#include "MeshFileWriter.h"
#include "brisko_mesh_testing/MeshFixtures.h"
#include "MeshShapes.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CPackage.h"
#include "mesh/CMeshFileReader.h"
#include "meshloading/MeshLoading.h"
#include "render/CAssetLoaderContext.h"
#include "sceneobjects/CBone.h"
#include "render/CIndexBuffer.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshMorphingInfo.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "render/CRenderer.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "scene/SceneClasses.h"

namespace brisko::test {
namespace {

// Loads meshes without a package, so nothing else releases them: the fixture records each mesh
// with its helper objects in m_owned and releases them at the end of the test.
class MeshLoading : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        UseRecordingDevice();
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        CAssetLoaderContext::Get()->SetLogVerbosity(2);
    }
    void TearDown() override {
        // Own records the helper objects first and the mesh last, so going backwards releases each
        // mesh before the declaration and the skinning, skeleton and morphing data it uses. All of
        // it goes before the renderer shuts down.
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) (*it)->Uninitialize();
        m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    // Writes the mesh to m.3DO and loads it back, overwriting the file of the previous call;
    // meshes loaded earlier are not affected. A failed load returns null and records nothing, so
    // tests can check for failure directly.
    CMesh* Load(const CMeshFileReader& src, const CVector3& scale = CVector3(1), bool tangents = false,
                bool binary = false) {
        tools::MeshFileOptions opt;
        opt.binary = binary;
        WriteFile("m.3DO", tools::WriteMeshFile(src, opt));
        CMesh* mesh = LoadMeshFromFile("m.3DO", nullptr, scale, tangents);
        if (mesh) Own(mesh);
        return mesh;
    }
    // Needed for every mesh loaded without a package. The skinning, skeleton and morphing objects
    // are absent from simple meshes and skipped when null, while the vertex declaration is
    // expected to exist.
    void Own(CMesh* mesh) {
        for (CBaseClass* o : {static_cast<CBaseClass*>(mesh->GetSkinningInfo()),
                              static_cast<CBaseClass*>(mesh->GetSkeletonInfo()),
                              static_cast<CBaseClass*>(mesh->GetMorphingInfo())})
            if (o) m_owned.push_back(o);
        m_owned.push_back(mesh->GetVertexDeclaration());
        m_owned.push_back(mesh);
    }
    // Returns a copy of the vertex buffer as plain floats, so the buffer is unlocked again before
    // any check runs. Vertex u starts at u * GetVertexSize() / 4, and byte offsets from the
    // declaration are divided by 4 in the same way.
    std::vector<float> Vertices(CMesh* mesh) {
        CVertexBuffer* vb = mesh->GetVertexBuffer();
        std::vector<float> out(static_cast<size_t>(mesh->GetVertexCount() * mesh->GetVertexSize() / 4));
        EXPECT_GE(vb->Lock(), 0);
        std::memcpy(out.data(), vb->GetLockedData(), out.size() * 4);
        vb->Unlock();
        return out;
    }
    // Copies the index buffer as 32-bit values, which is the width used even for a cube with 24
    // vertices.
    std::vector<uint32_t> Indices(CMesh* mesh) {
        CIndexBuffer* ib = mesh->GetIndexBuffer();
        std::vector<uint32_t> out(static_cast<size_t>(mesh->GetIndexCount()));
        EXPECT_GE(ib->Lock(), 0);
        std::memcpy(out.data(), ib->GetLockedData(), out.size() * 4);
        ib->Unlock();
        return out;
    }

    CRenderer* m_renderer = nullptr;
    std::vector<CBaseClass*> m_owned;
};

TEST_F(MeshLoading, CubeLayoutWindingAndScale) {
    for (bool binary : {false, true}) {
        // The scale of 2 shows which data it touches: positions and the bounding sphere grow,
        // normals and texture coordinates do not.
        CMesh* mesh = Load(tools::MakeCube(), CVector3(2, 2, 2), false, binary);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), 24);
        EXPECT_EQ(mesh->GetIndexCount(), 36);
        // All faces use one material, so they form a single part with a single shader.
        EXPECT_EQ(mesh->GetPartCount(), 1);
        EXPECT_EQ(mesh->GetShaderCount(), 1);
        CVertexDeclaration* decl = mesh->GetVertexDeclaration();
        EXPECT_EQ(decl->GetStride(), 16 + 12 + 8);
        EXPECT_EQ(mesh->GetVertexSize(), 36);
        EXPECT_EQ(decl->GetElementCount(), 3);
        // The position takes four floats, so the normal starts at byte 16 and the texture
        // coordinates at 16 + 12 = 28.
        EXPECT_EQ(decl->GetOffset(VERTEX_USAGE_Normal, 0), 16);
        EXPECT_EQ(decl->GetOffset(VERTEX_USAGE_TexCoord, 0), 28);
        CPrimitiveSet* part = mesh->GetPart(0);
        EXPECT_EQ(part->GetPrimitiveCount(), 12);
        EXPECT_EQ(part->GetVertexCount(), 24);
        EXPECT_EQ(part->GetStartIndex(), 0);

        // Face (a, b, c) of the file appears as (a, c, b); the unique vertices come in first-use order.
        const std::vector<uint32_t> idx = Indices(mesh);
        // In unique vertex numbers the first side has the file faces (0, 1, 2) and (0, 3, 1).
        // Swapping the last two corners gives (0, 2, 1) and (0, 1, 3), so six indices share four
        // vertices.
        EXPECT_EQ((std::vector<uint32_t>(idx.begin(), idx.begin() + 6)), (std::vector<uint32_t>{0, 2, 1, 0, 1, 3}));
        const std::vector<float> v = Vertices(mesh);
        // Every loaded triangle turns clockwise seen from outside (left-handed): its edge cross
        // product points along its normal, so the default culling keeps the outer faces.
        ASSERT_EQ(idx.size(), 36u);
        // A vertex is 36 / 4 = 9 floats, with the position in floats 0 to 2 and the normal in
        // floats 4 to 6.
        for (size_t t = 0; t < idx.size(); t += 3) {
            const float* a = &v[idx[t] * 9];
            const float* b = &v[idx[t + 1] * 9];
            const float* c = &v[idx[t + 2] * 9];
            const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            // The dot product of the edge cross product with the first corner's normal is positive
            // when both point to the same side. Without the corner swap its sign would flip for
            // every triangle.
            EXPECT_GT(n[0] * a[4] + n[1] * a[5] + n[2] * a[6], 0.0f) << "triangle " << t / 3;
        }
        // Vertex 0: file vertex 0 (-1, -1, -1) doubled, w 1, normal (-1, 0, 0) unscaled, uv (0, 0).
        EXPECT_EQ((std::vector<float>(v.begin(), v.begin() + 9)), (std::vector<float>{-2, -2, -2, 1, -1, 0, 0, 0, 0}));
        EXPECT_FLOAT_EQ(mesh->GetLocalBoundingSphere().radius, std::sqrt(12.0f));
    }
}

// The generator's light volumes and burst load as the cube does: every triangle turns clockwise
// seen from the side its normal points to, so the default culling keeps the outer faces.
TEST_F(MeshLoading, GeneratedShapesLoadFacingOutward) {
    const struct {
        const char* name;
        CMeshFileReader file;
    } cases[] = {
        {"sphere", tools::MakeSphere(8, 12)},
        {"half sphere", tools::MakeHalfSphere(8)},
        {"cone", tools::MakeCone(12)},
        {"burst", tools::MakeBurst(8)},
    };
    for (const auto& c : cases) {
        CMesh* mesh = Load(c.file);
        ASSERT_NE(mesh, nullptr) << c.name;
        const std::vector<uint32_t> idx = Indices(mesh);
        const std::vector<float> v = Vertices(mesh);
        const size_t stride = static_cast<size_t>(mesh->GetVertexSize() / 4);
        // Taken from the declaration, in floats, so the check holds for shapes whose vertex layout
        // differs from the cube's.
        const size_t normal = static_cast<size_t>(mesh->GetVertexDeclaration()->GetOffset(VERTEX_USAGE_Normal, 0) / 4);
        // Every face of the file must arrive as three indices; a dropped triangle would otherwise
        // go unnoticed by the loop.
        ASSERT_EQ(idx.size(), c.file.faces.size() * 3) << c.name;
        for (size_t t = 0; t < idx.size(); t += 3) {
            const float* a = &v[idx[t] * stride];
            const float* b = &v[idx[t + 1] * stride];
            const float* d = &v[idx[t + 2] * stride];
            const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            // The normals of curved shapes may differ between corners, so this asks only for the
            // same general direction as the first corner's normal, not for an exact match.
            EXPECT_GT(n[0] * a[normal] + n[1] * a[normal + 1] + n[2] * a[normal + 2], 0.0f)
                << c.name << " triangle " << t / 3;
        }
    }
}

TEST_F(MeshLoading, MeshTransformScalesRotatesThenTranslates) {
    // A quaternion holds the sine and cosine of half the angle. Both are sqrt(0.5) at 45 degrees,
    // so (0, 0, h, h) turns by 90 degrees about z.
    const float h = std::sqrt(0.5f);
    const struct {
        // Filled in the order translation, rotation as x, y, z, w, and scale, so {0, 0, 0, 1} is
        // no rotation.
        MeshTransform file;
        CVector3 importScale, point, expected;
    } rows[] = {
        // Only the translation takes the import scale.
        {{{1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}}, CVector3(2, 2, 2), CVector3(0, 0, 0), CVector3(2, 4, 6)},
        // Scale x by 2, turn 90 degrees about z, then move: (1, 0, 0) -> (2, 0, 0) -> (0, 2, 0).
        {{{1, 2, 3}, {0, 0, h, h}, {2, 1, 1}}, CVector3(2, 2, 2), CVector3(1, 0, 0), CVector3(2, 6, 6)},
        {{{0, 0, 0}, {0, 0, 0, 1}, {1, 3, 1}}, CVector3(5, 5, 5), CVector3(1, 1, 1), CVector3(1, 3, 1)},
    };
    // In the second row the turned point (0, 2, 0) is moved by (1, 2, 3) * 2 and lands at (2, 6,
    // 6). The third row has no translation, so its import scale of 5 must leave no trace: (1, 1,
    // 1) becomes (1, 3, 1).
    for (const auto& row : rows) {
        CMeshFileReader rich = test::MakeRichMesh();
        rich.meshTransform = row.file;
        CMesh* mesh = Load(rich, row.importScale);
        ASSERT_NE(mesh, nullptr);
        CVector3 out;
        mesh->GetMeshTransform().TransformPoint(row.point, out);
        // The comparison has a tolerance because the rotation is built from a rounded square root.
        EXPECT_NEAR(out.x, row.expected.x, 1e-5);
        EXPECT_NEAR(out.y, row.expected.y, 1e-5);
        EXPECT_NEAR(out.z, row.expected.z, 1e-5);
    }
}

TEST_F(MeshLoading, EmptyMaterialsKeepAShaderSlot) {
    CMeshFileReader cube = tools::MakeCube();
    // No face refers to the added material.
    cube.AddMaterial(4);
    CMesh* mesh = Load(cube);
    ASSERT_NE(mesh, nullptr);
    // Parts are made only for materials that have faces, while shader slots follow the file's
    // material list, hence 1 and 2.
    EXPECT_EQ(mesh->GetPartCount(), 1);
    EXPECT_EQ(mesh->GetShaderCount(), 2);
}

TEST_F(MeshLoading, TangentSpace) {
    CMesh* mesh = Load(tools::MakeCube(), CVector3(1), true);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->GetHasTangentSpace());
    CVertexDeclaration* decl = mesh->GetVertexDeclaration();
    EXPECT_EQ(decl->GetStride(), 16 + 12 + 8 + 12 + 12);
    // Divided by 4 to index the float copy of the vertices.
    const int32_t t = decl->GetOffset(VERTEX_USAGE_Tangent, 0) / 4, b = decl->GetOffset(VERTEX_USAGE_Binormal, 0) / 4;
    const std::vector<float> v = Vertices(mesh);
    const int32_t stride = decl->GetStride() / 4;
    for (int32_t u = 0; u < 24; ++u) {
        const float* tv = &v[u * stride + t];
        const float* bv = &v[u * stride + b];
        // The squared length is compared, which is 1 exactly when the vector has unit length.
        EXPECT_NEAR(tv[0] * tv[0] + tv[1] * tv[1] + tv[2] * tv[2], 1.0f, 1e-5) << u;
        EXPECT_NEAR(bv[0] * bv[0] + bv[1] * bv[1] + bv[2] * bv[2], 1.0f, 1e-5) << u;
    }
    // Side 0 (x = -1, corners 0 4 6 2 with uv (0,0) (1,0) (1,1) (0,1)): tangent +z, binormal +y.
    EXPECT_EQ(v[t], 0.0f);
    // Vertex 0 comes first in the buffer, so the element offsets are its indices. From corner 0 to
    // corner 4 u grows from 0 to 1 along +z, and from corner 0 to corner 2 v grows along +y.
    EXPECT_EQ(v[t + 2], 1.0f);
    EXPECT_EQ(v[b + 1], 1.0f);

    // Without texture coordinates: warned, and no tangent elements.
    CMeshFileReader noTex = tools::MakeCube();
    noTex.texCoords.clear();
    // Drops earlier messages so that the count below belongs to this load alone.
    Warnings().clear();
    CMesh* plain = Load(noTex, CVector3(1), true);
    // The missing coordinates cost only the tangents: the mesh still loads, with position and
    // normal at 16 + 12 = 28 bytes.
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->GetHasTangentSpace());
    EXPECT_EQ(plain->GetVertexDeclaration()->GetStride(), 16 + 12);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Your mesh m.3DO must have texture coordinates to compute tangent space.");

    // A degenerate mapping leaves finite (zero) tangents.
    CMeshFileReader flat = tools::MakeCube();
    // All corners map to one point, so the texture area of each triangle is zero and dividing by
    // it would give infinities or NaN.
    flat.texCoords = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    CMesh* degenerate = Load(flat, CVector3(1), true);
    ASSERT_NE(degenerate, nullptr);
    for (float f : Vertices(degenerate)) EXPECT_TRUE(std::isfinite(f));
}

TEST_F(MeshLoading, SkinnedMeshes) {
    // 40 bones are more than the 32 that fit in one palette, so the strip has to be split into at
    // least two parts.
    CMeshFileReader strip = test::MakeSkinnedStrip(40);
    CMesh* mesh = Load(strip, CVector3(2, 2, 2));
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(mesh->GetPartCount(), 2);
    CMeshSkinningInfo* skin = mesh->GetSkinningInfo();
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->GetHasHardwareSkinningInfo() && skin->GetHasSoftwareSkinningInfo());
    // Palettes and parts run in parallel: palette p serves part p.
    ASSERT_EQ(static_cast<int32_t>(skin->GetPalettes().size()), mesh->GetPartCount());
    for (const BonePalette& p : skin->GetPalettes()) EXPECT_LE(p.skinBones.size(), 32u);
    // The strip has two vertices at each of 41 positions along x, 82 in all. Vertex 4 therefore
    // belongs to position 2 and follows bone 2.
    EXPECT_EQ(skin->SkinVertices().size(), 82u);
    EXPECT_EQ(skin->SkinVertices()[4].bindPosition, CVector3(4, 0, 0));   // file (2, 0, 0) doubled
    EXPECT_EQ(skin->SkinVertices()[4].influences[0].skinBone, 2);
    EXPECT_EQ(skin->GetSkinBones().size(), 40u);
    EXPECT_EQ(skin->GetSkinBones()[7].skeletonBone, 7);
    // The strip carries no normals, and the loader does not invent any.
    EXPECT_FALSE(mesh->GetHasNormals());
    CMeshSkeletonInfo* skeleton = mesh->GetSkeletonInfo();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetBoneCount(), 40);
    // The bones form a chain in which each one hangs from the one before it.
    EXPECT_EQ(skeleton->GetBones()[5].parentIndex, 4);
    CVertexDeclaration* decl = mesh->GetVertexDeclaration();
    EXPECT_EQ(decl->GetStride(), 16 + 16 + 12);
    // Blend indices are palette positions of the part that draws the vertex.
    const std::vector<float> v = Vertices(mesh);
    const std::vector<uint32_t> idx = Indices(mesh);
    // Blend indices are stored as floats like the rest of the vertex, so they can be read from the
    // same array.
    const int32_t stride = decl->GetStride() / 4, bi = decl->GetOffset(VERTEX_USAGE_BlendIndices, 0) / 4;
    const int32_t bw = decl->GetOffset(VERTEX_USAGE_BlendWeight, 0) / 4;
    for (int32_t p = 0; p < mesh->GetPartCount(); ++p) {
        CPrimitiveSet* part = mesh->GetPart(p);
        const auto& palette = skin->GetPalettes()[p].skinBones;
        // A part covers three indices per triangle from its start index on, and those indices
        // address the whole vertex buffer.
        for (int32_t i = part->GetStartIndex(); i < part->GetStartIndex() + 3 * part->GetPrimitiveCount(); ++i) {
            const float* vert = &v[idx[i] * stride];
            // A full palette allows indices 0 to 31, so a skin bone number such as 39 written here
            // unconverted would be caught.
            ASSERT_LT(vert[bi], static_cast<float>(palette.size()));
            // Each vertex follows a single bone, which must carry the full weight.
            EXPECT_EQ(vert[bw], 1.0f);
        }
    }

    // A skinned file without bones cannot be matched to a skeleton.
    strip.bones.clear();
    Warnings().clear();
    // The loader gives up on the whole mesh and returns null; it does not fall back to an
    // unskinned one.
    EXPECT_EQ(Load(strip), nullptr);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Failed to load: m.3DO"}));
}

TEST_F(MeshLoading, MorphTargetsAndInstances) {
    CMeshFileReader rich = test::MakeRichMesh();
    CMesh* mesh = Load(rich, CVector3(2, 2, 2));
    ASSERT_NE(mesh, nullptr);
    CMeshMorphingInfo* morph = mesh->GetMorphingInfo();
    ASSERT_NE(morph, nullptr);
    ASSERT_EQ(morph->GetTargets().size(), 2u);
    const MorphTarget& smile = morph->GetTargets()[0];
    EXPECT_EQ(smile.Name, "Smile");
    // File vertex 1 (1, 0.5, -1.5) morphs to (1.5, 0.5, -1.5): offset in file units, once per use.
    ASSERT_FALSE(smile.deltas.empty());
    // The offset is 1.5 - 1 = 0.5 and stays so under the import scale of 2, which would have made
    // it 1.
    EXPECT_EQ(smile.deltas[0].offset, CVector3(0.5f, 0, 0));
    size_t uses = 0;
    // The comparison counts as 0 or 1, so the sum is the number of deltas with this offset.
    for (const auto& d : smile.deltas) uses += d.offset == CVector3(0.5f, 0, 0);
    EXPECT_EQ(uses, 2u);   // vertex 1 is used by faces of both materials
    // One weight property per target, in order, driving the stored weight.
    ASSERT_EQ(morph->GetExtraProperties().size(), 2u);
    EXPECT_EQ(morph->GetExtraProperties()[0]->GetName(), "Smile");
    EXPECT_EQ(morph->GetExtraProperties()[1]->GetName(), morph->GetTargets()[1].Name);
    // The property is created at load time from the target's name, and setting it by text must
    // reach the weight in the target itself.
    morph->FindProperty("Smile")->FromString(morph, "0.75");
    EXPECT_FLOAT_EQ(morph->GetTargets()[0].weight, 0.75f);
    EXPECT_TRUE(mesh->GetHasNormals());

    // Bone and skin-bone transforms: rotation, translation times the import scale, then scale.
    const SkeletonBone& root = mesh->GetSkeletonInfo()->GetBones()[0];
    // The file's translation of (1, 2, -1) is doubled by the import scale.
    EXPECT_EQ(root.bindMatrix.GetTranslation(), CVector3(2, 4, -2));
    // Row 0 holds the image of the x axis, and a quarter turn about z sends x to y, so the 1
    // stands in column 1.
    EXPECT_NEAR(root.bindMatrix.m[0][1], 1.0f, 1e-6);   // 90 degrees about z
    EXPECT_EQ(mesh->GetSkeletonInfo()->GetBones()[1].parentIndex, 0);
    CMeshSkinningInfo* skin = mesh->GetSkinningInfo();
    ASSERT_NE(skin, nullptr);
    // Skin bone 0 binds at (0.5, 0, 0) file units: its offset undoes (1, 0, 0).
    CVector3 back;
    // The offset matrix is the inverse of the binding. The import scale moves the binding from 0.5
    // to 1, so the point (1, 0, 0) comes back to the origin.
    skin->GetSkinBones()[0].offsetMatrix.TransformPoint(CVector3(1, 0, 0), back);
    EXPECT_NEAR(back.x, 0.0f, 1e-6);
    EXPECT_EQ(skin->GetSkinBones()[1].skeletonBone, 1);
    // Skin bone 1 scales by 2: its offset halves.
    skin->GetSkinBones()[1].offsetMatrix.TransformPoint(CVector3(2, 2, 2), back);
    // The inverse of a scale by 2 takes x from 2 to 1.
    EXPECT_NEAR(back.x, 1.0f, 1e-6);

    CMeshInstance* instance = CreateMeshInstance(mesh, nullptr);
    ASSERT_NE(instance, nullptr);
    // This mesh deforms, so the instance gets its own copy of the vertices and leaves the shared
    // buffer alone. It also gets one node for each of the two bones.
    EXPECT_NE(instance->GetVertexBufferCopy(), nullptr);
    EXPECT_EQ(instance->GetBoneNodes().size(), 2u);
    // Released here because m_owned holds only meshes and their data, and the instance must not
    // outlive the mesh it uses.
    instance->Uninitialize();

    CMesh* cube = Load(tools::MakeCube());
    // A rigid mesh without a skeleton needs neither a copy nor nodes, so its instance draws from
    // the shared buffer.
    CMeshInstance* still = CreateMeshInstance(cube, nullptr);
    EXPECT_EQ(still->GetVertexBufferCopy(), nullptr);
    EXPECT_TRUE(still->GetBoneNodes().empty());
    still->Uninitialize();
}

TEST_F(MeshLoading, UnreadableFilesAndTheLightVolumes) {
    Warnings().clear();
    EXPECT_EQ(LoadMeshFromFile("Missing.3DO", nullptr, CVector3(1), false), nullptr);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Failed to load: Missing.3DO"}));
    CAssetLoaderContext::Get()->SetLogVerbosity(1);
    EXPECT_EQ(LoadMeshFromFile("Missing.3DO", nullptr, CVector3(1), false), nullptr);
    // The warning from the first attempt is still the only one, so at verbosity 1 the failure
    // shows in the return value alone.
    EXPECT_EQ(Warnings().size(), 1u);

    for (const char* name : {"Sphere.3DO", "Cone.3DO", "HalfSphere8.3DO"}) {
        // These meshes are read from the source tree by full path, so the test depends on the data
        // files as well as on the loader.
        const std::string path = std::string(BRISKO_SOURCE_DIR) + "/data/Common/Objects/LightVolumes/" + name;
        CMesh* mesh = LoadMeshFromFile(path, nullptr, CVector3(1), false);
        ASSERT_NE(mesh, nullptr) << name;
        // Loaded without the Load helper, so the mesh has to be recorded here to be released in
        // TearDown.
        Own(mesh);
        EXPECT_GT(mesh->GetIndexCount(), 0) << name;
        // Each volume has to reach at least one unit from the center of its bounding sphere.
        EXPECT_GE(mesh->GetLocalBoundingSphere().radius, 1.0f) << name;
    }
}

}  // namespace
}  // namespace brisko::test
