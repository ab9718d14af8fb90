#pragma once
// Flat-coloured faces for the generated meshes of position and colour.
#include <cstdint>

#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

// A triangle of colour `colour`, turned to face away from `middle`.
void ColouredTriangle(CMeshFileReader& m, int32_t a, int32_t b, int32_t c, int32_t colour, const MeshFloat3& middle);
// A flat facet a b c (d when d >= 0) with a colour of its own, lighter the more it faces up or
// down, turned to face away from `middle`.
void ColouredFacet(CMeshFileReader& m, int32_t a, int32_t b, int32_t c, int32_t d, const MeshFloat3& middle);

}  // namespace brisko::tools
