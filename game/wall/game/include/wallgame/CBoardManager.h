#pragma once
// The current screen: at most one board is current; switching closes the old board and opens the
// new one at once, leaving and entering their board scenes when those differ. Tells its listeners
// when a board was set, opened or has finished, and carries the game-mode flag. Single instance.
#include <vector>

#include "boards/IBoardManagerAccess.h"
#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CBoard;
class CBoardScene;

class CBoardManager : public CBaseClass, public IBoardManagerAccess {
    BRISKO_REFLECTED_CLASS(CBoardManager, CBaseClass)
public:
    static CBoardManager* GetInstance();
    // The instance or null.
    static CBoardManager* Get();

    CBoardManager();
    ~CBoardManager() override;

    // The sender has no effect.
    void ChangeBoard(CBoard* board, CBaseClass* sender = nullptr);
    void Update(float elapsedSeconds);

    CBoardScene* GetCurrentBoardScene() const { return m_currentScene; }
    bool GetGameMode() const { return m_gameMode; }
    void SetGameMode(bool on) { m_gameMode = on; }

    CDelegate<void()> BoardOpened;
    CDelegate<void()> BoardFinished;
    CDelegate<void()> BoardSet;

    // IBoardManagerAccess
    CBoard* GetCurrentBoard() const override { return m_currentBoard; }
    void SetCurrentBoard(CBoard* board) override { m_currentBoard = board; }
    bool GetControlsActive() const override { return m_gameMode; }
    std::vector<CBoard*>& Boards() override { return m_boards; }
    CDelegate<void()>& BoardClosingNotification() override { return m_boardClosing; }

private:
    CBoard* m_currentBoard = nullptr;
    CBoardScene* m_currentScene = nullptr;
    CDelegate<void()> m_boardClosing;
    bool m_gameMode = false;
    std::vector<CBoard*> m_boards;
};

}  // namespace brisko
