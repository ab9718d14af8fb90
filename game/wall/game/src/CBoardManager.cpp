/*
 * Holds the current board and the scene behind it, and moves the game from one board to the next.
 * ChangeBoard stops the old board, swaps the scenes if they differ and then opens the new board.
 * Update runs the current board and drops it once its exit transition is done.
 */
#include "wallgame/CBoardManager.h"

#include "boards/CBoard.h"
#include "core/CObjectRegistry.h"
#include "wallgame/CBoardScene.h"

namespace brisko {

namespace {
CBoardManager* g_boardManager = nullptr;

CBoardScene* SceneOf(CBoard* board) {
    CBaseClass* scene = board ? board->GetBoardScene() : nullptr;
    return scene && scene->IsKindOf("CBoardScene") ? static_cast<CBoardScene*>(scene) : nullptr;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CBoardManager, CBaseClass, true, &CBoardManager::CreateInstance)
CBaseClass* CBoardManager::CreateInstance() {
    if (g_boardManager) return g_boardManager;
    g_boardManager = new CBoardManager();
    CObjectRegistry::Get()->AddLiveObject(g_boardManager);
    return g_boardManager;
}

void CBoardManager::RegisterProperties(CClassInfo*) {}

CBoardManager* CBoardManager::GetInstance() { return static_cast<CBoardManager*>(CreateInstance()); }
CBoardManager* CBoardManager::Get() { return g_boardManager; }

CBoardManager::CBoardManager() {
    BRISKO_CONSTRUCT_CLASS();
    SetBoardManagerAccess(this);
}

CBoardManager::~CBoardManager() {
    if (GetBoardManagerAccess() == this) SetBoardManagerAccess(nullptr);
    if (g_boardManager == this) g_boardManager = nullptr;
}

void CBoardManager::ChangeBoard(CBoard* board, CBaseClass*) {
    if (CBoard* old = m_currentBoard) {
        // A board that has already finished its exit transition is not closed again; either way it
        // ends in Stop.
        if (old->GetTransitionState() != BOARD_TRANSITION_STATE_ExitTransitionDone) old->Close(true);
        old->SetTransitionState(BOARD_TRANSITION_STATE_Stop);
    }
    m_currentBoard = board;
    BoardSet();
    CBoardScene* scene = SceneOf(board);
    // Boards that share a scene change without Leave and Enter, so whatever the scene has set up
    // stays. Otherwise the old scene leaves before the new one enters.
    if (scene != m_currentScene) {
        if (m_currentScene) m_currentScene->Leave();
        if (scene) scene->Enter();
        m_currentScene = scene;
    }
    if (board) {
        board->Open(true);
        BoardOpened();
    }
}

void CBoardManager::Update(float elapsedSeconds) {
    CBoard* board = m_currentBoard;
    if (!board) return;
    board->Update(elapsedSeconds);
    // The board's own update may have changed the current board, so the exit counts only if this
    // board is still current. The pointer is cleared before BoardFinished, so that a board set
    // from there is kept.
    if (m_currentBoard == board && board->GetTransitionState() == BOARD_TRANSITION_STATE_ExitTransitionDone) {
        board->SetTransitionState(BOARD_TRANSITION_STATE_Stop);
        m_currentBoard = nullptr;
        BoardFinished();
    }
}

}  // namespace brisko
