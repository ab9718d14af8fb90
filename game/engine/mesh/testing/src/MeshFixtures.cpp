/*
 * Builds small meshes and animations in code, with values chosen so that tests can name the
 * expected result of a field by hand, and feeds byte strings to a reader through a memory stream.
 * The mesh builders fill materials and vertex lists first and add faces last, because a face takes
 * its ids from the sizes of those lists. The results are plain readers returned by value, which
 * tests may alter before writing them out.
 */
#include "brisko_mesh_testing/MeshFixtures.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/CMemoryStream.h"

namespace brisko::test {
namespace {

// Ids wrap around the list sizes, so short lists serve any number of vertices: with 3 texture
// coordinates and 2 normals, face 2 1 3 gets texture ids 2 1 0 and normal ids 0 1 1. Color2ID is
// the corner number instead, so a filled colors2 needs at least three entries.
void AddFace(CMeshFileReader& m, int32_t a, int32_t b, int32_t c, int32_t material) {
    FileFace f;
    f.VertexID[0] = a;
    f.VertexID[1] = b;
    f.VertexID[2] = c;
    for (int i = 0; i < 3; ++i) {
        f.TexCoordID[i] = m.texCoords.empty() ? -1 : f.VertexID[i] % static_cast<int32_t>(m.texCoords.size());
        f.NormalID[i] = m.normals.empty() ? -1 : f.VertexID[i] % static_cast<int32_t>(m.normals.size());
        f.ColorID[i] = m.colors.empty() ? -1 : f.VertexID[i] % static_cast<int32_t>(m.colors.size());
        f.Color2ID[i] = m.colors2.empty() ? -1 : i;
    }
    f.MaterialID = material;
    f.materialIndex = m.FindMaterialById(material);
    m.faces.push_back(f);
}

FileBone Bone(int32_t id, int32_t parent, const char* name, float t) {
    FileBone b;
    b.ID = id;
    b.ParentID = parent;
    b.Name = name;
    // Three different components for a nonzero t, so that swapped axes show up; the rotation is a
    // quarter turn about z.
    b.Translation = {t, 2 * t, -t};
    b.Rotation = {0, 0, 0.70710677f, 0.70710677f};
    b.Scale = {1, 1, 1};
    return b;
}

std::unique_ptr<CMemoryStream> Stream(const std::string& bytes, bool binary) {
    // The extra byte keeps the allocation above zero size for an empty string, where malloc may
    // return null.
    void* data = std::malloc(bytes.size() + 1);
    std::memcpy(data, bytes.data(), bytes.size());
    auto s = std::make_unique<CMemoryStream>();
    s->Attach(data, bytes.size(), binary, true);
    return s;
}

}  // namespace

CMeshFileReader MakeRichMesh() {
    CMeshFileReader m;
    m.meshTransform = {{1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}};
    // Ids 7 and 3 differ from the indices 0 and 1 and do not ascend, so mixing up id and index, or
    // sorting by id, is noticed.
    m.AddMaterial(7);
    m.materials[0].Name = "Skin";
    m.materials[0].Diffuse = {0.5f, 0.25f, 0.125f};
    m.materials[0].TextureFilename = "Samples\\Models\\Hero\\Hero.png";
    m.materials[0].IsTwoSided = true;
    m.AddMaterial(3);
    m.materials[1].Name = "Cloth";
    m.materials[1].HasTransparency = true;
    // Position 5 is (5, 12.5, -7.5). Position 0 has z = -0, which the text form shows as "0 0 -0".
    for (int i = 0; i < 6; ++i) m.positions.push_back({float(i), float(i * i) * 0.5f, -1.5f * i});
    m.texCoords = {{0, 0}, {1, 0.25f}, {0.5f, 1}};
    m.normals = {{0, 0, 1}, {0, 1, 0}};
    m.colors = {{1, 0, 0, 0.5f}, {0, 1, 0, 0.25f}};
    m.colors2 = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}, {1, 1, 1, 1}};
    AddFace(m, 0, 1, 2, 7);
    AddFace(m, 2, 1, 3, 3);
    AddFace(m, 3, 4, 5, 7);
    for (int i = 0; i < 6; ++i) m.skinVertices.push_back({{10, 0.75f}, {20, 0.25f}});
    m.AddSkinBone(10, "Root");
    m.skinBones[0].Translation = {0.5f, 0, 0};
    m.skinBones[0].Scale = {1, 1, 1};
    m.AddSkinBone(20, "Arm");
    m.skinBones[1].Scale = {2, 2, 2};
    m.bones = {Bone(10, -1, "Root", 1), Bone(20, 10, "Arm", 0.25f)};
    m.meshMorphedVertices = {1, 4};
    m.AddMorphTarget("Smile");
    // Vertex 1 moves from x = 1 to 1.5 and vertex 4 from z = -6 to -6.5. The second target stays
    // empty to cover a target without vertices.
    m.AddMorphedVertex(0, {1.5f, 0.5f, -1.5f}, 1);
    m.AddMorphedVertex(0, {4, 8, -6.5f}, 4);
    m.AddMorphTarget("Blink");
    return m;
}

// Gives side * side positions and 2 * (side - 1) * (side - 1) triangles, so a side below 2 has no
// faces. With side 3, the cell at x = 1, y = 1 has a = 4 and yields faces 4 5 8 and 4 8 7.
CMeshFileReader MakeGridMesh(int32_t side) {
    CMeshFileReader m;
    m.meshTransform.Scale = {1, 1, 1};
    m.AddMaterial(0);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) m.positions.push_back({float(x), float(y), 0});
    m.normals = {{0, 0, 1}};
    m.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int32_t y = 0; y + 1 < side; ++y)
        for (int32_t x = 0; x + 1 < side; ++x) {
            int32_t a = y * side + x;
            AddFace(m, a, a + 1, a + side + 1, 0);
            AddFace(m, a, a + side + 1, a + side, 0);
        }
    return m;
}

// Needs at least one bone. Three bones give four columns skinned to ids 100, 101, 102 and 102, so
// 8 positions and 6 faces. More bones than a palette can hold force a split into subsets.
CMeshFileReader MakeSkinnedStrip(int32_t bones) {
    CMeshFileReader m;
    m.meshTransform.Scale = {1, 1, 1};
    m.AddMaterial(0);
    // Two positions per bone; the quad between bone b and b + 1 is skinned to both.
    for (int32_t b = 0; b <= bones; ++b) {
        m.positions.push_back({float(b), 0, 0});
        m.positions.push_back({float(b), 1, 0});
        int32_t bone = b < bones ? b : bones - 1;
        m.skinVertices.push_back({{100 + bone, 1.0f}});
        m.skinVertices.push_back({{100 + bone, 1.0f}});
    }
    for (int32_t b = 0; b < bones; ++b) {
        m.AddSkinBone(100 + b, "Bone" + std::to_string(b));
        // The parent is the bone before it: bone 2 has id 102 and parent 101, and bone 0 is the
        // root with -1.
        m.AddBone(100 + b, b ? 99 + b : -1, "Bone" + std::to_string(b));
        int32_t a = 2 * b;
        AddFace(m, a, a + 2, a + 3, 0);
        AddFace(m, a, a + 3, a + 1, 0);
    }
    return m;
}

CMeshFileReader MakeAnimation() {
    CMeshFileReader a;
    for (int i = 0; i < 3; ++i) {
        AnimKey k;
        k.Time = 0.5f * i;
        k.Translation = {float(i), 1, 2};
        k.Rotation = {0, 0.6f, 0, 0.8f};
        k.Scale = {1, 1, 1};
        a.meshTransformKeys.push_back(k);
    }
    // Just the first bone gets keys, which leaves the second as the case of a bone without any.
    a.AddBone(4, -1, "Hip");
    a.AddBone(9, -1, "Knee");
    for (int i = 0; i < 2; ++i) {
        AnimKey k;
        k.Time = 1.0f - i;   // decreasing on purpose: the files keep their order
        k.Translation = {0.25f, float(i), 0};
        k.Scale = {2, 2, 2};
        a.bones[0].keys.push_back(k);
    }
    return a;
}

Result ReadBytes(CMeshFileReader& reader, const std::string& bytes, bool binary) {
    auto s = Stream(bytes, binary);
    return reader.ReadStream(*s);
}

Result ReadAnimationBytes(CMeshFileReader& reader, const std::string& bytes, bool binary) {
    auto s = Stream(bytes, binary);
    return reader.ReadAnimationStream(*s);
}

}  // namespace brisko::test
