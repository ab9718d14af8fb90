// brisko-wallgen DATA_FOLDER: writes the default wall shapes (one mesh per pose of the pose
// table) under the shape folder and makes their shape maps with the game's generation.
#include <cstdio>
#include <string>

#include "WallGen.h"
#include "WallGenSession.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brisko-wallgen DATA_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    if (!brisko::tools::WriteShapeMeshes(folder)) {
        std::fprintf(stderr, "brisko-wallgen: cannot write the shape meshes under %s\n", folder.c_str());
        return 1;
    }
    brisko::tools::WallGenSession session;
    if (!brisko::tools::GenerateShapeMaps(folder)) {
        std::fprintf(stderr, "brisko-wallgen: a shape map did not come out\n");
        return 1;
    }
    return 0;
}
