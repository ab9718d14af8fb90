// The credits file reader over a table of files, the credits column (gaps, titles, pictures),
// the scrolling and its closing, and the tutorial board's steps before a level.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "BuildPaths.h"
#include "MenuTestSupport.h"
#include "sound/CSoundAsset.h"
#include "sound/CSoundEngine.h"
#include "shell/EngineSingletons.h"
#include "sound/SoundClasses.h"
#include "platform/sound.h"
#include "wallgame/CBoardScene.h"
#include "core/CFilename.h"
#include "core/CLevelSelector.h"
#include "hud/CHudText.h"
#include "hud/HudViewHooks.h"
#include "menus/CCreditsBoard.h"
#include "menus/CQuillmoorLevelSelectorEntry.h"
#include "menus/CTutorialBoard.h"
#include "menus/CreditsFile.h"
#include "widgets/CTutorialItem.h"
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>
#include "wall/CFirstRunManager.h"

namespace brisko::test {
namespace {

// Entries are quoted strings, and a comment runs from @ to the end of its line. Anything
// unexpected ends the reading, but the entries read so far are kept. Two comment lines in a row
// also end it, while a blank line between them, or a blank in front of the second, lets the
// reading go on to "b".
TEST(CreditsFileTest, ReaderFollowsTheBlankAndCommentRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"plain", "\"a\" \"b\"\n\"c\"", {"a", "b", "c"}},
        {"comment between", "\"a\"\n@ note\n\"b\"", {"a", "b"}},
        {"comment first", "@ head\n\"a\"", {"a"}},
        {"comment after quote", "\"a\"@ tail\n\"b\"", {"a", "b"}},
        {"two comments in a row end it", "\"a\"\n@ one\n@ two\n\"b\"", {"a"}},
        {"blank line keeps both", "\"a\"\n@ one\n\n@ two\n\"b\"", {"a", "b"}},
        {"leading blank keeps both", "\"a\"\n@ one\n @ two\n\"b\"", {"a", "b"}},
        {"byte-order mark", "\xEF\xBB\xBF\"a\"", {}},
        {"stray word ends", "\"a\" word \"b\"", {"a"}},
        {"unclosed dropped", "\"a\" \"b", {"a"}},
        {"multi-line entry", "\"a\nb\"", {"a\nb"}},
        {"empty entry", "\"\"", {""}},
        {"nothing", "", {}},
    };
    // The length is passed along with the bytes, and the case name is printed on failure, since
    // the contents alone would be hard to tell apart.
    for (const Case& c : cases)
        EXPECT_EQ(ReadCreditEntries(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
}

// The marker byte is removed from the text, but a plain entry keeps its first byte, be it a blank
// or the start of a UTF-8 letter. Picture, title and line markers with nothing behind them keep
// their kind.
TEST(CreditsFileTest, FirstByteDecidesTheKind) {
    struct Case {
        std::string entry;
        ECreditKind kind;
        std::string text;
    };
    // The one-byte string has to be built with a count, because constructing it from the literal
    // "\0" would give an empty string and repeat the first case.
    const Case cases[] = {
        {"", CREDIT_KIND_Gap, ""},          {std::string(1, '\0'), CREDIT_KIND_Gap, ""},
        {"#", CREDIT_KIND_Picture, ""},      {"#ID_LOGO", CREDIT_KIND_Picture, "ID_LOGO"},
        {"@Title", CREDIT_KIND_Title, "Title"}, {"@", CREDIT_KIND_Title, ""},
        {"&Role", CREDIT_KIND_Line, "Role"}, {"/small", CREDIT_KIND_Small, "small"},
        {" blank", CREDIT_KIND_Plain, " blank"}, {"\xC3\xA9t\xC3\xA9", CREDIT_KIND_Plain, "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const SCreditEntry e = ClassifyCreditEntry(c.entry);
        EXPECT_EQ(e.kind, c.kind) << c.entry;
        EXPECT_EQ(e.text, c.text) << c.entry;
    }
}

// Supplies a new board and one font to each test. The font is not attached here, as several tests
// depend on which of the board's fonts are missing.
class CreditsBoardTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        selection->CreatePointers();
        board = MakeBoard<CCreditsBoard>(1);
        font = Make<CFont>();
    }
    CCreditsBoard* board = nullptr;
    CFont* font = nullptr;
};

// The credits play their own music in place of the menu music, which comes back when they close.
TEST_F(CreditsBoardTest, CreditsMusicReplacesTheMenuMusicWhileShown) {
    RegisterSoundClasses();
    sound::SetBackend(nullptr);
    auto* engine = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
    ASSERT_FALSE(Failed(engine->Initialize()));
    const std::string sounds = std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/Games/ZovoVize/Quillmoor/Sounds/";
    // Loads a real music file from the source data folder, so the test depends on both files being
    // there.
    auto music = [&](const char* file) {
        auto* asset = Make<CSoundAsset>();
        asset->StoreLoopCount(-1);
        asset->LoadConvertedFile(CFilename(sounds + file, file, false));
        return asset;
    };
    CSoundAsset* menuMusic = music("MenuMusic.ogg");
    CSoundAsset* creditsMusic = music("CreditsMusic.ogg");
    // These stop the test on a null sound, before Play and the playing helper dereference it.
    ASSERT_NE(menuMusic->GetSound(), nullptr);
    ASSERT_NE(creditsMusic->GetSound(), nullptr);
    // The menu music is given to the scene and the credits music to the board, so the board has to
    // go through its scene to silence and resume the menu music.
    auto* scene = Make<CQuillmoorMenuBoardScene>();
    scene->SetMenuMusic(menuMusic);
    board->SetBoardScene(scene);
    board->SetCreditsMusic(creditsMusic);
    menuMusic->GetSound()->Play(false);
    auto playing = [](CSoundAsset* a) { return a->GetSound()->GetInstance().IsPlaying(); };
    // The menu music must really be playing first, or finding it silent after the activation would
    // prove nothing.
    ASSERT_TRUE(playing(menuMusic));

    board->ActivateControls();
    EXPECT_FALSE(playing(menuMusic));
    EXPECT_TRUE(playing(creditsMusic));
    board->DeactivateControls();
    EXPECT_TRUE(playing(menuMusic));
    EXPECT_FALSE(playing(creditsMusic));
    // Without credits music the menu music goes on.
    board->SetCreditsMusic(nullptr);
    // With no replacement the menu music must not even pause, so it is checked while the board is
    // still active.
    board->ActivateControls();
    EXPECT_TRUE(playing(menuMusic));
    board->DeactivateControls();
    // The last deactivation leaves the menu music running, so it is stopped by hand before the
    // engine shuts down.
    menuMusic->GetSound()->Stop();
    engine->Uninitialize();
}

TEST_F(CreditsBoardTest, GapsTitlesAndMissingPiecesBuildTheColumn) {
    // The other fonts stay unset, which makes "&no font" the line whose font is missing.
    board->SetCreditsFont24(font);
    board->SetCreditsFont22(font);
    // Before any text line a gap is the plain height; a missing font's line vanishes; "#" alone
    // and an unknown Id add nothing.
    board->BuildColumn("\"\" \"&no font\" \"#\" \"#ID_NOTHING\"");
    // The 32 comes from the one gap; the other three entries add neither height nor items.
    EXPECT_FLOAT_EQ(board->GetTotalHeight(), 32.0f);
    EXPECT_TRUE(board->GetCreditItems().empty());
    board->BuildColumn("\"@\" \"Plain\"");
    // The column is built anew on each call: the 32 of the previous one is gone from the total
    // checked below. The assertion also protects the two index accesses that follow.
    ASSERT_EQ(board->GetCreditItems().size(), 2u);
    auto* title = static_cast<CHudText*>(board->GetCreditItems()[0]);
    // A title marker without text still makes an item and takes up a full row, unlike the "#"
    // above.
    EXPECT_EQ(title->GetText(), "");
    EXPECT_EQ(title->GetParent(), board->GetScrollFrame());
    auto* plain = static_cast<CHudText*>(board->GetCreditItems()[1]);
    EXPECT_EQ(plain->GetText(), "Plain");
    EXPECT_EQ(plain->GetTextColor(), board->GetCreditsLightColor());
    EXPECT_EQ(title->GetTextColor(), board->GetCreditsDarkColor());
    EXPECT_FLOAT_EQ(board->GetTotalHeight(), 2.0f * static_cast<float>(font->GetRowHeight()));
}

// A gap before the first text line keeps its plain 32, while one after a line follows the screen.
// At a height of 1080 the factor is 1.5, so the row grows by half and the second gap becomes 32 *
// 1.5 = 48.
TEST_F(CreditsBoardTest, GapAfterATextLineScalesWithTheScreenHeight) {
    auto* game = Make<CGame>();
    CHudManager::Get()->SetGame(game);
    // The viewport hook is shared by the whole process, so it is set back to null at the end,
    // together with the HUD manager's game; later tests would otherwise measure with this screen
    // size.
    GetViewportSources().gameViewportWindowRect = [](CBaseClass*, CIntRect* out) {
        *out = CIntRect(0, 0, 1920, 1080);
        return true;
    };
    board->SetCreditsFont22(font);
    board->BuildColumn("\"\" \"line\" \"\"");
    const float row = static_cast<float>(font->GetRowHeight()) * 1.5f;
    EXPECT_EQ(board->GetEmptyLineStep(), 48);
    EXPECT_FLOAT_EQ(board->GetTotalHeight(), 32.0f + row + 48.0f);
    GetViewportSources().gameViewportWindowRect = nullptr;
    CHudManager::Get()->SetGame(nullptr);
}

TEST_F(CreditsBoardTest, ScrollingClosesOnceAndEmptyOrNoTimeClosesAtOnce) {
    struct Case {
        float height;
        float pixelTime;
        int framesToClose;
    };
    // 100 pixels at 0.02 s each: 2 s, closed on the frame reaching it; an empty column and a
    // non-positive time per pixel close on the first update.
    const Case cases[] = {{100.0f, 0.02f, 4}, {0.0f, 0.02f, 1}, {100.0f, 0.0f, 1}, {100.0f, -1.0f, 1}};
    for (const Case& c : cases) {
        CCreditsBoard* b = MakeBoard<CCreditsBoard>(1);
        // The file does not exist, so activation builds an empty column. The rows are added after
        // it, because activating would replace them.
        b->SetCreditFilename("Games\\NoSuchCredits.txt");
        b->SetPixelTime(c.pixelTime);
        b->ActivateControls();
        EXPECT_TRUE(b->GetCreditItems().empty());
        if (c.height > 0.0f) {
            b->SetCreditsFont22(font);
            // Rows are added until the wanted height is reached, so the column may end up taller
            // than 100. The limit of 100 rows ends the loop even if a row had no height.
            for (int i = 0; i < 100 && b->GetTotalHeight() < c.height; ++i) b->AddTextLine("x", font, CColor());
        }
        int frames = 0;
        // The cap turns a board that never closes into a failed check instead of an endless loop.
        while (b->GetTransitionState() != BOARD_TRANSITION_STATE_PlayExitTransition && frames < 10) {
            b->OnUpdate(0.5f);
            ++frames;
        }
        const float h = b->GetTotalHeight();
        if (c.height > 0.0f && c.pixelTime > 0.0f) {
            // The count is worked out from the real height, since the last row may overshoot. A
            // height of 100 takes 100 * 0.02 = 2 s, or 4 frames of half a second; 120 takes 2.4 s
            // and closes on frame 5. The small subtraction keeps a rounding error from adding a
            // frame to an exact result.
            EXPECT_EQ(frames, static_cast<int>(std::ceil(h * c.pixelTime / 0.5f - 1e-4f))) << h;
            // The frame moves up one whole pixel per pixel time, and the fraction is cut off, not
            // rounded.
            EXPECT_EQ(b->GetScrollFrame()->GetPositionY(), -static_cast<int32_t>(b->GetScrollTimer() / c.pixelTime));
        } else {
            EXPECT_EQ(frames, c.framesToClose);
        }
        b->DeactivateControls();
        EXPECT_TRUE(b->GetCreditItems().empty());
    }
}

TEST_F(CreditsBoardTest, NamesOutsideTheDataFolderAreRefused) {
    // A private data folder with a credits file, and one beside it.
    char folder[] = "/tmp/brisko-credits-XXXXXX";
    // mkdtemp writes the final name over the X characters, which is why the folder is a writable
    // array and not a string literal.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root(folder);
    ASSERT_EQ(mkdir((root + "/Data").c_str(), 0700), 0);
    // The data directory is a static setting, so the old value is kept and put back once the cases
    // have run.
    const std::string previous = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(root + "/Data/");
    const std::string entries = "\"Inside\" \"Second\"";
    // Both files hold the same two entries. If the one outside were read, the column would have
    // two items, so a count of 0 shows that it was not.
    for (const std::string& path : {root + "/Data/Inside.txt", root + "/Outside.txt"}) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(entries.data(), 1, entries.size(), f);
        std::fclose(f);
    }
    board->SetCreditsFont22(font);
    // A file that cannot be opened reads as empty.
    const std::pair<std::string, size_t> cases[] = {{"Inside.txt", 2},
                                                     {"Missing.txt", 0},
                                                     {"..\\Outside.txt", 0},
                                                     {"../Outside.txt", 0},
                                                     {root + "/Outside.txt", 0}};
    // The first case shows that the file is read and parsed, so the zeros after it come from the
    // names. Both slash directions and an absolute path are tried.
    for (const auto& [name, items] : cases) {
        board->SetCreditFilename(name);
        board->ActivateControls();
        EXPECT_EQ(board->GetCreditItems().size(), items) << name;
        board->DeactivateControls();
    }
    CFilename::SetDataDirectory(previous);
    // rmdir removes empty folders only, so the files go first, then Data, then the folder around
    // it.
    std::remove((root + "/Data/Inside.txt").c_str());
    std::remove((root + "/Outside.txt").c_str());
    rmdir((root + "/Data").c_str());
    rmdir(folder);
    // These run with the former data directory back in place and add a parent step in the middle
    // of a path and a drive letter. The height is checked too, as a gap would add height without
    // adding an item.
    for (const char* name : {"..\\secret.txt", "/etc/passwd", "Games\\..\\..\\x.txt", "C:\\x.txt"}) {
        board->SetCreditFilename(name);
        board->ActivateControls();
        EXPECT_TRUE(board->GetCreditItems().empty()) << name;
        EXPECT_FLOAT_EQ(board->GetTotalHeight(), 0.0f);
        board->DeactivateControls();
    }
}

class TutorialBoardTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // A private settings file for the tutorial progress.
        const char* old = std::getenv("BRISKO_SETTINGS_FILE");
        // The value is copied because setenv may invalidate the pointer from getenv. The flag
        // tells a variable that was unset from one that was set but empty, so TearDown can restore
        // either.
        hadSettings = old != nullptr;
        if (old) oldSettings = old;
        // The process id keeps test processes that run at the same time from sharing a file.
        settingsPath = "/tmp/brisko-tutorial-settings-" + std::to_string(getpid()) + ".ini";
        setenv("BRISKO_SETTINGS_FILE", settingsPath.c_str(), 1);
        selection->CreatePointers();
        // Created after the variable is set, so that the progress it loads and saves goes to the
        // private file.
        firstRun = static_cast<CFirstRunManager*>(CreateAndInitializeSingleton("CFirstRunManager"));
        selector = Make<CLevelSelector>();
        firstRun->SetLevelSelector(selector);
        board = MakeBoard<CTutorialBoard>(5);
    }
    void TearDown() override {
        // The manager is released before the settings file is removed, so it cannot write the file
        // again afterwards.
        ReleaseSingleton("CFirstRunManager");
        MenuTest::TearDown();
        std::remove(settingsPath.c_str());
        if (hadSettings) setenv("BRISKO_SETTINGS_FILE", oldSettings.c_str(), 1);
        else unsetenv("BRISKO_SETTINGS_FILE");
    }
    // Entries count from 1. The pointer is not tested, so the number must belong to an existing
    // entry.
    bool Shown(int i) { return !board->GetMenuEntry(i)->IsHidden(); }
    std::string settingsPath, oldSettings;
    bool hadSettings = false;
    CFirstRunManager* firstRun = nullptr;
    CLevelSelector* selector = nullptr;
    CTutorialBoard* board = nullptr;
};

TEST_F(TutorialBoardTest, BeforeAVersusLevelStepTwoThenPlayWritesFour) {
    auto* versus = Make<CQuillmoorLevelSelectorEntry>();
    versus->SetGameType(LEVEL_GAME_TYPE_Versus);
    selector->SetSelectedLevelEntry(versus);
    // The board opens on the stored index, not on the first page. Entry 1 stays hidden there
    // because it leads back, and this is the page the board started on.
    firstRun->TutorialIndex = 2;
    board->SetOpenedFromMenu(false);
    board->ActivateControls();
    EXPECT_EQ(board->GetTutorialStep(), 2);
    EXPECT_TRUE(Shown(2) && Shown(4));
    EXPECT_FALSE(Shown(1) || Shown(3) || Shown(5));
    board->OnNextClicked();
    EXPECT_EQ(board->GetTutorialStep(), 3);
    // Step 3 is the last of the four pages, so Next disappears and Play takes its place.
    EXPECT_FALSE(Shown(2));
    EXPECT_TRUE(Shown(3) && Shown(1));
    board->OnPlayClicked();
    EXPECT_FALSE(board->BackRequested);
    // Loading again from the settings file shows that the 4, one more than the last step, was
    // saved and not just held in memory.
    firstRun->LoadTutorialIndex();
    EXPECT_EQ(firstRun->TutorialIndex, 4);
}

TEST_F(TutorialBoardTest, BackRestoresTheIndexAndMenuModeStartsAtZero) {
    auto* versus = Make<CQuillmoorLevelSelectorEntry>();
    versus->SetGameType(LEVEL_GAME_TYPE_Versus);
    selector->SetSelectedLevelEntry(versus);
    firstRun->TutorialIndex = 0;
    board->SetOpenedFromMenu(false);
    board->ActivateControls();
    board->OnNextClicked();
    board->OnNextClicked();
    // The stored index follows each step, so two clicks bring it to 2. Back then returns it to 0,
    // the value it had at activation.
    EXPECT_EQ(firstRun->TutorialIndex, 2);
    board->OnBackClicked();
    EXPECT_EQ(firstRun->TutorialIndex, 0);
    EXPECT_TRUE(board->BackRequested);
    board->DeactivateControls();

    // Set to 2 so that a start at step 0 can only come from the menu mode. The last check of the
    // test finds the 2 unchanged, so paging from a menu leaves the progress alone.
    firstRun->TutorialIndex = 2;
    board->SetOpenedFromMenu(true);
    board->ActivateControls();
    EXPECT_EQ(board->GetTutorialStep(), 0);
    board->OnNextClicked();
    EXPECT_TRUE(Shown(1));
    board->OnPreviousClicked();
    EXPECT_FALSE(Shown(1));
    // Previous has led back to step 0, so three clicks reach step 3, the last page.
    for (int i = 0; i < 3; ++i) board->OnNextClicked();
    EXPECT_TRUE(Shown(5));
    EXPECT_FALSE(Shown(2) || Shown(4));
    EXPECT_EQ(firstRun->TutorialIndex, 2);
}

// The last page is the pages' own last one, whatever their number: from a menu it offers Done and
// Previous, before a Versus level Play, Previous and Back, also when the board opens on it.
TEST_F(TutorialBoardTest, LastPageIsThePagesLastOne) {
    auto* versus = Make<CQuillmoorLevelSelectorEntry>();
    versus->SetGameType(LEVEL_GAME_TYPE_Versus);
    selector->SetSelectedLevelEntry(versus);
    for (const int pages : {1, 3, 5}) {
        // One board serves all rounds, so the pages of the round before are removed first.
        board->ClearTutorials();
        for (int i = 0; i < pages; ++i) board->AddTutorial(Make<CTutorialItem>());
        // A start of -1 stands for opening from a menu; the other two open before a level, on the
        // first and on the last page. With one page those two are the same.
        for (const int start : {-1, 0, pages - 1}) {
            const bool fromMenu = start < 0;
            firstRun->TutorialIndex = fromMenu ? 0 : start;
            board->SetOpenedFromMenu(fromMenu);
            board->ActivateControls();
            // With three pages and a start of 0 this visits pages 0 and 1 and ends on page 2. When
            // the board opens on the last page the loop does not run, so the checks below see the
            // page exactly as activation left it.
            for (int step = fromMenu ? 0 : start; step < pages - 1; ++step) {
                EXPECT_TRUE(Shown(2) && Shown(4)) << pages << " pages, from " << start << ", page " << step;
                EXPECT_FALSE(Shown(3) || Shown(5)) << pages << " pages, from " << start << ", page " << step;
                board->OnNextClicked();
            }
            EXPECT_EQ(board->GetTutorialStep(), pages - 1);
            EXPECT_FALSE(Shown(2)) << pages << " pages, from " << start;
            EXPECT_EQ(Shown(5), fromMenu) << pages << " pages, from " << start;
            EXPECT_EQ(Shown(3), !fromMenu) << pages << " pages, from " << start;
            EXPECT_EQ(Shown(4), !fromMenu) << pages << " pages, from " << start;
            // Previous depends on where the board was opened: it is hidden on the starting page,
            // even if that is also the last one.
            EXPECT_EQ(Shown(1), board->GetTutorialStep() != board->StartStep) << pages << " pages, from " << start;
            board->OnPlayClicked();
            if (!fromMenu) {
                // Finishing stores the number of pages, one past the last step: 3 pages end on
                // step 2 and store 3. The check is left out for the menu mode.
                EXPECT_EQ(firstRun->TutorialIndex, pages);
            }
            board->DeactivateControls();
        }
    }
}

}  // namespace
}  // namespace brisko::test
