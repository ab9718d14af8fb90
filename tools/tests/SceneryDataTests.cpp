// The levels' scenery: the data set holds what the generators write (the meshes, the effect and
// one package per theme), the meshes load in the position-and-colour layout, and a missing mesh is
// named with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "FileText.h"
#include "SceneryGen.h"
#include "SceneryMeshes.h"
#include "WallGenSession.h"
#include "core/FilePaths.h"
#include "meshloading/CMeshAsset.h"
#include "render/CVertexDeclaration.h"
#include "sceneobjects/CMesh.h"

namespace brisko::tools {
namespace {

// Checks the scenery at three stages: the meshes as built in memory, the effect and theme packages
// as written to disk, and the meshes as loaded by the engine's own asset class. The plain tests
// compare generated meshes with the checked-in bytes and inspect their geometry. The fixture tests
// work in a temporary copy of the checked-in scenery folder, because WriteLevelScenery reads its
// meshes from the same base folder that it writes to. That copy can be changed or emptied without
// touching the source data.
TEST(SceneryMeshes, DataSetHoldsTheGeneratedFiles) {
    const std::vector<SampleFile> files = SceneryFiles();
    ASSERT_EQ(files.size(), 3u);   // ground, track, sky
    for (const SampleFile& f : files)
        EXPECT_TRUE(Slurp(std::string(BRISKO_SOURCE_DATA_DIR) + f.path) == f.bytes) << f.path << " differs";
}

TEST(SceneryMeshes, TrackLiesOnTheGroundAndTheSkyCloses) {
    const CMeshFileReader ground = MakeSceneryGround(), track = MakeSceneryTrack(), sky = MakeScenerySky();
    for (const CMeshFileReader* m : {&ground, &track, &sky}) {
        EXPECT_TRUE(m->normals.empty());
        EXPECT_FALSE(m->colors.empty());
        // Corners index positions and colours separately, so each index is held against the size
        // of its own list.
        for (const FileFace& f : m->faces)
            for (int32_t k = 0; k < 3; ++k) {
                ASSERT_GE(f.VertexID[k], 0);
                ASSERT_LT(f.VertexID[k], static_cast<int32_t>(m->positions.size()));
                ASSERT_GE(f.ColorID[k], 0);
                ASSERT_LT(f.ColorID[k], static_cast<int32_t>(m->colors.size()));
            }
    }
    // The track just above the ground, both running from behind the camera to the far end, where
    // the sky stands.
    float groundY = 1, trackY = -1, groundFar = 0, trackFar = 0;
    // Takes the ground's lowest and the track's highest point. The starting values 1 and -1 make
    // two empty meshes fail, as 1 is not less than -1.
    for (const auto& p : ground.positions) groundY = std::min(groundY, p.y), groundFar = std::max(groundFar, p.z);
    for (const auto& p : track.positions) trackY = std::max(trackY, p.y), trackFar = std::max(trackFar, p.z);
    EXPECT_LT(groundY, trackY);
    EXPECT_FLOAT_EQ(groundFar, kSceneryFarZ);
    EXPECT_FLOAT_EQ(trackFar, kSceneryFarZ);
    for (const auto& p : sky.positions) EXPECT_FLOAT_EQ(p.z, kSceneryFarZ);
}

// Each test has its own copy of the folder and its own session, which as a member is built before
// SetUp and destroyed after TearDown.
class SceneryDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X's in place with the name of the folder it
        // makes.
        char pattern[] = "/tmp/brisko_scenerydata_XXXXXX";
        base = std::string(mkdtemp(pattern)) + "/";
        const std::string folder = "Quillmoor/Games/ZovoVize/Quillmoor/Objects/Scenery";
        std::filesystem::create_directories(base + folder);
        std::filesystem::copy(BRISKO_SOURCE_DATA_DIR + folder, base + folder, std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(base); }
    std::string base;
    WallGenSession session;
};

TEST_F(SceneryDataTest, EffectAndThemePackagesRegenerate) {
    std::string error;
    ASSERT_TRUE(WriteLevelScenery(base, error)) << error;
    const std::string effect = Slurp(base + Native(kSceneryEffectFile));
    // Two empty texts would compare equal, so the written file is first required to have content.
    EXPECT_FALSE(effect.empty());
    EXPECT_TRUE(effect == Slurp(BRISKO_SOURCE_DATA_DIR + Native(kSceneryEffectFile))) << kSceneryEffectFile << " differs";
    for (const SSceneryTheme& theme : kSceneryThemes) {
        const std::string made = Slurp(base + Native(SceneryPackage(theme)));
        ASSERT_FALSE(made.empty()) << theme.name;
        EXPECT_TRUE(made == Slurp(BRISKO_SOURCE_DATA_DIR + Native(SceneryPackage(theme)))) << theme.name << " differs";
        // Two parts under the path node, the sky under the background node.
        size_t path = 0, background = 0;
        // Stepping on by one after a match lets the search find the next one. The newline in the
        // pattern keeps a longer id with the same beginning from being counted.
        for (size_t at = 0; (at = made.find("Parent = REF: ID_PATH_NODE\n", at)) != std::string::npos; ++at) ++path;
        for (size_t at = 0; (at = made.find("Parent = REF: ID_BACKGROUND_SCENE\n", at)) != std::string::npos; ++at)
            ++background;
        EXPECT_EQ(path, 2u) << theme.name;
        EXPECT_EQ(background, 1u) << theme.name;
    }
}

TEST_F(SceneryDataTest, MeshesLoadWithPositionsAndColours) {
    // The data directory is shared by the whole process, so it is put back at the end for the
    // tests that follow.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(base + "Quillmoor/");
    for (const char* file : {kSceneryGroundMesh, kSceneryTrackMesh, kScenerySkyMesh}) {
        auto* asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        asset->Initialize();
        asset->SetGenerateTangentSpace(false);
        asset->SetAssetFilename(MakeFilename(file, kFolderData));
        CMesh* mesh = asset->GetMesh();
        ASSERT_NE(mesh, nullptr) << file;
        // The position must open the vertex and the colour must follow somewhere after it.
        EXPECT_EQ(mesh->GetVertexDeclaration()->GetOffset(VERTEX_USAGE_Position, 0), 0) << file;
        EXPECT_GT(mesh->GetVertexDeclaration()->GetOffset(VERTEX_USAGE_Color, 0), 0) << file;
        asset->Uninitialize();
    }
    CFilename::SetDataDirectory(saved);
}

TEST_F(SceneryDataTest, MissingMeshIsNamedAndNothingIsWritten) {
    std::string error;
    // Removes the mesh from the temporary copy only.
    std::filesystem::remove(base + "Quillmoor/" + Native(kSceneryTrackMesh));
    EXPECT_FALSE(WriteLevelScenery(base, error));
    EXPECT_NE(error.find("Track.3DO"), std::string::npos) << error;
    // Goes through all the themes, so a writer that produced some packages before it met the fault
    // fails too.
    for (const SSceneryTheme& theme : kSceneryThemes)
        EXPECT_FALSE(std::filesystem::exists(base + Native(SceneryPackage(theme)))) << theme.name;
}

}  // namespace
}  // namespace brisko::tools
