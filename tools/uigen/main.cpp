// brisko-uigen DATA_FOLDER: draws the window toolkit's skins, icon strips and cursor strip and
// builds its two fonts under the data folder; then the HUD's textures, font, effects and package.
#include <cstdio>
#include <string>

#include "LevelScreenData.h"
#include "MenuScreenData.h"
#include "ScreenData.h"
#include "UiSkins.h"
#include "core/ClassRegistration.h"
#include "hud/HudClasses.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "widgets/WidgetClasses.h"
#include "levelscreens/LevelScreenClasses.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brisko-uigen DATA_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    brisko::RegisterCoreClasses();
    brisko::RegisterRenderClasses();
    brisko::RegisterSceneClasses();
    brisko::RegisterHudClasses();
    brisko::RegisterScreenWidgetClasses();
    brisko::RegisterLevelScreenClasses();
    std::string error;
    if (!brisko::uigen::WriteDataSet(folder, error) || !brisko::uigen::WriteLevelScreenData(folder, error) ||
        !brisko::uigen::WriteScreenData(folder, error) ||
        !brisko::uigen::WriteMenuScreenData(folder, error)) {
        std::fprintf(stderr, "brisko-uigen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
