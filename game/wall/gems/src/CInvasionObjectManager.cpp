/*
 * Sends squids to the wall in timed groups, lets the players knock them back and scores the hits.
 * The manager passes squids through three lists: pending, active and fleeing. Reset has to come
 * before SetUpGroups, because it clears those lists and the entry times that SetUpGroups fills in.
 * During play ActivateDueObjects starts squids, UpdateObjects moves them and writes up to four hit
 * rectangles into m_rects, and ScoreHits pairs those rectangles with m_active by position. The
 * active list must therefore stay unchanged between those last two calls.
 */
#include "wallgems/CInvasionObjectManager.h"

#include <algorithm>
#include <cmath>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "platform/os/Random.h"
#include "scene/IScenePrimitives.h"
#include "walllevel/CPlayerScore.h"
#include "wallgems/CPickupObject.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {
// A draw of 32767 maps to 1 and a draw of 0 to 0.
float RandomUnit() { return static_cast<float>(os::Rand()) * (1.0f / 32767.0f); }
float RandomIn(float lo, float hi) { return static_cast<float>(os::Rand()) * (hi - lo) * (1.0f / 32767.0f) + lo; }

// M becomes Rz(angle) x M: a turn about the node's own z axis that keeps its translation.
void TurnAboutOwnZ(CSceneFrame* node, float angle) {
    CMatrix r;
    r.SetRotationZ(angle);
    node->SetLocalMatrix(r * node->GetLocalMatrix());
}
}  // namespace

// Moves c towards t by at most speed * dt without overshooting. From (0, 0, 0) to (3, 0, 4) at
// speed 2 for 0.5 s, the step is 1 of a distance of 5, giving (0.6, 0, 0.8). Arrival returns t
// itself, which lets callers compare positions for exact equality.
CVector3 MoveTowards(const CVector3& c, float speed, const CVector3& t, float dt) {
    auto close = [](float a, float b) {
        // The tolerance grows with the size of the coordinates but is not smaller than about one
        // millionth. Nearly equal points snap to the target instead of creeping by rounding
        // errors.
        return std::fabs(a - b) <= 1.02e-6f * std::max({1.0f, std::fabs(a), std::fabs(b)});
    };
    if (close(t.x, c.x) && close(t.y, c.y) && close(t.z, c.z)) return t;
    const CVector3 d = t - c;
    const float step = speed * dt;
    // Squares are compared first, so the root is taken only when a partial step is needed. It also
    // means the division is not reached with a zero distance.
    if (d.LengthSquared() > step * step) return c + d * (step / d.Length());
    return t;
}

// ---- Object

BRISKO_IMPLEMENT_CLASS(CInvasionObject, CSceneFrame, false)

void CInvasionObject::RegisterProperties(CClassInfo* ci) {
    using C = CInvasionObject;
    RegisterPointerProperty<CMeshAsset, C>(ci, "MeshAsset", "CMeshAsset", &C::m_meshAsset, &C::GetMeshAsset,
                                           &C::StoreMeshAsset, &C::SetMeshAsset);
    RegisterPointerProperty<CShaderGroup, C>(ci, "ShaderGroup", "CShaderGroup", &C::m_shaderGroup, &C::GetShaderGroup,
                                             &C::StoreShaderGroup, &C::SetShaderGroup);
    BRISKO_WALL_REGISTER_VALUE(CVector3, StartPosition, CVector3(1.0f, 1.0f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(CVector3, FinalPosition, CVector3(1.0f, 1.0f, 1.0f));
    RegisterPointerProperty<CBaseClass, C>(ci, "Level", "CLevel", &C::m_Level, &C::GetLevel, nullptr, &C::SetLevel)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CSoundLevel, SoundLevel)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CHitEffectManager, HitEffectManager)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameData, GameData)->SetSaved(false);
}

CInvasionObject::CInvasionObject() {
    BRISKO_CONSTRUCT_CLASS();
    // A random phase keeps squids from rocking in step.
    wobblePhase = RandomUnit();
}

CInvasionObject::~CInvasionObject() {
    for (CObjectRef* ref : {&m_meshAsset, &m_shaderGroup, &m_Level, &m_SoundLevel, &m_HitEffectManager, &m_GameData})
        ref->Reset();
}

Result CInvasionObject::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "Level", "ID_LEVEL");
    LinkPropertyToId(this, "SoundLevel", "ID_LEVEL_SOUND");
    LinkPropertyToId(this, "HitEffectManager", "ID_HIT_EFFECT_MANAGER");
    LinkPropertyToId(this, "GameData", "ID_GAME_DATA");
    // Kept as a plain pointer looked up once here; Update skips the facing step when nothing was
    // found.
    camera = dynamic_cast<CSceneNode*>(CObjectIdTable::Global().FindObject("ID_GAME_CAMERA"));
    return kOk;
}

// The member is cleared before the instance shuts down, so nothing reaches a half-closed instance
// through it. Calling this with no instance does nothing.
void CInvasionObject::ReleaseMeshInstance() {
    if (!meshInstance) return;
    CMeshInstance* instance = meshInstance;
    meshInstance = nullptr;
    instance->Uninitialize();
}

Result CInvasionObject::Uninitialize() {
    ReleaseMeshInstance();
    RemoveAllChildren();
    ReparentNode(this, nullptr);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

// Replaces the mesh instance, not just the asset link; a null asset leaves the squid without one.
// The shader group and scale stored so far are applied to the new instance, so either may be set
// before the mesh.
void CInvasionObject::SetMeshAsset(CMeshAsset* asset) {
    ReleaseMeshInstance();
    m_meshAsset.Set(asset);
    if (!asset) return;
    meshInstance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    meshInstance->SetMesh(asset->GetMesh());
    meshInstance->Initialize();
    meshInstance->SetShaderGroup(GetShaderGroup());
    meshInstance->SetPickMaster(this);
    meshInstance->SetLocalMatrix(CMatrix::Identity());
    // The scale goes on the mesh child, since Face rewrites the squid's own axes with unit vectors
    // and would wipe it out there.
    meshInstance->SetUniformScale(scale);
    AddChild(meshInstance);
}

void CInvasionObject::SetShaderGroup(CShaderGroup* group) {
    m_shaderGroup.Set(group);
    if (meshInstance) meshInstance->SetShaderGroup(group);
}

void CInvasionObject::SetPosition(const CVector3& p) {
    CMatrix m = GetLocalMatrix();
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    SetLocalMatrix(m);
}

// Returns the squid to its state before a run, with new tuning values. Entry time and speed fall
// back to 0 and 1 until the group's ResolveObjects writes its own.
void CInvasionObject::Reset(float s, float w, float h, float contact, float deepContact) {
    target = CVector3(0, 0, 0);
    entryTime = 0.0f;
    speed = 1.0f;
    moving = fled = hit = false;
    wobbleRising = true;
    wobbleSpeed = w;
    wobblePhase = RandomUnit();
    wobbleAngle = 0.0f;
    maximumCoverage = 0.0f;
    scale = s;
    hitZoneSize = h;
    contactTimer = contact;
    deepContactTimer = deepContact;
}

// Puts the squid at its start position and sends it to the final one.
void CInvasionObject::Start() {
    SetPosition(m_StartPosition);
    // Wobble first undoes the angle in wobbleAngle, so the turned matrix and that angle have to be
    // cleared together.
    if (meshInstance) meshInstance->SetLocalMatrix(CMatrix::Identity());
    target = m_FinalPosition;
    fled = false;
    moving = true;
    wobbleAngle = 0.0f;
}

// Arrival is noticed on the call after the one that reached the target, because a call that still
// moves returns early.
void CInvasionObject::MoveStep(float dt) {
    const CVector3 position = GetPosition();
    if ((target - position).Length() > 0.0f) {
        SetPosition(MoveTowards(position, speed, target, dt));
        return;
    }
    // Being back at the start counts as fled only for a squid that was hit. One that merely dodged
    // a wall just stops there.
    if (target == m_StartPosition && hit) fled = true;
    moving = false;
}

// Turns the squid so that its z axis points away from the camera, keeping its up axis as near as
// possible to the current one. Both camera and meshInstance are used directly here, so Update
// checks them first.
void CInvasionObject::Face() {
    // World matrices are refreshed before reading, since MoveStep may have moved the squid earlier
    // in this frame.
    meshInstance->UpdateWorldTransform();
    CVector3 eye;
    if (auto* frame = dynamic_cast<CSceneFrame*>(camera)) {
        frame->UpdateWorldTransform();
        eye = frame->GetWorldMatrix().GetTranslation();
    }
    const CVector3 p = meshInstance->GetWorldMatrix().GetTranslation();
    const CMatrix& local = GetLocalMatrix();
    const CVector3 up(local.m[1][0], local.m[1][1], local.m[1][2]);
    CVector3 f = p - eye;
    CVector3 r = up.Cross(f);
    // A squid at the eye or facing along its up axis keeps its facing this frame.
    if (!(f.LengthSquared() > 0.0f) || !(r.LengthSquared() > 0.0f)) return;
    f.Normalize();
    r = up.Cross(f);
    if (!(r.LengthSquared() > 0.0f)) return;
    r.Normalize();
    // Recomputing up from the other two axes makes all three perpendicular, even when the old up
    // leaned towards the camera.
    const CVector3 u = f.Cross(r);
    CMatrix m = local;
    m.m[0][0] = r.x, m.m[0][1] = r.y, m.m[0][2] = r.z;
    m.m[1][0] = u.x, m.m[1][1] = u.y, m.m[1][2] = u.z;
    m.m[2][0] = f.x, m.m[2][1] = f.y, m.m[2][2] = f.z;
    SetLocalMatrix(m);
}

void CInvasionObject::Wobble(float dt) {
    // Last frame's turn is taken back first; otherwise the angles would add up and the squid would
    // spin.
    TurnAboutOwnZ(meshInstance, -wobbleAngle);
    const float a = 0.5f * std::sin((2.0f * wobblePhase - 1.0f) * 1.5707964f);
    TurnAboutOwnZ(meshInstance, a);
    wobbleAngle = a;
    const float step = wobbleSpeed * dt;
    if (wobbleRising)
        wobblePhase = std::min(wobblePhase + step, 1.0f);
    else
        wobblePhase = std::max(wobblePhase - step, 0.0f);
    // The phase was clamped above, so it meets its end value exactly and the direction flips
    // there.
    if (wobbleRising && wobblePhase >= 1.0f)
        wobbleRising = false;
    else if (!wobbleRising && wobblePhase <= 0.0f)
        wobbleRising = true;
}

// Moving comes before facing, so the squid turns from where it now is.
void CInvasionObject::Update(float dt) {
    if (moving) MoveStep(dt);
    if (camera && meshInstance) Face();
    // Without a mesh instance there is nothing to rock.
    if (meshInstance) Wobble(dt);
}

// Base score plus a depth bonus rounded down to a multiple of 20. With a base of 100, a depth
// score of 200 and a coverage of 0.37, the bonus of 74 becomes 60 and the total 160. Without game
// data the result is 0.
int32_t CInvasionObject::HitPoints() const {
    const CGameData* data = GetGameData();
    const int32_t a = data ? data->GetInvasionScore() : 0;
    const int32_t b = data ? data->GetInvasionDepthScore() : 0;
    const float product = static_cast<float>(b) * maximumCoverage;
    const auto n = static_cast<int32_t>(static_cast<double>(product) + 0.5);
    return a + 20 * (n / 20);
}

// Called for each frame of contact, with coverage as the share of the hit zone reached. Two timers
// run down: one on any contact, one only above 0.2 coverage. Whichever drops below zero first
// completes the hit. Neither is refilled when contact breaks, so separate touches add up.
void CInvasionObject::HitTest(float dt, float coverage, CGameAvatar* avatar) {
    contactTimer -= dt;
    maximumCoverage = std::max(maximumCoverage, coverage);
    if (static_cast<double>(coverage) > 0.7) {
        // Coverage above 0.7 hits at once and earns the full depth bonus.
        deepContactTimer = -1.0f;
        maximumCoverage = 1.0f;
    } else if (coverage > 0.2f) {
        // With a deep timer of 0.4 and frames of 0.15 s, it goes 0.25, 0.10, -0.05 and the third
        // frame scores.
        deepContactTimer -= dt;
    }
    if (!(contactTimer < 0.0f) && !(deepContactTimer < 0.0f)) return;
    if (CSoundLevel* sounds = GetSoundLevel()) PlaySoundAsset(sounds->GetInvasionObjectSound(), true);
    const CVector3 at = GetPosition();
    if (CHitEffectManager* effects = GetHitEffectManager()) {
        // The side is chosen by the squid's x, with exactly 0 going left. Only x and y of the
        // effect are moved; its depth stays.
        if (CHitEffect* effect = at.x > 0.0f ? effects->GetHitEffectRight() : effects->GetHitEffectLeft()) {
            if (CFreeObject* node = effect->GetFreeObject()) {
                CMatrix m = node->GetLocalMatrix();
                m.m[3][0] = at.x;
                m.m[3][1] = at.y;
                node->SetLocalMatrix(m);
            }
            effect->Start();
        }
    }
    CreditAvatarPoints(HitPoints(), avatar, CPlayerScore::kSquids, at);
    // Sends the squid home. The hit flag makes ScoreHits move it to the fleeing list and lets
    // MoveStep report it as fled on arrival.
    target = m_StartPosition;
    moving = true;
    hit = true;
}

Result CInvasionObject::RenderGizmos() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kOk;
    draw->SetWorldMatrix(GetLocalMatrix());
    draw->SetColor(CColor(0, 0, 0, 1));
    const float e = 0.5f * hitZoneSize * scale;
    draw->DrawBox(CVector3(-e, -e, -e), CVector3(e, e, e), 0);
    draw->ResetColor();
    return kOk;
}

// ---- Group

CInvasionGroup::EntryListener CInvasionGroup::s_entryListener;

BRISKO_IMPLEMENT_CLASS(CInvasionGroup, CBaseClass, false)

void CInvasionGroup::RegisterProperties(CClassInfo* ci) {
    using C = CInvasionGroup;
    ArrayOperations<C, CInvasionObject*> ops;
    ops.add = &C::AddInvasionObjects;
    ops.clear = &C::ClearInvasionObjects;
    ops.getCount = &C::GetInvasionObjectsCount;
    ops.getAt = &C::GetInvasionObjectsAt;
    ops.insert = &C::InsertInvasionObjects;
    ops.removeAt = &C::RemoveInvasionObjectsAt;
    ops.reserve = &C::ReserveInvasionObjects;
    ops.setAt = &C::SetInvasionObjectsAt;
    RegisterArrayProperty<CInvasionObject*>(ci, "InvasionObjects", ops, "CInvasionObject");
    BRISKO_WALL_REGISTER_VALUE(float, EntryTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, Speed, 1.0f);
}

CInvasionGroup::~CInvasionGroup() { m_objects.Clear(); }

// Returns null for an index out of range as well as for an empty entry, so callers test the
// result.
CInvasionObject* CInvasionGroup::GetInvasionObjectsAt(int32_t index) const {
    if (index < 0 || index >= GetInvasionObjectsCount()) return nullptr;
    return static_cast<CInvasionObject*>(m_objects[static_cast<size_t>(index)]);
}
void CInvasionGroup::SetInvasionObjectsAt(int32_t index, CInvasionObject* o) {
    if (index >= 0 && index < GetInvasionObjectsCount()) m_objects.SetAt(static_cast<size_t>(index), o);
}
void CInvasionGroup::InsertInvasionObjects(int32_t index, CInvasionObject* o) {
    m_objects.Insert(static_cast<size_t>(std::clamp(index, 0, GetInvasionObjectsCount())), o);
}
void CInvasionGroup::RemoveInvasionObjectsAt(int32_t index) {
    if (index >= 0 && index < GetInvasionObjectsCount()) m_objects.RemoveAt(static_cast<size_t>(index));
}

// Hands the group's entry time and speed to its squids, takes them out of the scene until they are
// due and lists them for the manager. It appends, so DetachObjects has to empty the list before a
// group is set up again.
void CInvasionGroup::ResolveObjects() {
    for (int32_t i = 0; i < GetInvasionObjectsCount(); ++i) {
        CInvasionObject* o = GetInvasionObjectsAt(i);
        // Empty entries are skipped.
        if (!o) continue;
        o->entryTime = m_EntryTime;
        o->speed = m_Speed;
        ReparentNode(o, nullptr);
        m_resolved.push_back(o);
    }
}

void CInvasionGroup::DetachObjects() {
    for (int32_t i = 0; i < GetInvasionObjectsCount(); ++i)
        if (CInvasionObject* o = GetInvasionObjectsAt(i)) ReparentNode(o, nullptr);
    m_resolved.clear();
}

void CInvasionGroup::ResetObjects(float s, float w, float h, float contact, float deepContact) {
    for (int32_t i = 0; i < GetInvasionObjectsCount(); ++i)
        if (CInvasionObject* o = GetInvasionObjectsAt(i)) o->Reset(s, w, h, contact, deepContact);
}

// Closes only squids that ResolveObjects has listed. A squid entered twice in the group is closed
// once.
Result CInvasionGroup::Uninitialize() {
    // Only objects still alive: the references clear themselves when an object dies, the
    // resolved list does not.
    std::vector<CInvasionObject*> alive;
    for (int32_t i = 0; i < GetInvasionObjectsCount(); ++i) {
        CInvasionObject* o = GetInvasionObjectsAt(i);
        if (o && std::find(m_resolved.begin(), m_resolved.end(), o) != m_resolved.end() &&
            std::find(alive.begin(), alive.end(), o) == alive.end())
            alive.push_back(o);
    }
    m_resolved.clear();
    for (CInvasionObject* o : alive) o->Uninitialize();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// ---- Manager

CInvasionObjectManager::EntryListener CInvasionObjectManager::s_entryListener;

BRISKO_IMPLEMENT_CLASS(CInvasionObjectManager, CBaseClass, false)

void CInvasionObjectManager::RegisterProperties(CClassInfo* ci) {
    using C = CInvasionObjectManager;
    ArrayOperations<C, CInvasionGroup*> ops;
    ops.add = &C::AddInvasionGroups;
    ops.clear = &C::ClearInvasionGroups;
    ops.getCount = &C::GetInvasionGroupsCount;
    ops.getAt = &C::GetInvasionGroupsAt;
    ops.insert = &C::InsertInvasionGroups;
    ops.removeAt = &C::RemoveInvasionGroupsAt;
    ops.reserve = &C::ReserveInvasionGroups;
    ops.setAt = &C::SetInvasionGroupsAt;
    RegisterArrayProperty<CInvasionGroup*>(ci, "InvasionGroups", ops, "CInvasionGroup");
    // These three links are left out of saved data, because Initialize looks them up by id.
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelNode)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerOne)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerTwo)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(float, SquidWallDodgingTimeOffset, 0.5f);
    RegisterValueProperty<float, C>(ci, "SquidScale", &C::GetSquidScale, &C::StoreSquidScale, &C::SetSquidScale, 1.25f);
    BRISKO_WALL_REGISTER_VALUE(float, SquidWobblingSpeedMinimum, 1.5f);
    BRISKO_WALL_REGISTER_VALUE(float, SquidWobblingSpeedMaximum, 2.5f);
    RegisterValueProperty<float, C>(ci, "SquidHitZoneSize", &C::GetSquidHitZoneSize, &C::StoreSquidHitZoneSize,
                                    &C::SetSquidHitZoneSize, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, SquidHitDuration, 0.5f);
    RegisterValueProperty<float, C>(ci, "SquidVyrHitDuration", &C::GetSquidVyrHitDuration,
                                    &C::StoreSquidVyrHitDuration, &C::SetSquidVyrHitDuration, 1.5f);
    RegisterValueProperty<float, C>(ci, "SquidDepthHitDuration", &C::GetSquidDepthHitDuration,
                                    &C::StoreSquidDepthHitDuration, &C::SetSquidDepthHitDuration, 0.4f);
}

CInvasionObjectManager::~CInvasionObjectManager() {
    m_groups.Clear();
    for (CObjectRef* ref : {&m_LevelNode, &m_PlayerOne, &m_PlayerTwo}) ref->Reset();
}

CInvasionGroup* CInvasionObjectManager::GetInvasionGroupsAt(int32_t index) const {
    if (index < 0 || index >= GetInvasionGroupsCount()) return nullptr;
    return static_cast<CInvasionGroup*>(m_groups[static_cast<size_t>(index)]);
}
void CInvasionObjectManager::SetInvasionGroupsAt(int32_t index, CInvasionGroup* g) {
    if (index >= 0 && index < GetInvasionGroupsCount()) m_groups.SetAt(static_cast<size_t>(index), g);
}
void CInvasionObjectManager::InsertInvasionGroups(int32_t index, CInvasionGroup* g) {
    m_groups.Insert(static_cast<size_t>(std::clamp(index, 0, GetInvasionGroupsCount())), g);
}
void CInvasionObjectManager::RemoveInvasionGroupsAt(int32_t index) {
    if (index >= 0 && index < GetInvasionGroupsCount()) m_groups.RemoveAt(static_cast<size_t>(index));
}

Result CInvasionObjectManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "PlayerOne", "ID_GAME_AVATAR");
    LinkPropertyToId(this, "PlayerTwo", "ID_GAME_AVATAR_TWO");
    LinkPropertyToId(this, "LevelNode", "ID_LEVEL_SCENE");
    return kOk;
}

float CInvasionObjectManager::DrawWobbleSpeed() const {
    return RandomIn(GetSquidWobblingSpeedMinimum(), GetSquidWobblingSpeedMaximum());
}

// Empties the run lists without detaching squids from the scene, which is the work of DetachAll.
// One wobble speed is drawn per group here; SetUpGroups later draws one per squid.
void CInvasionObjectManager::Reset() {
    m_active.clear();
    m_fleeing.clear();
    m_pending.clear();
    for (int32_t g = 0; g < GetInvasionGroupsCount(); ++g)
        if (CInvasionGroup* group = GetInvasionGroupsAt(g))
            group->ResetObjects(m_SquidScale, DrawWobbleSpeed(), m_SquidHitZoneSize, m_SquidVyrHitDuration,
                                m_SquidDepthHitDuration);
}

// Queues each squid in m_pending with the current tuning values. The queue follows group order
// rather than entry time, so ActivateDueObjects has to look through all of it.
void CInvasionObjectManager::SetUpGroups() {
    for (int32_t g = 0; g < GetInvasionGroupsCount(); ++g) {
        CInvasionGroup* group = GetInvasionGroupsAt(g);
        if (!group) continue;
        group->ResolveObjects();
        for (CInvasionObject* o : group->GetResolved()) {
            o->scale = m_SquidScale;
            if (o->meshInstance) o->meshInstance->SetUniformScale(m_SquidScale);
            o->wobbleSpeed = DrawWobbleSpeed();
            o->hitZoneSize = m_SquidHitZoneSize * m_SquidScale;
            o->contactTimer = m_SquidVyrHitDuration;
            o->deepContactTimer = m_SquidDepthHitDuration;
            m_pending.push_back(o);
        }
    }
}

// Starts the squids whose entry time has come, up to kMaxActive at once. Squids due together can
// all start on an empty field: three due at 10 start in one call, but one due at 12 is dropped if
// any of them is still active.
void CInvasionObjectManager::ActivateDueObjects(float time) {
    // Read once before the loop; testing it inside would make the first squid of a wave block the
    // others. Fleeing squids don't count.
    const bool busy = !m_active.empty();
    for (size_t i = 0; i < m_pending.size();) {
        // Squids left when the limit is reached stay pending, unlike those dropped below.
        if (m_active.size() >= static_cast<size_t>(kMaxActive)) break;
        CInvasionObject* o = m_pending[i];
        if (!o || o->entryTime > time) {
            ++i;
            continue;
        }
        // The erase moves the next entry into slot i, so i is not advanced on this path.
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
        // A busy field drops the due object for the rest of the run.
        if (busy) continue;
        o->Start();
        // Attached only after Start has placed it, so it does not appear at its old position.
        if (CSceneNode* node = GetLevelNode(); node && o->GetParent() != node) ReparentNode(o, node);
        m_active.push_back(o);
    }
}

// Projects the squid's hit square from the camera onto the plane z = 0, stored as left, right,
// bottom, top. With the camera at (0, 0, -4), a squid at (2, 0, 4) and a side of 1, t is 0.5, so
// the centre lands at x = 1 and the rectangle is 0.75, 1.25, -0.25, 0.25.
void CInvasionObjectManager::ComputeRectangle(const CInvasionObject& o, std::array<float, 4>& rect) const {
    const float s = o.hitZoneSize * o.scale;
    const CVector3 pos = o.GetPosition();
    auto* camera = dynamic_cast<CSceneFrame*>(o.camera);
    if (camera) {
        camera->UpdateWorldTransform();
        const CVector3 cam = camera->GetWorldMatrix().GetTranslation();
        // The line of sight crosses the plane going forward only if the camera is behind it and
        // the squid is ahead of the camera. This also rules out a division by zero.
        if (cam.z < 0.0f && pos.z - cam.z > 0.0f) {
            const float t = -cam.z / (pos.z - cam.z);
            const CVector3 p = cam + (pos - cam) * t;
            const float h = t * s * 0.5f;
            rect = {p.x - h, p.x + h, p.y - h, p.y + h};
            return;
        }
    }
    // Without a camera, or with one at or in front of the plane: the square around the squid.
    const float h = s * 0.5f;
    rect = {pos.x - h, pos.x + h, pos.y - h, pos.y + h};
}

// Advances the fleeing and active squids, then decides whether the active ones must dodge a wall.
// Rectangles are added from index count upwards, so the caller sets it to 0 for a new frame.
void CInvasionObjectManager::UpdateObjects(float dt, float time, int32_t& count, float nextWallTime) {
    for (size_t i = 0; i < m_fleeing.size();) {
        CInvasionObject* o = m_fleeing[i];
        o->Update(dt);
        if (o->fled) {
            // A squid leaves the scene only once it is back at its start, so its retreat stays
            // visible.
            ReparentNode(o, nullptr);
            m_fleeing.erase(m_fleeing.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (CInvasionObject* o : m_active) {
        o->Update(dt);
        if (o->hit || count >= 4) continue;
        ComputeRectangle(*o, m_rects[static_cast<size_t>(count)]);
        ++count;
    }
    // True while the next wall is ahead but closer than the dodging offset. At time 10 with an
    // offset of 0.5, a wall at 10.3 triggers it; one at 10.6 does not yet, and one at 9.9 no
    // longer does.
    if (time + m_SquidWallDodgingTimeOffset > nextWallTime && nextWallTime > time) {
        for (CInvasionObject* o : m_active) {
            o->target = o->GetStartPosition();
            o->moving = true;
            // Without this, reaching the start would count as having fled.
            o->hit = false;
        }
    } else {
        for (CInvasionObject* o : m_active)
            if (o->GetPosition() == o->GetStartPosition()) {
                o->target = o->GetFinalPosition();
                o->moving = true;
            }
    }
}

// Asks each player how far the rectangles are covered and passes the answer to the matching
// squid's HitTest. If both players touch the same squid in a frame, only player one's coverage is
// used.
void CInvasionObjectManager::ScoreHits(CGameAvatar* one, CGameAvatar* two, int32_t count, float dt) {
    // -1 means no contact, and it stays in place for a player who is absent. A value of 0 already
    // counts as contact.
    float first[4] = {-1, -1, -1, -1}, second[4] = {-1, -1, -1, -1};
    const int32_t n = std::clamp(count, 0, 4);
    float boxes[16];
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < 4; ++k) boxes[4 * i + k] = m_rects[static_cast<size_t>(i)][static_cast<size_t>(k)];
    if (one) one->ComputeBoxHitConfidence(boxes, n, first);
    if (two) two->ComputeBoxHitConfidence(boxes, n, second);
    size_t at = 0;
    for (int32_t i = 0; i < n && at < m_active.size(); ++i) {
        CInvasionObject* o = m_active[at];
        if (o) {
            if (first[i] >= 0.0f)
                o->HitTest(dt, first[i], one);
            else if (second[i] >= 0.0f)
                o->HitTest(dt, second[i], two);
        }
        if (o && o->hit) {
            m_fleeing.push_back(o);
            // Removing a squid moves the next one into slot at, while i goes on to the next box.
            // With A and B active and A hit, box 1 still meets B.
            m_active.erase(m_active.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            ++at;
        }
    }
}

// Sends the active squids home without points: with hit set, UpdateObjects gives them no rectangle
// to be tested against.
void CInvasionObjectManager::RecallAll() {
    for (CInvasionObject* o : m_active) {
        o->target = o->GetStartPosition();
        o->moving = true;
        o->hit = true;
    }
}

// Takes the squids out of the scene and clears each group's resolved list, which readies the
// groups for another SetUpGroups. The manager's own lists are left to Reset.
void CInvasionObjectManager::DetachAll() {
    for (int32_t g = 0; g < GetInvasionGroupsCount(); ++g)
        if (CInvasionGroup* group = GetInvasionGroupsAt(g)) group->DetachObjects();
}

// Counts array entries, including empty ones.
int32_t CInvasionObjectManager::ObjectCount() const {
    int32_t n = 0;
    for (int32_t g = 0; g < GetInvasionGroupsCount(); ++g)
        if (const CInvasionGroup* group = GetInvasionGroupsAt(g)) n += group->GetInvasionObjectsCount();
    return n;
}

// Applies the scale at once to active and pending squids and their meshes. Fleeing squids keep
// their old size until they are gone.
void CInvasionObjectManager::SetSquidScale(float v) {
    m_SquidScale = v;
    for (auto* list : {&m_active, &m_pending})
        for (CInvasionObject* o : *list) {
            if (!o) continue;
            o->scale = v;
            if (o->meshInstance) o->meshInstance->SetUniformScale(v);
        }
}

void CInvasionObjectManager::SetSquidHitZoneSize(float v) {
    m_SquidHitZoneSize = v;
    for (auto* list : {&m_active, &m_pending})
        for (CInvasionObject* o : *list)
            if (o) o->hitZoneSize = v;
}

// Also overwrites timers that are already running, so contact time gathered so far is lost.
void CInvasionObjectManager::SetSquidVyrHitDuration(float v) {
    m_SquidVyrHitDuration = v;
    for (auto* list : {&m_active, &m_pending})
        for (CInvasionObject* o : *list)
            if (o) o->contactTimer = v;
}

// Restarts the deep contact timers in the same way; squids already hit are past needing them and
// are not in either list.
void CInvasionObjectManager::SetSquidDepthHitDuration(float v) {
    m_SquidDepthHitDuration = v;
    for (auto* list : {&m_active, &m_pending})
        for (CInvasionObject* o : *list)
            if (o) o->deepContactTimer = v;
}

}  // namespace brisko
