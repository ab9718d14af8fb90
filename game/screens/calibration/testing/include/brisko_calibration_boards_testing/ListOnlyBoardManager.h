#pragma once
// A board manager for screen tests that only keeps the board list and counts close requests
// through its closing notification; controls are never active.
#include <vector>

#include "boards/IBoardManagerAccess.h"
#include "toolkit/CDelegate.h"

namespace brisko::test {

class ListOnlyBoardManager : public IBoardManagerAccess {
public:
    CBoard* GetCurrentBoard() const override { return current; }
    void SetCurrentBoard(CBoard* board) override { current = board; }
    bool GetControlsActive() const override { return false; }
    std::vector<CBoard*>& Boards() override { return boards; }
    CDelegate<void()>& BoardClosingNotification() override { return closing; }
    CBoard* current = nullptr;
    std::vector<CBoard*> boards;
    CDelegate<void()> closing;
};

}  // namespace brisko::test
