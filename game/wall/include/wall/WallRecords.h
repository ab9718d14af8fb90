/*
 * Holds the tunable numbers and references of the wall game as plain reflected records, with
 * little logic beyond two scoring rules. CGameData ties the scoring side together: a fill score is
 * compared with its thresholds to pick one of five linked CCompletionData records, which describes
 * the feedback to give. The other records stand alone, and their setters store whatever they are
 * given, without checking ranges or how values relate.
 */
#pragma once
// The wall game's tuning records: scoring and completion bands, completion feedback, battle
// walls, the camera controller's tuning and the avatar manager's tuning; and the two scoring
// rules their readers share (completion band, invasion-object points).
#include <cstdint>

#include "core/CColor.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderGroup.h"
#include "wall/WallFields.h"

namespace brisko {

// The fixed int32_t type lets a variable hold numbers outside 0 to 7, so code that switches on it
// needs a path for unknown values.
enum ESoundLevelType : int32_t {
    SOUND_LEVEL_TYPE_None = 0,
    SOUND_LEVEL_TYPE_SlowDown = 1,
    SOUND_LEVEL_TYPE_SlowUp = 2,
    SOUND_LEVEL_TYPE_Faster = 3,
    SOUND_LEVEL_TYPE_Low_Completion = 4,
    SOUND_LEVEL_TYPE_High_Completion = 5,
    SOUND_LEVEL_TYPE_Gem = 6,
    SOUND_LEVEL_TYPE_Invasion_Object = 7,
};

// None is 0 and is the default in CCompletionData, so a completion record has no success text
// until one is chosen.
enum ESuccessTextType : int32_t {
    SUCCESS_TEXT_None = 0,
    SUCCESS_TEXT_Nice = 1,
    SUCCESS_TEXT_Superb = 2,
    SUCCESS_TEXT_Incredible = 3,
};

const CStringConverterEnum& SoundLevelTypeConverter();
const CStringConverterEnum& SuccessTextTypeConverter();

// Feedback for one completion band. The on/off switches and their amounts are separate fields:
// turning ShakeEffect on leaves ShakeTime at 0 until that is set too.
class CCompletionData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CCompletionData, CBaseClass)
public:
    CCompletionData() { BRISKO_CONSTRUCT_CLASS(); }

    // A new record has the effects off but still shows shape mistakes and carries the
    // high-completion sound, so a record for a poor result must change SoundType itself.
    BRISKO_WALL_VALUE(bool, ShakeEffect, false)
    BRISKO_WALL_VALUE(float, ShakeTime, 0.0f)
    BRISKO_WALL_VALUE(bool, SlowingEffect, false)
    BRISKO_WALL_VALUE(float, SlowingTarget, 0.4f)
    BRISKO_WALL_VALUE(bool, StopWall, false)
    BRISKO_WALL_VALUE(float, StopWallTime, 0.0f)
    BRISKO_WALL_VALUE(bool, FlashAvatar, false)
    BRISKO_WALL_VALUE(float, FlashTime, 0.0f)
    BRISKO_WALL_VALUE(bool, RedFlashEffect, false)
    BRISKO_WALL_VALUE(bool, SpawnFewBricks, false)
    BRISKO_WALL_VALUE(bool, SpawnLotsOfBricks, false)
    BRISKO_WALL_VALUE(bool, ShowShapeMistakes, true)
    BRISKO_WALL_VALUE(ESoundLevelType, SoundType, SOUND_LEVEL_TYPE_High_Completion)
    BRISKO_WALL_VALUE(ESuccessTextType, SuccessTextType, SUCCESS_TEXT_None)
    BRISKO_WALL_VALUE(int32_t, CompletionScore, 0)
};

// Scoring rules of the wall game. The completion records are links that start empty, so callers of
// ChooseCompletion must handle null even when the thresholds are set.
class CGameData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CGameData, CBaseClass)
public:
    CGameData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CGameData() override;

    // The completion record of a fill score: strict comparisons from the highest threshold
    // down; null when that band's record is empty.
    CCompletionData* ChooseCompletion(float fill) const;
    // Points of an invasion object that reached the depth fraction (0 to 1).
    int32_t InvasionPoints(float depthFraction) const;

    // Four thresholds split the fill into five bands, the Lower record serving fills that pass
    // none. They must rise from Low to High, because the search starts at the top and no setter
    // enforces the order. With the defaults, a fill of exactly 0.9 does not pass CompletionHigh
    // and goes on to CompletionGood at 0.7, while 0.3 passes nothing.
    BRISKO_WALL_VALUE(float, CompletionLow, 0.3f)
    BRISKO_WALL_VALUE(float, CompletionAverage, 0.5f)
    BRISKO_WALL_VALUE(float, CompletionGood, 0.7f)
    BRISKO_WALL_VALUE(float, CompletionHigh, 0.9f)
    BRISKO_WALL_VALUE(float, CompletionOffset, 0.3f)
    BRISKO_WALL_VALUE(int32_t, InvasionScore, 350)
    BRISKO_WALL_VALUE(int32_t, InvasionDepthScore, 150)
    BRISKO_WALL_VALUE(int32_t, PickupScore, 100)
    BRISKO_WALL_VALUE(int32_t, BumperScore, 250)
    BRISKO_WALL_VALUE(float, FillScore, 0.0f)
    BRISKO_WALL_VALUE(float, DisappearTime, 0.5f)
    BRISKO_WALL_LINK(CCompletionData, CompletionLowerData)
    BRISKO_WALL_LINK(CCompletionData, CompletionLowData)
    BRISKO_WALL_LINK(CCompletionData, CompletionAverageData)
    BRISKO_WALL_LINK(CCompletionData, CompletionGoodData)
    BRISKO_WALL_LINK(CCompletionData, CompletionHighData)
};

// Invasion points without a record are 0.
int32_t InvasionPoints(const CGameData* data, float depthFraction);

// Meshes, shader groups, timings and colours of the battle walls. The default picture is centred
// on x: it starts at -2.975 and is 5.95 wide, so it ends at 2.975, with y from 0 to 3.45. Changing
// the width alone moves it off centre; the minimum x must become minus half the new width.
class CBattleWallGameData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBattleWallGameData, CBaseClass)
public:
    CBattleWallGameData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBattleWallGameData() override;

    BRISKO_WALL_LINK(CMeshAsset, Camera)
    BRISKO_WALL_LINK(CMeshAsset, Wall)
    BRISKO_WALL_LINK(CShaderGroup, CameraShaderGroup)
    BRISKO_WALL_LINK(CShaderGroup, WallShaderGroup)
    BRISKO_WALL_VALUE(float, PictureTakingTime, 2.75f)
    BRISKO_WALL_VALUE(float, AppearingWallDuration, 0.5f)
    BRISKO_WALL_VALUE(float, WallShiftOnZBehindCamera, 0.3f)
    BRISKO_WALL_VALUE(float, FlashAttackDuration, 0.25f)
    BRISKO_WALL_VALUE(float, FlashDuration, 0.25f)
    BRISKO_WALL_VALUE(float, FlashDecreaseDuration, 0.25f)
    BRISKO_WALL_VALUE(CVector3, WallImageMinimumPosition, CVector3(-2.975f, 0.0f, 0.0f))
    BRISKO_WALL_VALUE(CVector3, WallImageDimension, CVector3(5.95f, 3.45f, 0.0f))
    BRISKO_WALL_VALUE(CColor, BlueWallColor, CColor(0.3984375f, 0.609375f, 1.0f, 1.0f))
    BRISKO_WALL_VALUE(CColor, BlueBorderColor, CColor(0.10546875f, 0.87890625f, 1.0f, 1.0f))
    BRISKO_WALL_VALUE(CColor, BlueShapeColor, CColor(0.1171875f, 0.34375f, 0.6796875f, 1.0f))
    BRISKO_WALL_VALUE(CColor, RedWallColor, CColor(0.9453125f, 0.3984375f, 0.39453125f, 1.0f))
    BRISKO_WALL_VALUE(CColor, RedBorderColor, CColor(1.0f, 0.55078125f, 0.296875f, 1.0f))
    BRISKO_WALL_VALUE(CColor, RedShapeColor, CColor(0.7109375f, 0.15625f, 0.15234375f, 1.0f))
    BRISKO_WALL_VALUE(CColor, MiddleWallColor, CColor(0.05859375f, 1.0f, 0.01015625f, 1.0f))
};

// Tuning that CCameraController links to. Its CameraSpeed is a separate field from the
// controller's own CameraSpeed; both start at 5, and setting one leaves the other as it was.
class CCameraControllerData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CCameraControllerData, CBaseClass)
public:
    CCameraControllerData() { BRISKO_CONSTRUCT_CLASS(); }

    // ShakeExtend is an angle in radians, about 20 degrees by default.
    BRISKO_WALL_VALUE(float, MinimumZ, 8.5f)
    BRISKO_WALL_VALUE(float, MaximumZ, 12.5f)
    BRISKO_WALL_VALUE(float, CameraSpeed, 5.0f)
    BRISKO_WALL_VALUE(float, ShakeExtend, 0.34906587f)
    BRISKO_WALL_VALUE(float, ShakeSpeedFactor, 2.0f)
    BRISKO_WALL_VALUE(float, ShakeDecreaseFactor, 1.0f)
    BRISKO_WALL_VALUE(float, CameraYMoveSpeed, 1.0f)
    BRISKO_WALL_VALUE(float, CameraYForLongWall, 1.3f)
};

// The factor, the offset and the switch are stored independently, so changing
// XDisplacementByOffset keeps both numbers.
class CAvatarManagerData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CAvatarManagerData, CBaseClass)
public:
    CAvatarManagerData() { BRISKO_CONSTRUCT_CLASS(); }

    BRISKO_WALL_VALUE(float, XDisplacementFactor, 1.5f)
    BRISKO_WALL_VALUE(float, XDisplacementOffset, 0.75f)
    BRISKO_WALL_VALUE(bool, XDisplacementByOffset, true)
};

// Holds just the address string; SetURL stores it without checking its form.
class CUpdateChecker : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUpdateChecker, CBaseClass)
public:
    CUpdateChecker() { BRISKO_CONSTRUCT_CLASS(); }

    BRISKO_WALL_VALUE(std::string, URL, std::string())
};

}  // namespace brisko
