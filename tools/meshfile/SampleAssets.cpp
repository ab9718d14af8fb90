/*
 * Builds the sample models and animations in memory and returns them as pairs of path and file
 * text; nothing is written to disk here. Models fill the mesh lists, while animations fill keys
 * for the whole object, keys per bone, or both, and SampleFiles passes each through TextFile. A
 * skinned model and its animation meet through bone ids and names, so both take them from the same
 * table or constants. AddBox refers to texture coordinates 0 to 3, so the square's corners must
 * come first in any mesh that uses it.
 */
#include "SampleAssets.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <numbers>
#include <utility>

#include "MeshFileWriter.h"
#include "MeshShapes.h"

namespace brisko::tools {
namespace {

// One bone and the box it carries. Joint and box are both in mesh space, not relative to the
// parent, and the joint may lie outside the box, as with the legs.
struct Part {
    const char* name;
    int32_t parent;       // index into the part list, -1 for the root
    MeshFloat3 joint;     // bone position in mesh space
    MeshFloat3 lo, hi;    // the box
};

// Skeleton order; the first is the root.
const Part kParts[] = {
    {"Hips", -1, {0, 1.0f, 0}, {-0.25f, 0.9f, -0.12f}, {0.25f, 1.05f, 0.12f}},
    {"Spine", 0, {0, 1.05f, 0}, {-0.25f, 1.05f, -0.12f}, {0.25f, 1.85f, 0.12f}},
    {"Head", 1, {0, 1.9f, 0}, {-0.13f, 1.9f, -0.13f}, {0.13f, 2.2f, 0.13f}},
    {"LeftLeg", 0, {-0.15f, 0.95f, 0}, {-0.25f, 0.0f, -0.08f}, {-0.05f, 0.9f, 0.08f}},
    {"RightLeg", 0, {0.15f, 0.95f, 0}, {0.05f, 0.0f, -0.08f}, {0.25f, 0.9f, 0.08f}},
    {"LeftArm", 1, {-0.34f, 1.8f, 0}, {-0.42f, 1.05f, -0.07f}, {-0.27f, 1.82f, 0.07f}},
    {"RightArm", 1, {0.34f, 1.8f, 0}, {0.27f, 1.05f, -0.07f}, {0.42f, 1.82f, 0.07f}},
};
constexpr int32_t kPartCount = sizeof kParts / sizeof kParts[0];
// The parts get ids 10 to 16 in table order. MakeHero and MakeHeroWalk both count from here, which
// is what ties the walk's keys to the model's bones.
constexpr int32_t kFirstBoneId = 10;

MeshFloat3 Sub(const MeshFloat3& a, const MeshFloat3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The joint relative to its parent. Plain subtraction is enough as long as the rest pose has no
// rotation: Head is 1.9 - 1.05 = 0.85 above Spine.
MeshFloat3 LocalJoint(int32_t i) {
    const Part& p = kParts[i];
    return p.parent < 0 ? p.joint : Sub(p.joint, kParts[p.parent].joint);
}
float F(double v) { return static_cast<float>(v); }
// These quaternions are in x, y, z, w order and hold the half angle: AboutX(0.5) is about (0.247,
// 0, 0, 0.969).
MeshQuat AboutX(double a) { return {F(std::sin(a / 2)), 0, 0, F(std::cos(a / 2))}; }
MeshQuat AboutY(double a) { return {0, F(std::sin(a / 2)), 0, F(std::cos(a / 2))}; }
MeshQuat AboutZ(double a) { return {0, 0, F(std::sin(a / 2)), F(std::cos(a / 2))}; }

// The corners of a unit square, for every box side (shared texture coordinates 0 to 3).
void AddSquareTexCoords(CMeshFileReader& m) { m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }

// A box of four vertices per side (flat normals), each vertex skinned wholly to `bone`.
void AddBox(CMeshFileReader& m, const MeshFloat3& lo, const MeshFloat3& hi, int32_t bone) {
    // Corners are worked out on a box from -1 to 1, then scaled by the half size h and moved to
    // the centre c.
    const MeshFloat3 c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    const MeshFloat3 h{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
    // Normal, then u and v with u x v = normal (corners counter-clockwise seen from outside).
    const int sides[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& s : sides) {
        const int32_t normal = static_cast<int32_t>(m.normals.size());
        m.normals.push_back({F(s[0][0]), F(s[0][1]), F(s[0][2])});
        // Taken before the push, so the faces below can count from this side's first corner. Sides
        // share no vertices: a box adds 24 positions and 6 normals.
        const int32_t first = static_cast<int32_t>(m.positions.size());
        // Steps along u and v that walk round the side. On the +x side u is y and v is z, so k = 1
        // gives (1, 1, -1), the corner (hi.x, hi.y, lo.z).
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const float x = s[0][0] + s[1][0] * su[k] + s[2][0] * sv[k];
            const float y = s[0][1] + s[1][1] * su[k] + s[2][1] * sv[k];
            const float z = s[0][2] + s[1][2] * su[k] + s[2][2] * sv[k];
            m.positions.push_back({c.x + h.x * x, c.y + h.y * y, c.z + h.z * z});
            // One entry per position, in the same order; a position added without one would shift
            // the weights of those after it.
            m.skinVertices.push_back({{bone, 1.0f}});
        }
        // Loading reverses the file's winding: the triangles are written against the corners' turn.
        static const int32_t kTriangles[2][3] = {{0, 2, 1}, {0, 3, 2}};
        for (const auto& tri : kTriangles) {
            FileFace f;
            for (int k = 0; k < 3; ++k) {
                f.VertexID[k] = first + tri[k];
                f.NormalID[k] = normal;
                // Not offset by `first`: every box uses the same four texture coordinates.
                f.TexCoordID[k] = tri[k];
            }
            f.MaterialID = 0;
            f.materialIndex = 0;
            m.faces.push_back(f);
        }
    }
}

// An empty mesh with one material of the given name and colour and the square's texture coordinates.
CMeshFileReader BoxMesh(const char* material, const MeshFloat3& diffuse) {
    CMeshFileReader m;
    m.meshTransform.Scale = {1, 1, 1};
    m.AddMaterial(0);
    m.materials[0].Name = material;
    m.materials[0].Diffuse = diffuse;
    AddSquareTexCoords(m);
    return m;
}

// Scale is set to 1 here; a caller that wants another sets it on the returned key, as
// MakeBumperAnimation does.
AnimKey Key(float time, const MeshFloat3& t, const MeshQuat& r) {
    AnimKey k;
    k.Time = time;
    k.Translation = t;
    k.Rotation = r;
    k.Scale = {1, 1, 1};
    return k;
}

}  // namespace

// Each part adds a bone, a skin bone and a box under one id. The seven boxes make 168 vertices and
// 84 triangles.
CMeshFileReader MakeHero() {
    CMeshFileReader m = BoxMesh("Hero", {0.85f, 0.6f, 0.35f});
    for (int32_t i = 0; i < kPartCount; ++i) {
        const Part& p = kParts[i];
        const int32_t id = kFirstBoneId + i;
        // Turns the parent's table index into its id: Head has parent 1, so it hangs from id 11.
        // The root's -1 must pass through unchanged, as adding it to 10 would name a bone that
        // does not exist.
        m.AddBone(id, p.parent < 0 ? -1 : kFirstBoneId + p.parent, p.name);
        // The skeleton holds joints relative to the parent, whereas the skin bone below takes the
        // joint in mesh space, where the vertices are. Mixing up the two would displace the
        // skinned boxes.
        m.bones.back().Translation = LocalJoint(i);
        m.bones.back().Scale = {1, 1, 1};
        m.AddSkinBone(id, p.name);
        m.skinBones.back().Translation = p.joint;
        m.skinBones.back().Scale = {1, 1, 1};
        AddBox(m, p.lo, p.hi, id);
    }
    return m;
}

namespace {

// The tracking figure: the 22 bones the depth animation applier drives by default, in
// skeleton order, each at identity rest orientation; half of them carry a box.
struct FigureBone {
    const char* name;
    int32_t parent;
    MeshFloat3 joint;   // in mesh space
    float half;         // half size of its box, 0 for none
};
const FigureBone kFigure[] = {
    {"Ground", -1, {0, 0, 0}, 0},
    {"Pelvis", 0, {0, kTrackingFigurePelvisHeight, 0}, 0.12f},
    {"Spine", 1, {0, 1.2f, 0}, 0.11f},
    {"Sternum", 2, {0, 1.45f, 0}, 0.1f},
    {"SkullBase", 3, {0, 1.6f, 0}, 0},
    {"Head", 4, {0, 1.7f, 0}, 0.1f},
    {"LeftClavicle", 3, {-0.05f, 1.45f, 0}, 0},
    {"LeftShoulder", 6, {-0.2f, 1.45f, 0}, 0.05f},
    {"LeftShoulderTwist", 7, {-0.35f, 1.45f, 0}, 0},
    {"LeftElbow", 7, {-0.5f, 1.45f, 0}, 0.045f},
    {"LeftHand", 9, {-0.78f, 1.45f, 0}, 0.04f},
    {"RightClavicle", 3, {0.05f, 1.45f, 0}, 0},
    {"RightShoulder", 11, {0.2f, 1.45f, 0}, 0.05f},
    {"RightShoulderTwist", 12, {0.35f, 1.45f, 0}, 0},
    {"RightElbow", 12, {0.5f, 1.45f, 0}, 0.045f},
    {"RightHand", 14, {0.78f, 1.45f, 0}, 0.04f},
    {"LeftHip", 1, {-0.1f, 0.95f, 0}, 0.06f},
    {"LeftKnee", 16, {-0.1f, 0.5f, 0}, 0.05f},
    {"LeftFoot", 17, {-0.1f, 0.05f, 0}, 0.05f},
    {"RightHip", 1, {0.1f, 0.95f, 0}, 0.06f},
    {"RightKnee", 19, {0.1f, 0.5f, 0}, 0.05f},
    {"RightFoot", 20, {0.1f, 0.05f, 0}, 0.05f},
};
// Ids 100 to 121, in the order of the table.
constexpr int32_t kFigureFirstBoneId = 100;

}  // namespace

CMeshFileReader MakeTrackingFigure() {
    CMeshFileReader m = BoxMesh("TrackingFigure", {0.55f, 0.7f, 0.85f});
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof kFigure / sizeof kFigure[0]); ++i) {
        const FigureBone& b = kFigure[i];
        const int32_t id = kFigureFirstBoneId + i;
        m.AddBone(id, b.parent < 0 ? -1 : kFigureFirstBoneId + b.parent, b.name);
        // LeftHand, for example, is -0.78 - (-0.5) = -0.28 along x from LeftElbow.
        m.bones.back().Translation = b.parent < 0 ? b.joint : Sub(b.joint, kFigure[b.parent].joint);
        m.bones.back().Scale = {1, 1, 1};
        m.AddSkinBone(id, b.name);
        m.skinBones.back().Translation = b.joint;
        m.skinBones.back().Scale = {1, 1, 1};
        // A bone with no box has still been added above, so its children keep a parent and can be
        // driven.
        if (b.half > 0)
            AddBox(m, {b.joint.x - b.half, b.joint.y - b.half, b.joint.z - b.half},
                   {b.joint.x + b.half, b.joint.y + b.half, b.joint.z + b.half}, id);
    }
    return m;
}

CMeshFileReader MakeHeroWalk() {
    CMeshFileReader a;
    // Parents stay -1 here, as the hierarchy is set up in MakeHero. Ids and names must match those
    // given there.
    for (int32_t i = 0; i < kPartCount; ++i) a.AddBone(kFirstBoneId + i, -1, kParts[i].name);
    for (int step = 0; step <= 4; ++step) {
        const float t = 0.25f * static_cast<float>(step);
        // One full swing in one second: the sine is 0, 1, 0, -1, 0 over the five keys. The first
        // and last pose agree, so the step can be repeated without a jump.
        const double phase = 2 * std::numbers::pi * t;
        // The body advances steadily along -z and ends at -1.2, so unlike the bones this track
        // does not return to its start.
        a.meshTransformKeys.push_back(Key(t, {0, 0, -1.2f * t}, {0, 0, 0, 1}));
        for (int32_t i = 0; i < kPartCount; ++i) {
            const std::string name = kParts[i].name;
            // A key holds the whole translation relative to the parent, not an offset from rest.
            // Starting from zero would pull each bone onto its parent's joint.
            MeshFloat3 at = LocalJoint(i);
            MeshQuat r{0, 0, 0, 1};
            // The hips bob twice per swing, between 1.04 and 0.96. Each arm swings against the leg
            // on its side, and Head has no branch, so it keeps its rest pose.
            if (name == "Hips") at.y += F(0.04 * std::cos(2 * phase));
            else if (name == "Spine") r = AboutY(0.12 * std::sin(phase));
            else if (name == "LeftLeg") r = AboutX(0.5 * std::sin(phase));
            else if (name == "RightLeg") r = AboutX(-0.5 * std::sin(phase));
            else if (name == "LeftArm") r = AboutX(-0.4 * std::sin(phase));
            else if (name == "RightArm") r = AboutX(0.4 * std::sin(phase));
            a.bones[static_cast<size_t>(i)].keys.push_back(Key(t, at, r));
        }
    }
    return a;
}

CMeshFileReader MakeCheckTeapot() {
    CMeshFileReader m = MakeSphere(6, 10);
    m.materials[0].Name = "Teapot";
    m.materials[0].Diffuse = {0.7f, 0.75f, 0.9f};
    // Texture coordinates from the direction of each corner, so tangents can be computed.
    for (const MeshFloat3& p : m.positions)
        m.texCoords.push_back({F(std::atan2(p.y, p.x) / (2 * std::numbers::pi) + 0.5), F(p.z / 2 + 0.5)});
    // One texture coordinate was added per position, in order, so the vertex id serves for both.
    for (FileFace& f : m.faces)
        for (int k = 0; k < 3; ++k) f.TexCoordID[k] = f.VertexID[k];
    // Flattening has to come after the texture coordinates: they are read from the round shape,
    // and unequal x and y factors would change the angle.
    for (MeshFloat3& p : m.positions) p = {p.x * 0.5f, p.y * 0.35f, p.z * 0.5f};
    return m;
}

CMeshFileReader MakeCheckTeapotAnimation() {
    CMeshFileReader a;
    for (int step = 0; step <= 8; ++step) {
        const float t = 0.5f * static_cast<float>(step);
        // One circle in 4 seconds, a key every 45 degrees. At t = 1 the object is at (0, 0.5, 2),
        // turned by -90 degrees.
        const double w = 2 * std::numbers::pi * t / 4;
        // The angle runs on to a full turn without wrapping, so neighbouring quaternions stay
        // close. The last key has w = -1, which is the same orientation as the first.
        a.meshTransformKeys.push_back(Key(t, {F(2 * std::cos(w)), 0.5f, F(2 * std::sin(w))}, AboutY(-w)));
    }
    return a;
}

CMeshFileReader MakeCheckCameraAnimation() {
    CMeshFileReader a;
    for (int step = 0; step <= 6; ++step) {
        const float t = static_cast<float>(step);
        const double w = 2 * std::numbers::pi * t / 6;
        const double x = 6 * std::cos(w), z = 6 * std::sin(w);
        // Turns +z towards the vertical axis through the origin. At t = 0 the position is (6, 3,
        // 0) and the yaw -90 degrees, which takes +z to -x. There is no pitch, so the view stays
        // level at height 3.
        a.meshTransformKeys.push_back(Key(t, {F(x), 3.0f, F(z)}, AboutY(std::atan2(-x, -z))));
    }
    return a;
}

CMeshFileReader MakeGemPath() {
    CMeshFileReader a;
    // The path is keyed on a single bone, not on the mesh transform, so the bone must exist before
    // bones[0] is used.
    a.AddBone(1, -1, "Path");
    for (int step = 0; step <= 8; ++step) {
        const float t = 0.25f * static_cast<float>(step);
        // Half a turn in 2 seconds: the path starts at the origin, bows out to (1, 0.5) at t = 1
        // and ends at (0, 1).
        const double w = std::numbers::pi * t / 2;
        a.bones[0].keys.push_back(Key(t, {F(std::sin(w)), F(0.5 * (1 - std::cos(w))), 0.0f}, {0, 0, 0, 1}));
    }
    return a;
}

CMeshFileReader MakeBumper() {
    CMeshFileReader m = MakeHalfSphere(8);
    m.materials[0].Name = "Bumper";
    // Turned to bulge towards the player (-z), flattened to a pad.
    for (MeshFloat3& p : m.positions) p = {p.x * 0.5f, p.y * 0.5f, -p.z * 0.2f};
    for (MeshFloat3& n : m.normals) n.z = -n.z;
    // Negating z mirrors the mesh and so reverses its winding; exchanging two corners restores it.
    // Vertex and normal ids must move together. The half sphere has no texture coordinates or
    // colours, so those ids need no change.
    for (FileFace& f : m.faces) {
        std::swap(f.VertexID[1], f.VertexID[2]);
        std::swap(f.NormalID[1], f.NormalID[2]);
    }
    return m;
}

CMeshFileReader MakeBumperAnimation() {
    CMeshFileReader a;
    // Frames at 30 a second: 0-20 a resting pulse, 20-100 the approach (growing and turning),
    // 100-114 the strike towards the player and back.
    const struct {
        int frame;
        float scale, turn, push;
    } keys[] = {{0, 1.0f, 0.0f, 0.0f},   {10, 1.05f, 0.0f, 0.0f},  {20, 1.0f, 0.0f, 0.0f},
                {60, 1.15f, 1.6f, 0.0f}, {100, 1.3f, 3.2f, 0.0f},  {107, 1.3f, 3.2f, -0.5f},
                {114, 1.0f, 3.2f, 0.0f}};
    for (const auto& k : keys) {
        // Frame 107 becomes 3.567 seconds. The turn is an angle in radians about z, so 3.2 is
        // slightly more than half a turn, and the last key keeps it while scale and push return to
        // rest.
        AnimKey key = Key(static_cast<float>(k.frame) / 30.0f, {0.0f, 0.0f, k.push},
                          {0, 0, F(std::sin(k.turn / 2)), F(std::cos(k.turn / 2))});
        key.Scale = {k.scale, k.scale, k.scale};
        a.meshTransformKeys.push_back(key);
    }
    return a;
}

CMeshFileReader MakeMenuCircles() {
    CMeshFileReader m;
    m.meshTransform.Scale = {1, 1, 1};
    m.AddMaterial(0);
    m.materials[0].Name = "MenuCircles";
    m.materials[0].Diffuse = {0.55f, 0.75f, 1.0f};
    m.normals.push_back({0, 0, -1});
    // Each ring has 48 pairs of vertices, inner edge first, so the three rings take 96 positions
    // each.
    constexpr int32_t kSegments = 48;
    constexpr float kDepth = 6.0f;
    const float rings[3][2] = {{1.0f, 1.12f}, {1.6f, 1.68f}, {2.2f, 2.26f}};
    for (const auto& ring : rings) {
        const int32_t first = static_cast<int32_t>(m.positions.size());
        for (int32_t i = 0; i < kSegments; ++i) {
            const double a = 2 * std::numbers::pi * i / kSegments;
            // Every third arc of the outer ring is left open, so the turn shows.
            for (float r : ring) {
                m.positions.push_back({F(r * std::cos(a)), F(r * std::sin(a)), kDepth});
                // v is 0 on the inner edge and 1 on the outer. The exact comparison is sound
                // because r is a copy of an element of `ring`.
                m.texCoords.push_back({F(static_cast<double>(i) / kSegments), r == ring[0] ? 0.0f : 1.0f});
            }
        }
        for (int32_t i = 0; i < kSegments; ++i) {
            // The address tells which ring this is, so `ring` must remain a reference. The
            // vertices of an open arc are still made, which keeps the index arithmetic below the
            // same for each ring.
            if (&ring == &rings[2] && i % 3 == 2) continue;
            // a0 and a1 are the inner and outer vertex of this step, b0 and b1 those of the next.
            // The modulo takes the last step back to the first pair.
            const int32_t a0 = first + 2 * i, a1 = a0 + 1;
            const int32_t b0 = first + 2 * ((i + 1) % kSegments), b1 = b0 + 1;
            // Facing the camera (towards -z); loading reverses the file's winding.
            for (const auto& tri : {std::array<int32_t, 3>{a0, a1, b1}, std::array<int32_t, 3>{a0, b1, b0}}) {
                FileFace f;
                for (int k = 0; k < 3; ++k) {
                    f.VertexID[k] = tri[static_cast<size_t>(k)];
                    f.TexCoordID[k] = tri[static_cast<size_t>(k)];
                    f.NormalID[k] = 0;
                }
                f.MaterialID = 0;
                f.materialIndex = 0;
                m.faces.push_back(f);
            }
        }
    }
    return m;
}

CMeshFileReader MakeMenuCirclesTurn() {
    CMeshFileReader a;
    for (int step = 0; step <= 8; ++step) {
        const float t = static_cast<float>(step);
        // One turn in 8 seconds, 45 degrees per key. The last key has the same orientation as the
        // first, so the turn can repeat smoothly.
        a.meshTransformKeys.push_back(Key(t, {0, 0, 0}, AboutZ(2 * std::numbers::pi * t / 8)));
    }
    return a;
}

namespace {
// Used by both the camera model and its fly-in; the two must agree on this id.
constexpr int32_t kPhotoCameraBoneId = 1;
}

CMeshFileReader MakePhotoCamera() {
    CMeshFileReader m = BoxMesh("PhotoCamera", {0.2f, 0.2f, 0.22f});
    // A single bone moves the whole camera. No translation is given to the bone or the skin bone,
    // so the two stay in step and the boxes below are placed directly in mesh space.
    m.AddBone(kPhotoCameraBoneId, -1, kPhotoCameraBone);
    m.bones.back().Scale = {1, 1, 1};
    m.AddSkinBone(kPhotoCameraBoneId, kPhotoCameraBone);
    m.skinBones.back().Scale = {1, 1, 1};
    AddBox(m, {-0.4f, -0.25f, -0.15f}, {0.4f, 0.25f, 0.15f}, kPhotoCameraBoneId);    // body
    AddBox(m, {-0.15f, -0.15f, -0.4f}, {0.15f, 0.15f, -0.15f}, kPhotoCameraBoneId);   // lens
    AddBox(m, {0.12f, 0.25f, -0.1f}, {0.36f, 0.4f, 0.06f}, kPhotoCameraBoneId);       // flash lamp
    return m;
}

CMeshFileReader MakePhotoCameraFlyIn() {
    CMeshFileReader a;
    a.AddBone(kPhotoCameraBoneId, -1, kPhotoCameraBone);
    for (int step = 0; step <= 16; ++step) {
        const double t = 0.25 * step;
        // Falls in a straight line and is held at 0 after 3 seconds, which ends the swing, the
        // tilt and the drop in height together.
        const double settle = std::max(0.0, 1.0 - t / 3.0);          // 1 at the start, 0 from 3 s
        // The square makes the swing die out faster than the height: the yaw is 2.4 at the start,
        // about -1.07 at 1 s and 0.27 at 2 s.
        const double yaw = 2.4 * settle * settle * std::cos(std::numbers::pi * t);  // swinging round, dying out
        const double pitch = -0.5 * settle;                            // looking down while coming in
        const double push = t > 3.0 ? -0.25 * (t - 3.0) : 0.0;         // towards the players at the end
        // Pitch is applied before yaw, so the camera tilts about its own side axis whichever way
        // it has turned. Multiplying the other way round would tilt it about the fixed x axis.
        const MeshQuat y = AboutY(yaw), x = AboutX(pitch);
        // x then y: q = y * x.
        const MeshQuat r{y.w * x.x + y.x * x.w + y.y * x.z - y.z * x.y, y.w * x.y - y.x * x.z + y.y * x.w + y.z * x.x,
                         y.w * x.z + y.x * x.y - y.y * x.x + y.z * x.w, y.w * x.w - y.x * x.x - y.y * x.y - y.z * x.z};
        a.bones[0].keys.push_back(Key(F(t), {0.0f, F(0.6 * settle), F(push)}, r));
    }
    return a;
}

CMeshFileReader MakeIncomingWall(float minX, float minY, float width, float height) {
    CMeshFileReader m = BoxMesh("IncomingWallFrame", {0.85f, 0.85f, 0.9f});
    // Material 1 is for the picture alone, so it can be told apart from the frame, which AddBox
    // puts on material 0.
    m.AddMaterial(1);
    m.materials[1].Name = "IncomingWallPicture";
    // The frame: a border of 0.1 round the panel, 0.1 deep behind it.
    constexpr float b = 0.1f;
    const float maxX = minX + width, maxY = minY + height;
    // The front of the frame starts at 0.01, just behind the picture at z = 0, so the two surfaces
    // do not coincide. For minX = -2.975 and width 5.95 the frame runs from -3.075 to 3.075.
    AddBox(m, {minX - b, minY - b, 0.01f}, {maxX + b, maxY + b, 0.01f + b}, 0);
    // AddBox has added weights for bone 0, which this mesh does not have. They must go before the
    // picture's corners are added, as those get no weights and the list would no longer match the
    // positions.
    m.skinVertices.clear();   // not skinned
    // The picture: texture coordinates 4 to 7, v = 0 at the bottom row (the image's row 0).
    const int32_t first = static_cast<int32_t>(m.positions.size());
    // Positions, normals and texture coordinates have grown by different amounts (24, 6 and 4), so
    // each list needs its own offset.
    const int32_t firstUv = static_cast<int32_t>(m.texCoords.size());
    const int32_t normal = static_cast<int32_t>(m.normals.size());
    m.normals.push_back({0, 0, -1});
    const MeshFloat3 corners[4] = {{minX, minY, 0}, {maxX, minY, 0}, {maxX, maxY, 0}, {minX, maxY, 0}};
    const MeshFloat2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        m.positions.push_back(corners[k]);
        m.texCoords.push_back(uv[k]);
    }
    // The corners run counter-clockwise seen from +z and are stored in that order, so the loader's
    // reversal makes the picture face -z, like its normal.
    static const int32_t kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tri : kTriangles) {
        FileFace f;
        for (int c = 0; c < 3; ++c) {
            f.VertexID[c] = first + tri[c];
            f.TexCoordID[c] = firstUv + tri[c];
            f.NormalID[c] = normal;
        }
        f.MaterialID = 1;
        f.materialIndex = 1;
        m.faces.push_back(f);
    }
    return m;
}

std::vector<SampleFile> SampleFiles() {
    std::vector<SampleFile> files{
        {"Samples/Models/Hero/Hero.3DO", TextFile(MakeHero(), false)},
        {"Samples/Models/Hero/HeroWalk.ANM", TextFile(MakeHeroWalk(), true)},
        {"Samples/CheckExportMax/CheckTeapot.3DO", TextFile(MakeCheckTeapot(), false)},
        {"Samples/CheckExportMax/CheckTeapot.ANM", TextFile(MakeCheckTeapotAnimation(), true)},
        {"Samples/CheckExportMax/CheckCamera.ANM", TextFile(MakeCheckCameraAnimation(), true)},
        {"Samples/Scene/Cube.3DO", TextFile(MakeCube(), false)},
        {"Common/Objects/Menu/MenuCircles.3DO", TextFile(MakeMenuCircles(), false)},
        {"Common/Objects/Menu/MenuCircles.ANM", TextFile(MakeMenuCirclesTurn(), true)},
        {"Common/Objects/Gems/GemPath.ANM", TextFile(MakeGemPath(), true)},
        {"Common/Objects/Bumpers/Bumper.3DO", TextFile(MakeBumper(), false)},
        {"Common/Objects/Bumpers/Bumper.ANM", TextFile(MakeBumperAnimation(), true)},
        {"Common/Objects/Primitives/Sphere.3DO", TextFile(MakeSphere(8, 12), false)},
        {kTrackingFigureFile, TextFile(MakeTrackingFigure(), false)},
        {kPhotoCameraFile, TextFile(MakePhotoCamera(), false)},
        {kPhotoCameraAnimationFile, TextFile(MakePhotoCameraFlyIn(), true)},
        // Over the battle wall's default picture box.
        {kIncomingWallFile, TextFile(MakeIncomingWall(-2.975f, 0.0f, 5.95f, 3.45f), false)},
    };
    // Adds one model per editor block, named after the block. MakeBlock stands each on y = 0, so
    // its origin is at the middle of its base.
    for (const BlockShape& b : kEditorBlocks)
        files.push_back({std::string(kEditorBlocksFolder) + b.name + ".3DO",
                         TextFile(MakeBlock(b.width, b.height, b.depth), false)});
    return files;
}

}  // namespace brisko::tools
