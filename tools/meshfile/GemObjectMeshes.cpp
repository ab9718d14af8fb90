#include "GemObjectMeshes.h"

#include <cmath>

#include "MeshFacets.h"
#include "MeshShapes.h"

namespace brisko::tools {

CMeshFileReader MakeTintedGem(const MeshColor& tint) {
    CMeshFileReader m = MakeGem();
    for (MeshColor& c : m.colors) {
        c.r *= tint.r;
        c.g *= tint.g;
        c.b *= tint.b;
        c.a *= tint.a;
    }
    return m;
}

CMeshFileReader MakeSquid() {
    constexpr double kPi = 3.14159265358979323846;
    constexpr int32_t kSides = 8;
    CMeshFileReader m;
    m.meshTransform.Scale = {1, 1, 1};
    m.AddMaterial(0);
    m.materials[0].Name = "Squid";
    // Rings from the mantle's rim down to the head's bottom, then the tip and the tentacle ends.
    const struct {
        double radius, y;
    } rings[] = {{0.5, 0.55}, {0.45, 0.1}, {0.35, -0.1}, {0.2, -0.3}};
    for (const auto& r : rings)
        for (int32_t s = 0; s < kSides; ++s) {
            const double phi = 2.0 * kPi * s / kSides;
            m.positions.push_back({static_cast<float>(r.radius * std::cos(phi)), static_cast<float>(r.y),
                                   static_cast<float>(r.radius * std::sin(phi))});
        }
    const int32_t tip = static_cast<int32_t>(m.positions.size());
    m.positions.push_back({0.0f, 1.0f, 0.0f});
    auto at = [](int32_t ring, int32_t s) { return ring * kSides + (s % kSides); };
    const MeshFloat3 middle{0.0f, 0.2f, 0.0f};
    for (int32_t s = 0; s < kSides; ++s) ColouredFacet(m, tip, at(0, s + 1), at(0, s), -1, middle);
    for (int32_t ring = 0; ring < 3; ++ring)
        for (int32_t s = 0; s < kSides; ++s)
            ColouredFacet(m, at(ring, s), at(ring, s + 1), at(ring + 1, s + 1), at(ring + 1, s), middle);
    // The head's bottom as a fan round its centre.
    const int32_t bottom = static_cast<int32_t>(m.positions.size());
    m.positions.push_back({0.0f, -0.3f, 0.0f});
    for (int32_t s = 0; s < kSides; ++s) ColouredFacet(m, bottom, at(3, s), at(3, s + 1), -1, middle);
    // A tentacle under each rim corner of the head: a thin blade from two neighbours of the bottom
    // ring to a point below and outside, seen from both sides.
    for (int32_t s = 0; s < kSides; ++s) {
        const double phi = 2.0 * kPi * (s + 0.5) / kSides;
        const int32_t end = static_cast<int32_t>(m.positions.size());
        m.positions.push_back({static_cast<float>(0.45 * std::cos(phi)), -1.0f, static_cast<float>(0.45 * std::sin(phi))});
        const MeshFloat3 inside{0.0f, -0.5f, 0.0f}, outside{static_cast<float>(0.9 * std::cos(phi)), -0.5f,
                                                            static_cast<float>(0.9 * std::sin(phi))};
        ColouredFacet(m, at(3, s), at(3, s + 1), end, -1, inside);
        ColouredFacet(m, at(3, s), at(3, s + 1), end, -1, outside);
    }
    for (MeshColor& c : m.colors) {
        c.r *= 0.75f;
        c.g *= 0.35f;
        c.b *= 0.95f;
    }
    return m;
}

}  // namespace brisko::tools
