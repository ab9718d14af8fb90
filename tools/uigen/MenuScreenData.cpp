#include "MenuScreenData.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <vector>

#include "HudData.h"
#include "ScreenData.h"
#include "core/CFilename.h"
#include "core/ClassRegistration.h"
#include "core/CPackage.h"
#include "core/CLevelSelector.h"
#include "core/CPackageList.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "hud/CHudGauge.h"
#include "menus/ConfirmationBoards.h"
#include "menus/LanguageBoards.h"
#include "menus/MenuBoards.h"
#include "menus/CCreditsBoard.h"
#include "menus/CQuillmoorLevelSelectorEntry.h"
#include "menus/CTutorialBoard.h"
#include "menus/MenuClasses.h"
#include "menus/SelectionBoards.h"
#include "sound/CSoundAsset.h"
#include "render/CShaderEffect.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CFont.h"
#include "wallgame/WallGameClasses.h"
#include "widgets/CCoolButton.h"
#include "widgets/CHudCustomShaderBitmap.h"
#include "widgets/CLevelButton.h"
#include "widgets/CTutorialItem.h"

namespace brisko::uigen {

namespace {

constexpr uint32_t kPlain = 0xFFE8F4FF;
constexpr uint32_t kLit = 0xFFFFC830;
constexpr uint32_t kMenuTitle = 0xFFFFFFFF;

struct SMenuLanguage {
    const char* folder;    // below kMenuScreenTextureFolder
    const char* package;   // the language's menu package
    const char* typeface;  // family name for fontconfig
};
constexpr SMenuLanguage kMenuLanguages[] = {
    {"English\\", "Games\\ZovoVize\\Quillmoor\\Languages\\EnglishMenus.pkg", "DejaVu Sans"},
    {"SimplifiedChinese\\", "Games\\ZovoVize\\Quillmoor\\Languages\\SimplifiedChineseMenus.pkg", "WenQuanYi Micro Hei"},
    {"TraditionalChinese\\", "Games\\ZovoVize\\Quillmoor\\Languages\\TraditionalChineseMenus.pkg",
     "WenQuanYi Micro Hei"},
};

// One text of the menus in the three languages, and the picture it becomes.
struct SWords {
    const char* picture;
    const char* text[3];
};

// A board's title and entries; entry n of the board is entries[n - 1] (null: unused). The track
// board's entries 1-4 are its level buttons, laid on an arc by the board itself.
struct SMenuBoard {
    const char* id;
    const char* name;
    SWords title;
    SWords entries[6];
};

const SWords kBack = {"Back", {"Back", "\u8fd4\u56de", "\u8fd4\u56de"}};
const SWords kCredits = {"Credits", {"Credits", "\u5236\u4f5c\u4eba\u5458", "\u88fd\u4f5c\u4eba\u54e1"}};
const SWords kYes = {"Yes", {"Yes", "\u662f", "\u662f"}};
const SWords kTutorial = {"Tutorial", {"Tutorial", "\u6559\u7a0b", "\u6559\u5b78"}};
const SWords kNo = {"No", {"No", "\u5426", "\u5426"}};
const SWords kPlay = {"Play", {"Play", "\u5f00\u59cb\u6e38\u620f", "\u958b\u59cb\u904a\u6232"}};
// The tutorial's and the help's page turners.
const SWords kPrevious = {"Previous", {"Previous", "\u4e0a\u4e00\u9875", "\u4e0a\u4e00\u9801"}};
const SWords kNext = {"Next", {"Next", "\u4e0b\u4e00\u9875", "\u4e0b\u4e00\u9801"}};

const SMenuBoard kBoards[] = {
    {"ID_MAIN_MENU_QXL_BOARD",
     "MainMenuQXLBoard",
     {"MainMenuTitle", {"Main menu", "\u4e3b\u83dc\u5355", "\u4e3b\u9078\u55ae"}},
     {kPlay,
      {"Setup", {"Setup", "\u8bbe\u7f6e", "\u8a2d\u5b9a"}},
      kTutorial,
      kCredits,
      {"Quit", {"Quit", "\u9000\u51fa", "\u96e2\u958b"}}}},
    {"ID_SETUP_QXL_BOARD",
     "SetupQXLBoard",
     {"SetupTitle", {"Setup", "\u8bbe\u7f6e", "\u8a2d\u5b9a"}},
     {{"Calibration", {"Calibration", "\u6821\u51c6", "\u6821\u6e96"}},
      {"Language", {"Language", "\u8bed\u8a00", "\u8a9e\u8a00"}},
      kCredits,
      kBack}},
    {"ID_GAME_TYPE_SELECTION_QXL_BOARD",
     "GameTypeSelectionQXLBoard",
     {"GameTypeTitle", {"Game type", "\u6e38\u620f\u6a21\u5f0f", "\u904a\u6232\u6a21\u5f0f"}},
     {{"Single", {"Single player", "\u5355\u4eba\u6e38\u620f", "\u55ae\u4eba\u904a\u6232"}},
      {"Coop", {"Co-op", "\u5408\u4f5c", "\u5408\u4f5c"}},
      {"Versus", {"Versus", "\u5bf9\u6218", "\u5c0d\u6230"}},
      kBack}},
    {"ID_LANGUAGE_SELECTION_BOARD",
     "LanguageSelectionBoard",
     {"LanguageTitle", {"Language", "\u8bed\u8a00", "\u8a9e\u8a00"}},
     {{"English", {"English", "English", "English"}},
      {"SimplifiedChinese", {"\u7b80\u4f53\u4e2d\u6587", "\u7b80\u4f53\u4e2d\u6587", "\u7b80\u4f53\u4e2d\u6587"}},
      {"TraditionalChinese", {"\u7e41\u9ad4\u4e2d\u6587", "\u7e41\u9ad4\u4e2d\u6587", "\u7e41\u9ad4\u4e2d\u6587"}},
      {},
      {},
      kBack}},
    {"ID_THEME_SELECTION_QXL_BOARD",
     "ThemeSelectionQXLBoard",
     {"ThemeTitle", {"Theme", "\u4e3b\u9898", "\u4e3b\u984c"}},
     {{"ThemeDawn", {"Dawn", "\u9ece\u660e", "\u9ece\u660e"}},
      {"ThemeDusk", {"Dusk", "\u9ec4\u660f", "\u9ec3\u660f"}},
      {},
      {},
      kTutorial,
      kBack}},
    {"ID_TRACK_SELECTION_QXL_BOARD",
     "TrackSelectionQXLBoard",
     {"TrackTitle", {"Track", "\u8d5b\u9053", "\u8cfd\u9053"}},
     {{}, {}, {}, {}, kTutorial, kBack}},
    // The credits roll their own heading picture: no title over them.
    {"ID_CREDITS_BOARD", "CreditsBoard", {}, {kBack}},
    // Previous, Next, Play (before a level), Back and Done (from a menu); the board shows the ones
    // that apply.
    {"ID_TUTORIAL_BOARD",
     "TutorialBoard",
     {"TutorialTitle", {"Tutorial", "\u6559\u7a0b", "\u6559\u5b78"}},
     {kPrevious,
      kNext,
      kPlay,
      kBack,
      {"Done", {"Done", "\u5b8c\u6210", "\u5b8c\u6210"}}}},
    // Previous and Next turn the help pages, Back leaves.
    {"ID_HELP_QXL_BOARD",
     "HelpQXLBoard",
     {"HelpTitle", {"Help", "\u5e2e\u52a9", "\u8aaa\u660e"}},
     {kPrevious,
      kNext,
      kBack}},
    {"ID_QUIT_GAME_CONFIRMATION_BOARD",
     "QuitGameConfirmationBoard",
     {"QuitTitle", {"Quit the game?", "\u9000\u51fa\u6e38\u620f\uff1f", "\u96e2\u958b\u904a\u6232\uff1f"}},
     {kYes, kNo}},
};

// The tutorial's pages, one sentence each, over the level tool's tutorial pictures.
struct STutorialPage {
    SWords words;
    const char* image;   // below the level tool's tutorial folder; null: none
};
const STutorialPage kTutorialPages[] = {
    {{"TutorialPage1", {"Stand in front of the camera", "\u7ad9\u5728\u6444\u50cf\u5934\u524d",
                        "\u7ad9\u5728\u651d\u5f71\u6a5f\u524d"}},
     "Tutorial_0.png"},
    {{"TutorialPage2", {"Fit your body through the hole", "\u8ba9\u8eab\u4f53\u7a7f\u8fc7\u5899\u4e0a\u7684\u6d1e",
                        "\u8b93\u8eab\u9ad4\u7a7f\u904e\u7246\u4e0a\u7684\u6d1e"}},
     "Tutorial_1.png"},
    {{"TutorialPage3", {"Hold your hand over a choice", "\u628a\u624b\u505c\u5728\u9009\u9879\u4e0a",
                        "\u628a\u624b\u505c\u5728\u9078\u9805\u4e0a"}},
     "Tutorial_2.png"},
};

// The help pages, one sentence each; the same pages serve the help from the menus and from the pause.
const SWords kHelpPages[] = {
    {"HelpPage1", {"Fit your body through each wall", "\u79fb\u52a8\u8eab\u4f53\uff0c\u7a7f\u8fc7\u6bcf\u9762\u5899\u4e0a\u7684\u6d1e",
                   "\u79fb\u52d5\u8eab\u9ad4\uff0c\u7a7f\u904e\u6bcf\u9762\u7246\u4e0a\u7684\u6d1e"}},
    {"HelpPage2", {"Touch the gems to score", "\u7528\u624b\u78b0\u5b9d\u77f3\u5f97\u5206",
                   "\u7528\u624b\u78b0\u5bf6\u77f3\u5f97\u5206"}},
    {"HelpPage3", {"Step out of view to pause the game", "\u79bb\u5f00\u955c\u5934\u5373\u53ef\u6682\u505c\u6e38\u620f",
                   "\u96e2\u958b\u93e1\u982d\u5373\u53ef\u66ab\u505c\u904a\u6232"}},
};

// The themes: the theme board's filters, in entry order; a filter is part of the Ids of its levels'
// entries and names the theme's set of level-button pictures.
struct STheme {
    const char* filter;
    uint32_t colour;      // the level buttons' disc
    const char* scenery;  // the scene list's package: the ground, track and sky (written by brisko-wallgen)
};
constexpr STheme kThemes[] = {{"DAWN", 0xFFE0903A, "Games\\ZovoVize\\Quillmoor\\Scenery\\Dawn.pkg"},
                              {"DUSK", 0xFF5B55C8, "Games\\ZovoVize\\Quillmoor\\Scenery\\Dusk.pkg"}};

// The difficulty badges, words drawn in each language's package under the track board's Ids.
struct SBadge {
    const char* id;
    SWords words;
    uint32_t colour;
};
const SBadge kBadges[] = {
    {"ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_CASUAL", {"Casual", {"Casual", "\u4f11\u95f2", "\u4f11\u9592"}}, 0xFF8CE08C},
    {"ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_NORMAL", {"Normal", {"Normal", "\u666e\u901a", "\u666e\u901a"}}, 0xFFE8F4FF},
    {"ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_ADVANCED",
     {"Advanced", {"Advanced", "\u8fdb\u9636", "\u9032\u968e"}},
     0xFFFFB040},
    {"ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_SUPERSTAR",
     {"SuperStar", {"Superstar", "\u8d85\u7ea7\u5de8\u661f", "\u8d85\u7d1a\u5de8\u661f"}},
     0xFFFF6060},
};

// The selectable levels: a theme, a game type, a level package written by the wall tool and the
// difficulty shown; at most four per theme and game type (the track board's buttons).
struct SLevelChoice {
    const char* theme;
    ELevelGameType type;
    const char* level;
    ELevelDifficulty difficulty;
};
constexpr SLevelChoice kLevelChoices[] = {
    {"DAWN", LEVEL_GAME_TYPE_Single, "Warmup", LEVEL_DIFFICULTY_Casual},
    {"DAWN", LEVEL_GAME_TYPE_Single, "Tempo", LEVEL_DIFFICULTY_Normal},
    {"DAWN", LEVEL_GAME_TYPE_Coop, "Warmup", LEVEL_DIFFICULTY_Casual},
    {"DAWN", LEVEL_GAME_TYPE_Coop, "Tempo", LEVEL_DIFFICULTY_Normal},
    {"DAWN", LEVEL_GAME_TYPE_Versus, "Duel", LEVEL_DIFFICULTY_Normal},
    {"DUSK", LEVEL_GAME_TYPE_Single, "Warmup", LEVEL_DIFFICULTY_Advanced},
    {"DUSK", LEVEL_GAME_TYPE_Single, "Tempo", LEVEL_DIFFICULTY_SuperStar},
    {"DUSK", LEVEL_GAME_TYPE_Single, "Encore", LEVEL_DIFFICULTY_Casual},
    {"DUSK", LEVEL_GAME_TYPE_Coop, "Tempo", LEVEL_DIFFICULTY_Advanced},
    {"DUSK", LEVEL_GAME_TYPE_Versus, "Duel", LEVEL_DIFFICULTY_Advanced},
    {"DUSK", LEVEL_GAME_TYPE_Versus, "Tempo", LEVEL_DIFFICULTY_SuperStar},
};
constexpr const char* kGameTypeNames[] = {"SINGLE", "COOP", "VERSUS"};
// The packages every level of a game type shares (loaded at start-up already in this data set).
constexpr const char* kCommonPackages[] = {"Games\\ZovoVize\\Quillmoor\\WallShapeData.pkg",
                                           "Games\\ZovoVize\\Quillmoor\\WallObjects.pkg"};
constexpr const char* kCommonListIds[] = {"ID_SINGLE_PLAYER_COMMON", "ID_COOP_COMMON", "ID_VERSUS_COMMON"};
constexpr const char* kCommonListNames[] = {"SinglePlayerCommon", "CoopCommon", "VersusCommon"};

std::string LevelEntryId(const SLevelChoice& choice) {
    std::string level = choice.level;
    for (char& c : level) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string("ID_LEVEL_ENTRY_") + choice.theme + "_" + kGameTypeNames[choice.type] + "_" + level;
}

// "Dawn Single Warmup": the name the editors list an entry by.
std::string LevelEntryName(const SLevelChoice& choice) {
    static constexpr const char* kTypes[] = {"Single", "Coop", "Versus"};
    std::string theme = choice.theme;
    for (size_t i = 1; i < theme.size(); ++i)
        theme[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(theme[i])));
    return theme + " " + kTypes[choice.type] + " " + choice.level;
}

// The language-free pictures: the level buttons of each theme and the plate under badges and scores.
std::string LevelButtonFile(const STheme& theme, int32_t level, bool lit) {
    return std::string(kMenuScreenTextureFolder) + "Tracks\\" + theme.filter + std::to_string(level) +
           (lit ? "Lit" : "") + ".png";
}
const std::string kTutorialBackgroundFile = std::string(kMenuScreenTextureFolder) + "TutorialBackground.png";
const std::string kCartoucheFile = std::string(kMenuScreenTextureFolder) + "Tracks\\Cartouche.png";

void FillDisc(Image& image, float cx, float cy, float r, uint32_t colour) {
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) image.Set(x, y, colour);
        }
}

// The language confirmation asks in the language chosen, whatever the current one.
const SWords kConfirmLanguage = {"LanguageConfirmTitle",
                                 {"Use this language?", "\u4f7f\u7528\u6b64\u8bed\u8a00\uff1f",
                                  "\u4f7f\u7528\u6b64\u8a9e\u8a00\uff1f"}};

std::string PictureFile(int32_t language, const std::string& name) {
    return std::string(kMenuScreenTextureFolder) + kMenuLanguages[language].folder + name + ".png";
}

// "MainMenuTitle" -> "ID_MENU_MAIN_MENU_TITLE_PICTURE"; "Lit" pictures end in "_LIT_PICTURE".
std::string TextureId(const std::string& picture) {
    std::string id = "ID_MENU";
    for (char c : picture) {
        if (std::isupper(static_cast<unsigned char>(c))) id += '_';
        id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return id + "_PICTURE";
}

// Every picture once: the titles, and each entry plain and lit.
void ForEachPicture(const std::function<void(const SWords& words, bool title, bool lit)>& visit) {
    std::vector<std::string> seen;
    auto once = [&](const SWords& words, bool title) {
        for (const std::string& name : seen)
            if (name == words.picture) return;
        seen.emplace_back(words.picture);
        visit(words, title, false);
        if (!title) visit(words, false, true);
    };
    for (const STutorialPage& page : kTutorialPages) once(page.words, true);
    for (const SWords& page : kHelpPages) once(page, true);
    for (const SMenuBoard& board : kBoards) {
        if (board.title.picture) once(board.title, true);
        for (const SWords& entry : board.entries)
            if (entry.picture) once(entry, false);
    }
}

std::string PictureName(const SWords& words, bool lit) { return std::string(words.picture) + (lit ? "Lit" : ""); }

CTextureAsset* NewTexture(CPackage* package, const std::string& id, const std::string& file) {
    auto* texture = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    if (!id.empty()) texture->SetId(id);
    texture->StoreAssetFilename(MakeFilename(file, kFolderData));
    if (package) package->AddObject(texture);
    return texture;
}

void Place(CHudItem* item, float x, float y, float w, float h) {
    item->SetWidth(0);
    item->SetHeight(0);
    item->SetPercentageX(x);
    item->SetPercentageY(y);
    item->SetPercentageWidth(w);
    item->SetPercentageHeight(h);
    item->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    item->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    item->SetAppearDuration(0.3f);
    item->SetDisappearDuration(0.3f);
}

// Words and figures keep their pictures' shape in their boxes at every screen size.
void PlaceKeepingShape(CHudBitmap* item, float x, float y, float w, float h) {
    Place(item, x, y, w, h);
    item->SetKeepAspectRatio(true);
}

template <typename T>
T* Add(CPackage* package, const char* id) {
    auto* object = static_cast<T*>(T::CreateInstance());
    if (id) object->SetId(id);
    package->AddObject(object);
    return object;
}

bool Save(CPackageManager* manager, CPackage* package, const char* name, std::string& error) {
    if (!Failed(manager->SavePackage(package))) return true;
    error = std::string("cannot save ") + name;
    return false;
}

CBoardQXL* NewBoard(CPackage* package, const SMenuBoard& board) {
    const std::string id = board.id;
    CBoardQXL* made = nullptr;
    if (id == "ID_MAIN_MENU_QXL_BOARD") made = Add<CMainMenuQXLBoard>(package, board.id);
    else if (id == "ID_SETUP_QXL_BOARD") made = Add<CSetupQXLBoard>(package, board.id);
    else if (id == "ID_GAME_TYPE_SELECTION_QXL_BOARD") made = Add<CGameTypeSelectionQXLBoard>(package, board.id);
    else if (id == "ID_LANGUAGE_SELECTION_BOARD") made = Add<CLanguageSelectionBoard>(package, board.id);
    else if (id == "ID_THEME_SELECTION_QXL_BOARD") made = Add<CThemeSelectionQXLBoard>(package, board.id);
    else if (id == "ID_TRACK_SELECTION_QXL_BOARD") made = Add<CTrackSelectionQXLBoard>(package, board.id);
    else if (id == "ID_CREDITS_BOARD") made = Add<CCreditsBoard>(package, board.id);
    else if (id == "ID_TUTORIAL_BOARD") made = Add<CTutorialBoard>(package, board.id);
    else if (id == "ID_HELP_QXL_BOARD") made = Add<CHelpQXLBoard>(package, board.id);
    else made = Add<CConfirmationBoard>(package, board.id);
    made->SetName(board.name);
    return made;
}

// An entry's place: the rank-th of a column under the title; two answers side by side; the track
// board's tutorial and back entries side by side under its arc of level buttons.
enum class EEntryLayout { Column, Answers, Footer, Tutorial, Help };
void PlaceEntry(CCoolButton* entry, int32_t rank, EEntryLayout layout) {
    // The tutorial's and help's Previous on the left, Next, Play and Done on the right, Back between.
    static constexpr float kTutorialX[] = {20, 80, 80, 50, 80};
    static constexpr float kHelpX[] = {20, 80, 50};
    // Every entry is 30 % by 10 %: its word picture's shape on a 16:9 screen.
    const auto place = [&](float x, float y) { PlaceKeepingShape(entry, x, y, 30, 10); };
    if (layout == EEntryLayout::Tutorial) place(kTutorialX[(rank - 1) % 5], 88);
    else if (layout == EEntryLayout::Help) place(kHelpX[(rank - 1) % 3], 88);
    else if (layout == EEntryLayout::Answers) place(rank == 1 ? 35.0f : 65.0f, 55);
    else if (layout == EEntryLayout::Footer) place(rank == 1 ? 35.0f : 65.0f, 86);
    else place(50, 20.0f + 13.0f * static_cast<float>(rank));
}

// The track board's level buttons (its entries 1-4, placed by the board), one set of button
// pictures per theme, the plate under badges and scores, and where a button's parts go.
void AddTrackBoardParts(CPackage* package, CTrackSelectionQXLBoard* board) {
    for (int32_t i = 1; i <= 4; ++i) {
        auto* button = Add<CLevelButton>(package, nullptr);
        Place(button, 50, 50, 12, 21);
        board->SetMenuEntry(i, button);
        if (i == 1) board->SetLevelEntry1(button);
        else if (i == 2) board->SetLevelEntry2(button);
        else if (i == 3) board->SetLevelEntry3(button);
        else board->SetLevelEntry4(button);
    }
    for (const STheme& theme : kThemes) {
        auto* set = Add<CTrackSelectionSet>(package, nullptr);
        set->SetTheme(theme.filter);
        const std::string prefix = std::string("ID_MENU_TRACK_") + theme.filter + "_";
        for (int32_t level = 1; level <= 4; ++level) {
            const std::string id = prefix + std::to_string(level);
            CTextureAsset* off = NewTexture(package, id + "_PICTURE", LevelButtonFile(theme, level, false));
            CTextureAsset* on = NewTexture(package, id + "_LIT_PICTURE", LevelButtonFile(theme, level, true));
            if (level == 1) set->SetLevel1Off(off), set->SetLevel1On(on);
            else if (level == 2) set->SetLevel2Off(off), set->SetLevel2On(on);
            else if (level == 3) set->SetLevel3Off(off), set->SetLevel3On(on);
            else set->SetLevel4Off(off), set->SetLevel4On(on);
        }
        board->AddTrackSelectionSet(set);
    }
    NewTexture(package, "ID_TEXTURE_ASSET_CARTOUCHE", kCartoucheFile);
    // The arc's centre low enough that its top clears the title.
    board->SetDistanceShiftOnY(20.0f);
    board->SetLevelButtonComponentPercentageWidth(100.0f);
    board->SetLevelButtonComponentPercentageHeight(24.0f);
    board->SetLevelButtonDifficultyPercentageX(50.0f);
    board->SetLevelButtonDifficultyPercentageY(14.0f);
    board->SetLevelButtonCartoucheScorePercentageX(50.0f);
    board->SetLevelButtonCartoucheScorePercentageY(86.0f);
    board->SetLevelButtonStarsPercentageX(50.0f);
    board->SetLevelButtonStarsPercentageY(104.0f);
}

// ID_LEVEL_SELECTOR and its entries: one package list per entry naming its level's package, one scene
// list per theme naming its scenery, and the three lists shared by the levels of a game type.
bool WriteLevelSelection(CPackageManager* manager, std::string& error) {
    CPackage* package = manager->CreatePackage(MakeFilename(kLevelSelectionPackage, kFolderData));
    for (size_t i = 0; i < std::size(kCommonListIds); ++i) {
        auto* common = Add<CPackageList>(package, kCommonListIds[i]);
        common->SetName(kCommonListNames[i]);
        for (const char* file : kCommonPackages) common->AddFilename(MakeFilename(file, kFolderData));
    }
    std::vector<CPackageList*> scenes;
    for (const STheme& theme : kThemes) {
        scenes.push_back(Add<CPackageList>(package, (std::string("ID_SCENE_") + theme.filter).c_str()));
        std::string name = theme.filter;  // "DAWN" -> "Dawn Scenery"
        for (size_t c = 1; c < name.size(); ++c) name[c] = static_cast<char>(std::tolower(name[c]));
        scenes.back()->SetName(name + " Scenery");
        scenes.back()->AddFilename(MakeFilename(theme.scenery, kFolderData));
    }
    auto* selector = Add<CLevelSelector>(package, "ID_LEVEL_SELECTOR");
    selector->SetName("LevelSelector");
    for (const SLevelChoice& choice : kLevelChoices) {
        const std::string id = LevelEntryId(choice);
        const std::string name = LevelEntryName(choice);
        auto* gameplay = Add<CPackageList>(package, (id + "_GAMEPLAY").c_str());
        gameplay->SetName(name + " Gameplay");
        gameplay->AddFilename(MakeFilename(std::string(kLevelPackageFolder) + choice.level + ".pkg", kFolderData));
        auto* entry = Add<CQuillmoorLevelSelectorEntry>(package, id.c_str());
        entry->SetName(name);
        entry->SetDescription(std::string(choice.level) + " (" + choice.theme + ")");
        entry->SetGameType(choice.type);
        entry->SetLevelDifficulty(choice.difficulty);
        entry->SetGameplay(gameplay);
        for (size_t t = 0; t < std::size(kThemes); ++t)
            if (std::string(kThemes[t].filter) == choice.theme) entry->SetScene(scenes[t]);
        selector->AddLevelEntry(entry);
        if (!selector->GetDefaultLevel()) selector->SetDefaultLevel(entry);
    }
    return Save(manager, package, kLevelSelectionPackage, error);
}

}  // namespace

std::string MenuValidationEffect() {
    return "// MenuValidation: the pulse over a chosen entry swells from its middle and fades as Lerper\n"
           "// runs from 0 to 1; the item's opacity scales it.\n"
           "texture DiffuseMap;\n"
           "float Opacity = 1.0;\n"
           "float Lerper = 0.0;\n"
           "sampler2D DiffuseSampler = sampler_state {\n"
           "  Texture = <DiffuseMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;\n"
           "  AddressU = Clamp; AddressV = Clamp;\n"
           "};\n"
           "float4 PS(float2 uv : TEXCOORD0) : COLOR0 {\n"
           "  float grow = 0.5 + 0.5 * Lerper;\n"
           "  float2 p = (uv - 0.5) / grow + 0.5;\n"
           "  float inside = (p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) ? 1.0 : 0.0;\n"
           "  float4 c = tex2D(DiffuseSampler, p);\n"
           "  return float4(c.rgb, c.a * inside * Opacity * (1.0 - Lerper));\n"
           "}\n"
           "technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; "
           "AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; "
           "ZWriteEnable = false; } }\n";
}

std::vector<NamedImage> DrawMenuScreenImages(std::string& error) {
    std::vector<NamedImage> images;
    bool ok = true;
    // Chinese letters need the Chinese typeface whichever language's package shows them.
    const std::string chinese = Typeface(true, kMenuLanguages[1].typeface);
    for (int32_t language = 0; language < 3 && ok; ++language) {
        const std::string face = Typeface(true, kMenuLanguages[language].typeface);
        auto draw = [&](const SWords& words, bool title, bool lit, int32_t inLanguage) {
            if (!ok) return;
            const std::string text = words.text[inLanguage];
            const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
            // A tutorial or help page's sentence is a wide line in smaller letters.
            const bool page = std::any_of(std::begin(kTutorialPages), std::end(kTutorialPages),
                                          [&](const STutorialPage& p) { return &p.words == &words; }) ||
                              std::any_of(std::begin(kHelpPages), std::end(kHelpPages),
                                          [&](const SWords& p) { return &p == &words; });
            Image image(page ? 1024 : title ? 768 : 512, page ? 112 : title ? 128 : 96);
            ok = DrawTextLines(image,
                               {{text, page ? 48 : title ? 84 : 56, title ? kMenuTitle : lit ? kLit : kPlain, 0.5f}},
                               ascii ? face : chinese, error);
            images.push_back({PictureFile(language, PictureName(words, lit)), std::move(image)});
        };
        ForEachPicture([&](const SWords& words, bool title, bool lit) { draw(words, title, lit, language); });
        for (const SBadge& badge : kBadges) {
            if (!ok) break;
            const std::string text = badge.words.text[language];
            const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
            Image image(256, 64);
            ok = DrawTextLines(image, {{text, 40, badge.colour, 0.5f}}, ascii ? face : chinese, error);
            images.push_back({PictureFile(language, badge.words.picture), std::move(image)});
        }
        // The language confirmation's own pictures, in the language they ask about.
        for (const SWords* words : {&kConfirmLanguage, &kYes, &kNo}) {
            const bool title = words == &kConfirmLanguage;
            for (bool lit : {false, true}) {
                if (title && lit) continue;
                if (!ok) break;
                Image image(title ? 768 : 512, title ? 128 : 96);
                ok = DrawTextLines(image, {{words->text[language], title ? 84 : 56,
                                            title ? kMenuTitle : lit ? kLit : kPlain, 0.5f}},
                                   face, error);
                images.push_back({PictureFile(language, "Confirm" + PictureName(*words, lit)), std::move(image)});
            }
        }
    }
    // The level buttons: a disc in the theme's colour with the button's number, lit with a ring.
    const std::string face = Typeface(true, kMenuLanguages[0].typeface);
    for (const STheme& theme : kThemes)
        for (int32_t level = 1; level <= 4 && ok; ++level)
            for (bool lit : {false, true}) {
                Image image(256, 256);
                if (lit) FillDisc(image, 128, 128, 126, kLit);
                FillDisc(image, 128, 128, lit ? 112 : 120, theme.colour);
                FillDisc(image, 128, 128, 96, 0xC0101828);
                ok = ok && DrawTextLines(image, {{std::to_string(level), 120, lit ? kLit : kPlain, 0.5f}}, face, error);
                images.push_back({LevelButtonFile(theme, level, lit), std::move(image)});
            }
    // The plate: a dark bar with a light rim.
    Image cartouche(256, 64);
    cartouche.Fill(0, 0, 256, 64, 0xFFE8F4FF);
    cartouche.Fill(3, 3, 253, 61, 0xE0182030);
    images.push_back({kCartoucheFile, std::move(cartouche)});
    // The tutorial's backdrop: a dark, half-clear panel with a light rim.
    Image backdrop(256, 256);
    backdrop.Fill(0, 0, 256, 256, 0xC0E8F4FF);
    backdrop.Fill(4, 4, 252, 252, 0xB0101828);
    images.push_back({kTutorialBackgroundFile, std::move(backdrop)});
    // The validation pulse: a lit band round a clear middle.
    Image pulse(256, 128);
    pulse.Fill(0, 0, 256, 128, kLit);
    pulse.Fill(10, 10, 246, 118, 0x00000000);
    images.push_back({kMenuValidationFile, std::move(pulse)});
    if (!ok) return {};
    return images;
}

namespace {

// The language packages: one texture per picture, under the same Ids in each.
bool WriteLanguagePackages(CPackageManager* manager, std::string& error) {
    for (int32_t language = 0; language < 3; ++language) {
        CPackage* package = manager->CreatePackage(MakeFilename(kMenuLanguages[language].package, kFolderData));
        ForEachPicture([&](const SWords& words, bool, bool lit) {
            const std::string name = PictureName(words, lit);
            NewTexture(package, TextureId(name), PictureFile(language, name));
        });
        for (const SBadge& badge : kBadges) NewTexture(package, badge.id, PictureFile(language, badge.words.picture));
        if (!Save(manager, package, kMenuLanguages[language].package, error)) return false;
    }
    return true;
}

// The board package's objects, in package order. It refers to the language pictures and the
// HUD's gauge textures by Id only: their stand-ins live in outside, not in the package.
class BoardPackage {
public:
    BoardPackage(CPackage* package, std::vector<std::unique_ptr<CBaseClass>>& outside)
        : package(package), outside(outside) {}

    void AddGauge() {
        auto* gauge = Add<CHudGauge>(package, "ID_HUD_CURSOR_GAUGE");
        gauge->SetBackgroundMap(StandIn("ID_HUD_GAUGE_BACKGROUND"));
        gauge->SetGaugeMap(StandIn("ID_HUD_GAUGE_FILL"));
        gauge->SetGradientMap(StandIn("ID_HUD_GAUGE_GRADIENT"));
        gauge->SetMovingSpeed(1.0f);
        gauge->SetWidth(64);
        gauge->SetHeight(12);
        gauge->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        gauge->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    }

    // One pulse picture and effect; each board plays its own pulse over the entry chosen.
    void AddPulseAssets() {
        pulseEffect = MakeDataEffect(kMenuValidationShader, "ID_SHADER_MENU_VALIDATION", outside);
        package->AddObject(pulseEffect);
        pulsePicture = NewTexture(package, "ID_MENU_VALIDATION_PICTURE", kMenuValidationFile);
    }

    void AddBoard(const SMenuBoard& layout) {
        CBoardQXL* board = NewBoard(package, layout);
        AddPulse(board);
        if (layout.title.picture) {
            auto* title = Add<CHudBitmap>(package, nullptr);
            title->SetTexture(StandIn(TextureId(layout.title.picture)));
            PlaceKeepingShape(title, 50, 14, 40, 11.85f);
            board->SetTitleItem(title);
        }
        auto* tracks = dynamic_cast<CTrackSelectionQXLBoard*>(board);
        auto* credits = dynamic_cast<CCreditsBoard*>(board);
        auto* tutorial = dynamic_cast<CTutorialBoard*>(board);
        auto* help = dynamic_cast<CHelpQXLBoard*>(board);
        const EEntryLayout entryLayout = tutorial ? EEntryLayout::Tutorial
                                         : help   ? EEntryLayout::Help
                                         : dynamic_cast<CConfirmationBoard*>(board) ? EEntryLayout::Answers
                                         : tracks || credits                     ? EEntryLayout::Footer
                                                                                 : EEntryLayout::Column;
        AddEntries(board, layout, entryLayout);
        if (auto* themes = dynamic_cast<CThemeSelectionQXLBoard*>(board))
            for (int32_t i = 0; i < static_cast<int32_t>(std::size(kThemes)); ++i)
                themes->SetLevelFiltering(i + 1, kThemes[i].filter);
        if (tracks) AddTrackBoardParts(package, tracks);
        if (tutorial) AddTutorialParts(tutorial);
        if (help) AddHelpPages(help);
        if (credits) AddCreditsParts(credits);
    }

    // The language confirmation: a title and two answers per language, in that language.
    void AddLanguageConfirmation() {
        auto* confirm = Add<CLanguageConfirmationBoard>(package, "ID_LANGUAGE_CONFIRMATION_BOARD");
        confirm->SetName("LanguageConfirmationBoard");
        AddPulse(confirm);
        for (int32_t language = 0; language < 3; ++language) {
            auto* title = Add<CHudBitmap>(package, nullptr);
            title->SetTexture(NewTexture(package, "", PictureFile(language, "ConfirmLanguageConfirmTitle")));
            PlaceKeepingShape(title, 50, 14, 40, 11.85f);
            CCoolButton* answers[2];
            for (int32_t a = 0; a < 2; ++a) {
                const SWords& words = a == 0 ? kYes : kNo;
                answers[a] = Add<CCoolButton>(package, nullptr);
                answers[a]->SetTexture(NewTexture(package, "", PictureFile(language, "Confirm" + PictureName(words, false))));
                answers[a]->SetSecondTexture(
                    NewTexture(package, "", PictureFile(language, "Confirm" + PictureName(words, true))));
                PlaceEntry(answers[a], a + 1, EEntryLayout::Answers);
            }
            if (language == 0) {
                confirm->SetTitleEnglish(title);
                confirm->SetYesButtonEnglish(answers[0]);
                confirm->SetNoButtonEnglish(answers[1]);
            } else if (language == 1) {
                confirm->SetTitleChinese(title);
                confirm->SetYesButtonChinese(answers[0]);
                confirm->SetNoButtonChinese(answers[1]);
            } else {
                confirm->SetTitleChineseTraditional(title);
                confirm->SetYesButtonChineseTraditional(answers[0]);
                confirm->SetNoButtonChineseTraditional(answers[1]);
            }
        }
    }

private:
    CTextureAsset* StandIn(const std::string& id) {
        CTextureAsset* texture = NewTexture(nullptr, id, "");
        outside.emplace_back(texture);
        return texture;
    }
    CFont* FontStandIn(const std::string& id) {
        auto* font = static_cast<CFont*>(CFont::CreateInstance());
        font->SetId(id);
        outside.emplace_back(font);
        return font;
    }

    void AddPulse(CBoardQXL* board) {
        auto* pulse = Add<CHudCustomShaderBitmap>(package, nullptr);
        pulse->SetTexture(pulsePicture);
        pulse->SetCustomShader(pulseEffect);
        Place(pulse, 50, 50, 30, 12);
        board->SetValidationEffect(pulse);
    }

    void AddEntries(CBoardQXL* board, const SMenuBoard& layout, EEntryLayout entryLayout) {
        int32_t rank = 0;
        for (int32_t i = 1; i <= 6; ++i) {
            const SWords& words = layout.entries[i - 1];
            if (!words.picture) continue;
            auto* entry = Add<CCoolButton>(package, nullptr);
            entry->SetTexture(StandIn(TextureId(PictureName(words, false))));
            entry->SetSecondTexture(StandIn(TextureId(PictureName(words, true))));
            PlaceEntry(entry, ++rank, entryLayout);
            board->SetMenuEntry(i, entry);
            // The game flow puts the language board's back button into its last entry.
            if (auto* languages = dynamic_cast<CLanguageSelectionBoard*>(board); languages && i == 6)
                languages->SetBackButton(entry);
        }
    }

    // The backdrop behind the pages, the foreground the level's tutorial hands over (the board
    // gives it its texture) where a page's picture goes, the hand picture, then the pages.
    void AddTutorialParts(CTutorialBoard* tutorial) {
        auto* background = Add<CHudBitmap>(package, nullptr);
        background->SetTexture(NewTexture(package, "ID_MENU_TUTORIAL_BACKGROUND", kTutorialBackgroundFile));
        Place(background, 50, 52, 90, 80);
        tutorial->SetBackground(background);
        auto* foreground = Add<CHudBitmap>(package, nullptr);
        PlaceKeepingShape(foreground, 50, 56, 36, 40);
        tutorial->SetForeground(foreground);
        auto* hand = Add<CHudBitmap>(package, nullptr);
        hand->SetTexture(StandIn("ID_HUD_ASSET_HAND"));
        PlaceKeepingShape(hand, 50, 76, 6, 10.7f);
        tutorial->SetHandIcon(hand);
        // A page: its sentence under the title, its picture in the middle.
        for (const STutorialPage& page : kTutorialPages) {
            auto* item = Add<CTutorialItem>(package, nullptr);
            auto* words = Add<CHudBitmap>(package, nullptr);
            words->SetTexture(StandIn(TextureId(page.words.picture)));
            PlaceKeepingShape(words, 50, 28, 50, 10);
            item->SetDescription(words);
            if (page.image) {
                auto* image = Add<CHudBitmap>(package, nullptr);
                image->SetTexture(NewTexture(package, "", std::string(kTutorialPictureFolder) + page.image));
                PlaceKeepingShape(image, 50, 56, 36, 40);
                item->SetImage(image);
            }
            tutorial->AddTutorial(item);
        }
    }

    // A page's sentence in the middle of the screen, in both help modes.
    void AddHelpPages(CHelpQXLBoard* help) {
        for (const SWords& page : kHelpPages) {
            auto* words = Add<CHudBitmap>(package, nullptr);
            words->SetTexture(StandIn(TextureId(page.picture)));
            PlaceKeepingShape(words, 50, 50, 70, 13.6f);
            help->AddMenuHelpPage(words);
            help->AddGameHelpPage(words);
        }
    }

    void AddCreditsParts(CCreditsBoard* credits) {
        // Its own music, looped and streamed like the menu music it replaces.
        auto* music = Add<CSoundAsset>(package, "ID_SOUND_CREDITS_MUSIC");
        music->StoreAssetFilename(MakeFilename(kCreditsMusicFile, kFolderData));
        music->StoreLoopCount(-1);
        music->StoreIsStreamed(true);
        credits->SetCreditsMusic(music);
        // The credits' four sizes from the fonts the data set has (24, 18 and the HUD's).
        credits->SetCreditsFont24(FontStandIn("ID_SCORE_FONT_TRACK_SELECTION"));
        credits->SetCreditsFont22(FontStandIn("ID_SCORE_FONT_TRACK_SELECTION"));
        credits->SetCreditsFont18(FontStandIn("ID_SCORE_2P_FONT_TRACK_SELECTION"));
        credits->SetCreditsFont16(FontStandIn("ID_FONT_HUD"));
    }

    CPackage* package;
    std::vector<std::unique_ptr<CBaseClass>>& outside;
    CShaderEffect* pulseEffect = nullptr;
    CTextureAsset* pulsePicture = nullptr;
};

bool WriteBoardPackage(CPackageManager* manager, std::vector<std::unique_ptr<CBaseClass>>& outside,
                       std::string& error) {
    CPackage* package = manager->CreatePackage(MakeFilename(kMenuScreenPackage, kFolderData));
    BoardPackage board(package, outside);
    board.AddGauge();
    board.AddPulseAssets();
    for (const SMenuBoard& layout : kBoards) board.AddBoard(layout);
    board.AddLanguageConfirmation();
    return Save(manager, package, kMenuScreenPackage, error);
}

}  // namespace

bool WriteMenuScreenData(const std::string& dataFolder, std::string& error) {
    RegisterWallGameClasses();
    RegisterMenuScreenClasses();
    static const ClassInfoGetter kLevelClasses[] = {&CPackageList::GetClassInfo, &CLevelSelectorEntry::GetClassInfo,
                                                    &CLevelSelector::GetClassInfo};
    RegisterClassTable(kLevelClasses, std::size(kLevelClasses));
    const std::vector<NamedImage> images = DrawMenuScreenImages(error);
    if (images.empty()) return false;
    for (const NamedImage& named : images) {
        const std::vector<uint8_t> png = EncodePng(named.image);
        if (!WriteDataBytes(NativeDataPath(dataFolder, named.file), png.data(), png.size(), error)) return false;
    }
    const std::string effect = MenuValidationEffect();
    if (!WriteDataBytes(NativeDataPath(dataFolder, kMenuValidationShader), effect.data(), effect.size(), error))
        return false;
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder + std::string("Quillmoor/"));
    CPackageManager* manager = CPackageManager::Get();
    // Stand-ins for what other packages hold; freed once the packages are written.
    std::vector<std::unique_ptr<CBaseClass>> outside;
    const bool ok = WriteLanguagePackages(manager, error) && WriteBoardPackage(manager, outside, error) &&
                    WriteLevelSelection(manager, error);
    CPackageManager::DestroyInstance();
    outside.clear();
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::uigen
