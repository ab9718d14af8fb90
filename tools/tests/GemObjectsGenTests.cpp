// The gems' shared objects: the package regenerates byte for byte over the checked-in meshes and
// effects, and loads through the game into visuals that fit a pickup batch row, a pickup manager
// and a debris manager that make their batch effects with a 28-matrix "TransformedBoneTable".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "GemObjectMeshes.h"
#include "GemObjectsGen.h"
#include "MeshFileWriter.h"
#include "MeshShapes.h"
#include "FileText.h"
#include "WallGenSession.h"
#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "meshloading/CMeshAsset.h"
#include "meshloading/MeshLoading.h"
#include "platform/gfx/Effect.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CMesh.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CPickupObject.h"

namespace brisko::tools {
namespace {

// Runs the gem package generator on a scratch copy of the data set and checks what it writes. The
// fixture gives each of its tests a fresh directory holding the generator's inputs;
// WriteGemObjects reads and writes below it. The first test compares the package with the
// checked-in one, loads it, finds its objects by Id and starts the managers on them, so its stages
// depend on their order. The second takes inputs away one at a time. The mesh test needs no
// directory, because it builds its shapes in memory.
class GemObjectsGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array. The slash
        // added to its result matters because later paths are simply appended to base.
        char pattern[] = "/tmp/brisko_gemobjects_XXXXXX";
        base = std::string(mkdtemp(pattern)) + "/";
        const std::string source = BRISKO_SOURCE_DATA_DIR;
        for (const char* folder : {"Common/Shaders/Gems", "Common/Shaders/Mesh", "Common/Objects"}) {
            // The recursive copy would not create missing parents such as Common/Shaders, so the
            // whole path is made first.
            std::filesystem::create_directories(base + folder);
            std::filesystem::copy(source + folder, base + folder, std::filesystem::copy_options::recursive);
        }
        // Starts empty, unlike the copied folders, so a file found below it was written during the
        // test.
        std::filesystem::create_directories(base + "Quillmoor");
    }
    // Also runs when an assertion has ended the test early, so no scratch directory stays behind.
    void TearDown() override { std::filesystem::remove_all(base); }
    // Constructed before SetUp and destroyed after TearDown, so it spans the whole test.
    WallGenSession session;
    std::string base;
};

TEST_F(GemObjectsGenTest, PackageRegeneratesAndLoadsIntoBatchReadyObjects) {
    std::string error;
    ASSERT_TRUE(WriteGemObjects(base, error)) << error;
    const std::string made = Slurp(base + Native(kGemObjectsPackage));
    // Slurp returns an empty string for an unreadable file, so without this check two missing
    // packages would compare as equal.
    ASSERT_FALSE(made.empty());
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
    EXPECT_TRUE(made == Slurp(std::string(BRISKO_SOURCE_DATA_DIR) + Native(kGemObjectsPackage)))
        << kGemObjectsPackage << " differs: run brisko-wallgen";

    // Through the game, as the start-up list loads it.
    const std::string saved = CFilename::GetDataDirectory();
    // This setting is static and outlives the fixture, hence the saved value that is put back at
    // the end.
    CFilename::SetDataDirectory(base);
    CPackageManager* packages = CPackageManager::Get();
    ASSERT_NE(packages->LoadPackageFile(MakeFilename(kGemObjectsPackage, kFolderData)), nullptr);
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (const char* id : kPickupVisualIds) {
        SCOPED_TRACE(id);
        // The cast yields null both for an unknown Id and for an object of another class, so one
        // assertion covers both.
        auto* visual = dynamic_cast<CPickupVisual*>(ids.FindObject(id));
        ASSERT_NE(visual, nullptr);
        ASSERT_NE(visual->GetMeshAsset(), nullptr);
        EXPECT_TRUE(CPickupManager::FitsBatchLayout(visual->GetMeshAsset()->GetMesh()));
        EXPECT_NE(visual->GetShadowMeshAsset(), nullptr);
        ASSERT_NE(visual->GetShaderGroup(), nullptr);
        EXPECT_EQ(visual->GetShaderGroup()->GetShaderCount(), 1);
    }
    EXPECT_NE(dynamic_cast<CShaderGroup*>(ids.FindObject("ID_SHADER_GROUP_GEM_SHADOW")), nullptr);
    EXPECT_NE(dynamic_cast<CBumperTouchData*>(ids.FindObject("ID_BUMPER_TOUCH_DATA")), nullptr);
    for (const char* id : {kBumperMeshId, kSquidMeshId, "ID_MESH_ASSET_WALL_COLLISION_PARTICLE"}) {
        auto* mesh = dynamic_cast<CMeshAsset*>(ids.FindObject(id));
        ASSERT_NE(mesh, nullptr) << id;
        EXPECT_NE(mesh->GetMesh(), nullptr) << id;
    }
    for (const char* id : {kBumperShaderGroupId, kSquidShaderGroupId})
        EXPECT_NE(dynamic_cast<CShaderGroup*>(ids.FindObject(id)), nullptr) << id;

    // Both batch effects come from the linked assets and declare the 28-matrix table.
    auto* pickups = static_cast<CPickupManager*>(CPickupManager::CreateInstance());
    // Initialize comes after the package load, because the manager's batch effect is made from a
    // loaded asset.
    ASSERT_EQ(pickups->Initialize(), kOk);
    auto* debris = static_cast<CPhysicalObjectsManager*>(CPhysicalObjectsManager::CreateInstance());
    // The debris manager is handed its effect asset before Initialize, while the pickup manager
    // gets none from the test.
    debris->SetBatchShaderAsset(dynamic_cast<CShaderEffectAsset*>(ids.FindObject(kDebrisBatchAssetId)));
    ASSERT_EQ(debris->Initialize(), kOk);
    ASSERT_NE(debris->GetBatchMesh(), nullptr);   // the brick linked by its default Id
    // One mesh holds the vertices of all the pieces, 24 for each: a limit of 10 objects would give
    // 240.
    EXPECT_EQ(debris->GetBatchMesh()->GetVertexCount(), 24 * debris->GetBigAmountOfPhysicalObjects());
    for (CShaderEffect* effect : {pickups->GetBatchEffect(), debris->GetBatchEffect()}) {
        ASSERT_NE(effect, nullptr);
        gfx::Effect* d3d = effect->GetD3DEffect();
        ASSERT_NE(d3d, nullptr);
        // A null parent searches the effect's top-level parameters.
        gfx::D3DXHANDLE table = d3d->GetParameterByName(nullptr, "TransformedBoneTable");
        ASSERT_NE(table, nullptr);
        gfx::D3DXPARAMETER_DESC desc{};
        ASSERT_GE(d3d->GetParameterDesc(table, &desc), 0);
        // Elements is the array length, and would be 0 for a parameter that is not an array.
        EXPECT_EQ(desc.Elements, 28u);
    }
    // The managers go in reverse order of creation and before the package manager, while the
    // objects they were built from are still loaded.
    debris->Uninitialize();
    pickups->Uninitialize();
    CPackageManager::DestroyInstance();
    // Otherwise later tests in the same process would look for data in the directory that TearDown
    // deletes.
    CFilename::SetDataDirectory(saved);
}

TEST_F(GemObjectsGenTest, MissingEffectOrMeshIsNamedAndNothingIsWritten) {
    std::string error;
    std::filesystem::remove(base + "Common/Shaders/Gems/VertexColorBatch.fx");
    EXPECT_FALSE(WriteGemObjects(base, error));
    EXPECT_NE(error.find("VertexColorBatch.fx"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(base + Native(kGemObjectsPackage)));
    // The effect is put back so that the second failure can only come from the missing squid mesh.
    std::filesystem::copy(std::string(BRISKO_SOURCE_DATA_DIR) + "Common/Shaders/Gems/VertexColorBatch.fx",
                          base + "Common/Shaders/Gems/VertexColorBatch.fx");
    std::filesystem::remove(base + kSquidMeshFile);
    EXPECT_FALSE(WriteGemObjects(base, error));
    EXPECT_NE(error.find("Squid.3DO"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(base + Native(kGemObjectsPackage)));
}

// The tinted gems keep the gem's shape in the batch layout; the squid loads as position and colour;
// the data set holds what the generator writes.
TEST(GemObjectMeshes, TintedGemsAndSquidLoadAndRegenerate) {
    WallGenSession session;
    const struct {
        const char* file;
        CMeshFileReader mesh;
        bool batch;
    } cases[] = {
        {kGemMeshFiles[1], MakeTintedGem({0.45f, 0.7f, 1.0f, 1.0f}), true},
        {kGemMeshFiles[2], MakeTintedGem({1.0f, 0.4f, 0.35f, 1.0f}), true},
        {kSquidMeshFile, MakeSquid(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // BuildMesh works on a copy, so c.mesh stays as it was made for the byte comparison below.
        CMeshFileReader reader = c.mesh;
        CMesh* mesh = BuildMesh(reader, c.file, nullptr, CVector3(1), false);
        ASSERT_NE(mesh, nullptr);
        // Gems and squid both have 32-byte vertices, so the size cannot tell the layouts apart;
        // FitsBatchLayout must still accept the gems and refuse the squid.
        EXPECT_EQ(mesh->GetVertexSize(), 32);
        EXPECT_EQ(CPickupManager::FitsBatchLayout(mesh), c.batch);
        EXPECT_EQ(Slurp(std::string(BRISKO_SOURCE_DATA_DIR) + c.file), WriteMeshFile(c.mesh, {}))
            << "run brisko-meshgen data";
        // Fetched before the mesh is uninitialized, since the declaration is released separately
        // afterwards.
        CVertexDeclaration* declaration = mesh->GetVertexDeclaration();
        mesh->Uninitialize();
        if (declaration) declaration->Uninitialize();
    }
    // The tint scales the gem's facet colours.
    const CMeshFileReader plain = MakeGem(), blue = MakeTintedGem({0.5f, 1.0f, 0.25f, 1.0f});
    ASSERT_EQ(plain.colors.size(), blue.colors.size());
    // With a red factor of 0.5 and a blue factor of 0.25, a facet with 0.8 in both channels
    // becomes 0.4 red and 0.2 blue.
    EXPECT_FLOAT_EQ(blue.colors[0].r, plain.colors[0].r * 0.5f);
    EXPECT_FLOAT_EQ(blue.colors[0].b, plain.colors[0].b * 0.25f);
}

}  // namespace
}  // namespace brisko::tools
