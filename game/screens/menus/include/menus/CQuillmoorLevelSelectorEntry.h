#pragma once
// The game's level entry: its game type and difficulty, and the package lists shared by all
// levels of one game type, loaded and unloaded with the entry.
#include <cstdint>

#include "core/CLevelSelector.h"
#include "core/CPackageList.h"
#include "wall/WallFields.h"

namespace brisko {

class CQuillmoorLevelSelectorEntry : public CLevelSelectorEntry {
    BRISKO_REFLECTED_CLASS(CQuillmoorLevelSelectorEntry, CLevelSelectorEntry)
public:
    CQuillmoorLevelSelectorEntry() { BRISKO_CONSTRUCT_CLASS(); }
    ~CQuillmoorLevelSelectorEntry() override;

    Result Initialize() override;
    void Load() override;
    void Unload() override;

    // The common list of the game type; null for None.
    CPackageList* CommonList() const;

    BRISKO_WALL_VALUE(ELevelGameType, GameType, LEVEL_GAME_TYPE_Single)
    BRISKO_WALL_VALUE(ELevelDifficulty, LevelDifficulty, LEVEL_DIFFICULTY_Normal)
    BRISKO_WALL_LINK(CPackageList, SingleCommon)
    BRISKO_WALL_LINK(CPackageList, CoopCommon)
    BRISKO_WALL_LINK(CPackageList, VersusCommon)
};

}  // namespace brisko
