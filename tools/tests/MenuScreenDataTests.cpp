// The menus' data files: the checked-in ones equal the generator's output, and every word picture
// is drawn, differs between its plain and lit forms and between the languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "BuildPaths.h"
#include "MenuScreenData.h"
#include "ScreenData.h"
#include "menus/CreditsFile.h"
#include "core/ClassRegistration.h"
#include "hud/HudClasses.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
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

// Writes a generator's files into a new temporary folder and expects each one checked in with the
// same bytes; the number of packages written (the folder is removed).
size_t ExpectCheckedInAsGenerated(bool (*write)(const std::string&, std::string&)) {
    char pattern[] = "/tmp/brisko_screen_data_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return 0;
    }
    const std::string dir = std::string(pattern) + "/";
    std::string error;
    EXPECT_TRUE(write(dir, error)) << error;
    size_t files = 0, packages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), dir);
        const std::vector<uint8_t> shipped = ReadBytes(fs::path(BRISKO_SOURCE_DATA_DIR) / relative);
        EXPECT_FALSE(shipped.empty()) << relative << " is not checked in";
        EXPECT_TRUE(shipped == ReadBytes(entry.path())) << relative << " differs from the generator's output";
        ++files;
        packages += entry.path().extension() == ".pkg";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    EXPECT_GT(files, packages);
    return packages;
}

TEST_F(MenuScreenDataTest, CheckedInFilesEqualTheGeneratorsOutput) {
    EXPECT_EQ(ExpectCheckedInAsGenerated(&uigen::WriteMenuScreenData), 5u)
        << "the boards' package, one package per language and the level selection";
}

// The start, calibration and end screens' share: the checked-in files equal the generator's output
// (pictures, the screens' package and its share of the three language packs).
TEST_F(MenuScreenDataTest, CheckedInScreenFilesEqualTheGeneratorsOutput) {
    EXPECT_EQ(ExpectCheckedInAsGenerated(&uigen::WriteScreenData), 4u)
        << "the screens' package and one language pack per language";
}

// The pictures of the image boards carry words: each board's bitmap refers by Id to a texture that
// every language pack holds, a shipped picture file of that language's words.
TEST_F(MenuScreenDataTest, ImageBoardPicturesComeFromEachLanguagePack) {
    const fs::path quillmoor = fs::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor";
    const std::string screens = ReadText(quillmoor / "Screens.pkg");
    const std::regex asset("ID = (ID_\\w+)\n\\(\n\tName = \"[^\"]*\"\n\tAssetFilename = \"\\$\\\\([^\"]+)\"");
    std::vector<std::map<std::string, std::string>> packs;
    for (const char* language : {"English", "SimplifiedChinese", "TraditionalChinese"}) {
        const std::string text = ReadText(quillmoor / "Languages" / (std::string(language) + ".pkg"));
        std::map<std::string, std::string>& files = packs.emplace_back();
        for (auto m = std::sregex_iterator(text.begin(), text.end(), asset); m != std::sregex_iterator(); ++m) {
            std::string file = (*m)[2];
            std::replace(file.begin(), file.end(), '\\', '/');
            files[(*m)[1]] = file;
        }
    }
    for (const char* board : {"ID_INTRODUCTION_BOARD", "ID_WARNING_BOARD", "ID_FIRST_RUN_BOARD", "ID_END_OF_LEVEL_SPLASH_SCREEN"}) {
        const size_t start = screens.find(std::string("CShowImageBoard\nID = ") + board + "\n");
        ASSERT_NE(start, std::string::npos) << board;
        const std::string block = screens.substr(start, screens.find("\n}\n", start) - start);
        const size_t ref = block.find("Texture = REF: ");
        ASSERT_NE(ref, std::string::npos) << board << " has a picture of its own:\n" << block;
        const std::string id = block.substr(ref + 15, block.find('\n', ref) - ref - 15);
        std::vector<std::vector<uint8_t>> pictures;
        for (const auto& files : packs) {
            const auto file = files.find(id);
            ASSERT_NE(file, files.end()) << id << " is missing from a language pack";
            pictures.push_back(ReadBytes(fs::path(BRISKO_SOURCE_DATA_DIR) / file->second));
            EXPECT_FALSE(pictures.back().empty()) << file->second;
        }
        // The Chinese words are not the English ones (the two Chinese scripts may write them alike).
        EXPECT_NE(pictures[1], pictures[0]) << board;
        EXPECT_NE(pictures[2], pictures[0]) << board;
    }
}

TEST_F(MenuScreenDataTest, WordPicturesAreDrawnLitApartAndPerLanguage) {
    std::string error;
    const std::vector<uigen::NamedImage> images = uigen::DrawMenuScreenImages(error);
    ASSERT_FALSE(images.empty()) << error;
    std::map<std::string, const uigen::Image*> byFile;
    for (const uigen::NamedImage& named : images) {
        EXPECT_GT(DrawnPixels(named.image), 100u) << named.file;
        EXPECT_TRUE(byFile.emplace(named.file, &named.image).second) << named.file << " drawn twice";
        // A word picture's text fits it: nothing drawn in the first or last column (a longer line
        // is cut).
        if (named.file.find("English\\") == std::string::npos && named.file.find("Chinese\\") == std::string::npos)
            continue;
        for (int32_t y = 0; y < named.image.height; ++y)
            for (int32_t x : {0, named.image.width - 1})
                if (named.image.At(x, y) >> 24) {
                    ADD_FAILURE() << named.file << " is cut at " << x << "," << y;
                    y = named.image.height;
                    break;
                }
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

// The fit check against the widths it is used for: the English language question at the title
// size is wider than a title picture, a smaller size fits; an empty line fits anything.
TEST_F(MenuScreenDataTest, TextLineFitsOnlyWhenItsLettersStayInsideThePicture) {
    const std::string face = uigen::Typeface(true);
    ASSERT_FALSE(face.empty());
    const struct {
        const char* text;
        int32_t pixels, width;
        bool fits;
    } cases[] = {
        {"Use this language?", 84, 768, false}, {"Use this language?", 56, 768, true},
        {"Use this language?", 56, 200, false}, {"Back", 56, 512, true},
        {"", 84, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uigen::TextLineFits({c.text, c.pixels, 0xFFFFFFFF, 0.5f}, face, c.width), c.fits)
            << c.text << " at " << c.pixels << " in " << c.width;
    EXPECT_FALSE(uigen::TextLineFits({"Back", 56, 0xFFFFFFFF, 0.5f}, "/nonexistent.ttf", 512));
}

// The level selection as the program loads it: every entry held by ID_LEVEL_SELECTOR, found by
// exactly one of the theme board's filters, at most four per theme and game type (the track board's
// buttons), every game type and difficulty present, and each entry's level package shipped.
TEST_F(MenuScreenDataTest, LevelEntriesFitTheThemeAndTrackBoards) {
    const fs::path quillmoor = fs::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor";
    const std::string selection = ReadText(quillmoor / "Games/ZovoVize/Quillmoor/LevelSelection.pkg");
    const std::string menus = ReadText(quillmoor / "Games/ZovoVize/Quillmoor/MenuScreens.pkg");
    ASSERT_FALSE(selection.empty());
    EXPECT_NE(ReadText(quillmoor / "Games/ZovoVize/Quillmoor/Startup.lst").find("LevelSelection.pkg"), std::string::npos);

    // The theme board's filters are the sets' themes.
    std::vector<std::string> filters;
    const std::regex filter("LevelFiltering[1-5] = \"([^\"]+)\"");
    for (auto it = std::sregex_iterator(menus.begin(), menus.end(), filter); it != std::sregex_iterator(); ++it)
        filters.push_back((*it)[1]);
    ASSERT_EQ(filters.size(), 2u);
    for (const std::string& theme : filters)
        EXPECT_NE(menus.find("Theme = \"" + theme + "\""), std::string::npos) << theme << " has no set";

    const size_t selector = selection.find("ID = ID_LEVEL_SELECTOR\n");
    ASSERT_NE(selector, std::string::npos);
    std::map<std::string, int> perThemeAndType;
    std::set<std::string> types, difficulties;
    const std::regex entry(
        "CQuillmoorLevelSelectorEntry\n\\t*ID = (\\S+)\n\\t*\\(\n\\t*Name = \"[^\"]+\"\n\\t*GameType = (\\w+)\n"
        "\\t*LevelDifficulty = (\\w+)\n[\\s\\S]*?Levels\\\\(\\w+\\.pkg)\"");
    size_t entries = 0;
    for (auto it = std::sregex_iterator(selection.begin(), selection.end(), entry); it != std::sregex_iterator();
         ++it, ++entries) {
        const std::string id = (*it)[1];
        EXPECT_GT(static_cast<size_t>(it->position()), selector) << id << " is not held by the level selector";
        types.insert((*it)[2]);
        difficulties.insert((*it)[3]);
        int themes = 0;
        for (const std::string& theme : filters)
            if (id.find(theme) != std::string::npos) ++themes, ++perThemeAndType[theme + " " + (*it)[2].str()];
        EXPECT_EQ(themes, 1) << id;
        EXPECT_TRUE(fs::exists(quillmoor / "Games/ZovoVize/Quillmoor/Levels" / (*it)[4].str())) << (*it)[4];
    }
    size_t written = 0;
    for (size_t at = 0; (at = selection.find("CQuillmoorLevelSelectorEntry\n", at)) != std::string::npos; ++at) ++written;
    EXPECT_EQ(entries, written) << "every entry names its level package";
    EXPECT_GE(entries, 6u);
    for (const auto& [key, count] : perThemeAndType) EXPECT_LE(count, 4) << key;
    EXPECT_EQ(perThemeAndType.size(), 6u) << "each theme offers every game type";
    EXPECT_EQ(types, (std::set<std::string>{"Single", "Coop", "Versus"}));
    EXPECT_EQ(difficulties, (std::set<std::string>{"Casual", "Normal", "Advanced", "SuperStar"}));
    for (const char* common : {"ID_SINGLE_PLAYER_COMMON", "ID_COOP_COMMON", "ID_VERSUS_COMMON"})
        EXPECT_NE(selection.find(std::string("ID = ") + common + "\n"), std::string::npos) << common;
}

// Every level entry's scene list is its theme's: one list per theme, naming that theme's shipped
// scenery package, so the level is staged over its theme's ground, track and sky.
TEST_F(MenuScreenDataTest, LevelEntriesLoadTheirThemesScenery) {
    const fs::path quillmoor = fs::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor";
    const std::string selection = ReadText(quillmoor / "Games/ZovoVize/Quillmoor/LevelSelection.pkg");
    ASSERT_FALSE(selection.empty());
    const std::regex list("ID = ID_SCENE_(\\w+)\n[^}]*?\"\\$\\\\Games\\\\ZovoVize\\\\Quillmoor\\\\Scenery\\\\(\\w+)\\.pkg\"");
    std::map<std::string, std::string> packages;
    for (auto it = std::sregex_iterator(selection.begin(), selection.end(), list); it != std::sregex_iterator(); ++it) {
        std::string file = (*it)[2];
        for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(file, (*it)[1].str()) << "the theme's list names another theme's scenery";
        EXPECT_TRUE(fs::exists(quillmoor / "Games/ZovoVize/Quillmoor/Scenery" / ((*it)[2].str() + ".pkg"))) << (*it)[2];
        packages[(*it)[1]] = (*it)[2];
    }
    EXPECT_EQ(packages.size(), 2u);
    const std::regex entry("CQuillmoorLevelSelectorEntry\n\\t*ID = ID_LEVEL_ENTRY_([A-Z]+)_\\w+\n[^}]*?Scene = REF: (\\S+)");
    size_t entries = 0;
    for (auto it = std::sregex_iterator(selection.begin(), selection.end(), entry); it != std::sregex_iterator();
         ++it, ++entries)
        EXPECT_EQ((*it)[2].str(), "ID_SCENE_" + (*it)[1].str()) << (*it)[0];
    size_t written = 0;
    for (size_t at = 0; (at = selection.find("CQuillmoorLevelSelectorEntry\n", at)) != std::string::npos; ++at) ++written;
    EXPECT_EQ(entries, written);
}

// The shipped credits file reads to its last entry and uses every kind of entry.
TEST_F(MenuScreenDataTest, CreditsFileReadsWholeWithEveryKind) {
    const std::string text =
        ReadText(fs::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor/Misc/Credits.txt");
    const std::vector<std::string> entries = ReadCreditEntries(text.data(), text.size());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "#ID_MENU_CREDITS_PICTURE") << "the leading comments became entries";
    EXPECT_EQ(entries.back(), "Thank you for playing") << "the reading stopped early";
    std::set<char> kinds;
    for (const std::string& entry : entries) kinds.insert(entry.empty() ? '\0' : entry[0]);
    for (char kind : {'\0', '#', '@', '&', '/'}) EXPECT_TRUE(kinds.count(kind)) << "no entry of kind " << int(kind);
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](char c) { return c && !std::strchr("#@&/", c); }));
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

// Every English word picture that a board lays out by percentages of a full screen keeps its
// shape at 16:9, 16:10 and 4:3 sizes: the box (width % x screen width by height % x screen
// height) or, when the bitmap keeps its aspect ratio, the largest rectangle of the picture's
// shape inside it is drawn with the picture's width over its height, within 5 %.
TEST_F(MenuScreenDataTest, WordPicturesKeepTheirShapeAtEveryScreenShape) {
    const fs::path quillmoor = fs::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor";
    // Texture Id -> picture file of the English packs.
    std::map<std::string, std::string> pictures;
    const std::regex asset("ID = (ID_\\w+)\n\\(\n\tName = \"[^\"]*\"\n\tAssetFilename = \"\\$\\\\([^\"]+)\"");
    for (const char* pack : {"Languages/English.pkg", "Languages/EnglishMenus.pkg", "Languages/EnglishLevelScreens.pkg"}) {
        const std::string text = ReadText(quillmoor / pack);
        for (auto m = std::sregex_iterator(text.begin(), text.end(), asset); m != std::sregex_iterator(); ++m) {
            std::string file = (*m)[2];
            std::replace(file.begin(), file.end(), '\\', '/');
            pictures[(*m)[1]] = file;
        }
    }
    ASSERT_GT(pictures.size(), 30u);
    // The last value of `key` at the indentation of `at`'s line before `at`, or -1.
    const auto before = [](const std::string& text, size_t at, const std::string& indent, const char* key) {
        const size_t found = text.rfind("\n" + indent + key + " = ", at);
        if (found == std::string::npos) return -1.0;
        return std::atof(text.c_str() + found + indent.size() + std::strlen(key) + 4);
    };
    size_t checked = 0;
    for (const char* board : {"Screens.pkg", "MenuScreens.pkg", "LevelScreens.pkg"}) {
        const std::string text = ReadText(quillmoor / board);
        for (size_t at = text.find("Texture = REF: ID_"); at != std::string::npos; at = text.find("Texture = REF: ID_", at + 1)) {
            const size_t line = text.rfind('\n', at) + 1;
            const std::string indent = text.substr(line, at - line);
            const std::string id = text.substr(at + 15, text.find('\n', at) - at - 15);
            const auto picture = pictures.find(id);
            if (picture == pictures.end()) continue;
            if (before(text, at, indent, "Width") != 0.0 || before(text, at, indent, "Height") != 0.0) continue;
            const double w = before(text, at, indent, "PercentageWidth"), h = before(text, at, indent, "PercentageHeight");
            ASSERT_GT(w, 0.0) << id;
            ASSERT_GT(h, 0.0) << id;
            // A full-screen picture (the image boards') covers the window at every shape, stretched
            // away from its own shape on 4:3 and 16:10 screens: its words stretch with it.
            if (w == 100.0 && h == 100.0) continue;
            const std::vector<uint8_t> png = ReadBytes(fs::path(BRISKO_SOURCE_DATA_DIR) / picture->second);
            ASSERT_GE(png.size(), 24u) << picture->second;
            const auto be32 = [&](size_t i) {
                return static_cast<double>(uint32_t{png[i]} << 24 | uint32_t{png[i + 1]} << 16 | uint32_t{png[i + 2]} << 8 | png[i + 3]);
            };
            const double drawn = be32(16) / be32(20);
            const size_t next = text.find("\n" + indent + "KeepAspectRatio = ", at);
            const bool keeps = next != std::string::npos && text.compare(next + indent.size() + 19, 4, "true") == 0;
            for (const auto& [sw, sh] : {std::pair{1280.0, 720.0}, {2560.0, 1440.0}, {640.0, 400.0}, {800.0, 600.0}}) {
                double bw = w * sw / 100.0, bh = h * sh / 100.0;
                if (keeps) bw = std::min(bw, bh * drawn), bh = std::min(bh, bw / drawn);
                EXPECT_NEAR(bw / bh / drawn, 1.0, 0.05)
                    << board << " " << id << ": " << w << " % x " << h << " % of " << sw << "x" << sh << " for a "
                    << be32(16) << "x" << be32(20) << " picture";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 20u);
}

// Every tutorial page shows a picture.
TEST_F(MenuScreenDataTest, EveryTutorialPageHasItsPictureAndNoneOffersVersus) {
    const std::vector<uint8_t> bytes =
        ReadBytes(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor/MenuScreens.pkg");
    const std::string text(bytes.begin(), bytes.end());
    size_t pages = 0;
    for (size_t at = text.find("\tCTutorialItem\n"); at != std::string::npos; at = text.find("\tCTutorialItem\n", at + 1)) {
        ++pages;
        const size_t image = text.find("Image = ", at);
        ASSERT_NE(image, std::string::npos);
        EXPECT_NE(text.compare(image, 12, "Image = NULL"), 0) << "page " << pages << " has no picture";
    }
    // The pages of the data set's tutorial pictures; the game offers no Versus, so no page for it.
    EXPECT_EQ(pages, 3u);
}

// Every menu board plays the validation pulse through its own effect (not the hand circle's, whose
// "Lerper" the menu ring reads), and the effect's source reads "Lerper"; the credits have their music.
TEST_F(MenuScreenDataTest, EveryBoardPlaysTheValidationPulseAndTheCreditsTheirMusic) {
    const std::vector<uint8_t> bytes =
        ReadBytes(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor/MenuScreens.pkg");
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_NE(text.find("CShaderEffect\nID = ID_SHADER_MENU_VALIDATION\n"), std::string::npos);
    size_t boards = 0;
    for (size_t at = text.find("\nC"); at != std::string::npos; at = text.find("\nC", at + 1)) {
        const size_t end = text.find('\n', at + 1);
        const std::string cls = text.substr(at + 1, end - at - 1);
        if (cls.size() < 5 || cls.compare(cls.size() - 5, 5, "Board") != 0) continue;
        ++boards;
        const size_t next = text.find("\n}\n", at);
        const std::string block = text.substr(at, next - at);
        const size_t effect = block.find("ValidationEffect = INPLACE:\n\tCHudCustomShaderBitmap\n");
        ASSERT_NE(effect, std::string::npos) << cls;
        const std::string pulse = block.substr(effect, block.find("\n\t}\n", effect) - effect);
        EXPECT_NE(pulse.find("CustomShader = REF: ID_SHADER_MENU_VALIDATION\n"), std::string::npos) << cls;
        EXPECT_NE(pulse.find("Texture = REF: ID_MENU_VALIDATION_PICTURE\n"), std::string::npos) << cls;
    }
    EXPECT_EQ(boards, 11u);
    // The credits board plays the music tool's credits music.
    EXPECT_NE(text.find("CreditsMusic = INPLACE:\n\tCSoundAsset\n\tID = ID_SOUND_CREDITS_MUSIC\n"), std::string::npos);
    EXPECT_NE(text.find("AssetFilename = \"$\\Games\\ZovoVize\\Quillmoor\\Sounds\\CreditsMusic.ogg\""),
              std::string::npos);
    EXPECT_FALSE(
        ReadBytes(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor/Sounds/CreditsMusic.ogg")
            .empty());
    const std::string source = ReadText(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Common/Shaders/Hud/MenuValidation.fx");
    EXPECT_EQ(source, uigen::MenuValidationEffect());
    EXPECT_NE(source.find("float Lerper"), std::string::npos);
}

// The editors list boards, level entries and package lists by name: every one our tools write
// has a name of its own within its package.
TEST_F(MenuScreenDataTest, BoardsLevelEntriesAndListsAreNamed) {
    const fs::path folder = fs::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor";
    // Top-level objects and the ones held in place by others (the level selector's entries).
    const std::regex object("(?:^|\n)(\\t*)(C\\w+)\n\\1ID = (\\S+)\n\\1\\(\n\\1\\tName = \"([^\"]*)\"");
    const std::regex listed("Board|LevelSelectorEntry|PackageList|LevelSelector");
    const struct {
        const char* package;
        size_t named;
    } packages[] = {{"MenuScreens.pkg", 11}, {"LevelScreens.pkg", 7}, {"LevelSelection.pkg", 28}, {"Screens.pkg", 12}};
    for (const auto& p : packages) {
        const std::string text = ReadText(folder / p.package);
        ASSERT_FALSE(text.empty()) << p.package;
        std::set<std::string> names;
        size_t named = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), object); it != std::sregex_iterator(); ++it) {
            if (!std::regex_search((*it)[2].str(), listed)) continue;
            const std::string name = (*it)[4];
            EXPECT_FALSE(name.empty()) << p.package << " " << (*it)[3];
            EXPECT_TRUE(names.insert(name).second) << p.package << " names two objects " << name;
            ++named;
        }
        // Every board, entry or list has the header the pattern reads.
        size_t objects = 0;
        const std::regex top("\n\\t*(C\\w+)\n\\t*ID = ");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), top); it != std::sregex_iterator(); ++it)
            objects += std::regex_search((*it)[1].str(), listed);
        EXPECT_EQ(named, objects) << p.package;
        EXPECT_EQ(named, p.named) << p.package;
    }
}

}  // namespace
}  // namespace brisko::test
