// The menus' data files: the checked-in ones equal the generator's output, and every word picture
// is drawn, differs between its plain and lit forms and between the languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "MenuScreenData.h"
#include "core/ClassRegistration.h"
#include "hud/HudClasses.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

size_t DrawnPixels(const uigen::Image& image) {
    size_t n = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) n += (image.At(x, y) >> 24) != 0;
    return n;
}

class MenuScreenDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterHudClasses();
        RegisterScreenWidgetClasses();
    }
};

TEST_F(MenuScreenDataTest, CheckedInFilesEqualTheGeneratorsOutput) {
    char pattern[] = "/tmp/brisko_menu_data_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    std::string error;
    ASSERT_TRUE(uigen::WriteMenuScreenData(dir, error)) << error;
    size_t files = 0, packages = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), dir);
        const std::vector<uint8_t> shipped = ReadBytes(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / relative);
        EXPECT_FALSE(shipped.empty()) << relative << " is not checked in";
        EXPECT_TRUE(shipped == ReadBytes(entry.path())) << relative << " differs from the generator's output";
        ++files;
        packages += entry.path().extension() == ".pkg";
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    EXPECT_EQ(packages, 4u) << "the boards' package and one package per language";
    EXPECT_GT(files, packages);
}

TEST_F(MenuScreenDataTest, WordPicturesAreDrawnLitApartAndPerLanguage) {
    std::string error;
    const std::vector<uigen::NamedImage> images = uigen::DrawMenuScreenImages(error);
    ASSERT_FALSE(images.empty()) << error;
    std::map<std::string, const uigen::Image*> byFile;
    for (const uigen::NamedImage& named : images) {
        EXPECT_GT(DrawnPixels(named.image), 100u) << named.file;
        EXPECT_TRUE(byFile.emplace(named.file, &named.image).second) << named.file << " drawn twice";
    }
    const std::string folder = uigen::kMenuScreenTextureFolder;
    auto at = [&](const std::string& file) {
        auto it = byFile.find(folder + file);
        return it == byFile.end() ? nullptr : it->second;
    };
    const struct {
        const char* a;
        const char* b;
    } differing[] = {
        {"English\\Play.png", "English\\PlayLit.png"},
        {"English\\Play.png", "SimplifiedChinese\\Play.png"},
        {"SimplifiedChinese\\Play.png", "TraditionalChinese\\Play.png"},
        {"English\\MainMenuTitle.png", "SimplifiedChinese\\MainMenuTitle.png"},
        {"SimplifiedChinese\\ConfirmYes.png", "SimplifiedChinese\\ConfirmNo.png"},
    };
    for (const auto& pair : differing) {
        const uigen::Image* a = at(pair.a);
        const uigen::Image* b = at(pair.b);
        ASSERT_TRUE(a && b) << pair.a << " / " << pair.b;
        EXPECT_FALSE(a->pixels == b->pixels) << pair.a << " equals " << pair.b;
    }
    // The language names read the same in every language's package.
    ASSERT_TRUE(at("English\\SimplifiedChinese.png") && at("TraditionalChinese\\SimplifiedChinese.png"));
    EXPECT_TRUE(at("English\\SimplifiedChinese.png")->pixels == at("TraditionalChinese\\SimplifiedChinese.png")->pixels);
}

// Loading the start-up package fills the running menu manager: its sounds and the game must be
// written by Id, or the load empties the links and the menus never read their pointers.
TEST_F(MenuScreenDataTest, MenuManagerInTheStartupPackageKeepsItsLinks) {
    const std::vector<uint8_t> bytes =
        ReadBytes(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor/Widgets.pkg");
    const std::string text(bytes.begin(), bytes.end());
    const size_t start = text.find("CMenuManager\nID = ID_MENU_MANAGER\n");
    ASSERT_NE(start, std::string::npos);
    const std::string block = text.substr(start, text.find("\n}\n", start) - start);
    for (const char* link : {"EnteringEffect = REF: ID_SOUND_MENU_ENTERING", "FocusEffect = REF: ID_SOUND_MENU_FOCUS",
                             "ExitingEffect = REF: ID_SOUND_MENU_EXITING", "Game = REF: ID_GAME"})
        EXPECT_NE(block.find(link), std::string::npos) << link << "\n" << block;
}

}  // namespace
}  // namespace brisko::test
