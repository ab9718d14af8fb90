/*
 * Builds a wall mesh for each pose, with an opening where the pose covers the wall, and has the
 * game's shape manager prepare the matching maps. MakePoseWall samples the pose on a grid and
 * emits closed stretches through Quad; WriteShapeMeshes saves the results under the shape folder.
 * GenerateShapeMaps walks the same poses in that folder, with the global data directory and game
 * options swapped for the duration.
 */
#include "WallGen.h"

#include <cmath>
#include <filesystem>

#include "MeshFileWriter.h"
#include "PlayerPoses.h"
#include "core/CFilename.h"
#include "wallobjects/WallObjectHooks.h"
#include "wallobjects/WallShapes.h"

namespace brisko::tools {
namespace {

// Adds four vertices of its own and two triangles fanned from the first corner: 0, 3, 2 and 0, 2,
// 1 for the front, 0, 1, 2 and 0, 2, 3 for the back.
void Quad(CMeshFileReader& m, float x0, float x1, float y0, float y1, float z, bool front) {
    // Read before the vertices are added, since the face indices count from here.
    const int32_t base = static_cast<int32_t>(m.positions.size());
    m.positions.push_back({x0, y0, z});
    m.positions.push_back({x0, y1, z});
    m.positions.push_back({x1, y1, z});
    m.positions.push_back({x1, y0, z});
    // Counter-clockwise seen from outside: the front looks down -z, the back down +z.
    const int32_t frontOrder[4] = {0, 1, 2, 3}, backOrder[4] = {0, 3, 2, 1};
    const int32_t* q = front ? backOrder : frontOrder;
    for (int32_t t = 0; t < 2; ++t) {
        const int32_t k[3] = {0, 1 + t, 2 + t};
        FileFace f;
        for (int32_t c = 0; c < 3; ++c) {
            f.VertexID[c] = base + q[k[c]];
            f.NormalID[c] = front ? 0 : 1;
            f.TexCoordID[c] = 0;
        }
        f.MaterialID = 0;
        f.materialIndex = 0;
        m.faces.push_back(f);
    }
}

}  // namespace

// The cell size is adjusted to a whole number of cells: a span of 10 with a cell of 0.3 gives 33
// columns about 0.303 wide. The cell must be small enough for at least one row and column, as both
// counts are divisors.
CMeshFileReader MakePoseWall(const SPose& pose, float cell) {
    CMeshFileReader m;
    m.meshTransform.Scale = {1, 1, 1};
    m.AddMaterial(0);
    m.materials[0].Name = "Wall";
    // Quad relies on this order: normal 0 is the front's, 1 the back's.
    m.normals = {{0, 0, -1}, {0, 0, 1}};
    m.texCoords = {{0, 0}};
    const int32_t columns = static_cast<int32_t>(std::lround((kWallMaxX - kWallMinX) / cell));
    const int32_t rows = static_cast<int32_t>(std::lround((kWallMaxY - kWallMinY) / cell));
    const float dx = (kWallMaxX - kWallMinX) / static_cast<float>(columns);
    const float dy = (kWallMaxY - kWallMinY) / static_cast<float>(rows);
    for (int32_t r = 0; r < rows; ++r) {
        const float y0 = kWallMinY + dy * static_cast<float>(r);
        // The last edge takes the limit itself, so rounding cannot leave the border short.
        const float y1 = r + 1 == rows ? kWallMaxY : kWallMinY + dy * static_cast<float>(r + 1);
        const float cy = y0 + dy * 0.5f;
        int32_t c = 0;
        while (c < columns) {
            // A cell is open or closed as a whole, judged at its centre with the pose's margin.
            auto open = [&](int32_t col) {
                return pose.Covers(kWallMinX + dx * (static_cast<float>(col) + 0.5f), cy, pose.openingMargin);
            };
            if (open(c)) {
                ++c;
                continue;
            }
            // Neighbouring closed cells merge into one strip to save faces. With columns 5 to 7 of
            // 10 open, the row yields two strips, 0 to 5 and 8 to 10.
            int32_t end = c + 1;
            while (end < columns && !open(end)) ++end;
            const float x0 = kWallMinX + dx * static_cast<float>(c);
            const float x1 = end == columns ? kWallMaxX : kWallMinX + dx * static_cast<float>(end);
            Quad(m, x0, x1, y0, y1, 0.0f, true);
            Quad(m, x0, x1, y0, y1, kWallDepth, false);
            c = end;
        }
    }
    return m;
}

std::string PoseMeshPath(const SPose& pose) {
    return std::string(kShapeFolder) + pose.category + "\\" + pose.name + ".3DO";
}

// dataRoot is joined as text and must end with a separator. The first failed save ends the run.
bool WriteShapeMeshes(const std::string& dataRoot) {
    for (const SPose* wallPose : WallPoses()) {
        const SPose& pose = *wallPose;
        std::string relative = PoseMeshPath(pose);
        for (char& ch : relative)
            if (ch == '\\') ch = '/';
        std::filesystem::create_directories(std::filesystem::path(dataRoot + relative).parent_path());
        MeshFileOptions options;
        options.binary = true;
        if (!SaveFile(dataRoot + relative, WriteMeshFile(MakePoseWall(pose), options))) return false;
    }
    return true;
}

bool GenerateShapeMaps(const std::string& dataRoot) {
    const std::string savedData = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataRoot);
    // Options with "GenerateShapes" on while the maps are made.
    struct GenerateShapes : IWallOptions {
        void RegisterOption(const std::string&, bool) override {}
        bool Option(const std::string& name) const override { return name == "GenerateShapes"; }
    } options;
    IWallOptions& saved = GameOptions();
    SetGameOptions(&options);
    bool ok = true;
    auto* manager = static_cast<CWallShapeManager*>(CWallShapeManager::CreateInstance());
    manager->Initialize();
    manager->SetShapeFolder(kShapeFolder);
    for (const SPose* pose : WallPoses()) {
        CWallShapeData* shape = manager->FindShape(pose->category, pose->name);
        if (!shape) {
            ok = false;
            // A failed pose does not stop the rest; it only turns the result false.
            continue;
        }
        shape->PrepareShape();
        if (shape->GetMap().empty()) ok = false;
    }
    manager->Uninitialize();
    // The temporary options live on this stack frame, so they must be unhooked before returning.
    SetGameOptions(&saved);
    CFilename::SetDataDirectory(savedData);
    return ok;
}

}  // namespace brisko::tools
