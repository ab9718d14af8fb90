#pragma once
// The levels' scenery meshes (positions and colours; the colours' red channel is the grey that the
// scenery effect mixes from its black to its white colour): the ground, the track the walls travel
// along (+z from the camera), and the sky at the far end.
#include <vector>

#include "SampleAssets.h"
#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

inline constexpr const char* kSceneryFolder = "Quillmoor/Games/ZovoVize/Quillmoor/Objects/Scenery/";
// Where the scenery ends ahead of the camera; the sky stands there.
inline constexpr float kSceneryFarZ = 450.0f;

// A 100-wide checkered ground in the y = -0.05 plane from z = -5 to the far end, 5 x 5 tiles.
CMeshFileReader MakeSceneryGround();
// The track: a 4-wide band of alternating 2.5-long stripes in the y = 0 plane, with a bright rail
// 0.3 wide on each side.
CMeshFileReader MakeSceneryTrack();
// The sky: a quad across the far end, grey 1 at the horizon falling to 0 at the top.
CMeshFileReader MakeScenerySky();

// The files above, data-relative paths with '/'.
std::vector<SampleFile> SceneryFiles();

}  // namespace brisko::tools
