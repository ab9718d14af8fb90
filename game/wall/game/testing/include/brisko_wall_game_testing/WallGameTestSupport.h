#pragma once
// Doubles for the wall game's tests: one screen double that answers every choice the flow reads,
// a level-board double, a board scene that counts its hooks and a level selection double; a
// fixture that makes an application with its settings, a settings store of its own and the game.
#include <map>
#include <string>
#include <vector>

#include "brisko_hud_testing/HudTestSupport.h"
#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "boards/CBoard.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/CQuillmoorGame.h"
#include "wallgame/GameBoards.h"

namespace brisko::test {

std::vector<std::string>& GameLog();
// The game's classes, the classes they build on and the doubles below.
void RegisterWallGameTestClasses();

// Answers every choice the flow reads; counts its opens and closes.
class CFlowTestBoard : public CBoard,
                       public IMenuBoardChoice,
                       public ITutorialEntryChoice,
                       public IConfirmationChoice,
                       public IPauseChoice,
                       public IHelpReturn,
                       public ILoadingProgress,
                       public ILanguageSelectionChoice {
    BRISKO_REFLECTED_CLASS(CFlowTestBoard, CBoard)
public:
    CFlowTestBoard() { BRISKO_CONSTRUCT_CLASS(); }
    void OnOpen() override {
        ++opens;
        GameLog().push_back("open " + GetId());
    }
    void OnClose() override {
        ++closes;
        GameLog().push_back("close " + GetId());
    }
    void ActivateControls() override { ++activations; }
    void DeactivateControls() override { ++deactivations; }

    int32_t GetSelectedEntry() const override { return entry; }
    bool GetBackFlag() const override { return back; }
    bool GetTutorialFlag() const override { return tutorial; }
    int32_t GetKind() const override { return kind; }
    void SetKind(int32_t k) override { kind = k; }
    void SetupFrameForKind() override { framedKind = kind; }
    int32_t GetAnswer() const override { return answer; }
    void ChooseAnswer(int32_t a) override { answer = a; }
    int32_t GetSelectedAction() const override { return action; }
    void ChooseResume() override {
        back = true;
        action = 0;
        ++resumes;
    }
    void ChooseLeave() override {
        back = false;
        action = 1;
    }
    int32_t GetReturnTarget() const override { return returnTarget; }
    void SetReturnToPause() override { returnTarget = 1; }
    bool IsLoadingDone() const override { return loadingDone; }
    void UseBackButtonAsLastEntry() override { ++backButtonUses; }

    int32_t entry = -1, kind = 5, framedKind = -1, answer = -1, action = 0, returnTarget = 0;
    bool back = false, tutorial = false, loadingDone = true;
    int32_t opens = 0, closes = 0, activations = 0, deactivations = 0, resumes = 0, backButtonUses = 0;
};

// The level board's flags and requests.
class CFlowTestLevelBoard : public CFlowTestBoard, public ILevelBoardControl {
    BRISKO_REFLECTED_CLASS(CFlowTestLevelBoard, CFlowTestBoard)
public:
    CFlowTestLevelBoard() { BRISKO_CONSTRUCT_CLASS(); }
    CLevel* GetRunningLevel() const override { return level; }
    bool GetLeftFlag() const override { return left; }
    bool GetPausedFlag() const override { return paused; }
    bool GetTutorialRequestFlag() const override { return tutorialRequest; }
    void RequestPause(bool tutorialRequested) override {
        GameLog().push_back(std::string("RequestPause ") + (tutorialRequested ? "1" : "0"));
        paused = true;
    }
    void ResumeLevel() override { GameLog().push_back("ResumeLevel"); }
    void ClearPauseFlags() override { GameLog().push_back("ClearPauseFlags"); }
    void RequestApplicationQuit() override { GameLog().push_back("RequestApplicationQuit"); }

    CLevel* level = nullptr;
    bool left = false, paused = false, tutorialRequest = false;
};

// Counts every hook by name.
class CCountingBoardScene : public CBoardScene {
    BRISKO_REFLECTED_CLASS(CCountingBoardScene, CBoardScene)
public:
    CCountingBoardScene() { BRISKO_CONSTRUCT_CLASS(); }
    void OnEnter() override { Log("OnEnter"); }
    void OnEnterEditionMode() override { Log("OnEnterEditionMode"); }
    void OnEnterGameMode() override { Log("OnEnterGameMode"); }
    void OnLeaveGameMode() override { Log("OnLeaveGameMode"); }
    void OnLeaveEditionMode() override { Log("OnLeaveEditionMode"); }
    void OnLeave() override { Log("OnLeave"); }
    std::map<std::string, int> counts;

private:
    void Log(const char* hook) {
        ++counts[hook];
        GameLog().push_back(GetName() + "." + hook);
    }
};

// Stands in for the level selection manager (made under its class name by substitution).
class CFlowTestLevelSelection : public CBaseClass, public ILevelSelectionFlow {
    BRISKO_REFLECTED_CLASS(CFlowTestLevelSelection, CBaseClass)
public:
    CFlowTestLevelSelection() { BRISKO_CONSTRUCT_CLASS(); }
    void SetCurrentGameType(int32_t t) override { gameType = t; }
    int32_t GetCollectedEntryCount() const override { return entryCount; }
    void SelectEntry(int32_t index) override { selected = index; }
    void CreatePointers() override { ++pointerCreations; }
    static CFlowTestLevelSelection* last;
    int32_t gameType = -1, entryCount = 0, selected = -1, pointerCreations = 0;
};

class WallGameTest : public HudTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads ini text into the settings before the game is made.
    void ReadIni(const std::string& text);
    // Makes and initialises the game.
    void StartGame();
    // A screen double with the Id (linked into the game by that Id).
    template <typename T = CFlowTestBoard>
    T* MakeBoard(const std::string& id) {
        T* board = static_cast<T*>(T::CreateInstance());
        board->SetId(id);
        board->Initialize();
        m_boards.push_back(board);
        return board;
    }
    // Every board of the flow table as a screen double; the level board as the level double.
    void MakeAllBoards();
    CFlowTestBoard* Board(const std::string& id) const;
    // Uninitialises the board, as if no package had provided it.
    void RemoveBoard(const std::string& id);
    // The current board closes itself with its (empty) exit transition and the frame runs.
    void FinishCurrentBoard();
    CBaseClass* Current() const;

    CApplication* m_app = nullptr;
    CQuillmoorGame* m_game = nullptr;
    std::vector<CBoard*> m_boards;
    std::string m_folder;
    CFlowTestLevelBoard* m_level = nullptr;
};

}  // namespace brisko::test
