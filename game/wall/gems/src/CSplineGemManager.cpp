/*
 * Turns spline records into rows of pickups along an animated path and tests them against both
 * players. Each record is expanded gem by gem: FillPickupData samples the path into a scratch
 * pickup record, and CreateGem builds a CPickupObject from it. CreateGemObjects keeps the results
 * ordered along the track, and UpdateGems then walks that list with the track cursor. The visuals
 * gathered by CollectPickupVisuals are what a colour gradient cycles through.
 */
#include "wallgems/CSplineGemManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "animation/AnimationKinds.h"
#include "animation/CSkeletalAnimationController.h"
#include "animation/SkeletalAnimationLoading.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/TrackRecordSorting.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// ---- Path

BRISKO_IMPLEMENT_CLASS(CSplineGemAnimation, CBaseClass, false)

void CSplineGemAnimation::RegisterProperties(CClassInfo* ci) {
    using C = CSplineGemAnimation;
    RegisterValueProperty<CFilename, C>(ci, "AnimationClipFilename", &C::GetAnimationClipFilename,
                                        &C::StoreAnimationClipFilename, &C::SetAnimationClipFilename, CFilename());
}

CSplineGemAnimation::~CSplineGemAnimation() { Drop(); }

// The track pointer refers into the animation, so both must go together. A null track is what
// tells SamplePosition that there is no path.
void CSplineGemAnimation::Drop() {
    m_track = nullptr;
    m_animation.reset();
    m_clipLength = 0.0f;
}

Result CSplineGemAnimation::Uninitialize() {
    Drop();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Drops the old path before loading, so an empty name or a failed load leaves no path rather than
// the previous one. The name is kept in either case.
void CSplineGemAnimation::SetAnimationClipFilename(const CFilename& name) {
    m_filename = name;
    Drop();
    const std::string path = StoredPathOf(name);
    if (path.empty()) return;
    // Loaded at scale 1 because FillPickupData applies each spline's own AnimationScale to the
    // sampled values.
    m_animation = LoadSkeletalAnimationFromFile(path, CVector3(1.0f, 1.0f, 1.0f));
    if (!m_animation) return;
    // Track 0 carries the mesh transform; the path is the first bone's track. A file without
    // a bone track has no path.
    for (size_t i = 1; i < m_animation->GetTrackCount(); ++i) {
        const CAnimationTrack* track = m_animation->GetTrack(i);
        // Tracks without a key are passed over, and the first one that has a key becomes the path.
        if (track && track->GetFirstKey()) {
            m_track = track;
            m_clipLength = track->length;
            break;
        }
    }
}

// Wraps the time so that the path repeats: on a clip of length 2, time 2.5 reads 0.5. Without a
// track x and y are left as the caller set them, so they must be initialized beforehand.
void CSplineGemAnimation::SamplePosition(float t, float& x, float& y) const {
    if (!m_track) return;
    // A path of length 0, or a time that is not a number, reads the path's start.
    const float at = m_clipLength > 0.0f && std::isfinite(t) ? std::fmod(t, m_clipLength) : 0.0f;
    const auto* key = static_cast<const CPosRotScaleKey*>(m_track->FindKey(at, nullptr));
    if (!key) {
        x = y = 0.0f;
        return;
    }
    x = key->position.x;
    y = key->position.y;
}

// ---- Record

BRISKO_IMPLEMENT_CLASS(CSplineGemData, CBaseClass, false)

void CSplineGemData::RegisterProperties(CClassInfo* ci) {
    using C = CSplineGemData;
    BRISKO_WALL_REGISTER_VALUE(float, StartTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, TimeOffset, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, StartPositionX, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, StartPositionY, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(int32_t, GemCount, 1);
    BRISKO_WALL_REGISTER_VALUE(float, TimeBetweenTwoGems, 0.1f);
    BRISKO_WALL_REGISTER_VALUE(bool, ColorGradient, false);
    BRISKO_WALL_REGISTER_VALUE(CVector3, AnimationScale, CVector3(1.0f, 1.0f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(float, GemScale, 1.0f);
    BRISKO_WALL_REGISTER_LINK(CPickupVisual, PickupVisual);
    BRISKO_WALL_REGISTER_LINK(CPickupVisual, DefaultPickupVisual);
    BRISKO_WALL_REGISTER_LINK(CSplineGemAnimation, SplineGemAnimation);
}

CSplineGemData::~CSplineGemData() {
    for (CObjectRef* ref : {&m_PickupVisual, &m_DefaultPickupVisual, &m_SplineGemAnimation}) ref->Reset();
}

Result CSplineGemData::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "DefaultPickupVisual", "ID_PICKUP_VISUAL_DEFAULT");
    return kOk;
}

// Limits how many gems are really built: a negative count gives 0, and one above the bound gives
// the bound with a warning. The stored count isn't changed.
int32_t CSplineGemData::UsableGemCount() const {
    if (m_GemCount <= kGemCountBound) return std::max(m_GemCount, 0);
    char text[256];
    std::snprintf(text, sizeof text, "Spline gem %s asks for %d gems; only %d are created.", GetName().c_str(),
                  m_GemCount, kGemCountBound);
    Warn(text);
    return kGemCountBound;
}

// Starts the cycle at the spline's own visual, so gem 0 looks as the record says and later gems
// step through the list. With three visuals and its own at place 2, gems 0, 1 and 2 take places 2,
// 0 and 1. A visual not in the list starts at place 0.
CPickupVisual* CSplineGemData::GetGradientVisual(int32_t index, const std::vector<CPickupVisual*>& visuals) const {
    // No visual to cycle through: the spline's own.
    if (visuals.empty()) return GetPickupVisual();
    const auto it = std::find(visuals.begin(), visuals.end(), GetPickupVisual());
    const int64_t k = it == visuals.end() ? 0 : it - visuals.begin();
    const int64_t n = static_cast<int64_t>(visuals.size());
    // The second modulo keeps a negative index in range: with three visuals, -1 from place 0 gives
    // place 2.
    return visuals[static_cast<size_t>(((static_cast<int64_t>(index) + k) % n + n) % n)];
}

// Writes every property of the record, so one scratch record can serve gem after gem without
// carrying values over. With 0.1 between gems and a start time of 10, gem 3 starts at 10.3.
void CSplineGemData::FillPickupData(int32_t index, CPickupData& record, const std::vector<CPickupVisual*>& visuals) const {
    const float along = static_cast<float>(index) * m_TimeBetweenTwoGems;
    record.SetStartTime(along + m_StartTime);
    record.SetTimeOffset(m_TimeOffset);
    float x = 0.0f, y = 0.0f;
    // The z scale stretches the path in time: gem 3 lies 0.3 along, and with a z scale of 2 it
    // reads the path at 0.15. Without a path, x and y stay 0 and the gems line up at the start
    // position.
    if (CSplineGemAnimation* path = GetSplineGemAnimation()) {
        // A z scale of 0 reads the path's start.
        const float t = m_AnimationScale.z != 0.0f ? along / m_AnimationScale.z : 0.0f;
        path->SamplePosition(t, x, y);
    }
    // Scaled first, then shifted, so the start position itself isn't scaled: a sample of 0.5 with
    // scale 2 and start 1 gives 2.
    record.SetPositionX(m_AnimationScale.x * x + m_StartPositionX);
    record.SetPositionY(m_AnimationScale.y * y + m_StartPositionY);
    // The gradient needs a visual of the spline's own as its starting point; without one the null
    // link is passed on.
    record.SetPickupVisual(m_ColorGradient && GetPickupVisual() ? GetGradientVisual(index, visuals) : GetPickupVisual());
    record.SetDefaultPickupVisual(GetDefaultPickupVisual());
}

// ---- Manager

CSplineGemManager::EntryListener CSplineGemManager::s_entryListener;

BRISKO_IMPLEMENT_CLASS(CSplineGemManager, CBaseClass, false)

void CSplineGemManager::RegisterProperties(CClassInfo* ci) {
    using C = CSplineGemManager;
    ArrayOperations<C, CSplineGemData*> ops;
    ops.add = &C::AddSplineGemsData;
    ops.clear = &C::ClearSplineGemsData;
    ops.getCount = &C::GetSplineGemsDataCount;
    ops.getAt = &C::GetSplineGemsDataAt;
    ops.insert = &C::InsertSplineGemsData;
    ops.removeAt = &C::RemoveSplineGemsDataAt;
    ops.reserve = &C::ReserveSplineGemsData;
    ops.setAt = &C::SetSplineGemsDataAt;
    RegisterArrayProperty<CSplineGemData*>(ci, "SplineGemsData", ops, "CSplineGemData");
    BRISKO_WALL_REGISTER_VALUE(float, GeneralScale, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, BoundingBoxSize, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, DistanceForCollision, 5.0f);
    BRISKO_WALL_REGISTER_VALUE(int32_t, MaxGemPerSplineGem, 20);
    BRISKO_WALL_REGISTER_VALUE(float, ShowShadowDistance, 100.0f);
    BRISKO_WALL_REGISTER_LINK(CLevelData, LevelData)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerOne)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerTwo)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CShaderGroup, GemShadowShaderGroup)->SetSaved(false);
}

CSplineGemManager::~CSplineGemManager() {
    m_data.Clear();
    for (CObjectRef* ref : {&m_LevelData, &m_PlayerOne, &m_PlayerTwo, &m_GemShadowShaderGroup}) ref->Reset();
}

// An index out of range gives null, and an entry may itself be null, so callers have to check the
// result.
CSplineGemData* CSplineGemManager::GetSplineGemsDataAt(int32_t index) const {
    if (index < 0 || index >= GetSplineGemsDataCount()) return nullptr;
    return static_cast<CSplineGemData*>(m_data[static_cast<size_t>(index)]);
}
void CSplineGemManager::SetSplineGemsDataAt(int32_t index, CSplineGemData* record) {
    if (index >= 0 && index < GetSplineGemsDataCount()) m_data.SetAt(static_cast<size_t>(index), record);
}
void CSplineGemManager::AddSplineGemsData(CSplineGemData* record) { m_data.Add(record); }
// Unlike setting and removing, which ignore a bad index, inserting clamps it: in a list of three,
// -1 goes to the front and 9 to the end.
void CSplineGemManager::InsertSplineGemsData(int32_t index, CSplineGemData* record) {
    m_data.Insert(static_cast<size_t>(std::clamp(index, 0, GetSplineGemsDataCount())), record);
}
void CSplineGemManager::RemoveSplineGemsDataAt(int32_t index) {
    if (index >= 0 && index < GetSplineGemsDataCount()) m_data.RemoveAt(static_cast<size_t>(index));
}

Result CSplineGemManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    LinkPropertyToId(this, "PlayerOne", "ID_GAME_AVATAR");
    LinkPropertyToId(this, "PlayerTwo", "ID_GAME_AVATAR_TWO");
    LinkPropertyToId(this, "GemShadowShaderGroup", "ID_SHADER_GROUP_GEM_SHADOW");
    CollectPickupVisuals();
    return kOk;
}

Result CSplineGemManager::Uninitialize() {
    DestroyGemObjects();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Rebuilds the list from the registry, whose order becomes the order of the colour gradient. The
// entries are plain pointers that don't keep the visuals alive.
void CSplineGemManager::CollectPickupVisuals() {
    m_visuals.clear();
    CObjectRegistry* registry = CObjectRegistry::Instance();
    if (!registry) return;
    const CObjectRefArray all = registry->GetObjectsOfClass("CPickupVisual");
    for (size_t i = 0; i < all.Count(); ++i)
        if (auto* v = static_cast<CPickupVisual*>(all[i])) m_visuals.push_back(v);
}

// Checks a count against the editable limit and returns the one to use: with a limit of 20, 25
// gives a warning and 20. Smaller values, negative ones included, pass unchanged. This limit is
// separate from the fixed bound in UsableGemCount.
int32_t CSplineGemManager::AcceptGemCount(int32_t typed) const {
    if (typed <= m_MaxGemPerSplineGem) return typed;
    char text[200];
    std::snprintf(text, sizeof text, kTooManyGemsText, m_MaxGemPerSplineGem);
    Warn(text);
    return m_MaxGemPerSplineGem;
}

// Builds one gem in a fixed order. The visuals must be known before the record is filled, and
// SetupFromData must run before the shadow can get its shader group.
CPickupObject* CSplineGemManager::CreateGem(const CSplineGemData& spline, int32_t index, CPickupData& scratch) {
    auto* gem = static_cast<CPickupObject*>(CPickupObject::CreateInstance());
    gem->Initialize();
    gem->SetDistanceForCollision(m_DistanceForCollision);
    // Retries when the list is still empty, since the visuals may have been registered after this
    // manager was initialized.
    if (m_visuals.empty()) CollectPickupVisuals();
    spline.FillPickupData(index, scratch, m_visuals);
    // The gem scale is still 1 here, so the shadow keeps scale 1.
    gem->SetupFromData(scratch);
    if (CMeshInstance* shadow = gem->GetShadow()) shadow->SetShaderGroup(GetGemShadowShaderGroup());
    gem->SetShadowDistance(m_ShowShadowDistance);
    // The general scale enlarges only the visible mesh; the touch box below uses just the spline's
    // scale. With a general scale of 2 and a spline scale of 0.5, the mesh gets 1 while the box is
    // halved.
    gem->SetGemScale(m_GeneralScale * spline.GetGemScale());
    gem->SetBoundingBoxSize(m_BoundingBoxSize * spline.GetGemScale());
    gem->SetAdditionalDepth(5.0f);
    gem->SetVisibilityType(VISIBILITY_TYPE_Medium);
    return gem;
}

// Appends to the gem list without clearing it, so call DestroyGemObjects before building again or
// the gems are doubled. Null records are skipped.
void CSplineGemManager::CreateGemObjects() {
    auto* scratch = static_cast<CPickupData*>(CPickupData::CreateInstance());
    scratch->Initialize();
    for (int32_t s = 0; s < GetSplineGemsDataCount(); ++s) {
        const CSplineGemData* spline = GetSplineGemsDataAt(s);
        if (!spline) continue;
        const int32_t count = spline->UsableGemCount();
        for (int32_t i = 0; i < count; ++i) m_gems.push_back(CreateGem(*spline, i, *scratch));
    }
    // Splines may overlap along the track, so the gems are sorted after all of them are built.
    // LastObjectTime relies on this order. Gems at equal positions keep the order of their
    // splines.
    std::stable_sort(m_gems.begin(), m_gems.end(), [](const CPickupObject* a, const CPickupObject* b) {
        return a->GetTrackPosition() < b->GetTrackPosition();
    });
    scratch->Uninitialize();
}

// Empties the member list first, so nothing that runs during the teardown finds a gem there that
// is already uninitialized.
void CSplineGemManager::DestroyGemObjects() {
    std::vector<CPickupObject*> gems;
    gems.swap(m_gems);
    for (CPickupObject* g : gems) g->Uninitialize();
}

// Measures each gem's distance from the cursor and collects those a player touches: a gem at 120
// with the cursor at 100 is 20 ahead. The players' bounds are computed once for the whole pass.
// Without level data there is no far plane, so nothing is updated.
void CSplineGemManager::UpdateGems(float trackCursor) {
    const CLevelData* data = GetLevelData();
    if (!data) return;
    CGameAvatar* one = GetPlayerOne();
    CGameAvatar* two = GetPlayerTwo();
    const SPointBounds oneBounds = one ? SPointBounds::Of(*one) : SPointBounds();
    const SPointBounds twoBounds = two ? SPointBounds::Of(*two) : SPointBounds();
    for (CPickupObject* g : m_gems) {
        const float rel = g->GetTrackPosition() - trackCursor;
        const float far = VisibilityFarPlane(*data, g->GetVisibilityType());
        // Skips single gems instead of ending the loop, because the far plane depends on each
        // gem's visibility type.
        if (!(far > rel) || !g->GetIsOnTrack() || g->IsCollected()) continue;
        g->SetDistanceAhead(rel);
        if (g->GetShadow()) g->UpdateShadow();
        // Gems already passed have a negative distance and count as near too; the box test then
        // decides.
        const bool near = g->GetDistanceForCollision() > rel;
        // Player one is tested first and gets the gem when both touch it in the same frame, as the
        // second Collect returns at once.
        if (one && near && g->IsTouchedBy(*one, oneBounds)) g->Collect(one);
        if (two && near && g->IsTouchedBy(*two, twoBounds)) g->Collect(two);
    }
}

// Orders the records by track time; gems already built aren't touched.
void CSplineGemManager::SortSplineGemsData() {
    SortRecordsIntoPackage<CSplineGemData>(this, m_data, [](const CSplineGemData* a, const CSplineGemData* b) {
        return a->GetTrackTime() < b->GetTrackTime();
    });
}

// The callback must not create or destroy gems, as that would change the list while it is being
// walked.
void CSplineGemManager::ForEachTrackObject(const std::function<void(CTrackObject*)>& visit) const {
    for (CPickupObject* g : m_gems) visit(g);
}

// Reads the gem farthest along the track. With no gems it returns false and leaves the time
// unchanged.
bool CSplineGemManager::LastObjectTime(float& time) const {
    if (m_gems.empty()) return false;
    time = m_gems.back()->GetTrackTimePosition();
    return true;
}

// Counts from the records, so it works before any gem is built. It clamps like UsableGemCount but
// without the warning, which keeps the total in line with the gems that can exist. Counts of 10,
// -2 and 5, with a bound of at least 10, make 15 gems, or 750 points at a score of 50.
int32_t CSplineGemManager::MaxScore(const CGameData& data) const {
    int32_t gems = 0;
    for (int32_t s = 0; s < GetSplineGemsDataCount(); ++s)
        if (const CSplineGemData* spline = GetSplineGemsDataAt(s)) gems += std::clamp(spline->GetGemCount(), 0, CSplineGemData::kGemCountBound);
    return gems * data.GetPickupScore();
}

}  // namespace brisko
