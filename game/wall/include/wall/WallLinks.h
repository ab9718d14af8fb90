#pragma once
// What the wall game's managers need of the tracking bridges (WallTracking.h), the score classes,
// the level and the wall objects. Those install or implement these; without them the managers
// behave as with tracking off and skip the steps of a missing object.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CVector3.h"
#include "wall/WallTracking.h"

namespace brisko {

class CBaseClass;
class CShaderGroup;

// The level game types the managers look at.
enum ELevelGameTypeValue : int32_t { kLevelGameSingle = 0, kLevelGameCoop = 1, kLevelGameVersus = 2 };

// The running level.
class IWallLevel {
public:
    virtual ~IWallLevel() = default;
    virtual int32_t GetLevelGameType() const = 0;
    // The shader group of the level's debris manager; null without one.
    virtual CShaderGroup* GetDebrisShaderGroup() const = 0;
};

// A player's score record.
class IWallPlayerScore {
public:
    virtual ~IWallPlayerScore() = default;
    virtual void AddScorePoints(int32_t points) = 0;
    virtual void AddCategoryPoints(int32_t points, int32_t category) = 0;
};

// The score pop-up texts of one side.
class IWallScoreText {
public:
    virtual ~IWallScoreText() = default;
    virtual void UpdateText(float elapsed) = 0;
    virtual void ShowPoints(const CVector3& position, int32_t points) = 0;
};

class CGameAvatar;

// The depth-map picture of one side.
class IWallDepthMapVisual {
public:
    virtual ~IWallDepthMapVisual() = default;
    virtual void RefreshFromAvatar(CGameAvatar* avatar) = 0;
};

// Objects the screen-flash walk reaches.
class IFlashWall {
public:
    virtual ~IFlashWall() = default;
    virtual void SetFlashMode(int32_t mode) = 0;
};
class IFlashDecoration {
public:
    virtual ~IFlashDecoration() = default;
    virtual bool IsOnTrack() const = 0;
    virtual CShaderGroup* GetDecorationShaderGroup() const = 0;   // of its mesh instance
};
class IFlashShaderGroupOwner {
public:
    virtual ~IFlashShaderGroupOwner() = default;
    virtual CShaderGroup* GetFlashShaderGroup() const = 0;
};

// The batch buffer manager's containers' shader groups; installed by the batched decorations.
std::function<std::vector<CShaderGroup*>()>& GetBatchBufferShaderGroups();

}  // namespace brisko
