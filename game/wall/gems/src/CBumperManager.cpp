/*
 * Builds one bumper per timed record, slides it towards the players and scores a push through its
 * column of touch boxes. CreateBumpers has to run before Update has anything to move. Each Update
 * turns the time left into a depth and an animation pose; the pose step also opens or closes the
 * touch window that CheckTouch reads right after, so that order matters. Progress through the
 * boxes is kept per player, while the touched and hidden states belong to the bumper, so the first
 * player through takes the points. ReleaseBumpers undoes the build.
 */
#include "wallgems/CBumperManager.h"

#include <algorithm>
#include <cmath>

#include "animation/CSkeletalAnimationController.h"
#include "core/PropertyRegistration.h"
#include "meshloading/CMeshAsset.h"
#include "scene/IScenePrimitives.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/CAvatarManager.h"
#include "walllevel/CPlayerScore.h"
#include "wallgems/CPickupObject.h"
#include "wallgems/TrackRecordSorting.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {
// Replaces only the translation row, so the node keeps its rotation and scale. A caller that wants
// to keep one coordinate reads it first and passes it back in.
void WriteTranslation(CSceneFrame* node, float x, float y, float z) {
    node->InvalidateTransform();
    CMatrix m = node->GetLocalMatrix();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    node->SetLocalMatrix(m);
}
}  // namespace

// ---- Records

BRISKO_IMPLEMENT_CLASS(CBumperData, CBaseClass, false)

void CBumperData::RegisterProperties(CClassInfo* ci) {
    using C = CBumperData;
    BRISKO_WALL_REGISTER_VALUE(float, StartTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, TimeOffset, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, PositionX, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, PositionY, 0.0f);
}

BRISKO_IMPLEMENT_CLASS(CBumperTouchData, CBaseClass, false)

void CBumperTouchData::RegisterProperties(CClassInfo* ci) {
    using C = CBumperTouchData;
    // With these defaults a box is 0.25 / 8 = 0.03125 deep, and a gain of more than 5 boxes in one
    // check throws the progress away.
    BRISKO_WALL_REGISTER_VALUE(int32_t, TouchBoxCount, 8);
    BRISKO_WALL_REGISTER_VALUE(int32_t, InvalidatingBoxCount, 5);
    BRISKO_WALL_REGISTER_VALUE(float, TouchDistance, 0.25f);
    BRISKO_WALL_REGISTER_VALUE(float, TouchShiftOnZ, 0.2f);
    BRISKO_WALL_REGISTER_VALUE(float, BoundingBoxSize, 0.75f);
}

// ---- Bumper

BRISKO_IMPLEMENT_CLASS(CBumperObject, CFreeObject, false)

void CBumperObject::RegisterProperties(CClassInfo* ci) {
    using C = CBumperObject;
    BRISKO_WALL_REGISTER_VALUE(float, TrackTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, PositionX, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, PositionY, 0.0f);
    BRISKO_WALL_REGISTER_LINK(CGameData, GameData);
    BRISKO_WALL_REGISTER_LINK(CBumperTouchData, TouchData);
    RegisterPointerProperty<CBaseClass, C>(ci, "Level", "CLevel", &C::m_Level, &C::GetLevel, nullptr, &C::SetLevel);
    BRISKO_WALL_REGISTER_LINK(CSoundLevel, SoundLevel);
    BRISKO_WALL_REGISTER_LINK(CHitEffectManager, HitEffectManager);
}

CBumperObject::~CBumperObject() {
    for (CObjectRef* ref : {&m_GameData, &m_TouchData, &m_Level, &m_SoundLevel, &m_HitEffectManager}) ref->Reset();
}

// Fills the links by id. CreateBumperObject calls this before it hands over the mesh, shader and
// animation.
Result CBumperObject::Initialize() {
    if (Failed(CFreeObject::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "TouchData", "ID_BUMPER_TOUCH_DATA");
    LinkPropertyToId(this, "GameData", "ID_GAME_DATA");
    LinkPropertyToId(this, "Level", "ID_LEVEL");
    LinkPropertyToId(this, "SoundLevel", "ID_LEVEL_SOUND");
    LinkPropertyToId(this, "HitEffectManager", "ID_HIT_EFFECT_MANAGER");
    return kOk;
}

Result CBumperObject::Uninitialize() {
    if (GetMeshInstance()) SetMeshAsset(nullptr);
    // The flag is set by CreateBumperObject once it has attached a controller of its own.
    if (m_hasAnimation)
        if (CAnimationControllerBase* controller = GetAnimationController()) {
            // Detaching comes first, so the bumper no longer refers to the controller while that
            // shuts down.
            SetAnimationController(nullptr);
            controller->Uninitialize();
        }
    return Failed(CFreeObject::Uninitialize()) ? kGenericFailure : kOk;
}

void CBumperObject::SetFromData(const CBumperData& data) {
    m_TrackTime = data.GetTrackTime();
    m_PositionX = data.GetPositionX();
    m_PositionY = data.GetPositionY();
    // The record has no depth, so the current z is read and written back unchanged.
    const CVector3 t = GetLocalMatrix().GetTranslation();
    WriteTranslation(this, m_PositionX, m_PositionY, t.z);
}

// Gathers the tuning values in one struct. Without a linked record the struct keeps its own
// initial values.
SBumperTouch CBumperObject::Touch() const {
    SBumperTouch touch;
    if (const CBumperTouchData* d = GetTouchData()) {
        touch.boxCount = d->GetTouchBoxCount();
        touch.invalidatingCount = d->GetInvalidatingBoxCount();
        touch.distance = d->GetTouchDistance();
        touch.shiftOnZ = d->GetTouchShiftOnZ();
        touch.boxSize = d->GetBoundingBoxSize();
    }
    return touch;
}

// Maps the seconds left, d, to a frame in three stretches: a repeating idle part, a run from frame
// 20 to 100 during kApproach, and a run from 100 to 114 during kStrike. Past the due time d is
// held at 0, so the pose stays at frame 114.
float CBumperObject::UpdateAnimation(float d) {
    float frame = 0.0f;
    if (d > kApproach + kStrike) {
        // The period of two thirds of a second at 30 frames per second keeps this within frames 0
        // to 20.
        frame = 30.0f * std::fmod(d - (kApproach + kStrike), 0.6666667f);
    } else if (d > kStrike) {
        frame = 20.0f + 80.0f * (kApproach - (d - kStrike)) / kApproach;
    } else {
        // OnTouched hides the bumper, so the hidden test keeps the window from reopening on later
        // frames of the strike.
        if (!IsHidden()) m_touchWindow = true;
        frame = 100.0f + 14.0f * (kStrike - std::max(d, 0.0f)) / kStrike;
    }
    // Has to follow the opening above, which runs again on each late frame; here the end of the
    // window wins.
    if (d < kWindowEnd) m_touchWindow = false;
    if (auto* controller = dynamic_cast<CAnimationController*>(GetAnimationController())) {
        controller->SetProgress(frame / kFrameCount);
        controller->Update(0.0f);
    }
    return frame;
}

// Places box i along z, starting shiftOnZ beyond the player's base depth. The hit tests use size
// as a half extent, so neighbouring boxes overlap and each covers two steps. With the registered
// defaults box 0 is centred 0.2 + 0.015625 beyond the base. A box count of zero would divide by
// zero, so callers rule that out.
void CBumperObject::GetTouchBox(int32_t i, float baseDepth, CVector3& centre, CVector3& size) const {
    const SBumperTouch t = Touch();
    const float step = t.distance / static_cast<float>(t.boxCount);
    const CVector3 at = GetLocalMatrix().GetTranslation();
    centre = CVector3(at.x, at.y, baseDepth + t.shiftOnZ + static_cast<float>(i) * step + 0.5f * step);
    size = CVector3(t.boxSize, t.boxSize, step);
}

// Finds the largest z among the player's points inside the whole column, which runs from the near
// face of the first box to the far face of the last.
float CBumperObject::GetDeepestPoint(const CGameAvatar& avatar) const {
    const SBumperTouch t = Touch();
    const float base = RecordOf(avatar.GetPlayerIndex()).baseDepth;
    CVector3 c0, s0, cn, sn;
    GetTouchBox(0, base, c0, s0);
    GetTouchBox(t.boxCount - 1, base, cn, sn);
    const CVector3 lo(c0.x - s0.x, c0.y - s0.y, c0.z - s0.z), hi(cn.x + sn.x, cn.y + sn.y, cn.z + sn.z);
    // Stands for no point inside: it lies in front of the first box, so CheckTouch counts zero
    // boxes.
    float deepest = lo.z - 1.0f;
    const std::vector<SAvatarPoint>& points = avatar.GetPlayerPoints();
    // The reported count is capped by the vector's real length, so the loop can't read past its
    // end.
    const int32_t n = std::min<int32_t>(avatar.GetPlayerPointCount(), static_cast<int32_t>(points.size()));
    for (int32_t k = 0; k < n; ++k) {
        const SAvatarPoint& p = points[static_cast<size_t>(k)];
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z)
            deepest = std::max(deepest, p.z);
    }
    return deepest;
}

// Counts how many boxes the player's deepest point has reached and compares that with the stored
// progress. Small gains are kept, large jumps start over, and reaching the last box scores. A
// preview returns the same progress but neither stores it nor scores, and it ignores the touch
// window.
int32_t CBumperObject::CheckTouch(CGameAvatar& avatar, bool preview) {
    const SBumperTouch t = Touch();
    AvatarRecord& record = RecordOf(avatar.GetPlayerIndex());
    // Without boxes the column cannot be crossed (nothing to divide by).
    if (t.boxCount <= 0) return record.progress;
    if (!preview && !m_touchWindow) return record.progress;
    if (!record.initialised) {
        // The column is anchored to where the player stood at the first check and does not follow
        // later movement. A preview can set the anchor too.
        record.baseDepth = avatar.GetMassCenter().z;
        record.initialised = true;
    }
    const float deepest = GetDeepestPoint(avatar);
    int32_t n = 0;
    for (; n < t.boxCount; ++n) {
        CVector3 c, s;
        GetTouchBox(n, record.baseDepth, c, s);
        // The near face of box n lies (n - 0.5) steps beyond the shifted base. With a step of
        // 0.03125 and a point 0.1 past that base, boxes 0 to 3 are reached and n ends at 4.
        if (c.z - s.z > deepest) break;
    }
    const int32_t q = record.progress;
    int32_t result = q;
    if (n > q) {
        // Rejects a push that skips too much of the column. With a limit of 5, going from 0 to 8
        // resets to 0, while going from 3 to 8 is a gain of 5 and completes the touch.
        if (n - q > t.invalidatingCount) {
            result = 0;
        } else {
            result = n;
            if (n == t.boxCount && !preview) {
                OnTouched(avatar);
                m_touchWindow = false;
            }
        }
    }
    // Leaving the column loses the progress. Pulling back only part of the way keeps it, since a
    // smaller n above zero changes nothing.
    if (n == 0) result = 0;
    if (!preview) record.progress = result;
    return result;
}

// Plays the sound and effect, hides the bumper and credits the player. The m_touched guard limits
// this to one time per bumper, whichever player gets there.
void CBumperObject::OnTouched(CGameAvatar& avatar) {
    if (m_touched) return;
    if (CSoundLevel* sounds = GetSoundLevel()) PlaySoundAsset(sounds->GetGemEffect(), false);
    if (CHitEffectManager* effects = GetHitEffectManager()) {
        const int32_t k = effects->GetNextBumperEffectIndex();
        // Steps through the bumper effects in turn and wraps to kFirstBumper before reaching the
        // pickup ones, so touches in quick succession use different effects where there are
        // several. An index outside that range is left as it is.
        if (k >= CHitEffectManager::kFirstBumper && k < CHitEffectManager::kFirstPickup)
            effects->SetNextBumperEffectIndex(k + 1 < CHitEffectManager::kFirstPickup ? k + 1 : CHitEffectManager::kFirstBumper);
        const CVector3 at = GetWorldMatrix().GetTranslation();
        if (CHitEffect* effect = effects->GetEffect(k)) {
            if (CFreeObject* node = effect->GetFreeObject()) WriteTranslation(node, at.x, at.y, at.z);
            effect->Start();
        }
    }
    SetHidden(true);
    // Points need a linked level; the sound, the effect and the hiding happen without one.
    if (GetLevel()) {
        const int32_t points = GetGameData() ? GetGameData()->GetBumperScore() : 0;
        CreditAvatarPoints(points, &avatar, CPlayerScore::kBumpers, GetWorldMatrix().GetTranslation());
    }
    m_touched = true;
}

// Tests one box against any of the player's points. It relies on the base depth that CheckTouch
// has stored for this player.
bool CBumperObject::IsTouchBoxHit(const CGameAvatar& avatar, int32_t index) const {
    CVector3 c, s;
    GetTouchBox(index, RecordOf(avatar.GetPlayerIndex()).baseDepth, c, s);
    return avatar.IsAnyPointInBox(CVector3(c.x - s.x, c.y - s.y, c.z - s.z), CVector3(c.x + s.x, c.y + s.y, c.z + s.z));
}

// Draws the touch columns while the window is open: green for a box with a point in it, otherwise
// red for the first player and yellow for the second.
Result CBumperObject::RenderGizmos() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw || !m_touchWindow || m_touched) return kOk;
    const SBumperTouch t = Touch();
    draw->SetWorldMatrix(GetLocalMatrix());
    draw->SetColor(CColor(0, 0, 0, 1));
    const float e = t.boxSize * 0.5f;
    draw->DrawBox(CVector3(-e, -e, -e), CVector3(e, e, e), 0);
    CAvatarManager* avatars = CAvatarManager::Get();
    if (!avatars) {
        draw->ResetColor();
        return kOk;
    }
    const CGameAvatar* players[2] = {avatars->GetPlayerOne(), avatars->GetPlayerTwo()};
    const CColor idle[2] = {CColor(1, 0, 0, 1), CColor(1, 1, 0, 1)};
    for (int32_t p = 0; p < 2; ++p) {
        auto* avatar = const_cast<CGameAvatar*>(players[p]);
        if (!avatar) continue;
        // Run as a preview for its side effect: it sets the player's base depth, which the boxes
        // below are placed from.
        CheckTouch(*avatar, true);
        for (int32_t i = 0; i < t.boxCount; ++i) {
            CVector3 c, s;
            GetTouchBox(i, m_records[p].baseDepth, c, s);
            CMatrix at = CMatrix::Identity();
            at.SetTranslation(c);
            draw->SetWorldMatrix(at);
            draw->SetColor(IsTouchBoxHit(*avatar, i) ? CColor(0, 1, 0, 1) : idle[p]);
            draw->DrawCenteredBox(s, 0);
        }
        draw->ResetColor();
    }
    draw->ResetColor();
    return kOk;
}

// ---- Manager

CBumperManager::EntryListener CBumperManager::s_entryListener;

BRISKO_IMPLEMENT_CLASS(CBumperManager, CBaseClass, false)

void CBumperManager::RegisterProperties(CClassInfo* ci) {
    using C = CBumperManager;
    ArrayOperations<C, CBumperData*> ops;
    ops.add = &C::AddBumpersData;
    ops.clear = &C::ClearBumpersData;
    ops.getCount = &C::GetBumpersDataCount;
    ops.getAt = &C::GetBumpersDataAt;
    ops.insert = &C::InsertBumpersData;
    ops.removeAt = &C::RemoveBumpersDataAt;
    ops.reserve = &C::ReserveBumpersData;
    ops.setAt = &C::SetBumpersDataAt;
    RegisterArrayProperty<CBumperData*>(ci, "BumpersData", ops, "CBumperData");
    BRISKO_WALL_REGISTER_LINK(CMeshAsset, MeshAsset);
    RegisterValueProperty<CFilename, C>(ci, "Animation", &C::GetAnimation, &C::SetAnimation, &C::SetAnimation,
                                        CFilename());
    BRISKO_WALL_REGISTER_LINK(CShaderGroup, ShaderGroup);
    // Left out of saved data, because Initialize finds the node again by id.
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelNode)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(float, Scale, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, PulseScaleFactor, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, DistanceForCollision, 5.0f);
    BRISKO_WALL_REGISTER_LINK(CLevelData, LevelData)->SetSaved(false);
}

CBumperManager::~CBumperManager() {
    m_data.Clear();
    for (CObjectRef* ref : {&m_MeshAsset, &m_ShaderGroup, &m_LevelNode, &m_LevelData}) ref->Reset();
}

CBumperData* CBumperManager::GetBumpersDataAt(int32_t index) const {
    if (index < 0 || index >= GetBumpersDataCount()) return nullptr;
    return static_cast<CBumperData*>(m_data[static_cast<size_t>(index)]);
}
void CBumperManager::SetBumpersDataAt(int32_t index, CBumperData* record) {
    if (index >= 0 && index < GetBumpersDataCount()) m_data.SetAt(static_cast<size_t>(index), record);
}
void CBumperManager::AddBumpersData(CBumperData* record) { m_data.Add(record); }
void CBumperManager::InsertBumpersData(int32_t index, CBumperData* record) {
    // Clamping makes a negative index insert at the front and one past the end append.
    m_data.Insert(static_cast<size_t>(std::clamp(index, 0, GetBumpersDataCount())), record);
}
void CBumperManager::RemoveBumpersDataAt(int32_t index) {
    if (index >= 0 && index < GetBumpersDataCount()) m_data.RemoveAt(static_cast<size_t>(index));
}

Result CBumperManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelNode", "ID_LEVEL_SCENE");
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    return kOk;
}

Result CBumperManager::Uninitialize() {
    ReleaseBumpers();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Orders by track time. CreateBumpers copies this order into m_bumpers, and LastObjectTime depends
// on it.
void CBumperManager::SortBumperData() {
    SortRecordsIntoPackage<CBumperData>(
        this, m_data, [](const CBumperData* a, const CBumperData* b) { return a->GetTrackTime() < b->GetTrackTime(); });
}

CBumperObject* CBumperManager::CreateBumperObject() {
    auto* bumper = static_cast<CBumperObject*>(CBumperObject::CreateInstance());
    bumper->Initialize();
    bumper->SetMeshAsset(GetMeshAsset());
    bumper->SetShaderGroup(GetShaderGroup());
    // The mesh asset was set above, so an instance may exist by now and has to get the group as
    // well.
    if (CMeshInstance* instance = bumper->GetMeshInstance()) instance->SetShaderGroup(GetShaderGroup());
    // An empty path leaves the bumper without a controller and its animation flag unset.
    if (!StoredPathOf(m_animation).empty()) {
        auto* controller = static_cast<CAnimationController*>(CAnimationController::CreateInstance());
        controller->Initialize();
        bumper->SetAnimationController(controller);
        controller->SetLoopAnimation(true);
        controller->LoadAnimation(m_animation);
        bumper->SetHasAnimation(true);
    }
    return bumper;
}

// Appends to m_bumpers, so an earlier set has to be released first or both will run side by side.
void CBumperManager::CreateBumpers() {
    SortBumperData();
    const float v = GetLevelData() ? GetLevelData()->GetTrackSpeed() : 0.0f;
    for (int32_t i = 0; i < GetBumpersDataCount(); ++i) {
        const CBumperData* record = GetBumpersDataAt(i);
        if (!record) continue;
        CBumperObject* b = CreateBumperObject();
        b->SetTrackTime(record->GetTrackTime());
        b->SetPositionX(record->GetPositionX());
        b->SetPositionY(record->GetPositionY());
        if (CSceneNode* node = GetLevelNode(); node && b->GetParent() != node) ReparentNode(b, node);
        // A starting depth only; the next Update replaces it with BumperDepth. At speed 5 a bumper
        // due at 10 starts at (10 - 4) * 5 + 3.5 = 33.5.
        WriteTranslation(b, record->GetPositionX(), record->GetPositionY(), (b->GetTrackTime() - 4.0f) * v + 3.5f);
        b->SetUpdated(true);
        m_bumpers.push_back(b);
    }
}

void CBumperManager::ReleaseBumpers() {
    std::vector<CBumperObject*> bumpers;
    // The member list is emptied before any bumper shuts down, so it holds no bumper that is
    // already uninitialised.
    bumpers.swap(m_bumpers);
    for (CBumperObject* b : bumpers) b->Uninitialize();
}

// Distance for d seconds left at track speed v: half speed during the last kSlowDownTime seconds,
// full speed before that and after the due time. The pieces meet without a jump, and d = 0 gives
// 0.25. One second late at speed 4 gives -4 + 0.25 = -3.75.
float CBumperManager::BumperDepth(float d, float v) {
    return 0.5f * v * std::clamp(d, 0.0f, kSlowDownTime) + v * std::max(d - kSlowDownTime, 0.0f) + v * std::min(d, 0.0f) +
           0.25f;
}

// Expects t on the same clock as the records' track times. Without level data both speed and far
// limit are 0, so the bumpers stay at depth 0.25 and no touch is checked.
void CBumperManager::Update(float t) {
    const CLevelData* data = GetLevelData();
    const float v = data ? data->GetTrackSpeed() : 0.0f;
    const float far = data ? data->GetFarVisibilityFarPlane() : 0.0f;
    CAvatarManager* avatars = CAvatarManager::Get();
    CGameAvatar* one = avatars ? avatars->GetPlayerOne() : nullptr;
    CGameAvatar* two = avatars ? avatars->GetPlayerTwo() : nullptr;
    for (CBumperObject* b : m_bumpers) {
        const float d = b->GetTrackTime() - t;
        const float z = BumperDepth(d, v);
        const CVector3 at = b->GetLocalMatrix().GetTranslation();
        WriteTranslation(b, at.x, at.y, z);
        if (d < -10.0f) b->SetHidden(true);
        // Must come before the touch checks, which read the window it sets.
        b->UpdateAnimation(d);
        if (z < far) {
            if (CSceneNode* node = GetLevelNode(); node && b->GetParent() != node) ReparentNode(b, node);
            if (one) b->CheckTouch(*one, false);
            // Player two is checked only if player one has not just taken the bumper.
            if (!b->IsTouched() && two) b->CheckTouch(*two, false);
        } else if (b->IsHidden() || z < -10.0f) {
            ReparentNode(b, nullptr);
        }
    }
}

// The list is in time order, so the last entry is the latest. With no bumpers, time is left
// untouched.
bool CBumperManager::LastObjectTime(float& time) const {
    if (m_bumpers.empty()) return false;
    time = m_bumpers.back()->GetTrackTime();
    return true;
}

int32_t CBumperManager::MaxScore(const CGameData& data) const {
    return static_cast<int32_t>(m_bumpers.size()) * data.GetBumperScore();
}

}  // namespace brisko
