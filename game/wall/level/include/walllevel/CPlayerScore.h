#pragma once
// One player's score during a level: total, stars and points per category.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "wall/CLevelData.h"
#include "wall/WallFields.h"
#include "wall/WallLinks.h"

namespace brisko {

enum EAvatarSide : int32_t {
    AVATAR_SIDE_Left = 0,
    AVATAR_SIDE_Right = 1,
};
const CStringConverterEnum& AvatarSideConverter();

class CPlayerScore : public CBaseClass, public IWallPlayerScore {
    BRISKO_REFLECTED_CLASS(CPlayerScore, CBaseClass)
public:
    enum : int32_t { kWalls = 0, kGems = 1, kBumpers = 2, kSquids = 3 };

    CPlayerScore() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPlayerScore() override;

    Result Initialize() override;

    void AddScorePoints(int32_t points) override { m_ScorePoints += points; }
    void AddCategoryPoints(int32_t points, int32_t kind) override;
    // Stars from the level's maximum score; unchanged without a level or level data.
    void ComputeScoreStep();
    // Counters and the best-score flag back to 0; the score step stays.
    void ResetForLevel();

    BRISKO_WALL_VALUE(int32_t, ScorePoints, 0)
    BRISKO_WALL_VALUE(int32_t, ScoreStep, 0)
    BRISKO_WALL_VALUE(int32_t, WallsPoints, 0)
    BRISKO_WALL_VALUE(int32_t, GemsPoints, 0)
    BRISKO_WALL_VALUE(int32_t, SquidsPoints, 0)
    BRISKO_WALL_VALUE(int32_t, BumpersPoints, 0)
    BRISKO_WALL_LINK(CLevelData, LevelData)
    BRISKO_WALL_LINK(CBaseClass, Level)
    BRISKO_WALL_VALUE(bool, HasShownHiScore, false)
};

}  // namespace brisko
