/*
 * Checks how a mesh reader turns raw faces and skin influences into drawable geometry: influences
 * trimmed per vertex, faces ordered by material, materials cut into subsets with bone palettes,
 * and corners merged into unique vertices. Cases fill a CMeshFileReader by hand or from a fixture,
 * run the preparation and then read its public lists. The later lists depend on the earlier ones,
 * since a unique vertex belongs to one subset and a subset is a range of the face order. The last
 * case sends a mesh through the file writer first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "MeshFileWriter.h"
#include "brisko_mesh_testing/MeshFixtures.h"
#include "MeshShapes.h"

namespace brisko {
namespace {

// Clearing the influences first makes the reader treat the mesh as unskinned, so its subsets carry
// no palettes.
void Prepare(CMeshFileReader& r, bool skinned) {
    if (!skinned) r.skinVertices.clear();
    r.PrepareGeometry();
}

// Zero weights go first and are not counted as removed: six entries lose the zero, then one 0.1,
// which counts 1 and leaves four. What remains keeps its order and is divided by its sum, 1.1 in
// the last row; all-zero input ends empty.
TEST(MeshGeometry, LimitInfluences) {
    const struct {
        std::vector<float> in;
        std::vector<float> out;
        int32_t removed;
    } cases[] = {
        {{0.4f, 0.0f, 0.3f, 0.2f, 0.1f, 0.1f}, {0.4f, 0.3f, 0.2f, 0.1f}, 1},
        {{2, 2}, {0.5f, 0.5f}, 0},
        {{0, 0, 0}, {}, 0},
        {{0.5f, 0.1f, 0.2f, 0.05f, 0.3f, 0.05f}, {0.5f / 1.1f, 0.1f / 1.1f, 0.2f / 1.1f, 0.3f / 1.1f}, 2},
    };
    for (const auto& c : cases) {
        CMeshFileReader r;
        r.maxInfluencesPerVertex = 4;
        std::vector<FileInfluence> v;
        for (size_t i = 0; i < c.in.size(); ++i) v.push_back({int32_t(i), c.in[i]});
        r.skinVertices = {v};
        EXPECT_EQ(r.LimitInfluences(), c.removed);
        ASSERT_EQ(r.skinVertices[0].size(), c.out.size());
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_FLOAT_EQ(r.skinVertices[0][i].Weight, c.out[i]);
    }
    // The earlier of two equal smallest weights goes.
    CMeshFileReader r;
    r.maxInfluencesPerVertex = 1;
    r.skinVertices = {{{1, 0.5f}, {2, 0.5f}}};
    r.LimitInfluences();
    ASSERT_EQ(r.skinVertices[0].size(), 1u);
    EXPECT_EQ(r.skinVertices[0][0].BoneID, 2);
    EXPECT_EQ(r.skinVertices[0][0].Weight, 1.0f);
    CMeshFileReader unlimited;
    // Without a limit the result is -1, which tells "not limited" from "nothing removed" (0).
    EXPECT_EQ(unlimited.LimitInfluences(), -1);
}

TEST(MeshGeometry, CubeHas24UniqueVertices) {
    CMeshFileReader cube = tools::MakeCube();
    Prepare(cube, false);
    EXPECT_EQ(cube.uniqueVertices.size(), 24u);
    EXPECT_EQ(cube.subsetCount, 1);
    ASSERT_EQ(cube.materials[0].subsets.size(), 1u);
    EXPECT_EQ(cube.materials[0].subsets[0].first, 0);
    // Six sides of two triangles make faces 0 to 11; last is inclusive.
    EXPECT_EQ(cube.materials[0].subsets[0].last, 11);
    EXPECT_TRUE(cube.materials[0].subsets[0].palette.empty());
    // Each corner stays one vertex per side it belongs to.
    for (int32_t v = 0; v < 8; ++v) EXPECT_EQ(cube.GetUseCount(v), 3) << v;
    UniqueVertex key{0, 0, 0, -1, -1, -1, -1};
    EXPECT_EQ(cube.FindUniqueVertex(key), 0);
    // The normal id is part of the key, so changing it alone makes the lookup miss.
    key.NormalID = 5;
    EXPECT_EQ(cube.FindUniqueVertex(key), -1);
}

TEST(MeshGeometry, GroupingKeepsEmptyMaterialsWithoutSubsets) {
    CMeshFileReader r = test::MakeGridMesh(3);   // 8 faces, material 0
    r.AddMaterial(5);                           // no faces
    r.faces[1].materialIndex = 1;
    r.faces[1].MaterialID = 5;
    r.AddMaterial(9);
    Prepare(r, false);
    // Face 1 moves behind the faces of material 0, while the order within a material stays. The
    // ranges index this list, not the faces: 0 to 6 for material 0, 7 for material 1.
    EXPECT_EQ(r.faceOrder, (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(r.materials[0].first, 0);
    EXPECT_EQ(r.materials[0].last, 6);
    EXPECT_EQ(r.materials[1].first, 7);
    EXPECT_EQ(r.materials[2].first, -1);
    EXPECT_EQ(r.materials[2].last, -1);
    EXPECT_TRUE(r.materials[2].subsets.empty());
    EXPECT_EQ(r.subsetCount, 2);
}

TEST(MeshGeometry, FortyBonesSplitIntoPalettesOfAtMost32) {
    CMeshFileReader r = test::MakeSkinnedStrip(40);
    Prepare(r, true);
    const auto& subsets = r.materials[0].subsets;
    ASSERT_GE(subsets.size(), 2u);
    EXPECT_EQ(r.subsetCount, static_cast<int32_t>(subsets.size()));
    int32_t next = 0;
    for (const auto& s : subsets) {
        EXPECT_LE(s.palette.size(), 32u);
        // Subsets must follow one another without gap or overlap, and together cover all 80 faces.
        EXPECT_EQ(s.first, next);
        next = s.last + 1;
    }
    EXPECT_EQ(next, 80);
    // A position on the boundary of two subsets becomes one vertex per subset, each with
    // blend indices into its own palette.
    int32_t boundaryFace = r.faceOrder[subsets[1].first];
    int32_t v = r.faces[boundaryFace].VertexID[0];
    ASSERT_EQ(r.GetUseCount(v), 2);
    for (int32_t k = 0; k < 2; ++k) {
        int32_t u = r.GetUse(v, k);
        float w[3];
        int32_t pal[4];
        EXPECT_EQ(r.GetSkinData(u, w, pal), 1);
        const auto& palette = subsets[r.uniqueVertices[u].subsetIndex].palette;
        ASSERT_LT(pal[0], static_cast<int32_t>(palette.size()));
        // The blend index leads to a palette entry, and that entry is the skin bone index.
        EXPECT_EQ(palette[pal[0]], r.FindSkinBoneIndex(r.skinVertices[v][0].BoneID));
        EXPECT_EQ(w[0], 1.0f);
        EXPECT_EQ(w[1], 0.0f);
        EXPECT_EQ(pal[1], 0);
    }
}

TEST(MeshGeometry, UnknownBoneIdsAndTinyLimitsStillProgress) {
    CMeshFileReader r = test::MakeSkinnedStrip(4);
    // Bone 999 does not exist. It still takes a palette entry, as -1, so its influence keeps a
    // valid blend index.
    r.skinVertices[0] = {{999, 0.5f}, {100, 0.5f}};
    r.splitBySkinning = true;
    r.maxBonesPerSubset = 1;   // smaller than one face needs: every face alone
    r.GroupFacesByMaterial();
    r.SplitIntoSubsets();
    r.BuildUniqueVertices();
    // Only the last two faces, both on the last bone alone, share a subset.
    EXPECT_EQ(r.subsetCount, 7);
    const auto& first = r.materials[0].subsets[0].palette;
    EXPECT_NE(std::find(first.begin(), first.end(), -1), first.end());
    float w[3];
    int32_t pal[4];
    EXPECT_EQ(r.GetSkinData(r.faces[0].uniqueVertex[0], w, pal), 2);
    EXPECT_EQ(first[pal[0]], -1);
}

TEST(MeshGeometry, RoundTripThroughTheFileKeepsUniqueCounts) {
    for (bool binary : {false, true}) {
        tools::MeshFileOptions opt;
        opt.binary = binary;
        CMeshFileReader r;
        // Text and binary files must both lead to the same geometry.
        ASSERT_EQ(test::ReadBytes(r, tools::WriteMeshFile(test::MakeRichMesh(), opt), binary), kOk);
        Prepare(r, true);
        // Three faces, nine corners; faces 0 and 2 share no corner, face 1 has its own material.
        EXPECT_EQ(r.uniqueVertices.size(), 9u);
        EXPECT_EQ(r.subsetCount, 2);
        EXPECT_EQ(r.materials[0].subsets[0].palette, (std::vector<int32_t>{0, 1}));
    }
}

}  // namespace
}  // namespace brisko
