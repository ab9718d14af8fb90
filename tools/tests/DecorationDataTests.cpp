// The decorations' meshes and shared package: the data set holds what the generators write, the
// meshes load in the batch layouts, and the package wires the swaps and the colour array.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "DecorationDataGen.h"
#include "DecorationMeshes.h"
#include "FileText.h"
#include "MeshFileWriter.h"
#include "WallGenSession.h"
#include "core/FilePaths.h"
#include "meshloading/CMeshAsset.h"
#include "render/CVertexDeclaration.h"
#include "sceneobjects/CMesh.h"

namespace brisko::tools {
namespace {

TEST(DecorationMeshes, DataSetHoldsTheGeneratedFiles) {
    const std::vector<SampleFile> files = DecorationFiles();
    // A new decoration file changes this count, and it must also be checked in for the comparison
    // below.
    ASSERT_EQ(files.size(), 4u);   // pillar, banner, stalk and its sway
    for (const SampleFile& f : files)
        EXPECT_TRUE(Slurp(std::string(BRISKO_SOURCE_DATA_DIR) + f.path) == f.bytes) << f.path << " differs";
}

TEST(DecorationMeshes, ShapesInTheBatchLayouts) {
    const CMeshFileReader pillar = MakeDecorationPillar();
    EXPECT_EQ(pillar.positions.size(), 24u);
    EXPECT_EQ(pillar.faces.size(), 12u);
    // Empty and filled arrays matter as much as the counts: they decide which parts a vertex has,
    // and so the strides tested in MeshesLoadInTheBatchLayouts.
    EXPECT_TRUE(pillar.normals.empty());
    EXPECT_TRUE(pillar.texCoords.empty());
    EXPECT_FALSE(pillar.colors.empty());
    const CMeshFileReader banner = MakeDecorationBanner();
    EXPECT_EQ(banner.texCoords.size(), 4u);
    EXPECT_TRUE(banner.normals.empty());
    const CMeshFileReader stalk = MakeDecorationStalk();
    EXPECT_EQ(static_cast<int32_t>(stalk.bones.size()), kDecorationStalkBones);
    EXPECT_LE(kDecorationStalkBones, 10);
    ASSERT_EQ(stalk.skinVertices.size(), stalk.positions.size());
    for (const auto& v : stalk.skinVertices) {   // hard-skinned: one bone, all its weight
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].Weight, 1.0f);
    }
    const CMeshFileReader sway = MakeDecorationStalkSway();
    // The sway needs as many bones as the stalk it moves.
    ASSERT_EQ(static_cast<int32_t>(sway.bones.size()), kDecorationStalkBones);
    EXPECT_FLOAT_EQ(sway.bones[1].keys.back().Time, 2.0f);
}

// Gives each test its own copy of the decorations' source folders, so that a test can delete or
// write files without touching the data set.
class DecorationDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brisko_decorationdata_XXXXXX";
        // The slash at the end matters, since paths are appended to base directly.
        base = std::string(mkdtemp(pattern)) + "/";
        const std::string source = BRISKO_SOURCE_DATA_DIR;
        for (const char* folder : {"Common/Shaders/Decorations", "Quillmoor/Games/ZovoVize/Quillmoor/Objects/Decorations"}) {
            // The parent folders must exist first: a recursive copy creates the target folder
            // itself but not the ones above it.
            std::filesystem::create_directories(base + folder);
            std::filesystem::copy(source + folder, base + folder, std::filesystem::copy_options::recursive);
        }
    }
    void TearDown() override { std::filesystem::remove_all(base); }
    std::string base;
    // Built with the fixture before SetUp runs, and alive until the test is over.
    WallGenSession session;
};

TEST_F(DecorationDataTest, PackageRegeneratesWithItsSwapsAndColourArray) {
    std::string error;
    ASSERT_TRUE(WriteDecorationData(base, error)) << error;
    const std::string made = Slurp(base + Native(kDecorationsPackage));
    ASSERT_FALSE(made.empty());
    // Compared inside EXPECT_TRUE so that a difference reports the package's name instead of
    // printing both texts in full.
    EXPECT_TRUE(made == Slurp(BRISKO_SOURCE_DATA_DIR + Native(kDecorationsPackage))) << kDecorationsPackage << " differs";
    for (const char* text : {"ID = ID_BATCH_DATA\n", "REF: ID_SHADER_ASSET_DECORATION_BATCH\n",
                             "REF: ID_SHADER_ASSET_DECORATION_BATCH_UV\n", "UsingUV = true",
                             "ID = ID_DECORATION_BANNER_COLORS\n", "ParameterCountName = \"ColorCount\"",
                             "ID = ID_MESH_ASSET_DECORATION_STALK\n"})
        EXPECT_NE(made.find(text), std::string::npos) << text;
    // Two swaps lead to the one batch effect.
    size_t shared = 0;
    // The line break is part of the search text. Without it, the references to the _UV effect,
    // which begin with the same letters, would be counted too.
    for (size_t at = made.find("REF: ID_SHADER_ASSET_DECORATION_BATCH\n"); at != std::string::npos;
         at = made.find("REF: ID_SHADER_ASSET_DECORATION_BATCH\n", at + 1))
        ++shared;
    EXPECT_EQ(shared, 2u);
}

TEST_F(DecorationDataTest, MeshesLoadInTheBatchLayouts) {
    // The data directory is set through static functions and so outlasts the test; the old one is
    // put back at the end for the tests that follow.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(base + "Quillmoor/");
    // Stride is the size of one vertex in bytes. The banner, which has texture coordinates, needs
    // 8 more than the pillar, which has none; the skinned stalk has the longest vertex.
    const struct {
        const char* file;
        int32_t stride;
        bool skinned;
    } cases[] = {{kDecorationPillarMesh, 32, false}, {kDecorationBannerMesh, 40, false}, {kDecorationStalkMesh, 60, true}};
    for (const auto& c : cases) {
        auto* asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        asset->Initialize();
        // Turned off before the file name is given and the mesh is asked for, so the strides are
        // those of the mesh without generated tangents.
        asset->SetGenerateTangentSpace(false);
        asset->SetAssetFilename(MakeFilename(c.file, kFolderData));
        CMesh* mesh = asset->GetMesh();
        ASSERT_NE(mesh, nullptr) << c.file;
        EXPECT_EQ(mesh->GetVertexSize(), c.stride) << c.file;
        // Position comes first in each vertex, and the colour somewhere after it.
        EXPECT_EQ(mesh->GetVertexDeclaration()->GetOffset(VERTEX_USAGE_Position, 0), 0) << c.file;
        EXPECT_GT(mesh->GetVertexDeclaration()->GetOffset(VERTEX_USAGE_Color, 0), 0) << c.file;
        EXPECT_EQ(mesh->GetSkinningInfo() != nullptr, c.skinned) << c.file;
        asset->Uninitialize();
    }
    CFilename::SetDataDirectory(saved);
}

TEST_F(DecorationDataTest, MissingPartsAreNamedAndNothingIsWritten) {
    std::string error;
    // First case: the effects are there but one mesh is missing, and the message has to name that
    // file.
    std::filesystem::remove(base + "Quillmoor/" + Native(kDecorationStalkMesh));
    EXPECT_FALSE(WriteDecorationData(base, error));
    EXPECT_NE(error.find("Stalk.3DO"), std::string::npos) << error;
    std::filesystem::remove_all(base + "Common/Shaders/Decorations");
    // Second case: the stalk is put back from the data set, so that the missing effects are what
    // the message must be about.
    std::filesystem::copy(BRISKO_SOURCE_DATA_DIR + std::string("Quillmoor/") + Native(kDecorationStalkMesh),
                          base + "Quillmoor/" + Native(kDecorationStalkMesh));
    EXPECT_FALSE(WriteDecorationData(base, error));
    EXPECT_NE(error.find("effects"), std::string::npos) << error;
    // Checked after both failures, so neither may have left a package behind.
    EXPECT_FALSE(std::filesystem::exists(base + Native(kDecorationsPackage)));
}

}  // namespace
}  // namespace brisko::tools
