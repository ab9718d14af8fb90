#pragma once
// The wall game's start-up policy: the shell's policy (configuration file, data directory, archive
// decoder, archives and display modes) whose factory makes the wall game.
#include "shell/CGameStartupPolicy.h"

namespace brisko {

class CQuillmoorGameStartup : public CGameStartupPolicy {
public:
    CQuillmoorGameStartup() : CGameStartupPolicy(kGameName) {}
    // Ignores the name.
    CGame* CreateGame(const std::string& gameName) override;
};

}  // namespace brisko
