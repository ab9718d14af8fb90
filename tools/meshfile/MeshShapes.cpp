/*
 * Builds simple meshes in memory by filling the lists of a CMeshFileReader, which each Make
 * function returns by value. Faces refer to positions, normals, texture coordinates and colours by
 * index, so an entry must keep its place once a face uses it. The lit shapes carry normals; the
 * gem, the brick and the shadow carry colours and leave the normal list empty. Triangles are
 * stored with the opposite winding to the one wanted after loading, since the loader turns them
 * round.
 */
#include "MeshShapes.h"
#include "MeshFacets.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace brisko::tools {
namespace {

void Material(CMeshFileReader& m, const char* name) {
    // Call this on a fresh mesh: the name goes to entry 0, and the faces made here refer to
    // material 0.
    m.AddMaterial(0);
    m.materials[0].Name = name;
}

// A triangle given counter-clockwise seen from outside. Loading reverses the file's winding, so
// it is written against that turn.
void Face(CMeshFileReader& m, int32_t a, int32_t b, int32_t c, int32_t na, int32_t nb, int32_t nc) {
    FileFace f;
    f.VertexID[0] = a;
    // Corners 1, 2, 3 are stored as 1, 3, 2. The normal ids are exchanged in the same way, so each
    // corner keeps its own normal.
    f.VertexID[1] = c;
    f.VertexID[2] = b;
    f.NormalID[0] = na;
    f.NormalID[1] = nc;
    f.NormalID[2] = nb;
    f.MaterialID = 0;
    f.materialIndex = 0;
    m.faces.push_back(f);
}

// Scales a direction to length 1. The zero vector would divide by zero, so a facet whose normal is
// made here must not have its corners on one line.
MeshFloat3 Unit(double x, double y, double z) {
    double l = std::sqrt(x * x + y * y + z * z);
    return {static_cast<float>(x / l), static_cast<float>(y / l), static_cast<float>(z / l)};
}

void Identity(CMeshFileReader& m) { m.meshTransform.Scale = {1, 1, 1}; }

// Vertices of a latitude/longitude sphere from polar angle 0 up to maxTheta; radius chosen
// so the facets lie outside the unit sphere.
CMeshFileReader Sphere(int32_t rings, int32_t segments, bool half) {
    CMeshFileReader m;
    Identity(m);
    Material(m, half ? "HalfSphere" : "Sphere");
    // A flat facet dips inside the sphere its corners lie on, so the corners are pushed out by the
    // cosine of half a step in both directions. With 8 rings and 12 segments that is 1 / (0.9808 *
    // 0.9659) = 1.056. At least 2 rings and 3 segments are needed, as a cosine of pi / 2 would
    // leave nothing to divide by.
    const double radius = 1.0 / (std::cos(std::numbers::pi / segments) * std::cos(std::numbers::pi / (2.0 * rings)));
    // The ring count of a half sphere must be even for its last ring to lie on z = 0: 8 rings give
    // lastRing 4 and theta = pi / 2.
    const int32_t lastRing = half ? rings / 2 : rings;
    // Pole at +z, then rings of `segments` vertices, then the south pole (full sphere).
    m.positions.push_back({0, 0, static_cast<float>(radius)});
    m.normals.push_back({0, 0, 1});
    // Positions and normals grow in step, so one index serves both lists. The half sphere includes
    // its equator ring; the full one stops a ring short of the south pole, which is added below as
    // a single vertex.
    for (int32_t r = 1; r < (half ? lastRing + 1 : rings); ++r) {
        double theta = std::numbers::pi * r / rings;
        for (int32_t s = 0; s < segments; ++s) {
            double phi = 2.0 * std::numbers::pi * s / segments;
            double x = std::sin(theta) * std::cos(phi), y = std::sin(theta) * std::sin(phi), z = std::cos(theta);
            m.positions.push_back({static_cast<float>(radius * x), static_cast<float>(radius * y),
                                   static_cast<float>(radius * z)});
            m.normals.push_back(Unit(x, y, z));
        }
    }
    const int32_t ringCount = half ? lastRing : rings - 1;
    // Skips the pole and closes the ring by the modulo: with 12 segments, at(2, 12) is 1 + 12 + 0
    // = 13, the same vertex as at(2, 0).
    auto at = [&](int32_t ring, int32_t s) { return 1 + (ring - 1) * segments + (s % segments); };
    for (int32_t s = 0; s < segments; ++s) Face(m, 0, at(1, s), at(1, s + 1), 0, at(1, s), at(1, s + 1));
    for (int32_t r = 1; r < ringCount; ++r)
        for (int32_t s = 0; s < segments; ++s) {
            // a and d lie on the ring nearer the +z pole, b and c on the next one. In the order a,
            // b, c, d they run counter-clockwise seen from outside, and the quad is split along
            // a-c.
            int32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            Face(m, a, b, c, a, b, c);
            Face(m, a, c, d, a, c, d);
        }
    if (half) {
        // Flat cap at z = 0 with its own downward normal.
        int32_t centre = static_cast<int32_t>(m.positions.size());
        m.positions.push_back({0, 0, 0});
        // The cap reuses the rim positions but gives them this normal, which keeps the edge
        // between dome and disc sharp. Its faces take s + 1 before s because the disc is seen from
        // below.
        int32_t down = static_cast<int32_t>(m.normals.size());
        m.normals.push_back({0, 0, -1});
        for (int32_t s = 0; s < segments; ++s)
            Face(m, centre, at(ringCount, s + 1), at(ringCount, s), down, down, down);
    } else {
        int32_t south = static_cast<int32_t>(m.positions.size());
        m.positions.push_back({0, 0, static_cast<float>(-radius)});
        m.normals.push_back({0, 0, -1});
        for (int32_t s = 0; s < segments; ++s)
            Face(m, south, at(ringCount, s + 1), at(ringCount, s), south, at(ringCount, s + 1), at(ringCount, s));
    }
    return m;
}

}  // namespace

CMeshFileReader MakeCube() {
    CMeshFileReader m;
    Identity(m);
    Material(m, "Cube");
    // The bits of i pick the signs of x, y and z: corner 5 (binary 101) is (1, -1, 1).
    for (int32_t i = 0; i < 8; ++i)
        m.positions.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    m.normals = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each side: four corners counter-clockwise seen from outside, and its normal. Loading
    // reverses the file's winding, so each triangle is written 0, 2, 1 of its corners.
    const int32_t sides[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // Side n takes normal n, so the rows of `sides` and the entries of `normals` must stay in the
    // same order.
    for (int32_t n = 0; n < 6; ++n) {
        const int32_t* q = sides[n];
        for (int32_t t = 0; t < 2; ++t) {
            // t = 0 gives corners 0, 2, 1 and t = 1 gives 0, 3, 2. The same numbers pick the
            // texture coordinates, so every side shows the whole unit square.
            const int32_t corner[3] = {0, 2 + t, 1 + t};
            FileFace f;
            for (int32_t c = 0; c < 3; ++c) {
                f.VertexID[c] = q[corner[c]];
                f.NormalID[c] = n;
                f.TexCoordID[c] = corner[c];
            }
            f.MaterialID = 0;
            f.materialIndex = 0;
            m.faces.push_back(f);
        }
    }
    return m;
}

CMeshFileReader MakeBlock(float width, float height, float depth) {
    CMeshFileReader m = MakeCube();
    // The cube's y range of -1 to 1 is lifted to 0 to 2 before scaling, so a height of 3 runs from
    // 0 to 3. Sizes must be positive: a negative one would mirror the box and turn its faces
    // inward.
    for (auto& p : m.positions) {
        p.x *= width * 0.5f;
        p.y = (p.y + 1.0f) * height * 0.5f;
        p.z *= depth * 0.5f;
    }
    return m;
}

CMeshFileReader MakeSphere(int32_t rings, int32_t segments) { return Sphere(rings, segments, false); }
// The argument serves as ring count too, so it must be even and at least 4.
CMeshFileReader MakeHalfSphere(int32_t segments) { return Sphere(segments, segments, true); }

CMeshFileReader MakeCone(int32_t segments) {
    CMeshFileReader m;
    Identity(m);
    Material(m, "Cone");
    // Puts the middles of the base edges, not the corners, on the unit circle: 8 segments give
    // 1.082.
    const double radius = 1.0 / std::cos(std::numbers::pi / segments);
    m.positions.push_back({0, 0, 0});
    m.normals.push_back({0, 0, -1});
    for (int32_t s = 0; s < segments; ++s) {
        double phi = 2.0 * std::numbers::pi * s / segments;
        double x = std::cos(phi), y = std::sin(phi);
        m.positions.push_back({static_cast<float>(radius * x), static_cast<float>(radius * y), 1.0f});
        // Side normal of a 45-degree cone.
        m.normals.push_back(Unit(x, y, -1.0));
    }
    int32_t centre = static_cast<int32_t>(m.positions.size());
    m.positions.push_back({0, 0, 1});
    int32_t up = static_cast<int32_t>(m.normals.size());
    m.normals.push_back({0, 0, 1});
    for (int32_t s = 0; s < segments; ++s) {
        int32_t a = 1 + s, b = 1 + (s + 1) % segments;
        // Apex and rim have equal indices in both lists, so the position ids double as normal ids.
        // The modulo in b joins the last side to the first.
        Face(m, 0, b, a, 0, b, a);
        Face(m, centre, a, b, up, up, up);
    }
    return m;
}

CMeshFileReader MakeBurst(int32_t rays) {
    CMeshFileReader m;
    Identity(m);
    Material(m, "Burst");
    m.normals.push_back({0, 0, -1});
    // Adds a position and its texture coordinate together, so one id fits both lists. The point
    // (0, 1) maps to (0.5, 0).
    auto vertex = [&m](double x, double y) {
        m.positions.push_back({static_cast<float>(x), static_cast<float>(y), 0.0f});
        m.texCoords.push_back({static_cast<float>(0.5 + 0.5 * x), static_cast<float>(0.5 - 0.5 * y)});
    };
    vertex(0, 0);
    const int32_t rim = 2 * rays;
    for (int32_t k = 0; k < rim; ++k) {
        const double phi = std::numbers::pi * k / rays;
        // Even k are tips and odd k notches: with 5 rays, k = 1 lies at 36 degrees and radius
        // 0.35.
        const double r = k % 2 == 0 ? 1.0 : 0.35;
        vertex(r * std::cos(phi), r * std::sin(phi));
    }
    // Clockwise seen from -z in the file: loading reverses it to face -z.
    for (int32_t k = 0; k < rim; ++k) {
        FileFace f;
        const int32_t v[3] = {0, 1 + k, 1 + (k + 1) % rim};
        for (int32_t c = 0; c < 3; ++c) {
            f.VertexID[c] = v[c];
            f.NormalID[c] = 0;
            f.TexCoordID[c] = v[c];
        }
        f.MaterialID = 0;
        f.materialIndex = 0;
        m.faces.push_back(f);
    }
    return m;
}

// A triangle of colour `colour`, turned to face away from `middle`, written clockwise from outside
// (loading reverses it).
void ColouredTriangle(CMeshFileReader& m, int32_t a, int32_t b, int32_t c, int32_t colour, const MeshFloat3& middle) {
    const MeshFloat3 &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
    const double e1[3] = {pb.x - pa.x, pb.y - pa.y, pb.z - pa.z}, e2[3] = {pc.x - pa.x, pc.y - pa.y, pc.z - pa.z};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    // Points from `middle` to the centre of the triangle. If the normal runs against it, the
    // corners were given facing inward and b and c change places. This holds for shapes whose
    // facets all have `middle` on their inner side.
    const double out[3] = {(pa.x + pb.x + pc.x) / 3.0 - middle.x, (pa.y + pb.y + pc.y) / 3.0 - middle.y,
                           (pa.z + pb.z + pc.z) / 3.0 - middle.z};
    // For the brick's side at x = -0.5 the normal is (0.25, 0, 0) and out.x is -0.5; the product
    // is -0.125, so the corners are exchanged.
    if (n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0) std::swap(b, c);
    FileFace f;
    const int32_t v[3] = {a, c, b};
    for (int32_t k = 0; k < 3; ++k) {
        f.VertexID[k] = v[k];
        f.ColorID[k] = colour;
    }
    f.MaterialID = 0;
    f.materialIndex = 0;
    m.faces.push_back(f);
}

// A flat facet a b c (d) with a colour of its own, lighter the more it faces up or down.
void ColouredFacet(CMeshFileReader& m, int32_t a, int32_t b, int32_t c, int32_t d, const MeshFloat3& middle) {
    // The index the colour pushed below will get, so it has to be read before the push.
    const int32_t colour = static_cast<int32_t>(m.colors.size());
    const MeshFloat3 &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
    const MeshFloat3 n = Unit((pb.y - pa.y) * (pc.z - pa.z) - (pb.z - pa.z) * (pc.y - pa.y),
                              (pb.z - pa.z) * (pc.x - pa.x) - (pb.x - pa.x) * (pc.z - pa.z),
                              (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x));
    // A level facet gets 1.0 and an upright one 0.55. The absolute value makes the result
    // independent of the corner order, which is not settled until ColouredTriangle.
    const float light = 0.55f + 0.45f * std::fabs(n.y);
    m.colors.push_back({light, light, light, 1.0f});
    ColouredTriangle(m, a, b, c, colour, middle);
    // A negative d marks a triangle. A quad must be flat and convex with its corners in order
    // round the edge, because the shade comes from the first three and the split runs along a-c.
    if (d >= 0) ColouredTriangle(m, a, c, d, colour, middle);
}

CMeshFileReader MakeGem() {
    CMeshFileReader m;
    Identity(m);
    Material(m, "Gem");
    constexpr int32_t kSides = 8;
    // Rings: table rim, girdle top, girdle bottom, pavilion; then the table centre and the culet.
    const struct {
        double radius, y;
    } rings[] = {{0.55, 0.45}, {1.0, 0.15}, {1.0, 0.0}, {0.6, -0.5}};
    for (const auto& r : rings)
        for (int32_t s = 0; s < kSides; ++s) {
            const double phi = 2.0 * std::numbers::pi * (s + 0.5) / kSides;
            m.positions.push_back({static_cast<float>(r.radius * std::cos(phi)), static_cast<float>(r.y),
                                   static_cast<float>(r.radius * std::sin(phi))});
        }
    const int32_t centre = static_cast<int32_t>(m.positions.size());
    m.positions.push_back({0.0f, 0.45f, 0.0f});
    const int32_t culet = static_cast<int32_t>(m.positions.size());
    m.positions.push_back({0.0f, -1.1f, 0.0f});
    auto at = [](int32_t ring, int32_t s) { return ring * kSides + (s % kSides); };
    // The reference point for facing: it must stay inside the gem if the ring heights change.
    const MeshFloat3 middle{0.0f, -0.1f, 0.0f};
    // Each table quad spans two rim steps, so kSides must be even. The last one joins the centre
    // with rim corners 6, 7 and 0.
    for (int32_t k = 0; k < kSides; k += 2) ColouredFacet(m, centre, at(0, k), at(0, k + 1), at(0, k + 2), middle);
    for (int32_t ring = 0; ring < 3; ++ring)
        for (int32_t s = 0; s < kSides; ++s)
            ColouredFacet(m, at(ring, s), at(ring, s + 1), at(ring + 1, s + 1), at(ring + 1, s), middle);
    for (int32_t s = 0; s < kSides; ++s) ColouredFacet(m, at(3, s), at(3, s + 1), culet, -1, middle);
    return m;
}

CMeshFileReader MakeBrick() {
    CMeshFileReader m;
    Identity(m);
    Material(m, "Brick");
    for (int32_t i = 0; i < 8; ++i)
        m.positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.25f : -0.25f, i & 4 ? 0.25f : -0.25f});
    // Corners by bits x, y, z: each face a quad of its own colour.
    const int32_t quads[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // The corner lists may turn either way, since ColouredTriangle orients them from the centre of
    // the box, here the origin. The top and bottom come out at 1.0, the four upright sides at
    // 0.55.
    for (const auto& q : quads) ColouredFacet(m, q[0], q[1], q[2], q[3], MeshFloat3{});
    return m;
}

CMeshFileReader MakeShadow(int32_t segments) {
    CMeshFileReader m;
    Identity(m);
    Material(m, "Shadow");
    m.positions.push_back({0.0f, 0.0f, 0.0f});
    m.colors.push_back({0.0f, 0.0f, 0.0f, 0.5f});
    m.colors.push_back({0.0f, 0.0f, 0.0f, 0.0f});
    for (int32_t s = 0; s < segments; ++s) {
        const double phi = 2.0 * std::numbers::pi * s / segments;
        m.positions.push_back({static_cast<float>(std::cos(phi)), 0.0f, static_cast<float>(std::sin(phi))});
    }
    // Facing up (+y): dark in the middle, fading out at the rim.
    for (int32_t s = 0; s < segments; ++s) {
        FileFace f;
        // The angle runs from +x to +z, which is clockwise seen from above, so this order faces up
        // once the loader has reversed it.
        const int32_t v[3] = {0, 1 + s, 1 + (s + 1) % segments};
        for (int32_t k = 0; k < 3; ++k) {
            f.VertexID[k] = v[k];
            f.ColorID[k] = k == 0 ? 0 : 1;
        }
        f.MaterialID = 0;
        f.materialIndex = 0;
        m.faces.push_back(f);
    }
    return m;
}

}  // namespace brisko::tools
