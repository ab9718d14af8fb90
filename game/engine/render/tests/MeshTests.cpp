// Meshes and mesh instances built in code: software skinning, morphing, picking and the
// skinning choice.
#include <cmath>

#include "RenderTestUtil.h"
#include "core/CMatrix.h"
#include "render/CBone.h"
#include "render/CIndexBuffer.h"
#include "render/CMesh.h"
#include "render/CMeshInstance.h"
#include "render/CMeshMorphingInfo.h"
#include "render/CMeshSkeletonInfo.h"
#include "render/CMeshSkinningInfo.h"
#include "render/CPrimitiveSet.h"
#include "render/CRenderer.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "scene/SceneClasses.h"

namespace brisko::test {
namespace {

// Twelve bytes copied raw into vertex buffers. The layout must agree with the single Float3
// position element of m_decl, so a new field here needs a matching element there.
struct Vertex {
    float x, y, z;
};

// Meshes made here share one vertex declaration, created in SetUp once the recording device is in
// place. A test that creates a mesh by hand adds it to m_owned so that TearDown uninitializes it
// as well.
class MeshTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        UseRecordingDevice();
        m_decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
        m_decl->SetElementCount(1);
        m_decl->SetElement(0, 0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position, 0);
        ASSERT_EQ(m_decl->Initialize(), 0);
    }
    void TearDown() override {
        // The meshes go first, because they were given m_decl, and the base fixture is torn down
        // last.
        for (CBaseClass* o : m_owned) o->Uninitialize();
        m_decl->Uninitialize();
        RenderFixture::TearDown();
    }

    // A mesh of the given vertices drawn as one indexed triangle list.
    CMesh* MakeMesh(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
        auto* mesh = static_cast<CMesh*>(CMesh::CreateInstance());
        // Counts, vertex size and declaration are set before Initialize, because the buffers
        // locked further down exist only after it.
        mesh->SetVertexCount(static_cast<int32_t>(vertices.size()));
        mesh->SetIndexCount(static_cast<int32_t>(indices.size()));
        mesh->SetVertexSize(sizeof(Vertex));
        mesh->SetVertexDeclaration(m_decl);
        EXPECT_EQ(mesh->Initialize(), 0);
        EXPECT_GE(mesh->GetVertexBuffer()->Lock(), 0);
        std::memcpy(mesh->GetVertexBuffer()->GetLockedData(), vertices.data(), vertices.size() * sizeof(Vertex));
        mesh->GetVertexBuffer()->Unlock();
        // Without indices the index buffer is not touched: a mesh whose index count is zero may
        // have none, as the empty mesh below shows.
        if (!indices.empty()) {
            EXPECT_GE(mesh->GetIndexBuffer()->Lock(), 0);
            std::memcpy(mesh->GetIndexBuffer()->GetLockedData(), indices.data(), indices.size() * 4);
            mesh->GetIndexBuffer()->Unlock();
        }
        mesh->SetPartCount(1);
        // Three indices make a triangle, so {0, 1, 2} gives a count of 1. The part spans the full
        // vertex range.
        EXPECT_EQ(mesh->CreateIndexedPart(0, static_cast<int32_t>(indices.size() / 3),
                                          static_cast<int32_t>(vertices.size()), 0),
                  0);
        // Bounds are computed from the vertex data, so this has to follow the copy above.
        mesh->ComputePartBounds();
        m_owned.push_back(mesh);
        return mesh;
    }

    CMeshInstance* MakeInstance(CMesh* mesh) {
        auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
        instance->SetMesh(mesh);
        EXPECT_EQ(instance->Initialize(), 0);
        CMeshSkinningInfo* skin = mesh->GetSkinningInfo();
        // An instance needs its own vertices only when they are changed on the CPU, by morphing or
        // software skinning; otherwise it gets no copy, and ReadCopy must not be called on it.
        if (mesh->GetMorphingInfo() || (skin && skin->GetHasSoftwareSkinningInfo())) {
            instance->CreateVertexBufferCopy();
            instance->SetNeedsPrepareRender(true);
        }
        if (mesh->GetSkeletonInfo()) instance->CreateBoneNodes();
        instance->CopyMeshBounds();
        m_instances.push_back(instance);
        return instance;
    }

    static std::vector<Vertex> ReadCopy(CMeshInstance* instance) {
        CVertexBuffer* copy = instance->GetVertexBufferCopy();
        // The size comes from the copy's own vertex count, and the data is taken out before Unlock
        // ends access to the locked memory.
        std::vector<Vertex> out(static_cast<size_t>(copy->GetVertexCount()));
        EXPECT_GE(copy->Lock(), 0);
        std::memcpy(out.data(), copy->GetLockedData(), out.size() * sizeof(Vertex));
        copy->Unlock();
        return out;
    }

    CVertexDeclaration* m_decl = nullptr;
    std::vector<CBaseClass*> m_owned;
    std::vector<CMeshInstance*> m_instances;
};

TEST_F(MeshTest, CountsBuffersAndBounds) {
    // Neither corner of the bounds is a vertex: each axis is taken on its own, so the -1 in z
    // comes from the third vertex, the 2 in x from the second and the 4 in y from the third.
    CMesh* mesh = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 4, -1}}, {0, 1, 2});
    ASSERT_NE(mesh->GetIndexBuffer(), nullptr);
    CVector3 lo, hi;
    mesh->ComputeVertexBounds(lo, hi);
    EXPECT_EQ(lo, CVector3(0, 0, -1));
    EXPECT_EQ(hi, CVector3(2, 4, 0));
    EXPECT_EQ(mesh->GetPart(0)->GetBox().GetMaximum(), CVector3(2, 4, 0));
    // Halfway between the lowest y, 0, and the highest, 4.
    EXPECT_FLOAT_EQ(mesh->GetPart(0)->GetBoundingSphere().center.y, 2.0f);

    auto* empty = static_cast<CMesh*>(CMesh::CreateInstance());
    empty->SetVertexSize(12);
    ASSERT_EQ(empty->Initialize(), 0);
    EXPECT_EQ(empty->GetIndexBuffer(), nullptr);
    // lo and hi still hold the first mesh's bounds here, so the zeros show that an empty mesh
    // writes both outputs instead of leaving them alone.
    empty->ComputeVertexBounds(lo, hi);
    EXPECT_EQ(lo, CVector3(0, 0, 0));
    EXPECT_EQ(hi, CVector3(0, 0, 0));
    empty->SetPartCount(0);
    EXPECT_EQ(empty->GetPartCount(), 0);
    m_owned.push_back(empty);
}

}  // namespace
}  // namespace brisko::test
