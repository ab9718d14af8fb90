#pragma once
// The level's list of battle walls; it runs their picture sequence every frame.
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "wallobjects/WallObjects.h"

namespace brisko {

// What the level needs of the battle wall manager it owns.
class ILevelBattleWalls {
public:
    virtual ~ILevelBattleWalls() = default;
    virtual void ClearWalls() = 0;
    virtual void AddWall(CWallBasedObject* wall) = 0;
    virtual void UpdateWalls(float dt, float timeCursor) = 0;
};

class CBattleWall;

class CBattleWallManager : public CBaseClass, public ILevelBattleWalls {
    BRISKO_REFLECTED_CLASS(CBattleWallManager, CBaseClass)
public:
    CBattleWallManager() { BRISKO_CONSTRUCT_CLASS(); }

    Result Uninitialize() override;
    void ClearWalls() override { m_walls.clear(); }
    // Battle walls only; other walls are not listed.
    void AddWall(CWallBasedObject* wall) override;
    // Runs the picture step of each listed wall the level has not finished, in list order.
    void UpdateWalls(float dt, float levelTime) override;
    const std::vector<CBattleWall*>& GetWalls() const { return m_walls; }

private:
    std::vector<CBattleWall*> m_walls;
};

}  // namespace brisko
