// The level screens' data: the checked-in pictures and package equal the generator's output, and
// the package names every board, the pause tuning and the warning bitmap by Id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "LevelScreenData.h"
#include "core/ClassRegistration.h"
#include "hud/HudClasses.h"
#include "levelscreens/LevelScreenClasses.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LevelScreenData, CheckedInFilesEqualTheGeneratorsOutput) {
    RegisterCoreClasses();
    RegisterRenderClasses();
    RegisterSceneClasses();
    RegisterHudClasses();
    RegisterScreenWidgetClasses();
    RegisterLevelScreenClasses();
    char pattern[] = "/tmp/brisko_levelscreens_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    std::string error;
    ASSERT_TRUE(uigen::WriteLevelScreenData(dir, error)) << error;
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), dir);
        const std::string shipped = ReadText(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / relative);
        EXPECT_FALSE(shipped.empty()) << relative << " is not checked in";
        EXPECT_TRUE(shipped == ReadText(entry.path())) << relative << " differs from the generator's output";
        ++files;
    }
    EXPECT_EQ(files, uigen::DrawLevelScreenImages().size() + 1);
    const std::string package =
        ReadText(std::filesystem::path(dir) / "Quillmoor/Games/ZovoVize/Quillmoor/LevelScreens.pkg");
    for (const char* id : {"ID_LOADING_BOARD", "ID_BACK_TO_MENU_RETURN_TO_GAME_BOARD", "ID_SCORE_RESULTS_BOARD",
                           "ID_SCORE_BOARD", "ID_SNAPSHOT_BOARD", "ID_PAUSE_MENU_DATA",
                           "ID_WARNING_PLAYER_MISSING_HUD_BITMAP", "REF: ID_SCORE_RESULTS_FRAME_2D",
                           "REF: ID_SCENEGRAPH_SCOREBOARD_ROOT2D_PLAYER2"})
        EXPECT_NE(package.find(id), std::string::npos) << id;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace brisko::test
