#pragma once
// The default wall shapes: per pose a wall mesh 0.2 deep in avatar metres whose opening is the
// pose's silhouette, written under the shape folder by category, and its shape map made by the
// game's own generation.
#include <cstdint>
#include <string>

#include "PoseTable.h"
#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

inline constexpr float kWallMinX = -2.35f, kWallMaxX = 2.35f;
inline constexpr float kWallMinY = -0.15f, kWallMaxY = 3.0f;
inline constexpr float kWallDepth = 0.2f;
inline constexpr const char* kShapeFolder = "Games\\ZovoVize\\Quillmoor\\Shapes\\";

// Solid cells of `cell` metres become a front face at z 0 and a back face at z 0.2.
CMeshFileReader MakePoseWall(const SPose& pose, float cell = 0.025f);
// Relative (backslash) path of a pose's mesh file.
std::string PoseMeshPath(const SPose& pose);
// Writes the mesh of every pose (the pose table's and the player video's) under dataRoot (ends with '/'); false on a write failure.
bool WriteShapeMeshes(const std::string& dataRoot);
// Runs the game's shape-map generation for every pose (the pose table's and the player video's) (the engine classes must be registered
// and a device installed); false when a map did not come out.
bool GenerateShapeMaps(const std::string& dataRoot);

}  // namespace brisko::tools
