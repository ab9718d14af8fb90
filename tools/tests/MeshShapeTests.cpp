#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BuildPaths.h"
#include "MeshShapes.h"
#include "WordPlates.h"
#include "SampleAssets.h"

namespace brisko {
namespace {

// Every face's plane lies at distance >= 1 from the origin (the volume encloses the unit
// sphere or cone it stands for) and faces inward given the file winding (loading reverses it).
TEST(MeshShapes, LightVolumesEncloseTheirShapesAndWindOutward) {
    const struct {
        const char* name;
        CMeshFileReader mesh;
        bool enclosesUnitSphere;
    } cases[] = {
        {"sphere", tools::MakeSphere(8, 12), true},
        {"half sphere", tools::MakeHalfSphere(8), false},
        {"cone", tools::MakeCone(12), false},
        {"gem", tools::MakeGem(), false},
        {"brick", tools::MakeBrick(), false},
        {"bumper", tools::MakeBumper(), false},
    };
    for (const auto& c : cases) {
        // Centre of the vertices lies inside a convex mesh.
        double cx = 0, cy = 0, cz = 0;
        for (const auto& p : c.mesh.positions) cx += p.x, cy += p.y, cz += p.z;
        const double n = static_cast<double>(c.mesh.positions.size());
        cx /= n, cy /= n, cz /= n;
        for (const auto& f : c.mesh.faces) {
            const auto& a = c.mesh.positions[f.VertexID[0]];
            const auto& b = c.mesh.positions[f.VertexID[1]];
            const auto& d = c.mesh.positions[f.VertexID[2]];
            double e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
            double nx = e1[1] * e2[2] - e1[2] * e2[1], ny = e1[2] * e2[0] - e1[0] * e2[2],
                   nz = e1[0] * e2[1] - e1[1] * e2[0];
            double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            ASSERT_GT(len, 0) << c.name;
            double inward = -(nx * (a.x - cx) + ny * (a.y - cy) + nz * (a.z - cz));
            EXPECT_GT(inward, 0) << c.name;
            if (c.enclosesUnitSphere) {
                EXPECT_LE((nx * a.x + ny * a.y + nz * a.z) / len, -(1.0 - 1e-5)) << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace brisko

#include <fstream>
#include <sstream>

#include "MeshFileWriter.h"

namespace brisko {
namespace {

// The data set's light volumes are what the generator writes today.
// The bumper's clip spans frames 0 to 114 at 30 a second; the path's first bone has the keys.
TEST(MeshShapes, BumperClipAndGemPathKeys) {
    const CMeshFileReader bumper = tools::MakeBumperAnimation();
    ASSERT_FALSE(bumper.meshTransformKeys.empty());
    EXPECT_FLOAT_EQ(bumper.meshTransformKeys.front().Time, 0.0f);
    EXPECT_FLOAT_EQ(bumper.meshTransformKeys.back().Time, 114.0f / 30.0f);
    const CMeshFileReader path = tools::MakeGemPath();
    ASSERT_EQ(path.bones.size(), 1u);
    ASSERT_EQ(path.bones[0].keys.size(), 9u);
    EXPECT_FLOAT_EQ(path.bones[0].keys.back().Translation.y, 1.0f);
    EXPECT_NEAR(path.bones[0].keys.back().Translation.x, 0.0f, 1e-6f);
}

// The shadow lies flat in y = 0 and faces up once loading reverses the file winding.
TEST(MeshShapes, ShadowIsAFlatDiscFacingUp) {
    const CMeshFileReader m = tools::MakeShadow(16);
    ASSERT_EQ(m.faces.size(), 16u);
    for (const auto& p : m.positions) EXPECT_EQ(p.y, 0.0f);
    for (const auto& f : m.faces) {
        const auto &a = m.positions[f.VertexID[0]], &b = m.positions[f.VertexID[1]], &c = m.positions[f.VertexID[2]];
        const double ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
        EXPECT_LT(ny, 0.0);   // file winding faces down
    }
}

TEST(MeshShapes, DataSetLightVolumesMatchTheGenerator) {
    const struct {
        const char* file;
        CMeshFileReader mesh;
    } cases[] = {
        {"Sphere.3DO", tools::MakeSphere(8, 12)},
        {"Cone.3DO", tools::MakeCone(12)},
        {"HalfSphere8.3DO", tools::MakeHalfSphere(8)},
    };
    for (const auto& c : cases) {
        std::ifstream in(std::string(BRISKO_SOURCE_DIR) + "/data/Common/Objects/LightVolumes/" + c.file,
                         std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), tools::WriteMeshFile(c.mesh, {})) << c.file << ": run brisko-meshgen data";
    }
}

}  // namespace
}  // namespace brisko

#include "SampleAssets.h"

namespace brisko {
namespace {

// The data set's sample meshes and animations are what the generator writes today.
TEST(MeshShapes, DataSetSamplesMatchTheGenerator) {
    for (const tools::SampleFile& f : tools::SampleFiles()) {
        std::ifstream in(std::string(BRISKO_SOURCE_DIR) + "/data/" + f.path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), f.bytes) << f.path << ": run brisko-meshgen data";
    }
}

// The figure's boxes wind inward in the file (loading reverses them to face outward) and each
// is skinned to one known bone.
TEST(MeshShapes, HeroIsSkinnedBoxesOnItsSkeleton) {
    const CMeshFileReader hero = tools::MakeHero();
    ASSERT_EQ(hero.positions.size(), hero.skinVertices.size());
    ASSERT_EQ(hero.bones.size(), 7u);
    for (const auto& influences : hero.skinVertices) {
        ASSERT_EQ(influences.size(), 1u);
        EXPECT_GE(hero.FindBoneIndex(influences[0].BoneID), 0);
    }
    for (const auto& f : hero.faces) {
        const auto& a = hero.positions[f.VertexID[0]];
        const auto& b = hero.positions[f.VertexID[1]];
        const auto& c = hero.positions[f.VertexID[2]];
        const auto& n = hero.normals[f.NormalID[0]];
        const double e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const double cx = e1[1] * e2[2] - e1[2] * e2[1], cy = e1[2] * e2[0] - e1[0] * e2[2],
                     cz = e1[0] * e2[1] - e1[1] * e2[0];
        EXPECT_LT(cx * n.x + cy * n.y + cz * n.z, 0.0);
    }
    const CMeshFileReader walk = tools::MakeHeroWalk();
    ASSERT_EQ(walk.bones.size(), hero.bones.size());
    for (size_t i = 0; i < walk.bones.size(); ++i) {
        EXPECT_EQ(walk.bones[i].Name, hero.bones[i].Name);
        EXPECT_EQ(walk.bones[i].keys.front().Rotation.w, walk.bones[i].keys.back().Rotation.w);   // it loops
    }
}

}  // namespace
}  // namespace brisko

namespace brisko {
namespace {

// The burst is a flat star facing -z with every texture coordinate inside the unit square, and
// the data set holds what the generator writes today.
TEST(MeshShapes, BurstIsAFlatStarFacingTheCamera) {
    const CMeshFileReader burst = tools::MakeBurst(8);
    ASSERT_EQ(burst.positions.size(), 17u);
    ASSERT_EQ(burst.faces.size(), 16u);
    for (const auto& p : burst.positions) EXPECT_EQ(p.z, 0.0f);
    for (const auto& t : burst.texCoords) {
        EXPECT_GE(t.u, 0.0f);
        EXPECT_LE(t.u, 1.0f);
        EXPECT_GE(t.v, 0.0f);
        EXPECT_LE(t.v, 1.0f);
    }
    for (const auto& f : burst.faces) {
        const auto& a = burst.positions[f.VertexID[0]];
        const auto& b = burst.positions[f.VertexID[1]];
        const auto& c = burst.positions[f.VertexID[2]];
        // The file winding turns against the face's -z normal, as the light volumes' caps.
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
    }
    std::ifstream in(std::string(BRISKO_SOURCE_DIR) + "/data/Common/Objects/Effects/HitBurst.3DO", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), tools::WriteMeshFile(burst, {})) << "run brisko-meshgen data";
}

}  // namespace
}  // namespace brisko

namespace brisko {
namespace {

// The word plate is a 4:1 card on one bone, its picture upright and winding as the burst; the
// pop springs past full size, holds at 1 and ends nearly gone at its length; the data set holds
// what the generator writes today.
TEST(MeshShapes, WordPlateAndItsPop) {
    const CMeshFileReader plate = tools::MakeWordPlate();
    ASSERT_EQ(plate.positions.size(), 4u);
    ASSERT_EQ(plate.faces.size(), 2u);
    ASSERT_EQ(plate.bones.size(), 1u);
    EXPECT_EQ(plate.bones[0].Name, tools::kWordPlateBone);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < plate.positions.size(); ++i) {
        const auto& p = plate.positions[i];
        EXPECT_EQ(p.z, 0.0f);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        ASSERT_EQ(plate.skinVertices[i].size(), 1u);
        EXPECT_EQ(plate.skinVertices[i][0].BoneID, plate.bones[0].ID);
        // Left edge u 0, top edge v 0.
        EXPECT_EQ(plate.texCoords[i].u, p.x < 0 ? 0.0f : 1.0f);
        EXPECT_EQ(plate.texCoords[i].v, p.y > 0 ? 0.0f : 1.0f);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 4.0f * (maxY - minY));
    EXPECT_FLOAT_EQ(minX + maxX, 0.0f);
    EXPECT_FLOAT_EQ(minY + maxY, 0.0f);
    for (const auto& f : plate.faces) {
        const auto& a = plate.positions[f.VertexID[0]];
        const auto& b = plate.positions[f.VertexID[1]];
        const auto& c = plate.positions[f.VertexID[2]];
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
    }

    const CMeshFileReader pop = tools::MakeWordPop();
    ASSERT_EQ(pop.bones.size(), 1u);
    EXPECT_EQ(pop.bones[0].Name, tools::kWordPlateBone);
    const auto& keys = pop.bones[0].keys;
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(keys.front().Time, 0.0f);
    EXPECT_FLOAT_EQ(keys.back().Time, tools::kWordPopLength);
    EXPECT_LT(keys.front().Scale.x, 0.1f);
    EXPECT_LT(keys.back().Scale.x, 0.1f);
    float peak = 0.0f, previous = -1.0f;
    int holding = 0;
    for (const auto& k : keys) {
        EXPECT_GT(k.Time, previous);
        previous = k.Time;
        EXPECT_EQ(k.Scale.x, k.Scale.y);
        EXPECT_EQ(k.Scale.x, k.Scale.z);
        peak = std::max(peak, k.Scale.x);
        if (k.Scale.x == 1.0f) ++holding;
    }
    EXPECT_GT(peak, 1.0f);
    EXPECT_GE(holding, 2);

    const struct {
        const char* path;
        std::string bytes;
    } files[] = {{"/data/Common/Objects/SuccessTexts/WordPlate.3DO", tools::WriteMeshFile(plate, {})},
                 {"/data/Common/Objects/SuccessTexts/WordPop.ANM", tools::WriteAnimationFile(pop, {})}};
    for (const auto& f : files) {
        std::ifstream in(std::string(BRISKO_SOURCE_DIR) + f.path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), f.bytes) << f.path << ": run brisko-meshgen data";
    }
}

}  // namespace
}  // namespace brisko

#include <unistd.h>
#include <filesystem>


namespace brisko {
namespace {

// The file bytes read back as the game reads them.
CMeshFileReader ReadBack(const std::string& bytes, bool animation) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("brisko_meshgen_" + std::to_string(::getpid()) + (animation ? ".ANM" : ".3DO")))
                                 .string();
    std::ofstream(path, std::ios::binary) << bytes;
    CMeshFileReader r;
    const Result read = animation ? r.ReadAnimation(path) : r.Read(path);
    std::filesystem::remove(path);
    EXPECT_EQ(read, kOk);
    return r;
}

// The photo camera on its one bone with the lens towards the players; its fly-in on that bone
// over four seconds, turned away at the start and settled facing them at the end; the incoming
// wall's picture panel over the picture box with v = 0 along its bottom, the frame behind it.
TEST(MeshShapes, BattleWallCameraFlyInAndIncomingWall) {
    tools::MeshFileOptions text;
    const CMeshFileReader camera = ReadBack(tools::WriteMeshFile(tools::MakePhotoCamera(), text), false);
    ASSERT_EQ(camera.bones.size(), 1u);
    EXPECT_EQ(camera.bones[0].Name, tools::kPhotoCameraBone);
    ASSERT_EQ(camera.skinVertices.size(), camera.positions.size());
    float nearest = 0.0f;
    for (const auto& p : camera.positions) nearest = std::min(nearest, p.z);
    EXPECT_FLOAT_EQ(nearest, -0.4f);   // the lens

    const CMeshFileReader flyIn = ReadBack(tools::WriteAnimationFile(tools::MakePhotoCameraFlyIn(), text), true);
    ASSERT_EQ(flyIn.bones.size(), 1u);
    EXPECT_EQ(flyIn.bones[0].Name, tools::kPhotoCameraBone);
    const auto& keys = flyIn.bones[0].keys;
    ASSERT_EQ(keys.size(), 17u);
    EXPECT_EQ(keys.front().Time, 0.0f);
    EXPECT_FLOAT_EQ(keys.back().Time, tools::kPhotoCameraFlyInLength);
    // Turned well away at the start, facing the players (no turn) at the end, nearer them.
    EXPECT_LT(std::fabs(keys.front().Rotation.w), 0.5f);
    EXPECT_NEAR(std::fabs(keys.back().Rotation.w), 1.0f, 1e-6f);
    EXPECT_GT(keys.front().Translation.y, keys.back().Translation.y);
    EXPECT_LT(keys.back().Translation.z, 0.0f);

    const CMeshFileReader wall = ReadBack(tools::WriteMeshFile(tools::MakeIncomingWall(-2.975f, 0.0f, 5.95f, 3.45f), text), false);
    ASSERT_EQ(wall.materials.size(), 2u);
    EXPECT_TRUE(wall.skinVertices.empty());
    int pictureFaces = 0;
    for (const auto& f : wall.faces) {
        if (f.MaterialID != 1) continue;
        ++pictureFaces;
        for (int k = 0; k < 3; ++k) {
            const auto& p = wall.positions[f.VertexID[k]];
            const auto& uv = wall.texCoords[f.TexCoordID[k]];
            EXPECT_EQ(p.z, 0.0f);
            EXPECT_FLOAT_EQ(uv.u, (p.x + 2.975f) / 5.95f);
            EXPECT_FLOAT_EQ(uv.v, p.y / 3.45f);
        }
    }
    EXPECT_EQ(pictureFaces, 2);
}

}  // namespace
}  // namespace brisko
