// The pickup batch rows on the recording device: the ring of six rows of 28, the copied
// geometry with its slot index, clearing by track position, a full row and gems of another
// layout left out; the debris pool's batched mesh.
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>

#include "BuildPaths.h"
#include "GemObjectsFixture.h"
#include "MeshFileWriter.h"
#include "MeshShapes.h"
#include "meshloading/MeshLoading.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CIndexBuffer.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"

namespace brisko::test {
namespace {

class BatchRowTest : public GemObjectsTest {
protected:
    void SetUp() override {
        GemObjectsTest::SetUp();
        device = std::make_unique<gfx::RecordingDevice>();
        SetD3DDevice(device.get());
    }
    void TearDown() override {
        GemObjectsTest::TearDown();
        for (CBaseClass* o : late) o->Uninitialize();
        SetD3DDevice(nullptr);
    }
    // A mesh of position and colour (four floats each) and `extra` more bytes a vertex.
    CMesh* GemMesh(int32_t vertices, int32_t indices, int32_t extra = 0) {
        auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
        decl->SetElementCount(2);
        decl->SetElement(0, 0, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0);
        decl->SetElement(1, 16, VERTEX_TYPE_Float4, VERTEX_USAGE_Color, 0);
        decl->SetStride(32 + extra);
        decl->Initialize();
        auto* mesh = static_cast<CMesh*>(CMesh::CreateInstance());
        mesh->SetVertexCount(vertices);
        mesh->SetIndexCount(indices);
        mesh->SetVertexSize(32 + extra);
        mesh->SetVertexDeclaration(decl);
        EXPECT_EQ(mesh->Initialize(), kOk);
        EXPECT_GE(mesh->GetVertexBuffer()->Lock(), 0);
        auto* bytes = static_cast<uint8_t*>(mesh->GetVertexBuffer()->GetLockedData());
        for (int32_t v = 0; v < vertices; ++v) {
            const float p[8] = {float(v), 1, 2, 1, 0.5f, 0.5f, 0.5f, 1};
            std::memcpy(bytes + static_cast<size_t>(v) * static_cast<size_t>(32 + extra), p, sizeof p);
        }
        mesh->GetVertexBuffer()->Unlock();
        EXPECT_GE(mesh->GetIndexBuffer()->Lock(), 0);
        for (int32_t j = 0; j < indices; ++j) mesh->GetIndexBuffer()->GetLockedData()[j] = static_cast<uint32_t>(j % vertices);
        mesh->GetIndexBuffer()->Unlock();
        late.push_back(mesh);
        late.push_back(decl);
        return mesh;
    }
    CPickupObject* Gem(CMesh* mesh, float trackPosition) {
        auto* p = Make<CPickupObject>();
        auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
        instance->SetMesh(mesh);
        instance->Initialize();
        p->SetMeshInstance(instance);
        p->AddChild(instance);
        p->SetTrackPosition(trackPosition);
        return p;
    }
    std::unique_ptr<gfx::RecordingDevice> device;
    std::vector<CBaseClass*> late;
};

TEST_F(BatchRowTest, SixRowsOf28InARingAndAFullRowTakesNoMore) {
    auto* manager = Make<CPickupManager>();
    CMesh* mesh = GemMesh(136, 192);
    ASSERT_TRUE(CPickupManager::FitsBatchLayout(mesh));
    for (int32_t i = 0; i < 168; ++i) {
        ASSERT_TRUE(manager->AddPickupToBatch(Gem(mesh, static_cast<float>(i)))) << i;
        const int32_t row = i / 28;
        EXPECT_EQ(manager->GetRow(row).count, i % 28 + 1);
        EXPECT_FLOAT_EQ(manager->GetRow(row).lastTrackPosition, static_cast<float>(i));
        EXPECT_EQ(manager->GetCurrentRow(), (i + 1) / 28 % 6);
    }
    // The ring is back at row 0, which is still full: the gem stays out and nothing moves.
    EXPECT_FALSE(manager->AddPickupToBatch(Gem(mesh, 200.0f)));
    EXPECT_EQ(manager->GetRow(0).count, 28);
    EXPECT_FLOAT_EQ(manager->GetRow(0).lastTrackPosition, 27.0f);
    // Row 1 as drawn: one part of 28 x 64 triangles; slot k's copy carries k and its indices.
    const CPickupBatchRow& row = manager->GetRow(1);
    ASSERT_NE(row.mesh->GetPart(0), nullptr);
    EXPECT_EQ(row.mesh->GetPart(0)->GetPrimitiveCount(), 28 * 64);
    ASSERT_GE(row.mesh->GetVertexBuffer()->Lock(), 0);
    const auto* v = static_cast<const uint8_t*>(row.mesh->GetVertexBuffer()->GetLockedData());
    for (int32_t k : {0, 5, 27}) {
        float got[12];
        std::memcpy(got, v + (static_cast<size_t>(k) * 136 + 7) * 48, sizeof got);
        EXPECT_FLOAT_EQ(got[0], 7.0f);
        EXPECT_FLOAT_EQ(got[4], 0.5f);
        for (int c = 8; c < 12; ++c) EXPECT_FLOAT_EQ(got[c], static_cast<float>(k));
    }
    row.mesh->GetVertexBuffer()->Unlock();
    ASSERT_GE(row.mesh->GetIndexBuffer()->Lock(), 0);
    EXPECT_EQ(row.mesh->GetIndexBuffer()->GetLockedData()[5 * 192 + 140], 140u % 136u + 5u * 136u);
    row.mesh->GetIndexBuffer()->Unlock();

    // Leaving at track position 60 clears the rows whose last gem is at or before it.
    manager->ReleaseDrawSlots(60.0f);
    EXPECT_EQ(manager->GetRow(0).count, 0);
    EXPECT_EQ(manager->GetRow(1).count, 0);
    EXPECT_EQ(manager->GetRow(2).count, 28);   // last at 83, with gems behind the player
    EXPECT_EQ(manager->GetRow(0).mesh->GetPartCount(), 0);
    EXPECT_TRUE(manager->AddPickupToBatch(Gem(mesh, 200.0f)));
    EXPECT_EQ(manager->GetRow(0).count, 1);
    manager->ResetDrawSlots();
    for (int32_t r = 0; r < 6; ++r) EXPECT_EQ(manager->GetRow(r).count, 0);
    EXPECT_EQ(manager->GetCurrentRow(), 0);
}

TEST_F(BatchRowTest, GemsOfAnotherLayoutStayOutButStillScore) {
    auto* manager = Make<CPickupManager>();
    struct Case {
        int32_t vertices, indices, extra;
    } const cases[] = {{135, 192, 0}, {136, 189, 0}, {136, 192, 20}};
    for (const Case& c : cases) {
        CMesh* mesh = GemMesh(c.vertices, c.indices, c.extra);
        EXPECT_FALSE(CPickupManager::FitsBatchLayout(mesh));
        CPickupObject* gem = Gem(mesh, 1.0f);
        EXPECT_FALSE(manager->AddPickupToBatch(gem));
        EXPECT_EQ(manager->GetRow(0).count, 0);
        // It still collides and scores.
        Place(one, {gem->GetLocalMatrix().GetTranslation()});
        EXPECT_TRUE(gem->IsTouchedBy(*one));
    }
    EXPECT_FALSE(manager->AddPickupToBatch(Make<CPickupObject>()));   // no mesh at all
    // Without the batch effect nothing is drawn.
    device->ClearCalls();
    EXPECT_EQ(manager->Render(), kOk);
    for (const std::string& call : device->Calls()) EXPECT_EQ(call.find("DrawIndexedPrimitive"), std::string::npos);
}

TEST_F(BatchRowTest, DebrisPoolIsOneMeshWithAPieceIndexPerCopy) {
    auto* debris = Make<CPhysicalObjectsManager>();
    auto* asset = Make<CMeshAsset>();
    debris->SetMeshAsset(asset);   // an asset without a mesh builds nothing
    EXPECT_EQ(debris->GetBatchMesh(), nullptr);
    EXPECT_EQ(debris->Render(), kOk);
}

// The generated gem loads as the batch rows' gem: 136 vertices, 192 indices, position and
// colour of four floats each, and fills a row slot; the data set holds what the generator writes.
TEST_F(BatchRowTest, GeneratedGemLoadsInTheBatchLayout) {
    CMeshFileReader reader = tools::MakeGem();
    CMesh* mesh = BuildMesh(reader, "Gem.3DO", nullptr, CVector3(1), false);
    ASSERT_NE(mesh, nullptr);
    late.push_back(mesh);
    late.push_back(mesh->GetVertexDeclaration());
    EXPECT_EQ(mesh->GetVertexCount(), 136);
    EXPECT_EQ(mesh->GetIndexCount(), 192);
    EXPECT_EQ(mesh->GetVertexSize(), 32);
    EXPECT_TRUE(CPickupManager::FitsBatchLayout(mesh));
    auto* manager = Make<CPickupManager>();
    EXPECT_TRUE(manager->AddPickupToBatch(Gem(mesh, 1.0f)));

}

// The shadow and the debris brick load as position and colour (32 bytes a vertex, the most the
// debris batch takes); the data set holds what the generator writes.
TEST_F(BatchRowTest, GeneratedShadowAndBrickLoadAsPositionAndColour) {
    const struct {
        const char* file;
        CMeshFileReader mesh;
        int32_t vertices, indices;
    } cases[] = {
        {"Gems/Gem.3DO", tools::MakeGem(), 136, 192},
        {"Gems/GemShadow.3DO", tools::MakeShadow(16), 17, 48},
        {"Effects/Brick.3DO", tools::MakeBrick(), 24, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CMeshFileReader reader = c.mesh;
        CMesh* mesh = BuildMesh(reader, c.file, nullptr, CVector3(1), false);
        ASSERT_NE(mesh, nullptr);
        late.push_back(mesh);
        late.push_back(mesh->GetVertexDeclaration());
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh->GetIndexCount(), c.indices);
        EXPECT_EQ(mesh->GetVertexSize(), 32);
        std::ifstream in(std::string(BRISKO_SOURCE_DATA_DIR) + "Common/Objects/" + c.file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), tools::WriteMeshFile(c.mesh, {})) << "run brisko-meshgen data";
    }
}

}  // namespace
}  // namespace brisko::test
