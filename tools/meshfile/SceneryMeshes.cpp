/*
 * Builds the ground, track and sky as vertex-coloured meshes and turns them into file bytes in
 * memory; writing them to disk is left to the caller. Grey appends a colour and hands back its
 * index, Grid lays down shared corner positions, and Quad adds the faces that join the two by
 * index. So colours and positions are worked out first and faces refer to them afterwards.
 */
#include "SceneryMeshes.h"

#include <array>
#include <cmath>

#include "MeshFileWriter.h"

namespace brisko::tools {
namespace {

// Each call appends, even for a repeated grey, and the index comes from the list's size, so
// colours already in the mesh keep their places.
int32_t Grey(CMeshFileReader& m, float grey) {
    m.colors.push_back({grey, grey, grey, 1.0f});
    return static_cast<int32_t>(m.colors.size()) - 1;
}

// A quad over four positions (in turn), one colour per corner; drawn from both sides.
void Quad(CMeshFileReader& m, const int32_t (&v)[4], const int32_t (&colour)[4]) {
    // Both triangles share the diagonal from corner 0 to corner 2 and run the same way round.
    for (const auto& tri : {std::array<int32_t, 3>{0, 1, 2}, std::array<int32_t, 3>{0, 2, 3}}) {
        FileFace f;
        for (int32_t k = 0; k < 3; ++k) {
            f.VertexID[k] = v[tri[static_cast<size_t>(k)]];
            f.ColorID[k] = colour[tri[static_cast<size_t>(k)]];
        }
        f.MaterialID = 0;
        f.materialIndex = 0;
        m.faces.push_back(f);
    }
}

// A horizontal grid of cells x0..x1 by z0..z1 at height y, sharing its corners; colourOf(i, j)
// picks each cell's colour.
template <typename ColourOf>
void Grid(CMeshFileReader& m, float x0, float x1, int32_t columns, float z0, float z1, int32_t rows, float y,
          ColourOf colourOf) {
    // Indices start after the positions already present, which lets the track put three grids into
    // one mesh.
    const int32_t first = static_cast<int32_t>(m.positions.size());
    // Corners are stored row by row with x running fastest, and the index formula below relies on
    // that. Columns and rows must be at least 1, as both are divisors. With 20 columns a row has
    // 21 corners, so at(0, 1) is first + 21.
    for (int32_t j = 0; j <= rows; ++j)
        for (int32_t i = 0; i <= columns; ++i)
            m.positions.push_back({x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(columns), y,
                                   z0 + (z1 - z0) * static_cast<float>(j) / static_cast<float>(rows)});
    const auto at = [&](int32_t i, int32_t j) { return first + j * (columns + 1) + i; };
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i) {
            // One colour on all four corners keeps the cell flat, although its positions are
            // shared with differently coloured neighbours.
            const int32_t c = colourOf(i, j);
            Quad(m, {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, {c, c, c, c});
        }
}

constexpr float kNearZ = -5.0f;

}  // namespace

CMeshFileReader MakeSceneryGround() {
    CMeshFileReader m = OneMaterialMesh("SceneryGround");
    const int32_t dark = Grey(m, 0.55f), light = Grey(m, 0.75f);
    // (450 + 5) / 5 gives 91 rows; rounding keeps a quotient just under a whole number from losing
    // a row.
    const int32_t rows = static_cast<int32_t>(std::lround((kSceneryFarZ - kNearZ) / 5.0f));
    Grid(m, -50.0f, 50.0f, 20, kNearZ, kSceneryFarZ, rows, -0.05f,
         [&](int32_t i, int32_t j) { return (i + j) % 2 ? light : dark; });
    return m;
}

CMeshFileReader MakeSceneryTrack() {
    CMeshFileReader m = OneMaterialMesh("SceneryTrack");
    const int32_t stripeA = Grey(m, 0.3f), stripeB = Grey(m, 0.42f), rail = Grey(m, 1.0f);
    const int32_t rows = static_cast<int32_t>(std::lround((kSceneryFarZ - kNearZ) / 2.5f));
    Grid(m, -2.0f, 2.0f, 1, kNearZ, kSceneryFarZ, rows, 0.0f, [&](int32_t, int32_t j) { return j % 2 ? stripeB : stripeA; });
    // The right rail runs from x = 2.3 down to 2.0, so its winding mirrors the left one's.
    for (const float side : {-1.0f, 1.0f})
        Grid(m, side * 2.3f, side * 2.0f, 1, kNearZ, kSceneryFarZ, 1, 0.0f, [&](int32_t, int32_t) { return rail; });
    return m;
}

CMeshFileReader MakeScenerySky() {
    CMeshFileReader m = OneMaterialMesh("ScenerySky");
    const int32_t horizon = Grey(m, 1.0f), top = Grey(m, 0.0f);
    m.positions = {{-800.0f, -100.0f, kSceneryFarZ}, {800.0f, -100.0f, kSceneryFarZ}, {800.0f, 0.0f, kSceneryFarZ},
                   {-800.0f, 0.0f, kSceneryFarZ}, {800.0f, 200.0f, kSceneryFarZ}, {-800.0f, 200.0f, kSceneryFarZ}};
    // Below the horizon one colour (the ground's far end meets it), above it the fall to the top.
    Quad(m, {0, 1, 2, 3}, {horizon, horizon, horizon, horizon});
    // Starts from the shared edge at y = 0, so the colours must follow the same corner order.
    Quad(m, {3, 2, 4, 5}, {horizon, horizon, top, top});
    return m;
}

std::vector<SampleFile> SceneryFiles() {
    const std::string folder = kSceneryFolder;
    return {{folder + "Ground.3DO", TextFile(MakeSceneryGround(), false)},
            {folder + "Track.3DO", TextFile(MakeSceneryTrack(), false)},
            {folder + "Sky.3DO", TextFile(MakeScenerySky(), false)}};
}

}  // namespace brisko::tools
