#pragma once
// Generated mesh and animation fixtures and a reader over in-memory file bytes.
#include <string>

#include "mesh/CMeshFileReader.h"

namespace brisko::test {

// Every list filled: two materials (ids 7 and 3), colours, skinning, bones, morph targets.
CMeshFileReader MakeRichMesh();
// `vertices` positions on a grid, triangles between them, one material.
CMeshFileReader MakeGridMesh(int32_t side);
// A skinned strip of `bones` bones, each pair of neighbouring faces on other bones.
CMeshFileReader MakeSkinnedStrip(int32_t bones);
// Two bones with keys and three mesh-transform keys.
CMeshFileReader MakeAnimation();

Result ReadBytes(CMeshFileReader& reader, const std::string& bytes, bool binary);
Result ReadAnimationBytes(CMeshFileReader& reader, const std::string& bytes, bool binary);

}  // namespace brisko::test
