/*
 * Translates data path strings into a kind, an index and a type id, and lists the paths that
 * translate this way. Three constant tables hold the fixed parts of the names: user and controller
 * rows are suffixes behind a numbered prefix, scene rows are whole paths. Parsing and listing both
 * walk these tables, so a new row shows up in both at once.
 */
#include "DataCatalogue.h"

#include <cstdlib>

#include "SceneScript.h"
#include "mv/Array.h"
#include "mv/Image.h"
#include "mv/TypeTraits.h"
#include "mv/Vector2.h"
#include "mv/Vector3.h"
#include "mv/Vertex.h"

namespace depthengine {

namespace {

// The suffix is compared exactly, including case.
struct Row {
    const char* suffix;
    DataKind kind;
    uint32_t typeId;
};

const Row kUserRows[] = {
    {"IsActive", DataKind::UserActive, MV::TypeTraits<bool>::id},
    {"SceneObjectID", DataKind::UserSceneObject, MV::TypeTraits<int>::id},
    {"MassCenter", DataKind::UserMassCenter, MV::TypeTraits<MV::Vector3>::id},
    {"Height", DataKind::UserHeight, MV::TypeTraits<float>::id},
    {"SHAPE.CENTROIDS.Positions", DataKind::UserCentroids, MV::TypeTraits<MV::Array<MV::Vector3>>::id},
    {"SHAPE.CENTROIDS.JumpStatus", DataKind::UserJumpStatus, MV::TypeTraits<MV::Array<int>>::id},
    {"VertexArray", DataKind::UserVertices, MV::TypeTraits<MV::Array<MV::Vertex>>::id},
    {"REMOTE.Hand1", DataKind::UserRemoteHand, MV::TypeTraits<MV::Vector2>::id},
    {"SKELETON.KeyPoints", DataKind::UserKeyPoints, MV::TypeTraits<MV::Array<MV::Vector3>>::id},
};

const Row kControllerRows[] = {
    {"POINTER.NormalizedCoordinates", DataKind::ControllerCoordinates, MV::TypeTraits<MV::Vector3>::id},
    {"POINTER.Status", DataKind::ControllerStatus, MV::TypeTraits<int>::id},
};

const Row kSceneRows[] = {
    {"SCENE.LabelImage", DataKind::SceneLabels, MV::TypeTraits<MV::Image>::id},
    {"SCENE.VertexArray", DataKind::SceneVertices, MV::TypeTraits<MV::Array<MV::Vertex>>::id},
    {"SOURCE.CAMERA.DEPTH.Image", DataKind::DepthImage, MV::TypeTraits<MV::Image>::id},
    {"SOURCE.CAMERA.COLOR.Image", DataKind::ColorImage, MV::TypeTraits<MV::Image>::id},
    {"SOURCE.CAMERA.CONFIDENCE.Image", DataKind::ConfidenceImage, MV::TypeTraits<MV::Image>::id},
};

// "<prefix><n>.<rest>" with n a plain decimal in 1..limit.
bool numbered(const std::string& path, const char* prefix, int limit, int& n, std::string& rest) {
    const std::string p(prefix);
    if (path.compare(0, p.size(), p) != 0) {
        return false;
    }
    size_t i = p.size();
    const size_t start = i;
    while (i < path.size() && path[i] >= '0' && path[i] <= '9') {
        ++i;
    }
    // Two digits at most and no leading zero, so every number has a single spelling: "USER1."
    // passes, "USER01." and "USER100." do not. A limit above 99 would need this check widened too.
    if (i == start || i - start > 2 || i >= path.size() || path[i] != '.' || path[start] == '0') {
        return false;
    }
    // For "USER12.Height" start is 4 and i is 6, which gives n = 12 and rest = "Height". Both are
    // written even when n turns out to be over the limit, so callers use them only after a true
    // result.
    n = std::atoi(path.substr(start, i - start).c_str());
    rest = path.substr(i + 1);
    return n >= 1 && n <= limit;
}

}  // namespace

// On false, out keeps its old contents.
bool parseDataPath(const std::string& path, DataPath& out) {
    for (const Row& row : kSceneRows) {
        if (path == row.suffix) {
            out = {row.kind, 0, row.typeId};
            return true;
        }
    }
    int n = 0;
    std::string rest;
    if (numbered(path, "USER", kMaxUsers, n, rest)) {
        for (const Row& row : kUserRows) {
            if (rest == row.suffix) {
                // Users are counted from 1 in the path but from 0 in the result: "USER1.Height"
                // gives index 0. Controllers below keep the number from the path.
                out = {row.kind, n - 1, row.typeId};
                return true;
            }
        }
        return false;
    }
    if (numbered(path, "UI.CONTROLLER", kMaxControllers, n, rest)) {
        for (const Row& row : kControllerRows) {
            if (rest == row.suffix) {
                out = {row.kind, n, row.typeId};
                return true;
            }
        }
    }
    return false;
}

const std::vector<std::string>& allDataPaths() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order is scene paths, then each user's rows, then each controller's.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> list;
        for (const Row& row : kSceneRows) {
            list.emplace_back(row.suffix);
        }
        for (int n = 1; n <= kMaxUsers; ++n) {
            for (const Row& row : kUserRows) {
                list.push_back("USER" + std::to_string(n) + "." + row.suffix);
            }
        }
        for (int n = 1; n <= kMaxControllers; ++n) {
            for (const Row& row : kControllerRows) {
                list.push_back("UI.CONTROLLER" + std::to_string(n) + "." + row.suffix);
            }
        }
        return list;
    }();
    return paths;
}

}  // namespace depthengine
