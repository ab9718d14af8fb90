// The level screens' data: the checked-in pictures and packages equal the generator's output, the
// package names every board, the pause tuning and the warning bitmap by Id, and each language
// package gives every word picture of the pause board its Id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "LevelScreenData.h"
#include "core/ClassRegistration.h"
#include "hud/HudClasses.h"
#include "levelscreens/LevelScreenClasses.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

// Returns the file's raw bytes as a string. A path that can't be opened gives an empty string, not
// an error, which is what the test below relies on to spot a file that is not checked in.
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
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable array; afterwards
    // it holds the new folder's name.
    char pattern[] = "/tmp/brisko_levelscreens_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    std::string error;
    ASSERT_TRUE(uigen::WriteLevelScreenData(dir, error)) << error;
    size_t files = 0;
    // The walk goes over the generated files and looks each one up under the source data at the
    // same relative path. The expectations don't stop the loop, so one run reports every file that
    // differs.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), dir);
        const std::string shipped = ReadText(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / relative);
        EXPECT_FALSE(shipped.empty()) << relative << " is not checked in";
        // Comparing inside EXPECT_TRUE keeps whole pictures and packages out of the failure
        // message, which EXPECT_EQ would print.
        EXPECT_TRUE(shipped == ReadText(entry.path())) << relative << " differs from the generator's output";
        ++files;
    }
    std::string wordError;
    const size_t words = uigen::DrawPauseWordImages(wordError).size();
    // Per language: 18 words (the pause's, the results' rows, the score bars') and the 5 entries lit.
    ASSERT_EQ(words, 3u * 23u) << wordError;
    // One file per drawn image, 3 x 23 = 69 word pictures, the one shared package and the language
    // packages. Two images written to the same path would leave the count short.
    EXPECT_EQ(files, uigen::DrawLevelScreenImages().size() + words + 1 + uigen::PauseLanguagePackageCount());
    const std::string package =
        ReadText(std::filesystem::path(dir) / "Quillmoor/Games/ZovoVize/Quillmoor/LevelScreens.pkg");
    // These are plain substring searches: an entry with "REF: " needs a reference to that Id,
    // while a bare one is met wherever the Id appears in the package.
    for (const char* id : {"ID_LOADING_BOARD", "ID_BACK_TO_MENU_RETURN_TO_GAME_BOARD", "ID_SCORE_RESULTS_BOARD",
                           "ID_SCORE_BOARD", "ID_SNAPSHOT_BOARD", "ID_PAUSE_MENU_DATA",
                           "ID_WARNING_PLAYER_MISSING_HUD_BITMAP", "REF: ID_SCORE_RESULTS_FRAME_2D",
                           "REF: ID_SCENEGRAPH_SCOREBOARD_ROOT2D_PLAYER2", "ID_PAUSE_QXL_BOARD",
                           "REF: ID_PAUSE_TITLE_PICTURE", "REF: ID_PAUSE_QUIT_LIT_PICTURE",
                           "REF: ID_PAUSE_NO_PLAYER_PICTURE", "ID_BACK_TO_MENU_CONFIRMATION_BOARD",
                           "REF: ID_PAUSE_LEAVE_TITLE_PICTURE", "REF: ID_MENU_NO_LIT_PICTURE"})
        EXPECT_NE(package.find(id), std::string::npos) << id;
    for (const char* language : {"English", "SimplifiedChinese", "TraditionalChinese"}) {
        const std::string pack = ReadText(std::filesystem::path(dir) / "Quillmoor/Games/ZovoVize/Quillmoor/Languages" /
                                          (std::string(language) + "LevelScreens.pkg"));
        // Here the Id must be defined, not just referred to: "ID = " before it and the line end
        // after it rule out references and longer Ids.
        for (const char* id : {"ID_PAUSE_TITLE_PICTURE", "ID_PAUSE_RESUME_PICTURE", "ID_PAUSE_RESUME_LIT_PICTURE",
                               "ID_PAUSE_RECALIBRATE_PICTURE", "ID_PAUSE_HELP_LIT_PICTURE",
                               "ID_PAUSE_BACK_TO_MENU_PICTURE", "ID_PAUSE_QUIT_PICTURE", "ID_PAUSE_NO_PLAYER_PICTURE",
                               "ID_PAUSE_LEAVE_TITLE_PICTURE"})
            EXPECT_NE(pack.find(std::string("ID = ") + id + "\n"), std::string::npos) << language << " " << id;
    }
    // With the error code, a failed removal neither throws nor fails the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace brisko::test
