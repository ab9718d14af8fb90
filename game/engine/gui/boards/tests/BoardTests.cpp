// The board's open/close cycle: one row per line of its state table, the entry without a
// transition, the frozen transition, the close from Stop, the fill-colour step in every state, the
// Id bindings, the board scene and the calls without roots or manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BoardTestSupport.h"
#include "pipeline/CRenderPipelineStep.h"
#include "render/CShaderEffect.h"

namespace brisko::test {
namespace {

using Log = std::vector<std::string>;

// A board with an entry and an exit transition of duration 0.5 each, so a single Update(0.5f)
// completes either of them.
class BoardCycleTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        m_board = MakeBoard<CRecordingBoard>();
        m_entry = MakeTransition("entry", 0.5f);
        m_exit = MakeTransition("exit", 0.5f);
        m_board->SetEntryTransition(m_entry);
        m_board->SetExitTransition(m_exit);
    }
    // Brings the board to a state through its own operations.
    void Reach(EBoardTransitionState state) {
        // Expects a board in Stop that is not frozen; the looping tests get there with Close(true)
        // followed by setting Stop. The exit states are reached through Open(true), so the board
        // is attached before it closes.
        switch (state) {
        case BOARD_TRANSITION_STATE_Stop: break;
        case BOARD_TRANSITION_STATE_PlayEntryTransition: m_board->Open(false); break;
        case BOARD_TRANSITION_STATE_EntryTransitionDone: m_board->Open(true); break;
        case BOARD_TRANSITION_STATE_PlayExitTransition:
            m_board->Open(true);
            m_board->Close(false);
            break;
        case BOARD_TRANSITION_STATE_ExitTransitionDone:
            m_board->Open(true);
            m_board->Close(true);
            break;
        }
        // A failed ASSERT in a helper leaves only the helper, so the calling test goes on after
        // reporting it.
        ASSERT_EQ(m_board->GetTransitionState(), state);
        // Drops the hooks logged on the way, so that the caller sees only those of its own action.
        HookLog().clear();
    }
    // True only when both roots hang from their scene roots. False does not tell which of the two
    // is detached.
    bool Attached() const {
        return m_board->GetBoardRootFrame2d()->GetParent() == m_root2d &&
               m_board->GetBoardRootNode3d()->GetParent() == m_root3d;
    }

    CRecordingBoard* m_board = nullptr;
    CRecordingTransition* m_entry = nullptr;
    CRecordingTransition* m_exit = nullptr;
};

TEST_F(BoardCycleTest, StateTableRows) {
    // One transition: the state before, the action, then the state, the complete hook log and the
    // attachment expected afterwards.
    struct Row {
        const char* event;
        EBoardTransitionState from;
        std::function<void(CRecordingBoard*)> action;
        EBoardTransitionState to;
        Log hooks;
        bool attached;
    };
    // Closing with a transition notifies twice: once when Close(false) starts the exit and again
    // when the exit completes. Update(0.5f) uses up the whole entry, and the same call still
    // reaches OnUpdate; the update that completes the exit does not. The last row shows that
    // setting the state by itself runs no hooks.
    const Row rows[] = {
        {"Open, not immediately", BOARD_TRANSITION_STATE_Stop, [](CRecordingBoard* b) { b->Open(false); },
         BOARD_TRANSITION_STATE_PlayEntryTransition, {"OnOpen", "ActivateControls", "entry.Start"}, true},
        {"Open immediately", BOARD_TRANSITION_STATE_Stop, [](CRecordingBoard* b) { b->Open(true); },
         BOARD_TRANSITION_STATE_EntryTransitionDone, {"OnOpen", "ActivateControls", "OnEntryTransitionDone"}, true},
        {"entry complete in Update", BOARD_TRANSITION_STATE_PlayEntryTransition,
         [](CRecordingBoard* b) { b->Update(0.5f); }, BOARD_TRANSITION_STATE_EntryTransitionDone,
         {"entry.Update", "OnEntryTransitionDone", "OnUpdate"}, true},
        {"Close, not immediately", BOARD_TRANSITION_STATE_EntryTransitionDone,
         [](CRecordingBoard* b) { b->Close(false); }, BOARD_TRANSITION_STATE_PlayExitTransition,
         {"closing", "exit.Start"}, true},
        {"exit complete in Update", BOARD_TRANSITION_STATE_PlayExitTransition,
         [](CRecordingBoard* b) { b->Update(0.5f); }, BOARD_TRANSITION_STATE_ExitTransitionDone,
         {"exit.Update", "OnExitTransitionDone", "closing", "exit.Stop", "DeactivateControls", "OnClose"}, false},
        {"Close immediately", BOARD_TRANSITION_STATE_PlayEntryTransition, [](CRecordingBoard* b) { b->Close(true); },
         BOARD_TRANSITION_STATE_ExitTransitionDone, {"closing", "exit.Stop", "DeactivateControls", "OnClose"}, false},
        {"board manager takes note", BOARD_TRANSITION_STATE_ExitTransitionDone,
         [](CRecordingBoard* b) { b->SetTransitionState(BOARD_TRANSITION_STATE_Stop); }, BOARD_TRANSITION_STATE_Stop,
         {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        // Every row starts again from Stop, whatever the row before left behind. The hooks this
        // logs are cleared in Reach.
        m_board->Close(true);
        m_board->SetTransitionState(BOARD_TRANSITION_STATE_Stop);
        Reach(row.from);
        row.action(m_board);
        EXPECT_EQ(m_board->GetTransitionState(), row.to);
        EXPECT_EQ(HookLog(), row.hooks);
        EXPECT_EQ(Attached(), row.attached);
    }
}

// Covers a null entry transition and one of duration zero. In both cases Open(false) still goes
// through PlayEntryTransition, and only the next Update ends the entry.
TEST_F(BoardCycleTest, EntryWithoutTransitionCompletesOnTheNextUpdateAndStillUpdates) {
    CRecordingTransition* instant = MakeTransition("instant", 0.0f);
    // The casts give both list elements the same type, which the braced list needs.
    for (CBoardTransition* entry : {static_cast<CBoardTransition*>(nullptr), static_cast<CBoardTransition*>(instant)}) {
        m_board->Close(true);
        m_board->SetTransitionState(BOARD_TRANSITION_STATE_Stop);
        m_board->SetEntryTransition(entry);
        m_board->Open(false);
        EXPECT_EQ(m_board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayEntryTransition);
        HookLog().clear();
        // A zero time step is enough, so completion here does not depend on time passing.
        m_board->Update(0.0f);
        EXPECT_EQ(m_board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
        // Only the last hook and the presence of the done hook are checked, since the pass with a
        // transition object can log hooks that the null pass cannot.
        EXPECT_EQ(HookLog().back(), "OnUpdate");
        EXPECT_NE(std::find(HookLog().begin(), HookLog().end(), "OnEntryTransitionDone"), HookLog().end());
    }
}

// Freezing stops the change of state but not the transition's clock, which runs up to the duration
// and is held there.
TEST_F(BoardCycleTest, FrozenTransitionHoldsAtItsEndPose) {
    m_board->SetFreezeTransitionState(true);
    m_board->Open(false);
    // Four steps of 0.25 make 1.0, twice the duration, yet Elapsed must read 0.5. These values are
    // exact in binary, so the exact comparison holds.
    for (int i = 0; i < 4; ++i) m_board->Update(0.25f);
    EXPECT_EQ(m_entry->Elapsed, 0.5f);
    EXPECT_EQ(m_entry->GetProgress(), 1.0f);
    EXPECT_EQ(m_board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayEntryTransition);
    // The transition is already at its end, so the first update after the release completes the
    // entry.
    m_board->SetFreezeTransitionState(false);
    m_board->Update(0.25f);
    EXPECT_EQ(m_board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);

    // The same hold applies to the exit, and a board held there still counts as open.
    m_board->SetFreezeTransitionState(true);
    m_board->Close(false);
    for (int i = 0; i < 4; ++i) m_board->Update(0.25f);
    EXPECT_EQ(m_exit->Elapsed, 0.5f);
    EXPECT_EQ(m_board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    EXPECT_TRUE(m_board->IsOpen());
}

// An immediate close from Stop sends the notification and nothing else: no exit.Stop, no OnClose
// and no change of state. The resets at the top of the looping tests rely on this.
TEST_F(BoardCycleTest, CloseAtOnceFromStopOnlyNotifies) {
    m_board->Close(true);
    EXPECT_EQ(HookLog(), Log{"closing"});
    EXPECT_EQ(m_board->GetTransitionState(), BOARD_TRANSITION_STATE_Stop);
}

// Unlike the immediate close, Close(false) from Stop runs the full exit, including the second
// notification and OnClose, although OnOpen was never called.
TEST_F(BoardCycleTest, CloseWithTransitionOnAClosedBoardStillPlaysTheExit) {
    m_board->Close(false);
    m_board->Update(0.5f);
    EXPECT_EQ(HookLog(), (Log{"closing", "exit.Start", "exit.Update", "OnExitTransitionDone", "closing", "exit.Stop",
                              "DeactivateControls", "OnClose"}));
    EXPECT_EQ(m_board->GetBoardRootFrame2d()->GetParent(), nullptr);
}

// The second Open finds the board already playing its entry, so OnOpen and ActivateControls are
// not logged again and only the entry is ended.
TEST_F(BoardCycleTest, OpenImmediatelyDuringTheEntryEndsItWithoutReattaching) {
    m_board->Open(false);
    HookLog().clear();
    m_board->Open(true);
    EXPECT_EQ(HookLog(), Log{"OnEntryTransitionDone"});
}

// With the flag off, both ActivateControls and DeactivateControls drop out of the log, while the
// other hooks stay in their usual order.
TEST_F(BoardCycleTest, ControlsFollowTheManagersFlag) {
    m_manager.controls = false;
    m_board->Open(true);
    m_board->Close(true);
    EXPECT_EQ(HookLog(), (Log{"OnOpen", "OnEntryTransitionDone", "closing", "exit.Stop", "OnClose"}));
}

TEST_F(BoardCycleTest, FillStepFollowsUseFillColorInEveryState) {
    auto* step = Make<CRenderPipelineStep>();
    step->SetId("ID_FILLCOLOR_STEP");
    ASSERT_EQ(m_board->GetFillColorStep(), step) << "bound by Id once the step exists";
    // Counting through the states as integers relies on their values running without gaps from
    // Stop to ExitTransitionDone.
    for (int s = BOARD_TRANSITION_STATE_Stop; s <= BOARD_TRANSITION_STATE_ExitTransitionDone; ++s) {
        // On, off and on again, so that a change in either direction is covered in each state.
        for (bool use : {true, false, true}) {
            SCOPED_TRACE(std::to_string(s) + (use ? " on" : " off"));
            m_board->Close(true);
            m_board->SetTransitionState(BOARD_TRANSITION_STATE_Stop);
            m_board->SetUseFillColor(use);
            Reach(static_cast<EBoardTransitionState>(s));
            // Set to the opposite of what is expected, so only Update can make the check pass. It
            // has to come after Reach, because opening and closing may change the step as well.
            step->SetIsActive(!use);
            // With a zero step the 0.5 transitions do not complete, so the board is updated in the
            // state under test.
            m_board->Update(0.0f);
            EXPECT_EQ(step->GetIsActive(), use);
        }
    }
    // The last pass left the board in ExitTransitionDone with the fill colour on, and it can be
    // opened again from there.
    m_board->Open(true);
    m_board->Update(0.0f);
    ASSERT_TRUE(step->GetIsActive());
    m_board->Close(true);
    EXPECT_FALSE(step->GetIsActive()) << "an immediate close switches the step off";
}

TEST_F(BoardCycleTest, BoardSceneRunsAfterOnUpdateButNotInTheExitFrame) {
    auto* scene = Make<CRecordingBoardScene>();
    m_board->SetBoardScene(scene);
    m_board->Open(true);
    HookLog().clear();
    m_board->Update(0.1f);
    EXPECT_EQ(HookLog(), (Log{"OnUpdate", "scene"}));
    m_board->Close(false);
    HookLog().clear();
    // This step completes the exit, so the scene must not run in it; only the scene entries are
    // counted because the exit logs its own hooks.
    m_board->Update(0.5f);
    EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "scene"), 0);
    HookLog().clear();
    m_board->Update(0.5f);
    EXPECT_TRUE(HookLog().empty()) << "ExitTransitionDone updates nothing";
}

TEST_F(BoardTest, InitializeMakesTheRootsAndBindsTheIds) {
    // Created without MakeBoard so that a state other than Stop can be set before Initialize,
    // which must reset it.
    auto* board = static_cast<CBoard*>(CBoard::CreateInstance());
    board->SetTransitionState(BOARD_TRANSITION_STATE_EntryTransitionDone);
    board->Initialize();
    // Entered in both lists by hand, as MakeBoard would have done, so that TearDown closes it
    // before the roots go.
    m_boards.push_back(board);
    m_objects.push_back(board);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_Stop);
    CSceneNode* root3d = board->GetBoardRootNode3d();
    CSceneFrame2d* root2d = board->GetBoardRootFrame2d();
    ASSERT_NE(root3d, nullptr);
    ASSERT_NE(root2d, nullptr);
    EXPECT_EQ(root3d->GetName(), "BoardRootNode3d");
    EXPECT_FALSE(root3d->GetProcessChildren());
    EXPECT_EQ(root2d->GetName(), "BoardRootFrame2d");
    EXPECT_FALSE(root2d->IsPickable());
    EXPECT_EQ(root2d->GetPercentageWidth(), 100.0f);
    EXPECT_EQ(root2d->GetPercentageX(), 50.0f);
    EXPECT_EQ(root2d->GetHorizontalAlignment(), FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    EXPECT_EQ(board->GetParentNode2d(), m_root2d);
    EXPECT_EQ(board->GetParentNode3d(), m_root3d);
    EXPECT_EQ(m_manager.boards, std::vector<CBoard*>{board});
    // A bound Id takes an object created later.
    EXPECT_EQ(board->GetFillColorEffect(), nullptr);
    auto* effect = Make<CShaderEffect>();
    effect->SetId("ID_FILLCOLOR_SHADER");
    EXPECT_EQ(board->GetFillColorEffect(), effect);
    // The 3D root processes its children only while the board is open: it is off after Initialize,
    // on after Open and off again after Close.
    board->Open(true);
    EXPECT_TRUE(root3d->GetProcessChildren());
    board->Close(true);
    EXPECT_FALSE(root3d->GetProcessChildren());
}

// Uninitialising an open board closes it at once. This board has no exit transition, so no
// exit.Stop appears between the notification and DeactivateControls.
TEST_F(BoardTest, UninitializingTheCurrentOpenBoardClosesItAndClearsTheManager) {
    auto* board = MakeBoard<CRecordingBoard>();
    board->Open(true);
    m_manager.current = board;
    HookLog().clear();
    board->Uninitialize();
    // The pointer is used only for comparison here. Erasing it keeps TearDown from uninitialising
    // the board a second time.
    std::erase(m_boards, static_cast<CBoard*>(board));
    std::erase(m_objects, static_cast<CBaseClass*>(board));
    EXPECT_EQ(HookLog(), (Log{"closing", "DeactivateControls", "OnClose"}));
    EXPECT_EQ(m_manager.current, nullptr);
    EXPECT_TRUE(m_manager.boards.empty()) << "a freed board leaves the board list";
    EXPECT_EQ(m_root2d->GetChildCount(), 0);
}

// Clearing the manager's current board must not depend on a close taking place, since a board in
// ExitTransitionDone is not closed again.
TEST_F(BoardTest, UninitializingTheCurrentClosedBoardStillClearsTheManager) {
    auto* board = MakeBoard<CRecordingBoard>();
    board->Open(true);
    board->Close(true);
    ASSERT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    m_manager.current = board;
    HookLog().clear();
    board->Uninitialize();
    std::erase(m_boards, static_cast<CBoard*>(board));
    std::erase(m_objects, static_cast<CBaseClass*>(board));
    EXPECT_TRUE(HookLog().empty()) << "a closed board is not closed again";
    EXPECT_EQ(m_manager.current, nullptr);
}

// Without its roots (never initialised) or without a board manager the cycle skips what needs them.
TEST_F(BoardTest, OpenAndCloseWithoutRootsOrManager) {
    // Initialize is not called, so this board has no roots. It goes only into m_objects and is not
    // among the boards that TearDown closes first.
    auto* bare = static_cast<CRecordingBoard*>(CRecordingBoard::CreateInstance());
    m_objects.push_back(bare);
    bare->Open(false);
    // There is no entry transition, so this update ends the entry and the close that follows
    // starts from an open board.
    bare->Update(2.0f);
    bare->Close(true);
    EXPECT_EQ(bare->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    // Removed before the board is made, so that its initialisation also runs without a manager.
    SetBoardManagerAccess(nullptr);
    auto* orphan = MakeBoard<CRecordingBoard>();
    EXPECT_EQ(orphan->GetBoardManager(), nullptr);
    HookLog().clear();
    orphan->Open(true);
    orphan->Close(true);
    // Without a manager there is no closing notification and no control hook, but the board's own
    // open, entry and close hooks still run.
    EXPECT_EQ(HookLog(), (Log{"OnOpen", "OnEntryTransitionDone", "OnClose"}));
    // Put back so that TearDown uninitialises the board with the manager installed, as in the
    // other tests.
    SetBoardManagerAccess(&m_manager);
}

}  // namespace
}  // namespace brisko::test
