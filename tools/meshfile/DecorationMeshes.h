#pragma once
// The track decorations' meshes in the batch layout (positions and colours, no normals; the
// colours' red channel is the grey the decoration's white and black colours are mixed by) and
// the hard-skinned sway of the skinned one.
#include <string>
#include <vector>

#include "SampleAssets.h"
#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

inline constexpr const char* kDecorationFolder = "Quillmoor/Games/ZovoVize/Quillmoor/Objects/Decorations/";

// A 0.4 x 1.6 x 0.4 pillar standing on y = 0: 24 vertices, 36 indices, one grey a side.
CMeshFileReader MakeDecorationPillar();
// A 1 x 1 banner in the z = 0 plane facing -z, bottom edge on y = 0.5, with texture coordinates
// (v downwards) and a grey falling from top to bottom.
CMeshFileReader MakeDecorationBanner();
// A stalk of kDecorationStalkBones boxes stacked along y, each wholly skinned to its own bone
// (a chain from the root at the bottom).
inline constexpr int32_t kDecorationStalkBones = 4;
CMeshFileReader MakeDecorationStalk();
// Two seconds of the stalk swaying: every bone above the root turns about z, out and back.
CMeshFileReader MakeDecorationStalkSway();

// The files above, data-relative paths with '/'.
std::vector<SampleFile> DecorationFiles();

}  // namespace brisko::tools
