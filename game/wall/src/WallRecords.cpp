/*
 * Defines the data records that tune the game: completion feedback, scores, the battle wall, the
 * camera and the avatar manager. Most of the code registers properties with their defaults, and
 * two enums get converters between names and values for that purpose. The logic sits in CGameData,
 * which picks one of five linked CCompletionData records from a fill fraction and works out the
 * points for an invasion object from its depth.
 */
#include "wall/WallRecords.h"

#include "core/PropertyRegistration.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderGroup.h"

namespace brisko {

// Built on the first call and shared from then on. Each pair ties the full name, prefix included,
// to its enum value, so a new enum value needs a pair here to be converted by name.
const CStringConverterEnum& SoundLevelTypeConverter() {
    static const CStringConverterEnum c("SOUND_LEVEL_TYPE_",
                                        {{"SOUND_LEVEL_TYPE_None", SOUND_LEVEL_TYPE_None},
                                         {"SOUND_LEVEL_TYPE_SlowDown", SOUND_LEVEL_TYPE_SlowDown},
                                         {"SOUND_LEVEL_TYPE_SlowUp", SOUND_LEVEL_TYPE_SlowUp},
                                         {"SOUND_LEVEL_TYPE_Faster", SOUND_LEVEL_TYPE_Faster},
                                         {"SOUND_LEVEL_TYPE_Low_Completion", SOUND_LEVEL_TYPE_Low_Completion},
                                         {"SOUND_LEVEL_TYPE_High_Completion", SOUND_LEVEL_TYPE_High_Completion},
                                         {"SOUND_LEVEL_TYPE_Gem", SOUND_LEVEL_TYPE_Gem},
                                         {"SOUND_LEVEL_TYPE_Invasion_Object", SOUND_LEVEL_TYPE_Invasion_Object}});
    return c;
}

const CStringConverterEnum& SuccessTextTypeConverter() {
    static const CStringConverterEnum c("SUCCESS_TEXT_", {{"SUCCESS_TEXT_None", SUCCESS_TEXT_None},
                                                          {"SUCCESS_TEXT_Nice", SUCCESS_TEXT_Nice},
                                                          {"SUCCESS_TEXT_Superb", SUCCESS_TEXT_Superb},
                                                          {"SUCCESS_TEXT_Incredible", SUCCESS_TEXT_Incredible}});
    return c;
}

namespace {
const CSerializerEnum& SoundLevelTypeSerializer() {
    // Calling the converter function inside this initializer makes the converter complete first.
    // Statics are destroyed in reverse order, so the converter also outlives the serializer built
    // on it.
    static const CSerializerEnum s(SoundLevelTypeConverter());
    return s;
}
const CSerializerEnum& SuccessTextTypeSerializer() {
    static const CSerializerEnum s(SuccessTextTypeConverter());
    return s;
}
}  // namespace

// ---- Completion feedback

BRISKO_IMPLEMENT_CLASS(CCompletionData, CBaseClass, false)

void CCompletionData::RegisterProperties(CClassInfo* ci) {
    using C = CCompletionData;
    BRISKO_WALL_REGISTER_VALUE(bool, ShakeEffect, false);
    BRISKO_WALL_REGISTER_VALUE(float, ShakeTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(bool, SlowingEffect, false);
    BRISKO_WALL_REGISTER_VALUE(float, SlowingTarget, 0.4f);
    BRISKO_WALL_REGISTER_VALUE(bool, StopWall, false);
    BRISKO_WALL_REGISTER_VALUE(float, StopWallTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(bool, FlashAvatar, false);
    BRISKO_WALL_REGISTER_VALUE(float, FlashTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(bool, RedFlashEffect, false);
    BRISKO_WALL_REGISTER_VALUE(bool, SpawnFewBricks, false);
    BRISKO_WALL_REGISTER_VALUE(bool, SpawnLotsOfBricks, false);
    BRISKO_WALL_REGISTER_VALUE(bool, ShowShapeMistakes, true);
    // The same setter fills both setter places, since storing this value has no side effect to
    // keep apart. The last argument is the default, so a fresh record asks for the high-completion
    // sound while its success text below starts at None.
    RegisterEnumProperty<ESoundLevelType, C>(ci, "SoundType", "ESoundLevelType", SoundLevelTypeConverter(),
                                             SoundLevelTypeSerializer(), &C::GetSoundType, &C::SetSoundType,
                                             &C::SetSoundType, SOUND_LEVEL_TYPE_High_Completion);
    RegisterEnumProperty<ESuccessTextType, C>(ci, "SuccessTextType", "ESuccessTextType", SuccessTextTypeConverter(),
                                              SuccessTextTypeSerializer(), &C::GetSuccessTextType,
                                              &C::SetSuccessTextType, &C::SetSuccessTextType, SUCCESS_TEXT_None);
    BRISKO_WALL_REGISTER_VALUE(int32_t, CompletionScore, 0);
}

// ---- Game tuning

BRISKO_IMPLEMENT_CLASS(CGameData, CBaseClass, false)

void CGameData::RegisterProperties(CClassInfo* ci) {
    using C = CGameData;
    // Lower bounds, as fractions, for the completion records linked below. ChooseCompletion tests
    // them from high to low, so they should stay in rising order from CompletionLow to
    // CompletionHigh.
    BRISKO_WALL_REGISTER_VALUE(float, CompletionLow, 0.3f);
    BRISKO_WALL_REGISTER_VALUE(float, CompletionAverage, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(float, CompletionGood, 0.7f);
    BRISKO_WALL_REGISTER_VALUE(float, CompletionHigh, 0.9f);
    BRISKO_WALL_REGISTER_VALUE(float, CompletionOffset, 0.3f);
    BRISKO_WALL_REGISTER_VALUE(int32_t, InvasionScore, 350);
    BRISKO_WALL_REGISTER_VALUE(int32_t, InvasionDepthScore, 150);
    BRISKO_WALL_REGISTER_VALUE(int32_t, PickupScore, 100);
    BRISKO_WALL_REGISTER_VALUE(int32_t, BumperScore, 250);
    // The only value in this record that is marked as not saved.
    BRISKO_WALL_REGISTER_VALUE(float, FillScore, 0.0f)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(float, DisappearTime, 0.5f);
    BRISKO_WALL_REGISTER_LINK(CCompletionData, CompletionLowerData);
    BRISKO_WALL_REGISTER_LINK(CCompletionData, CompletionLowData);
    BRISKO_WALL_REGISTER_LINK(CCompletionData, CompletionAverageData);
    BRISKO_WALL_REGISTER_LINK(CCompletionData, CompletionGoodData);
    BRISKO_WALL_REGISTER_LINK(CCompletionData, CompletionHighData);
}

// Resets the same five links that RegisterProperties registers; keep the two lists in step when a
// link is added.
CGameData::~CGameData() {
    m_CompletionLowerData.Reset();
    m_CompletionLowData.Reset();
    m_CompletionAverageData.Reset();
    m_CompletionGoodData.Reset();
    m_CompletionHighData.Reset();
}

// Picks the record for the highest bound that the fill exceeds. The comparison is strict, so with
// the defaults a fill equal to CompletionHigh still gets the good record, 0.95 gets the high one,
// and 0.3 or less falls through to the lower one. The lower record has no bound of its own, so it
// also takes negative and NaN fills.
CCompletionData* CGameData::ChooseCompletion(float fill) const {
    if (fill > m_CompletionHigh) return GetCompletionHighData();
    if (fill > m_CompletionGood) return GetCompletionGoodData();
    if (fill > m_CompletionAverage) return GetCompletionAverageData();
    if (fill > m_CompletionLow) return GetCompletionLowData();
    return GetCompletionLowerData();
}

int32_t CGameData::InvasionPoints(float depthFraction) const {
    // Adding 0.5 before the cast rounds a positive product to the nearest whole number, since the
    // cast drops the fraction.
    auto depth = static_cast<int32_t>(static_cast<float>(m_InvasionDepthScore) * depthFraction + 0.5f);
    // The integer division comes first on purpose of the result: it cuts the depth bonus down to a
    // multiple of 20. With the defaults, a fraction of 0.5 gives 75, cut to 60, for a total of
    // 410. A fraction of 1 gives 150, cut to 140, so the total is 490 and not 500. A fraction of 0
    // leaves the base score of 350.
    return m_InvasionScore + depth / 20 * 20;
}

// Lets callers without game data score an invasion as 0 instead of testing the pointer themselves.
int32_t InvasionPoints(const CGameData* data, float depthFraction) {
    return data ? data->InvasionPoints(depthFraction) : 0;
}

// ---- Battle wall

BRISKO_IMPLEMENT_CLASS(CBattleWallGameData, CBaseClass, false)

void CBattleWallGameData::RegisterProperties(CClassInfo* ci) {
    using C = CBattleWallGameData;
    // The two meshes and two shader groups are links to other objects and have no default; the
    // entries after them are plain values.
    BRISKO_WALL_REGISTER_LINK(CMeshAsset, Camera);
    BRISKO_WALL_REGISTER_LINK(CMeshAsset, Wall);
    BRISKO_WALL_REGISTER_LINK(CShaderGroup, CameraShaderGroup);
    BRISKO_WALL_REGISTER_LINK(CShaderGroup, WallShaderGroup);
    BRISKO_WALL_REGISTER_VALUE(float, PictureTakingTime, 2.75f);
    BRISKO_WALL_REGISTER_VALUE(float, AppearingWallDuration, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(float, WallShiftOnZBehindCamera, 0.3f);
    BRISKO_WALL_REGISTER_VALUE(float, FlashAttackDuration, 0.25f);
    BRISKO_WALL_REGISTER_VALUE(float, FlashDuration, 0.25f);
    BRISKO_WALL_REGISTER_VALUE(float, FlashDecreaseDuration, 0.25f);
    // Together with the dimension below this centres the image on x = 0: it starts at -2.975 and
    // is 5.95 wide, so it ends at 2.975. In y it runs from 0 to 3.45. Changing the width alone
    // would move the centre.
    BRISKO_WALL_REGISTER_VALUE(CVector3, WallImageMinimumPosition, CVector3(-2.975f, 0.0f, 0.0f));
    BRISKO_WALL_REGISTER_VALUE(CVector3, WallImageDimension, CVector3(5.95f, 3.45f, 0.0f));
    // Colours are given as four fractions, with a last component of 1 throughout. Blue and red
    // each have a wall, a border and a shape colour, while the middle wall has just one.
    BRISKO_WALL_REGISTER_VALUE(CColor, BlueWallColor, CColor(0.3984375f, 0.609375f, 1.0f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(CColor, BlueBorderColor, CColor(0.10546875f, 0.87890625f, 1.0f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(CColor, BlueShapeColor, CColor(0.1171875f, 0.34375f, 0.6796875f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(CColor, RedWallColor, CColor(0.9453125f, 0.3984375f, 0.39453125f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(CColor, RedBorderColor, CColor(1.0f, 0.55078125f, 0.296875f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(CColor, RedShapeColor, CColor(0.7109375f, 0.15625f, 0.15234375f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(CColor, MiddleWallColor, CColor(0.05859375f, 1.0f, 0.01015625f, 1.0f));
}

// Only the four links need a reset; the remaining members are plain values.
CBattleWallGameData::~CBattleWallGameData() {
    m_Camera.Reset();
    m_Wall.Reset();
    m_CameraShaderGroup.Reset();
    m_WallShaderGroup.Reset();
}

// ---- Camera tuning, avatar-manager tuning, update address

BRISKO_IMPLEMENT_CLASS(CCameraControllerData, CBaseClass, false)

void CCameraControllerData::RegisterProperties(CClassInfo* ci) {
    using C = CCameraControllerData;
    // These defaults, like those of the two records that follow, apply to a fresh object until a
    // property is set.
    BRISKO_WALL_REGISTER_VALUE(float, MinimumZ, 8.5f);
    BRISKO_WALL_REGISTER_VALUE(float, MaximumZ, 12.5f);
    BRISKO_WALL_REGISTER_VALUE(float, CameraSpeed, 5.0f);
    BRISKO_WALL_REGISTER_VALUE(float, ShakeExtend, 0.34906587f);
    BRISKO_WALL_REGISTER_VALUE(float, ShakeSpeedFactor, 2.0f);
    BRISKO_WALL_REGISTER_VALUE(float, ShakeDecreaseFactor, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, CameraYMoveSpeed, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, CameraYForLongWall, 1.3f);
}

BRISKO_IMPLEMENT_CLASS(CAvatarManagerData, CBaseClass, false)

void CAvatarManagerData::RegisterProperties(CClassInfo* ci) {
    using C = CAvatarManagerData;
    BRISKO_WALL_REGISTER_VALUE(float, XDisplacementFactor, 1.5f);
    BRISKO_WALL_REGISTER_VALUE(float, XDisplacementOffset, 0.75f);
    BRISKO_WALL_REGISTER_VALUE(bool, XDisplacementByOffset, true);
}

BRISKO_IMPLEMENT_CLASS(CUpdateChecker, CBaseClass, false)

void CUpdateChecker::RegisterProperties(CClassInfo* ci) {
    using C = CUpdateChecker;
    BRISKO_WALL_REGISTER_VALUE(std::string, URL, std::string());
}

}  // namespace brisko
