/*
 * Turns the behaviour of a board into a list of strings that a test can compare as a whole. The
 * manager, boards, transitions and board scenes append to the same log, so it also shows the order
 * of calls across objects. The logging overrides do not call their base versions. Tests usually
 * bring a board to a state, clear the log, act and then compare.
 */
#pragma once
// Doubles for the board tests: a board manager that records closing notifications, a board, a
// transition and a board scene that log their hooks into one shared log, and a fixture that
// installs the manager and the 2D and 3D scene roots under their Ids.
#include <functional>
#include <string>
#include <vector>

#include "brisko_hud_testing/HudTestSupport.h"
#include "boards/CBoard.h"
#include "boards/CBoardTransition.h"
#include "boards/IBoardManagerAccess.h"
#include "hud/CSceneFrame2d.h"

namespace brisko::test {

std::vector<std::string>& HookLog();

// Holds plain public fields that a test sets or reads directly, for example controls = false to
// see a cycle without control hooks.
class RecordingBoardManager : public IBoardManagerAccess {
public:
    RecordingBoardManager() {
        closing.BindFunction([] { HookLog().push_back("closing"); });
    }
    CBoard* GetCurrentBoard() const override { return current; }
    void SetCurrentBoard(CBoard* board) override { current = board; }
    bool GetControlsActive() const override { return controls; }
    std::vector<CBoard*>& Boards() override { return boards; }
    CDelegate<void()>& BoardClosingNotification() override { return closing; }

    CBoard* current = nullptr;
    bool controls = true;
    std::vector<CBoard*> boards;
    CDelegate<void()> closing;
};

class CRecordingBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CRecordingBoard, CBoard)
public:
    CRecordingBoard() { BRISKO_CONSTRUCT_CLASS(); }
    void OnUpdate(float) override { HookLog().push_back("OnUpdate"); }
    void OnEntryTransitionDone() override { HookLog().push_back("OnEntryTransitionDone"); }
    void OnExitTransitionDone() override { HookLog().push_back("OnExitTransitionDone"); }
    void OnOpen() override { HookLog().push_back("OnOpen"); }
    void OnClose() override {
        HookLog().push_back("OnClose");
        // The callback is optional; calling an empty std::function would throw.
        if (onClose) onClose();
    }
    void ActivateControls() override { HookLog().push_back("ActivateControls"); }
    void DeactivateControls() override { HookLog().push_back("DeactivateControls"); }
    std::function<void()> onClose;
};

// The object's name is put before each hook, so "entry.Start" and "exit.Start" can be told apart
// in one log. The overrides count no time themselves, yet Elapsed still advances in the tests, so
// that counting does not depend on them.
class CRecordingTransition : public CBoardTransition {
    BRISKO_REFLECTED_CLASS(CRecordingTransition, CBoardTransition)
public:
    CRecordingTransition() { BRISKO_CONSTRUCT_CLASS(); }
    void Start() override { HookLog().push_back(GetName() + ".Start"); }
    void Update(float) override { HookLog().push_back(GetName() + ".Update"); }
    void Stop() override { HookLog().push_back(GetName() + ".Stop"); }
};

// The reflected base lets Make create it like the other objects, while IBoardSceneUpdate supplies
// the update call that is logged.
class CRecordingBoardScene : public CBaseClass, public IBoardSceneUpdate {
    BRISKO_REFLECTED_CLASS(CRecordingBoardScene, CBaseClass)
public:
    CRecordingBoardScene() { BRISKO_CONSTRUCT_CLASS(); }
    void UpdateBoardScene(float) override { HookLog().push_back("scene"); }
};

class BoardTest : public HudTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Also records the board in m_boards, which TearDown walks from the newest to the oldest. A
    // test that uninitialises such a board itself must erase it from both m_boards and m_objects,
    // or it would be uninitialised again.
    template <typename T>
    T* MakeBoard() {
        T* board = Make<T>();
        m_boards.push_back(board);
        return board;
    }
    CRecordingTransition* MakeTransition(const char* name, float duration);

    RecordingBoardManager m_manager;
    CSceneFrame2d* m_root2d = nullptr;
    CSceneNode* m_root3d = nullptr;
    std::vector<CBoard*> m_boards;
};

}  // namespace brisko::test
