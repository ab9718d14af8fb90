#pragma once
// What a board needs of the board manager and of its board scene. The board manager and the
// board scenes implement these; the manager installs itself as the global one when it exists.
#include <vector>

#include "toolkit/CDelegate.h"

namespace brisko {

class CBoard;

class IBoardManagerAccess {
public:
    virtual CBoard* GetCurrentBoard() const = 0;
    virtual void SetCurrentBoard(CBoard* board) = 0;
    // Set while the game has input switched on.
    virtual bool GetControlsActive() const = 0;
    // Every board appends itself at initialisation; the list does not own them.
    virtual std::vector<CBoard*>& Boards() = 0;
    // Invoked by every CBoard::Close when bound.
    virtual CDelegate<void()>& BoardClosingNotification() = 0;

protected:
    ~IBoardManagerAccess() = default;
};

// The per-frame update of the scene a board names in its BoardScene property.
class IBoardSceneUpdate {
public:
    virtual void UpdateBoardScene(float elapsedSeconds) = 0;

protected:
    ~IBoardSceneUpdate() = default;
};

// The global board manager; null while none exists.
IBoardManagerAccess* GetBoardManagerAccess();
void SetBoardManagerAccess(IBoardManagerAccess* manager);
// Makes and initialises the board manager when a board needs one and none exists; installed by
// the library that defines the manager (none until then).
using BoardManagerFactory = void (*)();
void SetBoardManagerFactory(BoardManagerFactory factory);

}  // namespace brisko
