/*
 * Keeps a running score as a total and as points per category, and derives a score step from the
 * total's share of the level's maximum. Initialize links the level and its data by id, and
 * ComputeScoreStep needs both.
 */
#include "walllevel/CPlayerScore.h"

#include "core/CClassInfo.h"
#include "core/CPropertyInfo.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"
#include "walllevel/CLevel.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// Built at the first call and kept until the program ends, so the returned reference stays valid.
const CStringConverterEnum& AvatarSideConverter() {
    static const CStringConverterEnum converter(
        "AVATAR_SIDE_", {{"AVATAR_SIDE_Left", AVATAR_SIDE_Left}, {"AVATAR_SIDE_Right", AVATAR_SIDE_Right}});
    return converter;
}

BRISKO_IMPLEMENT_CLASS(CPlayerScore, CBaseClass, false)

void CPlayerScore::RegisterProperties(CClassInfo* ci) {
    using C = CPlayerScore;
    BRISKO_WALL_REGISTER_VALUE(int32_t, ScorePoints, 0)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, ScoreStep, 0)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, WallsPoints, 0)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, GemsPoints, 0)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, SquidsPoints, 0)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, BumpersPoints, 0)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CLevelData, LevelData)->SetSaved(false);
    // The link is held as a CBaseClass, which is why ComputeScoreStep checks for a CLevel with a
    // dynamic cast.
    RegisterPointerProperty<CBaseClass, C>(ci, "Level", "CLevel", &C::m_Level, &C::GetLevel, nullptr, &C::SetLevel)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(bool, HasShownHiScore, false)->SetSaved(false);
}

CPlayerScore::~CPlayerScore() {
    m_LevelData.Reset();
    m_Level.Reset();
}

Result CPlayerScore::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    LinkPropertyToId(this, "Level", "ID_LEVEL");
    return 0;
}

// Adds to a single category and leaves m_ScorePoints alone; an unknown kind is ignored.
void CPlayerScore::AddCategoryPoints(int32_t points, int32_t kind) {
    switch (kind) {
        case kWalls: m_WallsPoints += points; break;
        case kGems: m_GemsPoints += points; break;
        case kBumpers: m_BumpersPoints += points; break;
        case kSquids: m_SquidsPoints += points; break;
        default: break;
    }
}

// Without a level or its data the step keeps its last value. With 150 points of a possible 200 the
// percentage is 75; the casts come before the division because integers would give 0.
void CPlayerScore::ComputeScoreStep() {
    auto* level = dynamic_cast<CLevel*>(GetLevel());
    CLevelData* data = GetLevelData();
    if (!level || !data) return;
    const int32_t max = level->ComputeMaxScore();
    // A maximum of 0 gives infinity (step 5) or NaN (step 0), as single-precision division does.
    const float percentage = static_cast<float>(m_ScorePoints) / static_cast<float>(max) * 100.0f;
    m_ScoreStep = data->ScoreStep(percentage);
}

// Leaves m_ScoreStep as it is until ComputeScoreStep runs again.
void CPlayerScore::ResetForLevel() {
    m_ScorePoints = m_WallsPoints = m_GemsPoints = m_BumpersPoints = m_SquidsPoints = 0;
    m_HasShownHiScore = false;
}

}  // namespace brisko
