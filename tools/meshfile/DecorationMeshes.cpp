/*
 * Builds three decoration meshes and one animation in memory, then turns them into named files
 * through TextFile. The pillar and the stalk come from AddGreyBox, which appends positions,
 * colours and faces and, for the stalk, one skin entry per position; the banner fills its lists
 * directly because its colour varies within a face. The stalk and its sway are built separately
 * and have to agree on bone ids, names and segment length.
 */
#include "DecorationMeshes.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "MeshFileWriter.h"

namespace brisko::tools {
namespace {

constexpr float kStalkSegment = 0.45f;
constexpr int32_t kStalkFirstBoneId = 1;

float ToFloat(double v) { return static_cast<float>(v); }

// One triangle of a face, written against its turn seen from outside (loading reverses it).
void Triangle(CMeshFileReader& m, const int32_t (&v)[3], int32_t colour, const int32_t (&uv)[3]) {
    // Corners 1 and 2 trade places, and texture ids follow the same order to stay paired with
    // their positions: {4, 5, 6} is stored as {4, 6, 5}.
    FileFace f;
    const int32_t order[3] = {0, 2, 1};
    for (int32_t k = 0; k < 3; ++k) {
        f.VertexID[k] = v[order[k]];
        f.ColorID[k] = colour;
        f.TexCoordID[k] = uv[order[k]];
    }
    f.MaterialID = 0;
    f.materialIndex = 0;
    m.faces.push_back(f);
}

// A box from lo to hi, each side its own four corners and grey; a bone id >= 0 skins every corner
// wholly to it.
void AddGreyBox(CMeshFileReader& m, const MeshFloat3& lo, const MeshFloat3& hi, int32_t bone) {
    // Corner bits x, y, z; each side counter-clockwise seen from outside, with its grey.
    const struct {
        int32_t corners[4];
        float grey;
    } sides[] = {{{1, 3, 7, 5}, 0.8f}, {{0, 4, 6, 2}, 0.8f}, {{2, 6, 7, 3}, 1.0f},
                 {{0, 1, 5, 4}, 0.35f}, {{4, 5, 7, 6}, 0.6f}, {{0, 2, 3, 1}, 0.6f}};
    for (const auto& s : sides) {
        const int32_t colour = static_cast<int32_t>(m.colors.size());
        m.colors.push_back({s.grey, s.grey, s.grey, 1.0f});
        // Sides share no corners, so a box adds 6 x 4 = 24 positions and 12 faces. Counting from
        // the current size lets several boxes go into one mesh.
        const int32_t first = static_cast<int32_t>(m.positions.size());
        for (int32_t c : s.corners) {
            m.positions.push_back({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z});
            // The skin list runs parallel to the positions, so a skinned box needs exactly one
            // entry for each position.
            if (bone >= 0) m.skinVertices.push_back({{bone, 1.0f}});
        }
        Triangle(m, {first, first + 1, first + 2}, colour, {-1, -1, -1});
        Triangle(m, {first, first + 2, first + 3}, colour, {-1, -1, -1});
    }
}

AnimKey SwayKey(float time, const MeshFloat3& t, double angleZ) {
    AnimKey k;
    k.Time = time;
    k.Translation = t;
    // A quaternion takes half the angle; angle 0 gives (0, 0, 0, 1), no turn.
    k.Rotation = {0.0f, 0.0f, ToFloat(std::sin(angleZ / 2)), ToFloat(std::cos(angleZ / 2))};
    k.Scale = {1, 1, 1};
    return k;
}

}  // namespace

CMeshFileReader MakeDecorationPillar() {
    CMeshFileReader m = OneMaterialMesh("DecorationPillar");
    AddGreyBox(m, {-0.2f, 0.0f, -0.2f}, {0.2f, 1.6f, 0.2f}, -1);
    return m;
}

CMeshFileReader MakeDecorationBanner() {
    CMeshFileReader m = OneMaterialMesh("DecorationBanner");
    m.positions = {{-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, 1.5f, 0.0f}, {-0.5f, 1.5f, 0.0f}};
    m.texCoords = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m.colors = {{0.3f, 0.3f, 0.3f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    // Seen from -z the corners turn clockwise; both sides are drawn, so each quad is written twice.
    const int32_t colourOf[4] = {0, 0, 1, 1};
    for (const auto& tri : {std::array<int32_t, 3>{0, 2, 1}, std::array<int32_t, 3>{0, 3, 2},
                            std::array<int32_t, 3>{0, 1, 2}, std::array<int32_t, 3>{0, 2, 3}}) {
        FileFace f;
        const int32_t order[3] = {0, 2, 1};
        for (int32_t k = 0; k < 3; ++k) {
            // One index serves position and texture coordinate, as both lists hold the corners in
            // the same order.
            const int32_t v = tri[static_cast<size_t>(order[k])];
            f.VertexID[k] = v;
            f.TexCoordID[k] = v;
            f.ColorID[k] = colourOf[v];
        }
        f.MaterialID = 0;
        f.materialIndex = 0;
        m.faces.push_back(f);
    }
    return m;
}

CMeshFileReader MakeDecorationStalk() {
    CMeshFileReader m = OneMaterialMesh("DecorationStalk");
    for (int32_t i = 0; i < kDecorationStalkBones; ++i) {
        const int32_t id = kStalkFirstBoneId + i;
        const std::string name = "Stalk" + std::to_string(i);
        m.AddBone(id, i == 0 ? -1 : id - 1, name);
        // Relative to the parent bone, whereas the skin bone below is measured from the mesh's
        // origin: bone 3 sits at 3 x 0.45 = 1.35, the base of its box.
        m.bones.back().Translation = {0.0f, i == 0 ? 0.0f : kStalkSegment, 0.0f};
        m.bones.back().Scale = {1, 1, 1};
        m.AddSkinBone(id, name);
        m.skinBones.back().Translation = {0.0f, kStalkSegment * static_cast<float>(i), 0.0f};
        m.skinBones.back().Scale = {1, 1, 1};
        // Half widths run 0.18, 0.15, 0.12, 0.09; a seventh bone would reach zero width.
        const float half = 0.18f - 0.03f * static_cast<float>(i);
        const float y = kStalkSegment * static_cast<float>(i);
        AddGreyBox(m, {-half, y, -half}, {half, y + kStalkSegment, half}, id);
    }
    return m;
}

CMeshFileReader MakeDecorationStalkSway() {
    CMeshFileReader a;
    // The parent is passed as -1 because WriteAnimationFile writes no parent ids.
    for (int32_t i = 0; i < kDecorationStalkBones; ++i)
        a.AddBone(kStalkFirstBoneId + i, -1, "Stalk" + std::to_string(i));
    for (int32_t step = 0; step <= 8; ++step) {
        const float t = 0.25f * static_cast<float>(step);
        // One full sine over nine keys: 0.35 rad at 0.5 s, -0.35 at 1.5 s and back to zero at 2 s,
        // so the last key meets the first. Turns add up along the chain, so the top bone leans up
        // to 3 x 0.35 = 1.05 rad.
        const double sway = 0.35 * std::sin(std::numbers::pi * t);
        a.meshTransformKeys.push_back(SwayKey(t, {0, 0, 0}, 0.0));
        for (int32_t i = 0; i < kDecorationStalkBones; ++i)
            a.bones[static_cast<size_t>(i)].keys.push_back(
                SwayKey(t, {0.0f, i == 0 ? 0.0f : kStalkSegment, 0.0f}, i == 0 ? 0.0 : sway));
    }
    return a;
}

std::vector<SampleFile> DecorationFiles() {
    const std::string folder = kDecorationFolder;
    return {{folder + "Pillar.3DO", TextFile(MakeDecorationPillar(), false)},
            {folder + "Banner.3DO", TextFile(MakeDecorationBanner(), false)},
            {folder + "Stalk.3DO", TextFile(MakeDecorationStalk(), false)},
            {folder + "StalkSway.ANM", TextFile(MakeDecorationStalkSway(), true)}};
}

}  // namespace brisko::tools
