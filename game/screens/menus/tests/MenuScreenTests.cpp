// The menu screens on the base: main menu results, the game-type back entry once, help pages,
// confirmation frame names and answers, the exit board's countdown and the language boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "MenuTestSupport.h"
#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "scene/CIntRect.h"
#include "hud/CHudBitmap.h"
#include "render/CTextureAsset.h"
#include "render/CShaderEffect.h"
#include "widgets/CHudCustomShaderBitmap.h"
#include "menus/ConfirmationBoards.h"
#include "menus/LanguageBoards.h"
#include "menus/CTutorialBoard.h"
#include "menus/MenuBoards.h"
#include "wallgame/CLanguageManager.h"

namespace brisko::test {
namespace {

// Where a data set picture is on disk: pictures live beside the game's folder, under the data root.
std::string ShippedFile(const CTextureAsset* texture) {
    // The root and the relative path are joined as they are, so one of them has to bring the
    // separator. Backslashes in the asset name become forward slashes, which the file system calls
    // accept on Windows and elsewhere.
    std::string file = std::string(BRISKO_SOURCE_DATA_DIR) + texture->GetAssetFilename().GetRelativePath();
    std::replace(file.begin(), file.end(), '\\', '/');
    return file;
}

// The data set's menu boards with the words of one language.
::testing::AssertionResult LoadShippedMenus(const char* language) {
    // Loads the boards first, then the words, for example Languages\EnglishMenus.pkg for
    // "English". Both paths are resolved in the data folder, so the caller sets the data directory
    // beforehand. The result names the package that failed, which ASSERT_TRUE then prints.
    CPackageManager* packages = CPackageManager::Get();
    if (!packages->LoadPackageFile(MakeFilename("Games\\ZovoVize\\Quillmoor\\MenuScreens.pkg", kFolderData)))
        return ::testing::AssertionFailure() << "MenuScreens.pkg";
    if (!packages->LoadPackageFile(MakeFilename(
            std::string("Games\\ZovoVize\\Quillmoor\\Languages\\") + language + "Menus.pkg", kFolderData)))
        return ::testing::AssertionFailure() << language << "Menus.pkg";
    return ::testing::AssertionSuccess();
}

// Fixture for the screens built on the board base. It creates the pointers before a board opens,
// because a board opened without one waits for a hand with its entries hidden.
class MenuScreenTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        selection->CreatePointers();
    }
    // Chooses an entry the way a player does, by hover and full gauge. The board must be activated
    // first: the update without time takes it out of the title intro, then UpdateEntries fires the
    // hovered entry without letting validation time pass.
    void Choose(CBoardQXL* board, int number) {
        board->OnUpdate(0.0f);
        // Goes through all six slots, skipping empty ones, so that a hover left by an earlier
        // choice is cleared and one entry at most is hovered.
        for (int i = 1; i <= 6; ++i)
            if (CCoolButton* e = board->GetMenuEntry(i)) e->Hovered = i == number;
        FillGauge(1.0f);
        board->UpdateEntries(0.0f);
    }
};

TEST_F(MenuScreenTest, MainMenuEntriesGiveTheirResults) {
    // Results by entry number less one, and not in entry order: entry 2 gives 2, entry 3 gives 3
    // and entry 4 gives 1.
    const int expected[] = {0, 2, 3, 1, 4, 5};
    for (int entry = 1; entry <= 6; ++entry) {
        // A choice leaves its result and the validating state behind, so a new board is made for
        // each entry.
        auto* board = MakeBoard<CMainMenuQXLBoard>(6);
        EXPECT_EQ(board->GetBoardRootFrame2d()->GetId(), "ID_MAIN_MENU_QXL_BOARD_SCENE_FRAME_2D");
        board->ActivateControls();
        // Opening sets 5, the result that stands until something is chosen.
        EXPECT_EQ(board->Result, 5);
        Choose(board, entry);
        EXPECT_EQ(board->GetSelectedEntry(), expected[entry - 1]) << entry;
        // The sixth entry is the one that does not close the board, and its result equals the 5
        // the board opened with.
        EXPECT_EQ(board->MenuState == MENU_STATE_Validating, entry != 6);
        board->DeactivateControls();
    }
}

TEST_F(MenuScreenTest, SetupResultsAndGameTypeBackOnce) {
    auto* setup = MakeBoard<CSetupQXLBoard>(4);
    setup->ActivateControls();
    // For this board 4 is the value before a choice; the second entry then gives 1, counting from
    // 0.
    EXPECT_EQ(setup->Result, 4);
    Choose(setup, 2);
    EXPECT_EQ(setup->Result, 1);

    auto* types = MakeBoard<CGameTypeSelectionQXLBoard>(4);
    // Set to Versus beforehand so that the reset to None on opening can be seen.
    selection->SetCurrentGameType(LEVEL_GAME_TYPE_Versus);
    types->ActivateControls();
    EXPECT_EQ(selection->GetCurrentGameType(), LEVEL_GAME_TYPE_None);
    types->OnUpdate(0.0f);
    auto* effect = Make<CHudCustomShaderBitmap>();
    types->SetValidationEffect(effect);
    // Opened again with the effect in place, so the choice that follows runs on a board that has
    // something to position.
    types->ActivateControls();
    types->OnUpdate(0.0f);
    Choose(types, 4);
    EXPECT_TRUE(types->BackRequested);
    EXPECT_TRUE(types->Chosen);
    // Starting a validation moves the effect to the chosen entry, so 77 serves as a marker that a
    // second start would overwrite.
    effect->SetPercentageX(77.0f);
    // A second back while validating is ignored.
    types->MenuState = MENU_STATE_Active;
    // The fourth entry is still hovered, the gauge still full and the state forced back to Active,
    // so the entry could fire again. That the effect stays at 77 shows that the earlier choice
    // holds.
    types->UpdateEntries(0.0f);
    EXPECT_FLOAT_EQ(effect->GetPercentageX(), 77.0f);
    types->DeactivateControls();
    // The first board has already taken its choice, so the coop entry is tried on a new one.
    // Opening resets the type to None, so Coop can come only from this choice.
    auto* coop = MakeBoard<CGameTypeSelectionQXLBoard>(4);
    coop->ActivateControls();
    Choose(coop, 2);
    EXPECT_EQ(selection->GetCurrentGameType(), LEVEL_GAME_TYPE_Coop);
    EXPECT_FALSE(coop->BackRequested);
}

TEST_F(MenuScreenTest, HelpPagesCycle) {
    auto* help = MakeBoard<CHelpQXLBoard>(3);
    for (int i = 0; i < 3; ++i) help->AddGameHelpPage(Make<CHudBitmap>());
    // Set before the board opens; it is what makes the return target 1 further down.
    help->SetReturnToPause();
    help->ActivateControls();
    EXPECT_EQ(help->PageIndex, 0);
    std::vector<int> pages;
    // Three pages wrap at the end: 0 goes to 1, 2 and back to 0. Previous from 0 then wraps the
    // other way, to 2.
    for (int i = 0; i < 3; ++i) {
        help->OnNext();
        pages.push_back(help->PageIndex);
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0}));
    help->OnPrevious();
    EXPECT_EQ(help->PageIndex, 2);
    // Turning pages does not validate the board; leaving it through Back does.
    EXPECT_NE(help->MenuState, MENU_STATE_Validating);
    EXPECT_EQ(menus->FocusState, CMenuManager::kFocusSuspended);
    help->OnBack();
    EXPECT_EQ(help->MenuState, MENU_STATE_Validating);
    EXPECT_EQ(help->GetReturnTarget(), 1);
    help->DeactivateControls();
    // No pages: no wrapping.
    auto* empty = MakeBoard<CHelpQXLBoard>(3);
    empty->ActivateControls();
    // With no pages the index runs free instead of being wrapped by a count of zero: -1 after
    // Previous, then 0 and 1. PageIndex can therefore lie outside the page list.
    empty->OnPrevious();
    EXPECT_EQ(empty->PageIndex, -1);
    empty->OnNext();
    empty->OnNext();
    EXPECT_EQ(empty->PageIndex, 1);
}

TEST_F(MenuScreenTest, ConfirmationKindsNameTheirFrames) {
    auto* board = MakeBoard<CConfirmationBoard>(2);
    EXPECT_EQ(board->ConfirmationKind, CONFIRMATION_KIND_Unknown);
    // Indexed by kind, 0 to 5, with Unknown last. The board has one frame and renames it, so the
    // name and the Id have to change together for every kind.
    const char* names[] = {"MainQuitConfirmationBoardFrame2d", "PauseQuitConfirmationBoardFrame2d",
                           "PauseBackConfirmationBoardFrame2d", "LanguageConfirmationBoardFrame2d",
                           "UpdateConfirmationBoardFrame2d", "UnknownConfirmationBoardFrame2d"};
    // Counts down from Unknown, the kind the board starts with, so the following kinds each have
    // to replace the name set before.
    for (int kind = 5; kind >= 0; --kind) {
        board->SetKind(kind);
        board->ApplyKindToFrame();
        EXPECT_EQ(board->GetBoardRootFrame2d()->GetName(), names[kind]);
        EXPECT_EQ(board->GetBoardRootFrame2d()->GetId(), ConfirmationFrameId(kind));
    }
    // Outside 0 to 5: the frame then carries the main quit name, not the Unknown one.
    board->SetKind(9);
    board->ApplyKindToFrame();
    EXPECT_EQ(board->GetBoardRootFrame2d()->GetName(), names[0]);
}

TEST_F(MenuScreenTest, LeftThenRightGivesNoAndValidatesOnce) {
    auto* board = MakeBoard<CConfirmationBoard>(2);
    board->ActivateControls();
    // 2 means not answered yet; 0 is yes and 1 is no.
    EXPECT_EQ(board->GetAnswer(), 2);
    EXPECT_EQ(board->GetMenuEntry1()->GetParent(), board->GetBoardRootFrame2d());
    board->ChooseAnswer(0);
    // The second answer arrives while the first is already validating. It replaces the answer, so
    // 1 stands, and the board stays in the same validation.
    board->ChooseAnswer(1);
    EXPECT_EQ(board->GetAnswer(), 1);
    EXPECT_EQ(board->MenuState, MENU_STATE_Validating);
    // Three frames of 0.3 s, 0.9 s in all, are enough for the validation to finish and the board
    // to start closing.
    for (int f = 0; f < 3; ++f) board->OnUpdate(0.3f);
    EXPECT_EQ(board->MenuState, MENU_STATE_Closing);
    board->DeactivateControls();
    // Deactivating does not reset the state; a board stays in Closing until it is activated again,
    // which restarts the title intro.
    EXPECT_EQ(board->MenuState, MENU_STATE_Closing);
    board->ActivateControls();
    EXPECT_EQ(board->MenuState, MENU_STATE_TitleIntro);
}

TEST_F(MenuScreenTest, ExitBoardQuitsOnlyOnceTheCountdownIsNegative) {
    auto* board = MakeBoard<CExitBoard>(0);
    board->ActivateControls();
    EXPECT_EQ(board->GetUIHelper(), nullptr);
    // Seven whole seconds use up the countdown exactly. The quit asks for a value below zero, so
    // nothing happens at 0; the next 0.25 s brings it to -0.25 and quits.
    for (int f = 0; f < 7; ++f) board->OnUpdate(1.0f);
    EXPECT_EQ(board->QuitRequests, 0);   // exactly 0 left: not yet
    board->OnUpdate(0.25f);
    EXPECT_EQ(board->QuitRequests, 1);
    // The request is not latched: another frame below zero asks again, so the count goes to 2.
    board->OnUpdate(0.25f);
    EXPECT_EQ(board->QuitRequests, 2);
}

TEST_F(MenuScreenTest, LanguageSetBeforeTheConfirmationWhichShowsThatLanguage) {
    CLanguageManager* languages = CLanguageManager::GetInstance();
    auto* choice = MakeBoard<CLanguageSelectionBoard>(3);
    auto* back = Make<CCoolButton>();
    choice->SetBackButton(back);
    // Moves the back button into the sixth entry slot, which is why the second half of this test
    // chooses entry 6 to go back.
    choice->UseBackButtonAsLastEntry();
    choice->ActivateControls();
    // 3 means no language chosen, one above the three language numbers 0 to 2.
    EXPECT_EQ(choice->Result, 3);
    // Entry 3 stands for language 2, since languages count from 0. It is already pending when the
    // confirmation opens, which is how that board knows which words to show.
    Choose(choice, 3);
    EXPECT_EQ(languages->GetPendingLanguage(), 2);
    EXPECT_EQ(choice->Result, 2);
    EXPECT_FALSE(choice->GetBackFlag());

    auto* confirm = MakeBoard<CLanguageConfirmationBoard>(0);
    CHudBitmap* titles[3];
    CCoolButton* yes[3];
    CCoolButton* no[3];
    // The arrays follow the language numbers: 0 English, 1 Chinese, 2 traditional Chinese.
    for (int i = 0; i < 3; ++i) {
        titles[i] = Make<CHudBitmap>();
        yes[i] = Make<CCoolButton>();
        no[i] = Make<CCoolButton>();
    }
    confirm->SetTitleEnglish(titles[0]);
    confirm->SetTitleChinese(titles[1]);
    confirm->SetTitleChineseTraditional(titles[2]);
    confirm->SetYesButtonEnglish(yes[0]);
    confirm->SetYesButtonChinese(yes[1]);
    confirm->SetYesButtonChineseTraditional(yes[2]);
    confirm->SetNoButtonEnglish(no[0]);
    confirm->SetNoButtonChinese(no[1]);
    confirm->SetNoButtonChineseTraditional(no[2]);
    // Opened in English first so that the English buttons are attached to the frame; opening in
    // language 2 then has to take them off again, not just add its own.
    languages->SetPendingLanguage(0);
    confirm->ActivateControls();
    EXPECT_EQ(yes[0]->GetParent(), confirm->GetBoardRootFrame2d());
    confirm->DeactivateControls();
    // The board reads the pending language when it is activated, so the change comes between
    // closing and opening.
    languages->SetPendingLanguage(2);
    confirm->ActivateControls();
    EXPECT_EQ(confirm->GetTitleItem(), titles[2]);
    EXPECT_EQ(confirm->GetMenuEntry1(), yes[2]);
    EXPECT_EQ(confirm->GetMenuEntry2(), no[2]);
    EXPECT_EQ(yes[0]->GetParent(), nullptr);
    EXPECT_EQ(no[0]->GetParent(), nullptr);
    confirm->OnNo();
    EXPECT_EQ(confirm->GetAnswer(), 1);
    // Answering no does not undo the pending language; the board only reports the answer.
    EXPECT_EQ(languages->GetPendingLanguage(), 2);
    confirm->DeactivateControls();
    // Takes off whatever is still attached to the board's frame before the fixture ends. The
    // parent is tested first, because the English items were already detached by the switch.
    for (int i = 0; i < 3; ++i)
        for (CSceneNode* n : {static_cast<CSceneNode*>(yes[i]), static_cast<CSceneNode*>(no[i]),
                              static_cast<CSceneNode*>(titles[i])})
            if (n->GetParent()) n->GetParent()->RemoveChild(n);
    // The language manager is a singleton this test fetched itself, so the pending language is
    // cleared here and not carried into another test.
    languages->Uninitialize();

    // Back: the result stays at no choice.
    auto* again = MakeBoard<CLanguageSelectionBoard>(3);
    again->SetBackButton(Make<CCoolButton>());
    again->UseBackButtonAsLastEntry();
    again->ActivateControls();
    // Slot 6 is the back button: the back flag is set and the result keeps the 3 it opened with.
    Choose(again, 6);
    EXPECT_EQ(again->Result, 3);
    EXPECT_TRUE(again->GetBackFlag());
}

// The pulse class links the hand circle's effect by default; the menu package's own pulse effect,
// saved with each board's pulse, wins whether the hand circle's effect is known before the package
// loads or gets its Id after.
TEST_F(MenuScreenTest, SavedPulseEffectWinsOverTheDefaultWhenThePackageLoads) {
    // The data directory is shared by the whole process, so the old one is kept and put back at
    // the end.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/");
    // Two rounds for the two orders: the effect has its Id before the package loads, or receives
    // it afterwards. The late Id is the case where a default link could overwrite the saved one.
    for (const bool handCircleFirst : {true, false}) {
        auto* handCircle = Make<CShaderEffect>();
        if (handCircleFirst) handCircle->SetId("ID_SHADER_HUD_HAND_CIRCLE");
        ASSERT_NE(CPackageManager::Get()->LoadPackageFile(
                      MakeFilename("Games\\ZovoVize\\Quillmoor\\MenuScreens.pkg", kFolderData)),
                  nullptr);
        if (!handCircleFirst) handCircle->SetId("ID_SHADER_HUD_HAND_CIRCLE");
        for (const char* id : {"ID_MAIN_MENU_QXL_BOARD", "ID_CREDITS_BOARD", "ID_TUTORIAL_BOARD",
                               "ID_LANGUAGE_CONFIRMATION_BOARD"}) {
            // The table returns a general object; the cast gives null for a missing Id as well as
            // for a wrong type, so one check covers both.
            auto* board = dynamic_cast<CBoardQXL*>(CObjectIdTable::Global().FindObject(id));
            ASSERT_NE(board, nullptr) << id;
            auto* pulse = dynamic_cast<CHudCustomShaderBitmap*>(board->GetValidationEffect());
            ASSERT_NE(pulse, nullptr) << id;
            ASSERT_NE(pulse->GetCustomShader(), nullptr) << id;
            EXPECT_EQ(pulse->GetCustomShader()->GetId(), "ID_SHADER_MENU_VALIDATION") << id << " " << handCircleFirst;
        }
        // A pulse made in code still takes the hand circle's effect.
        EXPECT_EQ(Make<CHudCustomShaderBitmap>()->GetCustomShader(), handCircle);
        CPackageManager::DestroyInstance();
        // Gives the Id up, so that the effect made in the next round is the one found under it.
        handCircle->SetId("");
    }
    CFilename::SetDataDirectory(saved);
}

// The help board as the data set has it, opened from the pause: three pages with their own
// pictures in every language, turned by Next and Previous.
TEST_F(MenuScreenTest, ShippedHelpBoardTurnsItsPages) {
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/");
    for (const char* language : {"English", "SimplifiedChinese", "TraditionalChinese"}) {
        ASSERT_TRUE(LoadShippedMenus(language));
        auto* help = dynamic_cast<CHelpQXLBoard*>(CObjectIdTable::Global().FindObject("ID_HELP_QXL_BOARD"));
        ASSERT_NE(help, nullptr);
        ASSERT_EQ(help->GetGameHelpPageCount(), 3);
        ASSERT_EQ(help->GetMenuHelpPageCount(), 3);
        // Previous on the left, Back in the middle, Next on the right, each with its own words.
        const char* pictures[] = {"ID_MENU_PREVIOUS_PICTURE", "ID_MENU_NEXT_PICTURE", "ID_MENU_BACK_PICTURE"};
        for (int i = 1; i <= 3; ++i) {
            CCoolButton* entry = help->GetMenuEntry(i);
            ASSERT_TRUE(entry && entry->GetTexture()) << i;
            EXPECT_EQ(entry->GetTexture()->GetId(), pictures[i - 1]) << i;
        }
        EXPECT_LT(help->GetMenuEntry(1)->GetPercentageX(), help->GetMenuEntry(3)->GetPercentageX());
        EXPECT_LT(help->GetMenuEntry(3)->GetPercentageX(), help->GetMenuEntry(2)->GetPercentageX());
        // Collects the three picture files; a size of 3 afterwards proves that no two pages share
        // a picture.
        std::set<std::string> files;
        for (int i = 0; i < 3; ++i) {
            CHudBitmap* page = help->GetGameHelpPageAt(i);
            ASSERT_NE(page, nullptr) << i;
            // The game help and the menu help hold the same page objects, not copies.
            EXPECT_EQ(help->GetMenuHelpPageAt(i), page) << i;
            ASSERT_NE(page->GetTexture(), nullptr) << language << " page " << i;
            const std::string file = ShippedFile(page->GetTexture());
            // The language name has to appear in the picture's path, so a picture left in another
            // language is caught.
            EXPECT_NE(file.find(language), std::string::npos) << file;
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
            files.insert(file);
        }
        EXPECT_EQ(files.size(), 3u) << language;
        // Pages 1, 2, 0, then Previous from 0 gives 2.
        help->SetReturnToPause();
        help->ActivateControls();
        std::vector<int> pages{help->PageIndex};
        for (int i = 0; i < 3; ++i) {
            help->OnNext();
            pages.push_back(help->PageIndex);
        }
        help->OnPrevious();
        pages.push_back(help->PageIndex);
        EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 0, 2}));
        // Opened for the pause, the board takes its pages from the game help; the index is 2 after
        // the last Previous.
        EXPECT_EQ(help->GetPage(help->PageIndex), help->GetGameHelpPageAt(2));
        help->DeactivateControls();
        // Unloads this language's packages, so the next round loads the board afresh under the
        // same Id.
        CPackageManager::DestroyInstance();
    }
    CFilename::SetDataDirectory(saved);
}

// The language board as the data set has it: the three languages and a back entry in every
// language, which the game flow makes its last entry.
TEST_F(MenuScreenTest, ShippedLanguageBoardHasABackEntry) {
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/");
    for (const char* language : {"English", "SimplifiedChinese", "TraditionalChinese"}) {
        ASSERT_TRUE(LoadShippedMenus(language));
        auto* board =
            dynamic_cast<CLanguageSelectionBoard*>(CObjectIdTable::Global().FindObject("ID_LANGUAGE_SELECTION_BOARD"));
        ASSERT_NE(board, nullptr);
        // In the data the back button is a property of its own and no menu entry yet.
        CCoolButton* back = board->GetBackButton();
        ASSERT_TRUE(back && back->GetTexture()) << language;
        EXPECT_EQ(back->GetTexture()->GetId(), "ID_MENU_BACK_PICTURE");
        const std::string file = ShippedFile(back->GetTexture());
        EXPECT_NE(file.find(language), std::string::npos) << file;
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
        board->UseBackButtonAsLastEntry();
        // Slot 6 lies clear of the languages in slots 1 to 3, so none of them is displaced.
        EXPECT_EQ(board->GetMenuEntry(6), back);
        for (int i = 1; i <= 3; ++i) EXPECT_NE(board->GetMenuEntry(i), nullptr) << i;
        CPackageManager::DestroyInstance();
    }
    CFilename::SetDataDirectory(saved);
}

// The menu's two watermarks, as the data set has them, sit in the bottom corners of whatever
// screen they are drawn on: inside 800x600, and where they always were at 1280x720.
TEST_F(MenuScreenTest, ShippedWatermarksSitInTheScreensBottomCorners) {
    std::ifstream in(std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/Games/ZovoVize/Quillmoor/Menu.pkg");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The two bitmaps alone: the rest of the package is meshes, animations and sounds.
    std::string marks = "@ Persistence File Format v1.0\n";
    for (const char* id : {"ID_FIRST_WATERMARK", "ID_SECOND_WATERMARK"}) {
        const size_t start = text.find(std::string("CHudBitmap\nID = ") + id + "\n");
        ASSERT_NE(start, std::string::npos) << id;
        // The object ends at the first closing brace at the start of a line; indented braces
        // inside it do not match. The 3 added below takes in the newline, the brace and the
        // newline after it, so the blocks join up cleanly.
        const size_t end = text.find("\n}\n", start);
        ASSERT_NE(end, std::string::npos) << id;
        marks += text.substr(start, end + 3 - start);
    }
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "watermarks";
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(folder / "Marks.pkg") << marks;
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(folder.string() + "/");
    ASSERT_NE(CPackageManager::Get()->LoadPackageFile(MakeFilename("Marks.pkg", kFolderData)), nullptr);
    // Put back straight after loading, since nothing below reads from the data folder.
    CFilename::SetDataDirectory(saved);
    auto* first = dynamic_cast<CHudBitmap*>(CObjectIdTable::Global().FindObject("ID_FIRST_WATERMARK"));
    auto* second = dynamic_cast<CHudBitmap*>(CObjectIdTable::Global().FindObject("ID_SECOND_WATERMARK"));
    ASSERT_TRUE(first && second);
    const struct {
        int32_t width, height;
        CIntRect first, second;
    } screens[] = {
        {800, 600, {16, 552, 144, 584}, {656, 552, 784, 584}},
        {1280, 720, {16, 672, 144, 704}, {1136, 672, 1264, 704}},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        // A bitmap of the screen's size acts as the parent. Its layout is updated before the
        // mark's, because the mark's rectangle is worked out from it.
        auto* frame = Make<CHudBitmap>();
        frame->SetWidth(screen.width);
        frame->SetHeight(screen.height);
        frame->UpdateLayout();
        for (auto [mark, expected] : {std::pair{first, screen.first}, std::pair{second, screen.second}}) {
            frame->AddChild(mark);
            mark->UpdateLayout();
            const CIntRect r = mark->GetScreenRect();
            // Compared as vectors so that a failure prints all four edges.
            EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<int32_t>{expected.left, expected.top, expected.right, expected.bottom}));
            // Taken off again, since the same two marks go onto the next screen's frame.
            frame->RemoveChild(mark);
        }
    }
    CPackageManager::DestroyInstance();
}

// The shipped tutorial board: a backdrop with its picture, the hand picture of the widgets'
// package, and a foreground that shows the texture handed over before the board opens.
TEST_F(MenuScreenTest, ShippedTutorialBoardHasItsBackdropForegroundAndHand) {
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/");
    // The widgets' package (it brings its own menu manager) defines the hand picture.
    std::ifstream widgets(std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/Games/ZovoVize/Quillmoor/Widgets.pkg");
    const std::string widgetText((std::istreambuf_iterator<char>(widgets)), {});
    EXPECT_NE(widgetText.find("\nID = ID_HUD_ASSET_HAND\n"), std::string::npos);
    auto* handPicture = Make<CTextureAsset>();
    // The texture takes the Id before the menu package loads, so the hand icon's saved reference
    // resolves to this very object.
    handPicture->SetId("ID_HUD_ASSET_HAND");
    ASSERT_NE(CPackageManager::Get()->LoadPackageFile(
                  MakeFilename("Games\\ZovoVize\\Quillmoor\\MenuScreens.pkg", kFolderData)),
              nullptr);
    auto* tutorial = dynamic_cast<CTutorialBoard*>(CObjectIdTable::Global().FindObject("ID_TUTORIAL_BOARD"));
    ASSERT_NE(tutorial, nullptr);
    CHudBitmap* background = tutorial->GetBackground();
    ASSERT_TRUE(background && background->GetTexture());
    EXPECT_TRUE(std::filesystem::is_regular_file(ShippedFile(background->GetTexture())));
    CHudBitmap* hand = tutorial->GetHandIcon();
    ASSERT_TRUE(hand && hand->GetTexture());
    EXPECT_EQ(hand->GetTexture(), handPicture);
    CHudBitmap* foreground = tutorial->GetForeground();
    ASSERT_NE(foreground, nullptr);
    EXPECT_EQ(foreground->GetTexture(), nullptr);
    auto* handedOver = Make<CTextureAsset>();
    // The texture waits on the board until activation gives it to the foreground, which has none
    // after loading, so it must be set before ActivateControls.
    tutorial->PendingForegroundTexture.Set(handedOver);
    tutorial->SetOpenedFromMenu(true);
    tutorial->ActivateControls();
    EXPECT_EQ(foreground->GetTexture(), handedOver);
    tutorial->DeactivateControls();
    CPackageManager::DestroyInstance();
    // The Id is cleared once the package is gone, so this texture is no longer found under it.
    handPicture->SetId("");
    CFilename::SetDataDirectory(saved);
}

}  // namespace
}  // namespace brisko::test
