/*
 * Hands the class-info getters of the wall, track and level data classes to the class registry as
 * one table, then ties the two drawable wall classes to the wall flash rule.
 * RegisterWallObjectClasses is the entry point and takes its table from WallObjectClassTable.
 */
#include "wallobjects/WallObjectClasses.h"

#include "wall/CFlashManager.h"
#include "wall/CLevelData.h"
#include "wallobjects/WallTracks.h"
#include "wallobjects/CBattleWall.h"
#include "wallobjects/CBattleWallManager.h"

namespace brisko {

const ClassInfoGetter* WallObjectClassTable(size_t& count) {
    // The table is static, so the returned pointer stays valid after the call. The count is
    // computed from its size, so a new entry needs no other change here.
    static const ClassInfoGetter table[] = {
        &CPulseData::GetClassInfo,          &CLevelData::GetClassInfo,         &CTrackObject::GetClassInfo,
        &CWallShapeGameData::GetClassInfo,  &CWallShapeData::GetClassInfo,     &CWallShapeManager::GetClassInfo,
        &CWallBasedObject::GetClassInfo,    &CWallObject::GetClassInfo,        &CBattleWall::GetClassInfo,
        &CWallData::GetClassInfo,           &CWallTrackData::GetClassInfo,     &CWallTrackManager::GetClassInfo,
        &CShortWallTrackData::GetClassInfo, &CLongWallTrackData::GetClassInfo, &CBattleWallData::GetClassInfo,
        &CBattleWallManager::GetClassInfo,
    };
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterWallObjectClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = WallObjectClassTable(count);
    RegisterClassTable(table, count);
    // Screen flashes reach the walls through their own flash mode.
    for (const char* name : {CWallObject::kClassName, CBattleWall::kClassName}) SetFlashRule(name, EFlashRule::Wall);
}

}  // namespace brisko
