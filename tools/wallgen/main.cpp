// brisko-wallgen DATA_FOLDER LEVELS_TEXT: writes the default wall shapes (one mesh per pose of the
// pose table) under the shape folder, makes their shape maps with the game's generation, and
// saves the levels described in LEVELS_TEXT (each with its words of praise, whose pictures it
// draws), the shared fit tuning, the wall's effects (written beside the archive folder, under
// Common), the battle wall's objects (over the meshes brisko-meshgen wrote) and the two depth-map
// silhouettes, the gems', bumpers', squids' and debris' shared objects, the decorations' shared data (over
// the meshes and effects) and the levels' scenery (one package per theme, with its effect) as packages.
#include <cstdio>
#include <string>

#include "AvatarVisualsGen.h"
#include "BattleWallGen.h"
#include "DecorationDataGen.h"
#include "GemObjectsGen.h"
#include "LevelGen.h"
#include "SceneryGen.h"
#include "SuccessTextGen.h"
#include "WallEffectsGen.h"

#include "WallGen.h"
#include "WallGenSession.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brisko-wallgen DATA_FOLDER LEVELS_TEXT\n");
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
    std::vector<brisko::tools::SLevelText> levels;
    std::string error;
    if (!brisko::tools::ReadLevelsFile(argv[2], levels, error) ||
        !brisko::tools::WriteLevelPackages(levels, folder, error) ||
        !brisko::tools::WriteTutorialPictures(levels, folder, error) ||
        !brisko::tools::WriteSuccessTextPictures(folder, error) ||
        !brisko::tools::WriteWallEffects(folder + "../", error) ||
        !brisko::tools::WriteBattleWallObjects(folder + "../", error) ||
        !brisko::tools::WriteDepthMapAvatars(folder + "../", error) ||
        !brisko::tools::WriteGemObjects(folder + "../", error) ||
        !brisko::tools::WriteDecorationData(folder + "../", error) ||
        !brisko::tools::WriteLevelScenery(folder + "../", error)) {
        std::fprintf(stderr, "brisko-wallgen: %s %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
