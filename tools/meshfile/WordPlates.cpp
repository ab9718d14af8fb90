/*
 * Builds a textured card bound to a single bone, and an animation that scales that bone. The two
 * meshes are separate files that belong together through the same bone id and name, so a change to
 * either must be made in both.
 */
#include "WordPlates.h"

namespace brisko::tools {

namespace {
constexpr int32_t kBoneId = 1;
}

CMeshFileReader MakeWordPlate() {
    CMeshFileReader m;
    m.meshTransform.Scale = {1, 1, 1};
    m.AddMaterial(0);
    m.materials[0].Name = "WordPlate";
    m.materials[0].IsTwoSided = true;
    m.materials[0].HasTransparency = true;
    m.AddBone(kBoneId, -1, kWordPlateBone);
    m.bones.back().Scale = {1, 1, 1};
    m.AddSkinBone(kBoneId, kWordPlateBone);
    m.skinBones.back().Scale = {1, 1, 1};
    m.normals.push_back({0, 0, -1});
    // Half sizes, 1.2 and 0.3, centre the card on the bone, so the pop scales it about its middle.
    const float w = kWordPlateWidth / 2, h = kWordPlateHeight / 2;
    // Bottom left, bottom right, top right, top left, as seen from -z.
    const MeshFloat3 corners[4] = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    const MeshFloat2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        m.positions.push_back(corners[k]);
        m.texCoords.push_back(uv[k]);
        // Full weight on the one bone makes the corner follow its scale completely.
        m.skinVertices.push_back({{kBoneId, 1.0f}});
    }
    // The file winding turns against the -z normal, as the hit effects' burst: loading reverses it.
    static const int32_t kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tri : kTriangles) {
        FileFace f;
        for (int c = 0; c < 3; ++c) {
            f.VertexID[c] = tri[c];
            f.TexCoordID[c] = tri[c];
            f.NormalID[c] = 0;
        }
        f.MaterialID = 0;
        f.materialIndex = 0;
        m.faces.push_back(f);
    }
    return m;
}

CMeshFileReader MakeWordPop() {
    CMeshFileReader a;
    a.AddBone(kBoneId, -1, kWordPlateBone);
    // Keys go to the bone added just above, in the table's time order; 1.25 at 0.12 s overshoots
    // before settling at 1.
    for (const SWordPopKey& k : kWordPopKeys) {
        AnimKey key;
        key.Time = k.time;
        key.Scale = {k.scale, k.scale, k.scale};
        a.bones.back().keys.push_back(key);
    }
    return a;
}

}  // namespace brisko::tools
