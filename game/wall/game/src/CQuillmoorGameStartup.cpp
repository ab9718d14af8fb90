/*
 * Supplies the CQuillmoorGame instance as a CGame pointer and ignores the string argument.
 */
#include "wallgame/CQuillmoorGameStartup.h"

#include "wallgame/CQuillmoorGame.h"

namespace brisko {

CGame* CQuillmoorGameStartup::CreateGame(const std::string&) {
    return static_cast<CGame*>(CQuillmoorGame::CreateInstance());
}

}  // namespace brisko
