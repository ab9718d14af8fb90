// The screens around the level: loading, the return-to-game countdown, score results, score and
// snapshots, each driven in the game's board manager over the level board scene.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "LevelScreenTestSupport.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CLevelSelector.h"
#include "hud/CSceneFrame2d.h"
#include "levelscreens/CAnimatedSnapshot.h"
#include "levelscreens/CLoadingBoard.h"
#include "levelscreens/CReturnToGameBoard.h"
#include "levelscreens/CScoreBoard.h"
#include "levelscreens/CScoreResultsBoard.h"
#include "levelscreens/CSnapshotBoard.h"
#include "levelscreens/LevelScreenServices.h"
#include "menus/CTutorialBoard.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CSceneCamera.h"
#include "shell/ShellServices.h"
#include "toolkit/CViewportWindow.h"
#include "platform/os/Random.h"
#include "wall/CHighScoreManager.h"
#include "wall/CHitEffect.h"
#include "walllevel/CSnapshotManager.h"

namespace brisko::test {
namespace {

using Flow = CQuillmoorGame;

class LevelScreenBoardTest : public LevelScreenTest {
protected:
    // With the default duration of 0 an item needs no fade-in time, so tests that count frames are
    // not shifted by it. A null parent leaves the item unattached, for boards that place it
    // themselves or tests that do not need a frame.
    template <typename T = CHudBitmap>
    T* Item(CSceneNode* parent, float appear = 0.0f) {
        T* item = Make<T>();
        item->SetAppearDuration(appear);
        if (parent) parent->AddChild(item);
        return item;
    }
    // Shows a board in the board manager in play mode, as the flow does.
    void Open(CBoard* board) { CBoardManager::Get()->ChangeBoard(board); }
    bool IsCurrent(CBoard* board) const { return Current() == board; }
    // Seconds returned by the replaced clock. It moves only when a test assigns it, independently
    // of the frame times passed to Frames.
    double now = 100.0;
};

// ---- loading ----

TEST_F(LevelScreenBoardTest, LoadingBuildsTheLevelAndWaitsTheMinimumTime) {
    // The lambda reads the member at each call, so later assignments to now take effect without
    // setting the clock again.
    levelscreens::SetClockForTesting([this] { return now; });
    PrepareLevel();
    // The level is built by the loading board, not before.
    m_game->GetLevelBoardSceneObject()->OnLeaveGameMode();
    auto* loading = MakeBoard<CLoadingBoard>("ID_LOADING_BOARD");
    EXPECT_EQ(loading->GetBoardRootFrame2d()->GetId(), "ID_LOADING_BOARD_SCENE_FRAME_2D");
    loading->SetLevelBoardScene(m_game->GetLevelBoardSceneObject());
    auto* background = Item(nullptr);
    auto* bar = Item(nullptr, 0.5f);
    auto* circle = Item(nullptr, 0.5f);
    loading->SetBackground(background);
    loading->SetLoading(bar);
    loading->SetLoadingCircle(circle);
    m_game->SetLoadingBoard(loading);
    m_game->GoToState(Flow::kStateLoading);
    // First activation: the bitmaps stay hidden, placed under the board's frame.
    EXPECT_EQ(bar->GetParent(), loading->GetBoardRootFrame2d());
    EXPECT_FALSE(bar->GetInteractsWithCursor());
    EXPECT_EQ(bar->VisibilityState, HUD_STATE_Hidden);
    EXPECT_EQ(background->VisibilityState, HUD_STATE_Hidden);
    // The first frame builds the level and moves the board to state 1, where it waits for the
    // minimum time.
    Frames(1, 0.1f);
    EXPECT_TRUE(loading->LevelBuilt);
    EXPECT_NE(m_board->GetLevel(), nullptr);
    EXPECT_EQ(loading->LoadingState, 1);
    now = 104.0;   // exactly the minimum: not past it
    Frames(1, 0.1f);
    EXPECT_EQ(loading->LoadingState, 1);
    // The clock stood at 100 during the build, so 4.01 s have passed and the strict comparison
    // with 4 s succeeds.
    now = 104.01;
    Frames(1, 0.1f);
    EXPECT_EQ(loading->LoadingState, 2);
    // The limit of five frames turns a board that is stuck in state 2 into a failed expectation
    // instead of an endless loop.
    for (int i = 0; i < 5 && loading->LoadingState == 2; ++i) Frames(1, 0.1f);
    EXPECT_EQ(loading->LoadingState, 3);
    // The exit transition ends on the next frame; the flow then shows the level board.
    Frames(1, 0.1f);
    EXPECT_EQ(m_game->GetFlowState(), Flow::kStateLevel);
    EXPECT_TRUE(IsCurrent(m_board));

    // A later activation shows the background at once and builds only after the fade-in.
    now = 200.0;
    m_game->GoToState(Flow::kStateLoading);
    EXPECT_EQ(background->VisibilityState, HUD_STATE_Visible);
    EXPECT_EQ(bar->VisibilityState, HUD_STATE_WaitingToShow);
    EXPECT_FALSE(loading->LevelBuilt);
    int frames = 0;
    // The first two frames add up to 0.4 s, less than the 0.5 s fade-in, so the build cannot come
    // before the third. The limit of 20 ends the loop if it does not come at all.
    while (!loading->LevelBuilt && frames < 20) {
        Frames(1, 0.2f);
        ++frames;
        if (!loading->LevelBuilt) { EXPECT_EQ(bar->VisibilityState, HUD_STATE_Appearing); }
    }
    // 0.5 s of fade-in at 0.2 s a frame.
    EXPECT_GE(frames, 3);
    EXPECT_EQ(loading->LoadingState, 1);
    EXPECT_NE(bar->VisibilityState, HUD_STATE_Appearing);
    // A build longer than the minimum: the fade-out starts on the next frame.
    now = 260.0;
    // The clock has jumped from 200 to 260, far beyond the minimum of 4 s, so a single frame is
    // enough to leave state 1.
    Frames(1, 0.2f);
    EXPECT_EQ(loading->LoadingState, 2);
    // Half a second spans more than two frames of 0.2 s, which gives the loop below frames in
    // which the bitmap can be seen disappearing.
    bar->SetDisappearDuration(0.5f);
    // Never closes while the bitmap is disappearing.
    for (int i = 0; i < 20 && loading->LoadingState == 2; ++i) {
        Frames(1, 0.2f);
        if (bar->VisibilityState == HUD_STATE_Disappearing) { EXPECT_EQ(loading->LoadingState, 2); }
    }
    EXPECT_EQ(loading->LoadingState, 3);
}

// Checks the tip choice against the generator itself: the expected indexes are drawn with the same
// seed and the same modulo, so no fixed list of numbers has to be kept here.
TEST_F(LevelScreenBoardTest, LoadingTipIsDrawnByTheFifteenBitGenerator) {
    PrepareLevel();
    auto* loading = MakeBoard<CLoadingBoard>("ID_LOADING_BOARD");
    // No tip, and a missing "loading" bitmap: nothing is drawn and the board still runs its states.
    Open(loading);
    EXPECT_EQ(loading->TipIndex, 0);
    EXPECT_EQ(loading->Render(), kOk);
    for (int i = 0; i < 5; ++i) loading->AddLoadingTips(Item(nullptr));
    os::Srand(7);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(os::Rand() % 5);
    // Seeding again replays the sequence recorded above. The indexes match only if each activation
    // takes exactly one number from the generator and nothing else draws in between.
    os::Srand(7);
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
        Open(loading);
        EXPECT_EQ(loading->TipIndex, expected[static_cast<size_t>(i)]);
        seen.insert(loading->TipIndex);
    }
    EXPECT_GT(seen.size(), 1u);
    // The set is ordered, so its last element is the largest index seen; with five tips it may be
    // at most 4.
    EXPECT_LE(*seen.rbegin(), 4);
    while (loading->GetLoadingTipsCount() > 1) loading->RemoveLoadingTipsAt(0);
    // With one tip left, any number modulo 1 is 0, so the index no longer depends on the
    // generator.
    for (int i = 0; i < 5; ++i) {
        Open(loading);
        EXPECT_EQ(loading->TipIndex, 0);
    }
}

// With no loading bitmap linked there is no fade to wait for, so the build happens on the first
// frame and state 2 lasts a single frame. A board that waited for the missing bitmap would stay in
// one of its states.
TEST_F(LevelScreenBoardTest, LoadingWithoutItsBitmapRunsThroughItsStates) {
    levelscreens::SetClockForTesting([this] { return now; });
    PrepareLevel();
    m_game->GetLevelBoardSceneObject()->OnLeaveGameMode();
    auto* loading = MakeBoard<CLoadingBoard>("ID_LOADING_BOARD");
    loading->SetLevelBoardScene(m_game->GetLevelBoardSceneObject());
    Open(loading);
    Frames(1, 0.1f);
    EXPECT_EQ(loading->LoadingState, 1);
    EXPECT_TRUE(loading->LevelBuilt);
    // 4.5 s is past the minimum of 4 s, so the next frame leaves state 1.
    now += 4.5;
    Frames(1, 0.1f);
    EXPECT_EQ(loading->LoadingState, 2);
    Frames(1, 0.1f);
    EXPECT_EQ(loading->LoadingState, 3);
}

// ---- return-to-game countdown ----

TEST_F(LevelScreenBoardTest, CountdownDrawsThirdsAndClosesBelowZeroOnly) {
    PrepareLevel();
    auto* countdown = MakeBoard<CReturnToGameBoard>("ID_COUNTDOWN");
    auto* first = Item(nullptr);
    auto* second = Item(nullptr);
    auto* third = Item(nullptr);
    countdown->SetFirstStep(first);
    countdown->SetSecondStep(second);
    countdown->SetThirdStep(third);
    // The limits lie at 1.0 and 0.5, and a value exactly on a limit belongs to the higher step:
    // 1.0 gives the third and 0.99 the second. Values outside the countdown take the nearest end,
    // so 2.0 gives the third step and -0.3 the first.
    const struct {
        float remaining;
        CHudBitmap* step;
    } cases[] = {{1.5f, third}, {1.01f, third}, {1.0f, third}, {0.99f, second}, {0.51f, second},
                 {0.5f, second}, {0.49f, first}, {0.0f, first}, {-0.3f, first}, {2.0f, third}};
    for (const auto& c : cases) {
        countdown->RemainingTime = c.remaining;
        EXPECT_EQ(countdown->CurrentStep(), c.step) << c.remaining;
    }
    // A zero duration has no thirds to divide. The same 1.0 that gave the third step above now
    // gives the first.
    countdown->SetTimerDuration(0.0f);
    countdown->RemainingTime = 1.0f;
    EXPECT_EQ(countdown->CurrentStep(), first);
    countdown->SetTimerDuration(1.5f);
    Open(countdown);
    EXPECT_FLOAT_EQ(countdown->RemainingTime, 1.5f);
    // 1.5 and 0.5 are exact in binary, so three frames reach exactly 0. That must not close the
    // board, as it closes below zero only.
    Frames(3, 0.5f);
    EXPECT_FLOAT_EQ(countdown->RemainingTime, 0.0f);
    EXPECT_TRUE(IsCurrent(countdown));
    EXPECT_EQ(countdown->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
    // The first of these frames takes the time below zero; the second leaves room for the exit
    // transition.
    Frames(2, 0.5f);
    EXPECT_FALSE(IsCurrent(countdown));
}

// ---- score results ----

TEST_F(LevelScreenBoardTest, ResultsShowThePointsAndCountTheScore) {
    PrepareLevel(LEVEL_GAME_TYPE_Coop);
    ShowLevelBoard();
    auto* results = MakeBoard<CScoreResultsBoard>("ID_RESULTS");
    // The board finds the running level, and through it the flash and the game type, by way of
    // this scene, so it has to be set before the board is opened.
    results->SetBoardScene(m_game->GetLevelBoardSceneObject());
    CSceneFrame2d* root = results->GetBoardRootFrame2d();
    EXPECT_EQ(root->GetId(), "ID_SCORE_RESULTS_FRAME_2D");
    EXPECT_EQ(root->GetName(), "ScoreResultsFrame2d");
    auto* gems = Item<CHudText>(root);
    auto* squids = Item<CHudText>(root);
    auto* walls = Item<CHudText>(root);
    auto* total = Item<CHudScoreText>(root);
    auto* rightWalls = Item<CHudText>(root);
    results->SetLeftPlayerGems(gems);
    results->SetLeftPlayerSquids(squids);
    results->SetLeftPlayerWalls(walls);
    results->SetLeftPlayerScore(total);
    results->SetRightPlayerWalls(rightWalls);
    CPlayerScore* left = Score(true);
    left->SetGemsPoints(150);
    left->SetSquidsPoints(0);
    left->SetWallsPoints(3400);
    // No text of the board shows these points. The total is stored on its own: 150 + 0 + 3400
    // gives the 3550 below, without the 77.
    left->SetBumpersPoints(77);
    left->SetScorePoints(3550);
    // A value different from the left player's 3400 would reveal columns that were filled from the
    // wrong score.
    Score(false)->SetWallsPoints(12);
    Open(results);
    EXPECT_EQ(gems->GetText(), "150");
    EXPECT_EQ(squids->GetText(), "0");
    EXPECT_EQ(walls->GetText(), "3400");
    EXPECT_EQ(rightWalls->GetText(), "12");
    // The paused flash dims the level.
    CFlashManager* flash = m_runningLevel->GetFlashManager();
    if (flash) { EXPECT_EQ(flash->GetFlashMode(), FLASH_MODE_Paused); }
    // The count runs from the first frame the text is appearing.
    Frames(4, 0.125f);
    // Half of 3550, which belongs to 0.375 s of the 0.75 s count. That is three frames of 0.125 s,
    // although four have run, so the first one does not add to the count.
    EXPECT_EQ(total->GetText(), "1775");
    Frames(3, 0.125f);
    EXPECT_EQ(total->GetText(), "3550");
    // Closes in the first frame past TotalTime (6 s of frames after the entry transition).
    Frames(41, 0.125f);
    // Together with the seven frames above, 48 frames make exactly 6 s. Elapsed time is therefore
    // at most 6, however many of those frames the entry transition took.
    EXPECT_TRUE(IsCurrent(results));
    EXPECT_LE(results->ResultsElapsedTime, 6.0f);
    // One frame takes the time past the limit; the others leave room for the transitions.
    Frames(3, 0.125f);
    EXPECT_FALSE(IsCurrent(results));
}

// A one-player level's results show the left player's column only: the right one is hidden and
// not filled; a two-player level shows both.
class ResultsColumnsTest : public LevelScreenBoardTest, public ::testing::WithParamInterface<int32_t> {};

// Opens the board for one game type and compares both columns. The left wall points must appear in
// each case, so an empty right column cannot be explained by a board that filled nothing.
TEST_P(ResultsColumnsTest, OnePlayerLevelsLeaveOutTheRightColumn) {
    const int32_t type = GetParam();
    PrepareLevel(type);
    ShowLevelBoard();
    auto* results = MakeBoard<CScoreResultsBoard>("ID_RESULTS");
    results->SetBoardScene(m_game->GetLevelBoardSceneObject());
    CSceneFrame2d* root = results->GetBoardRootFrame2d();
    auto* walls = Item<CHudText>(root);
    auto* rightWalls = Item<CHudText>(root);
    auto* rightTotal = Item<CHudScoreText>(root);
    results->SetLeftPlayerWalls(walls);
    results->SetRightPlayerWalls(rightWalls);
    results->SetRightPlayerScore(rightTotal);
    // Emptied beforehand, so that the one-player case can tell a text that was not written from
    // one that was given a number.
    rightWalls->SetText("");
    Score(true)->SetWallsPoints(40);
    Score(false)->SetWallsPoints(12);
    Open(results);
    const bool two = type != LEVEL_GAME_TYPE_Single;
    EXPECT_EQ(walls->GetText(), "40");
    EXPECT_EQ(rightWalls->GetText(), two ? "12" : "");
    EXPECT_EQ(rightWalls->IsHidden(), !two);
    EXPECT_EQ(rightTotal->IsHidden(), !two);
    EXPECT_FALSE(walls->IsHidden());
}

INSTANTIATE_TEST_SUITE_P(GameTypes, ResultsColumnsTest,
                         ::testing::Values(LEVEL_GAME_TYPE_Single, LEVEL_GAME_TYPE_Coop, LEVEL_GAME_TYPE_Versus));

// ---- score ----

class ScoreBoardTest : public LevelScreenBoardTest {
protected:
    // Makes a score board with both sides fully linked over a running level. The level is shown
    // first because the high-score code needs a running level as well as a selected entry. The
    // draw caption hangs under the left player's root, as a draw is shown on that side.
    void Build(int32_t gameType = LEVEL_GAME_TYPE_Single) {
        PrepareLevel(gameType);
        ShowLevelBoard();
        selector = Make<CLevelSelector>();
        entry = Make<CLevelSelectorEntry>();
        // The high-score record is stored under this id, and ReadBack searches the file for it.
        entry->SetId("ID_LEVEL_SELECTOR_ENTRY_TEST");
        selector->SetSelectedLevelEntry(entry);
        score = MakeBoard<CScoreBoard>("ID_SCORE");
        score->SetBoardScene(m_game->GetLevelBoardSceneObject());
        score->SetLevelSelector(selector);
        CSceneNode* p1 = score->GetPlayer1Root();
        CSceneNode* p2 = score->GetPlayer2Root();
        leftText = Item(p1);
        leftScore = Item<CHudScoreText>(p1);
        leftStars = Item<CHudStars>(p1);
        leftHi = Item(p1);
        leftCongrats = Item(p1);
        draw = Item(p1);
        rightText = Item(p2);
        rightScore = Item<CHudScoreText>(p2);
        rightStars = Item<CHudStars>(p2);
        rightHi = Item(p2);
        rightCongrats = Item(p2);
        score->SetLeftPlayerText(leftText);
        score->SetLeftPlayerScoreText(leftScore);
        score->SetLeftPlayerStars(leftStars);
        score->SetLeftPlayerHiScore(leftHi);
        score->SetLeftPlayerCongratulations(leftCongrats);
        score->SetItsADrawBitmap(draw);
        score->SetRightPlayerText(rightText);
        score->SetRightPlayerScoreText(rightScore);
        score->SetRightPlayerStars(rightStars);
        score->SetRightPlayerHiScore(rightHi);
        score->SetRightPlayerCongratulations(rightCongrats);
    }
    // Sets points and steps together. The steps are the star counts, so tests about points can
    // leave them at 1.
    void SetScores(int32_t l, int32_t r, int32_t lStep = 1, int32_t rStep = 1) {
        Score(true)->SetScorePoints(l);
        Score(false)->SetScorePoints(r);
        Score(true)->SetScoreStep(lStep);
        Score(false)->SetScoreStep(rStep);
    }
    // An item that is waiting to appear or still fading in counts as shown, so tests can ask right
    // after opening a board without running frames.
    static bool Shown(const CHudItem* item) { return item->VisibilityState != HUD_STATE_Hidden; }
    // Reads the record from the file and not from the manager's memory, so a value found here
    // proves that the board saved it. A missing record fails the test and returns an empty entry,
    // so the caller's checks still run.
    SHighScoreEntry ReadBack() const {
        std::ifstream in(CHighScoreManager::FilePath(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<SHighScoreEntry> entries;
        EXPECT_TRUE(ParseHighScores(bytes.data(), bytes.size(), entries));
        for (const SHighScoreEntry& e : entries)
            if (e.LevelName == "ID_LEVEL_SELECTOR_ENTRY_TEST") return e;
        ADD_FAILURE() << "no entry";
        return {};
    }

    CLevelSelector* selector = nullptr;
    CLevelSelectorEntry* entry = nullptr;
    CScoreBoard* score = nullptr;
    CHudBitmap *leftText = nullptr, *leftHi = nullptr, *leftCongrats = nullptr, *draw = nullptr;
    CHudBitmap *rightText = nullptr, *rightHi = nullptr, *rightCongrats = nullptr;
    CHudScoreText *leftScore = nullptr, *rightScore = nullptr;
    CHudStars *leftStars = nullptr, *rightStars = nullptr;
};

TEST_F(ScoreBoardTest, RightWinnerShowsOnlyTheRightSideCountingInTwoAndAHalfSeconds) {
    Build(LEVEL_GAME_TYPE_Versus);
    SetScores(300, 500, 2, 4);
    Open(score);
    EXPECT_EQ(score->GetDisplayedRoot(), score->GetPlayer2Root());
    EXPECT_TRUE(Shown(rightScore));
    EXPECT_TRUE(Shown(rightText));
    EXPECT_TRUE(Shown(rightCongrats));
    EXPECT_FALSE(Shown(leftScore));
    EXPECT_FALSE(Shown(leftText));
    // The stars follow the winner's step, 4, and not the left player's 2.
    EXPECT_EQ(rightStars->GetLightedStarCount(), 4);
    // Six frames are 1.5 s, yet the text shows 250, half of 500 and so 1.25 s of the 2.5 s count:
    // the first frame does not add to it. The five frames below complete the other half.
    Frames(6, 0.25f);
    EXPECT_EQ(rightScore->GetText(), "250");
    Frames(5, 0.25f);
    EXPECT_EQ(rightScore->GetText(), "500");
    // The versus flag and both maxima are written to the high-score file.
    const SHighScoreEntry e = ReadBack();
    EXPECT_EQ(e.LeftBestScore, 300);
    EXPECT_EQ(e.RightBestScore, 500);
    EXPECT_EQ(e.LeftBestStep, 2);
    EXPECT_EQ(e.RightBestStep, 4);
    EXPECT_EQ(e.IsVersus, 1);
}

// A high-score file with a record the reader leaves out: the level's end saves, and every record
// the player had is still on the disk, the file as it was kept beside the new one.
TEST_F(ScoreBoardTest, LevelEndKeepsEveryRecordOfAFileReadInPart) {
    // Builds one record as raw bytes: eleven leading bytes, of which the first carries the left
    // score, then the name and a closing '#'. The score is cut to one byte, so it has to stay
    // below 256.
    auto record = [](int32_t left, const std::string& name) {
        std::vector<uint8_t> r = {static_cast<uint8_t>(left), 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
        r.insert(r.end(), name.begin(), name.end());
        r.push_back('#');
        return r;
    };
    std::vector<uint8_t> original = record(11, "Jungle");
    // The middle name is one character longer than the limit, so the reader drops that record. The
    // valid one after it shows that reading goes on past the dropped record.
    for (const auto& r : {record(22, std::string(kHighScoreMaxNameLength + 1, 'x')), record(33, "Desert")})
        original.insert(original.end(), r.begin(), r.end());
    const std::string path = CHighScoreManager::FilePath();
    // An output stream does not create directories, so without this the write below would fail.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the board is built and opened.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(original.data()), static_cast<std::streamsize>(original.size()));

    Build();
    SetScores(400, 0);
    Open(score);
    EXPECT_EQ(ReadBack().LeftBestScore, 400);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<SHighScoreEntry> entries;
    ASSERT_TRUE(ParseHighScores(bytes.data(), bytes.size(), entries));
    std::vector<std::pair<std::string, int32_t>> names;
    for (const SHighScoreEntry& e : entries) names.emplace_back(e.LevelName, e.LeftBestScore);
    // The two readable records keep their order and scores, and the new entry comes after them.
    EXPECT_EQ(names, (std::vector<std::pair<std::string, int32_t>>{
                         {"Jungle", 11}, {"Desert", 33}, {"ID_LEVEL_SELECTOR_ENTRY_TEST", 400}}));
    std::ifstream kept(path + ".damaged", std::ios::binary);
    // The dropped record survives only in this copy, so the comparison covers the whole original
    // file byte for byte.
    EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), original);
}

// Covers equal scores twice, with the right player's text linked and without it.
TEST_F(ScoreBoardTest, DrawShowsTheLeftSideWithTheDrawCaption) {
    Build();
    SetScores(400, 400);
    Open(score);
    EXPECT_EQ(score->GetDisplayedRoot(), score->GetPlayer1Root());
    EXPECT_TRUE(Shown(draw));
    EXPECT_FALSE(Shown(leftText));
    // With that text unlinked, the same 400 to 400 is shown without the draw caption and with the
    // left player's text.
    score->SetRightPlayerText(nullptr);
    Open(score);
    EXPECT_FALSE(Shown(draw));
    EXPECT_TRUE(Shown(leftText));
}

// The marker compares with the larger of the two stored bests, strictly. Equal to 900 gives none
// and 901 does; 850 beats the left best of 800 but not the right best of 900, so it gives none
// either.
TEST_F(ScoreBoardTest, BestScoreMarkerOnlyAboveBothStoredBests) {
    Build();
    SHighScoreEntry* stored = CHighScoreManager::GetInstance()->GetEntry("ID_LEVEL_SELECTOR_ENTRY_TEST");
    const struct {
        int32_t winner, leftBest, rightBest;
        bool marker;
    } cases[] = {{900, 900, 800, false}, {901, 900, 800, true}, {900, 800, 900, false}, {901, 800, 900, true},
                 {850, 800, 900, false}};
    for (const auto& c : cases) {
        // The stored values are written again for each case, because opening the board updates
        // them with the new score.
        stored->LeftBestScore = c.leftBest;
        stored->RightBestScore = c.rightBest;
        SetScores(c.winner, 0);
        Open(score);
        EXPECT_EQ(Shown(leftHi), c.marker) << c.winner << " over " << c.leftBest << "/" << c.rightBest;
        EXPECT_TRUE(Shown(leftCongrats));
    }
    // The entry keeps the larger best per side (the stored 800 against the new 850); not versus.
    const SHighScoreEntry e = ReadBack();
    EXPECT_EQ(e.LeftBestScore, 850);
    EXPECT_EQ(e.RightBestScore, 900);
    EXPECT_EQ(e.IsVersus, 0);
}

TEST_F(ScoreBoardTest, NoHighScoreWithoutASelectedEntryOrARunningLevel) {
    Build();
    SHighScoreEntry* stored = CHighScoreManager::GetInstance()->GetEntry("ID_LEVEL_SELECTOR_ENTRY_TEST");
    stored->LeftBestScore = stored->RightBestScore = 900;
    // Removing the file first makes its absence at the end proof that nothing was saved.
    std::remove(CHighScoreManager::FilePath().c_str());
    SetScores(500, 0);
    // The first pass has a running level but no selected entry, the second an entry but no running
    // level. The order matters, since leaving game mode in the second pass is not undone.
    for (bool withEntry : {false, true}) {
        selector->SetSelectedLevelEntry(withEntry ? entry : nullptr);
        if (withEntry) m_game->GetLevelBoardSceneObject()->OnLeaveGameMode();
        Open(score);
        // Nothing read: the marker compares with 0; nothing written.
        EXPECT_TRUE(Shown(leftHi)) << withEntry;
        EXPECT_EQ(stored->LeftBestScore, 900) << withEntry;
        EXPECT_FALSE(std::ifstream(CHighScoreManager::FilePath()).good()) << withEntry;
    }
}

TEST_F(ScoreBoardTest, ClosesAfterStarsAndIdleOnceSettled) {
    Build();
    SetScores(100, 0, 3, 0);
    Open(score);
    // 3 stars x 0.5 s + 2 s idle = 3.5 s of settled frames.
    Frames(14, 0.25f);
    // 14 frames of 0.25 s are exactly 3.5 s, which is not past the limit yet.
    EXPECT_TRUE(IsCurrent(score));
    EXPECT_LE(score->IdleTime, 3.5f);
    Frames(4, 0.25f);
    EXPECT_FALSE(IsCurrent(score));
    // An item still appearing holds the idle time back.
    leftCongrats->SetAppearDuration(2.0f);
    Open(score);
    // 18 frames are 4.5 s, which would have closed the board before. With 2 s of them spent on the
    // appearing item, about 2.5 s of idle time remain, below both the 3 s checked here and the 3.5
    // s limit.
    Frames(18, 0.25f);
    EXPECT_TRUE(IsCurrent(score));
    EXPECT_LT(score->IdleTime, 3.0f);
}

TEST_F(ScoreBoardTest, ExplosionsFromTheFirstDelayUntilTheTotalTime) {
    Build();
    SetScores(100, 0, 0, 0);
    std::vector<CHitEffect*> effects;
    for (int i = 0; i < 3; ++i) {
        auto* effect = Make<CHitEffect>();
        auto* object = Make<CFreeObject>();
        effect->SetFreeObject(object);
        score->AddHitEffects(effect);
        effects.push_back(effect);
    }
    // A null entry in the list must not stop the board from firing the effects around it.
    score->AddHitEffects(nullptr);
    // Keeps the board open during the 4 s of frames below, since a score without stars would
    // otherwise close it after the idle time.
    score->SetIdleDuration(100.0f);
    auto* scene = Make<CSceneNode>();
    score->SetEffectScene(scene);
    // A fixed seed makes the random choices of the effects repeat from run to run.
    os::Srand(3);
    Open(score);
    EXPECT_EQ(score->GetEffectRoot()->GetParent(), scene);
    for (CHitEffect* e : effects) EXPECT_TRUE(e->GetFreeObject()->IsHidden());
    int fired = 0, lastIndex = 0;
    float firstAt = -1.0f, lastAt = -1.0f;
    for (int frame = 1; frame <= 40; ++frame) {
        Frames(1, 0.1f);
        // A change of the next index is taken as one fired effect. The loop covers 4 s, longer
        // than the 2.5 s of explosions, so one fired too late would be noticed.
        if (score->NextEffectIndex != lastIndex) {
            ++fired;
            lastIndex = score->NextEffectIndex;
            if (firstAt < 0.0f) firstAt = 0.1f * static_cast<float>(frame);
            lastAt = 0.1f * static_cast<float>(frame);
        }
    }
    // The timer starts at MaxTimeBetweenExplosion (0.65 s) and fires once below 0.
    EXPECT_NEAR(firstAt, 0.7f, 1e-4f);
    // The small margin absorbs the rounding of frame times added up in single precision.
    EXPECT_LE(lastAt, 2.5f + 1e-3f);
    EXPECT_GE(fired, 3);
    // A fired effect sits on the circle about (0, 1.75, 0) at a size within the range.
    const CMatrix& m = effects[0]->GetFreeObject()->GetLocalMatrix();
    // The fourth row of the matrix holds the position. Taking 1.75 off the height moves the
    // circle's centre to the origin, so the check below is the plain equation of a circle of
    // radius 1.
    const float x = m.m[3][0], y = m.m[3][1] - 1.75f;
    EXPECT_NEAR(x * x + y * y, 1.0f, 1e-4f);
    EXPECT_GE(m.m[0][0], 0.35f);
    EXPECT_LE(m.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(effects[0]->GetEffectDuration(), 0.65f);
    score->Close(true);
    // Closing detaches the effect root, so the scene keeps no link to the board's effects.
    EXPECT_EQ(score->GetEffectRoot()->GetParent(), nullptr);
}

// ---- snapshots ----

TEST_F(LevelScreenBoardTest, SnapshotsFlyInHideAndAreReleased) {
    gfx::RecordingDevice device(DeviceParams(64, 64));
    // The device is a local object, so the global pointer has to be cleared at the end of the
    // test, before the object goes out of scope.
    SetD3DDevice(&device);
    PrepareLevel();
    ShowLevelBoard();
    CSnapshotManager* snapshots = CSnapshotManager::GetInstance();
    // At 24 bits a pixel a row takes 640 x 3 = 1920 bytes and the image 1920 x 480 = 921600, the
    // sizes given with each snapshot below.
    const std::vector<uint8_t> px(640 * 480 * 3, 9);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(snapshots->TakeSnapshot(SSnapshotFrame{px.data(), 640, 480, 24, 1920, 921600}));
    auto* board = MakeBoard<CSnapshotBoard>("ID_SNAPSHOTS");
    auto* label = Item(board->GetBoardRootFrame2d());
    label->SetPercentageY(70.0f);
    board->SetLabelBitmap(label);
    std::vector<CAnimatedSnapshot*> pictures;
    // Five pictures for three snapshots: the last two must stay hidden and without a texture.
    for (int i = 0; i < 5; ++i) {
        auto* p = Item<CAnimatedSnapshot>(board->GetBoardRootFrame2d());
        p->SetPercentageX(50.0f);
        p->SetPercentageY(50.0f);
        // From 0 to the target at 50, with a speed of 50 a second, takes 1 s, or four frames of
        // 0.25 s.
        p->SetStartPercentage(CVector2(0.0f, 50.0f));
        p->SetAnimationPercentageSpeed(CVector2(50.0f, 0.0f));
        p->SetDisappearDuration(0.5f);
        board->AddAnimatedSnapshots(p);
        pictures.push_back(p);
    }
    // Picture 1 starts on its target: it does not move.
    pictures[1]->SetStartPercentage(CVector2(50.0f, 50.0f));
    Open(board);
    EXPECT_EQ(board->ShownCount(), 3);
    EXPECT_FLOAT_EQ(label->GetPercentageY(), 10.0f);
    EXPECT_EQ(pictures[0]->GetDynamicTexture(), snapshots->GetSnapshots()[0]);
    // Without a webcam image the tracker's configured 640 x 480, mirrored.
    EXPECT_EQ(pictures[0]->TextureSourceRect.left, 640);
    EXPECT_EQ(pictures[0]->TextureSourceRect.bottom, 480);
    EXPECT_EQ(pictures[3]->GetDynamicTexture(), nullptr);
    EXPECT_EQ(pictures[3]->VisibilityState, HUD_STATE_Hidden);
    EXPECT_FLOAT_EQ(pictures[0]->GetPercentageX(), 0.0f);
    EXPECT_FLOAT_EQ(pictures[1]->DirectionX, 0.0f);
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(pictures[0]->GetPercentageX(), 50.0f);
    EXPECT_TRUE(pictures[0]->Arrived);
    EXPECT_FLOAT_EQ(pictures[1]->GetPercentageX(), 50.0f);
    Frames(32, 0.25f);   // 9 s
    EXPECT_TRUE(pictures[0]->VisibilityState == HUD_STATE_WaitingToHide ||
                pictures[0]->VisibilityState == HUD_STATE_Disappearing);
    // A picture without a snapshot is not hidden at 9 s like the others, because it was never
    // shown.
    EXPECT_EQ(pictures[4]->VisibilityState, HUD_STATE_Hidden);
    Frames(4, 0.25f);    // 10 s: not past the duration yet
    EXPECT_TRUE(IsCurrent(board));
    // The 41st frame brings the time to 10.25 s, past the Duration of 10, and the board closes
    // within that frame.
    Frames(1, 0.25f);
    EXPECT_FALSE(IsCurrent(board));
    EXPECT_TRUE(snapshots->GetSnapshots().empty());
    // The test sets no texture to null itself; the link is cleared when the manager releases its
    // textures.
    EXPECT_EQ(pictures[0]->GetDynamicTexture(), nullptr);
    EXPECT_FLOAT_EQ(label->GetPercentageY(), 70.0f);
    EXPECT_FALSE(pictures[0]->Animating);
    SetD3DDevice(nullptr);
}

TEST_F(LevelScreenBoardTest, NoSnapshotClosesOnTheNextFrame) {
    PrepareLevel();
    // The manager is a single shared instance, so snapshots from elsewhere are dropped before the
    // board counts them.
    CSnapshotManager::GetInstance()->Clear();
    auto* board = MakeBoard<CSnapshotBoard>("ID_SNAPSHOTS");
    // A picture is linked on purpose: the shown count is the smaller of 0 snapshots and 1 picture,
    // so it is the missing snapshot that closes the board.
    board->AddAnimatedSnapshots(Item<CAnimatedSnapshot>(nullptr));
    Open(board);
    EXPECT_TRUE(IsCurrent(board));
    // The clock already stands at its limit after activation, so even a short frame goes past it.
    Frames(1, 0.016f);
    EXPECT_FALSE(IsCurrent(board));
}

// ---- tutorial over the level ----

// Records the frames the game resets; a scene of one root with two frames, the second skipped.
class FrameResetScene final : public ISceneServices {
public:
    void RegisterAnimationChannelTypes() override {}
    void UnregisterAnimationChannelTypes() override {}
    CBaseClass* CreateSceneGraph() override { return nullptr; }
    // The test uses the root node itself as the graph, so it is returned unchanged.
    CBaseClass* GetRoot(CBaseClass* graph) override { return graph; }
    CBaseClass* CreateSceneRoot2D() override { return nullptr; }
    CBaseClass* CreateSceneRoot3D() override { return nullptr; }
    void AddChild(CBaseClass*, CBaseClass*) override {}
    void RemoveChild(CBaseClass*, CBaseClass*) override {}
    CBaseClass* GetParent(CBaseClass*) override { return nullptr; }
    // The root reports its first child and other nodes report none, so a walk from the root visits
    // exactly two frames.
    std::vector<CBaseClass*> GetChildren(CBaseClass* node) override {
        return node == root ? std::vector<CBaseClass*>{root->GetChildAt(0)} : std::vector<CBaseClass*>{};
    }
    bool ProcessesChildren(CBaseClass*) override { return true; }
    // Keeps the order of the calls, which the test compares along with the frames themselves.
    void ResetToInitialLocalMatrix(CBaseClass* frame) override { reset.push_back(frame); }
    void SetCameraFov(CBaseClass*, float) override {}
    CBaseClass* CreateCamera() override { return nullptr; }
    CBaseClass* CreateFreeObjectFromAsset(void*) override { return nullptr; }
    CMatrix GetLocalMatrix(CBaseClass*) override { return CMatrix::Identity(); }
    void SetLocalMatrix(CBaseClass*, const CMatrix&) override {}
    CSceneNode* root = nullptr;
    std::vector<CBaseClass*> reset;
};

// Over the running level the tutorial's viewport looks through the game camera and the game's scene
// frames are reset when its controls become active; on another scene neither happens.
TEST_F(LevelScreenBoardTest, TutorialOverTheLevelLooksThroughTheGameCameraAndResetsTheFrames) {
    PrepareLevel();
    auto* camera = Make<CSceneCamera>();
    CMatrix place = CMatrix::Identity();
    place.SetTranslation(CVector3(3.0f, 4.0f, -20.0f));
    camera->SetLocalMatrix(place);
    camera->SetFOV(0.7f);
    auto* window = static_cast<CViewportWindow*>(CViewportWindow::CreateInstance());
    window->Initialize();
    m_game->SetGameCamera(camera);
    m_game->SetViewportWindow(window);
    FrameResetScene scene;
    scene.root = Make<CSceneNode>();
    scene.root->AddChild(Make<CSceneNode>());
    // The shell services are shared, so the former scene is kept here and put back at the end;
    // otherwise the pointer would outlive the local scene object.
    ISceneServices* oldScene = GetShellServices().scene;
    GetShellServices().scene = &scene;
    CBaseClass* oldGraph = m_game->GetActiveSceneGraph();
    m_game->SetActiveSceneGraph(scene.root);

    auto* tutorial = MakeBoard<CTutorialBoard>("ID_TUTORIAL_BOARD");
    tutorial->SetGame(m_game);
    // The first pass has no scene and the second the level scene, so one set of checks covers both
    // the untouched and the changed case.
    for (CBaseClass* other : {static_cast<CBaseClass*>(nullptr), static_cast<CBaseClass*>(m_game->GetLevelBoardSceneObject())}) {
        const bool overLevel = other != nullptr;
        scene.reset.clear();
        // Back to the origin before each pass, so a position left by an earlier step cannot pass
        // for one set by this activation.
        window->GetViewport()->GetCamera()->SetPosition(CVector3(0.0f, 0.0f, 0.0f));
        tutorial->SetBoardScene(other);
        tutorial->ActivateControls();
        const CVector3 eye = window->GetViewport()->GetCamera()->GetPosition();
        // Comparing the whole condition with overLevel checks both directions: the eye must be at
        // the game camera over the level and must not be there without it.
        EXPECT_EQ(eye.x == 3.0f && eye.y == 4.0f && eye.z == -20.0f, overLevel) << eye.x << " " << eye.y << " " << eye.z;
        // The expected order is the parent first and then its child.
        const std::vector<CBaseClass*> frames{scene.root, scene.root->GetChildAt(0)};
        EXPECT_EQ(scene.reset, overLevel ? frames : std::vector<CBaseClass*>());
        if (overLevel) {
            EXPECT_FLOAT_EQ(window->GetViewport()->GetCamera()->GetFOV(), 0.7f);
        }
        // Ends the activation before the next pass changes the board scene.
        tutorial->DeactivateControls();
    }
    // The links to test objects are undone in the game and the shell before the window is shut
    // down and the local scene is destroyed.
    m_game->SetActiveSceneGraph(oldGraph);
    GetShellServices().scene = oldScene;
    m_game->SetViewportWindow(nullptr);
    m_game->SetGameCamera(nullptr);
    window->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
