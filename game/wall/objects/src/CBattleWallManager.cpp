/*
 * Keeps a list of battle walls and passes the frame times on to those not yet finished. Null and
 * other wall kinds are dropped on adding; finished walls stay listed until Uninitialize clears the
 * list.
 */
#include "wallobjects/CBattleWallManager.h"

#include "wallobjects/CBattleWall.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBattleWallManager, CBaseClass, false)

void CBattleWallManager::RegisterProperties(CClassInfo*) {}

Result CBattleWallManager::Uninitialize() {
    m_walls.clear();
    return CBaseClass::Uninitialize();
}

void CBattleWallManager::AddWall(CWallBasedObject* wall) {
    if (auto* battle = dynamic_cast<CBattleWall*>(wall)) m_walls.push_back(battle);
}

void CBattleWallManager::UpdateWalls(float dt, float levelTime) {
    for (CBattleWall* wall : m_walls)
        if (!wall->GetFinished()) wall->UpdatePicture(dt, levelTime);
}

}  // namespace brisko
