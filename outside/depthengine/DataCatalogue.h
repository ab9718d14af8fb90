#pragma once
// The data paths the engine serves, with the type of each.
#include <cstdint>
#include <string>
#include <vector>

namespace depthengine {

enum class DataKind {
    UserActive,
    UserSceneObject,
    UserMassCenter,
    UserHeight,
    UserCentroids,
    UserJumpStatus,
    UserVertices,
    UserRemoteHand,
    UserKeyPoints,
    ControllerCoordinates,
    ControllerStatus,
    SceneLabels,
    SceneVertices,
    DepthImage,
    ColorImage,
    ConfidenceImage,
};

struct DataPath {
    DataKind kind;
    int index;        // user index (0-based) or controller number (1-based); 0 for scene data
    uint32_t typeId;  // type id of the value
};

inline constexpr int kMaxControllers = 4;

// False for a path the engine does not serve.
bool parseDataPath(const std::string& path, DataPath& out);
// Every path the engine serves, in a fixed order.
const std::vector<std::string>& allDataPaths();

}  // namespace depthengine
