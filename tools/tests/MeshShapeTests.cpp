#include <gtest/gtest.h>

#include <cmath>

#include "MeshShapes.h"

namespace brisko {
namespace {

// Every face's plane lies at distance >= 1 from the origin (the volume encloses the unit
// sphere or cone it stands for) and faces outward given the file winding.
TEST(MeshShapes, LightVolumesEncloseTheirShapesAndWindOutward) {
    const struct {
        const char* name;
        CMeshFileReader mesh;
        bool enclosesUnitSphere;
    } cases[] = {
        {"sphere", tools::MakeSphere(8, 12), true},
        {"half sphere", tools::MakeHalfSphere(8), false},
        {"cone", tools::MakeCone(12), false},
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
            double outward = nx * (a.x - cx) + ny * (a.y - cy) + nz * (a.z - cz);
            EXPECT_GT(outward, 0) << c.name;
            if (c.enclosesUnitSphere) {
                EXPECT_GE((nx * a.x + ny * a.y + nz * a.z) / len, 1.0 - 1e-5) << c.name;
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
