/*
 * Builds the mesh, shadow and track placement of one pickup from a data record and a visual, and
 * pays out its score when a player's body touches it. SetupFromData places the pickup and creates
 * its meshes; after that a local matrix handler copies each new matrix to the shadow. While the
 * pickup approaches, UpdateShadow moves the shadow between the pickup and the path node according
 * to the distance ahead. Collect plays the feedback, credits the points and parks the pickup, and
 * its collected flag makes this happen once.
 */
#include "wallgems/CPickupObject.h"

#include <algorithm>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "scene/IScenePrimitives.h"
#include "wall/CAvatarManager.h"
#include "walllevel/CPlayerScore.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// Detaches the node from its current parent before attaching it to the new one, so it never sits
// under two parents. A null parent just leaves it detached. The transform is invalidated because
// the world placement now depends on another parent.
void ReparentNode(CSceneNode* node, CSceneNode* parent) {
    if (!node) return;
    if (CSceneNode* old = node->GetParent()) old->RemoveChild(node);
    if (parent) {
        parent->AddChild(node);
        node->InvalidateTransform();
    }
}

// A null asset, or one without a sound, plays nothing, so callers need no check of their own.
void PlaySoundAsset(CSoundAsset* asset, bool restart) {
    if (CSound* sound = asset ? asset->GetSound() : nullptr) sound->Play(restart);
}

// Without an avatar manager the points are dropped silently.
void CreditAvatarPoints(int32_t points, CGameAvatar* avatar, int32_t category, const CVector3& where) {
    if (CAvatarManager* avatars = CAvatarManager::Get())
        avatars->AddPoints(static_cast<float>(points), avatar, category, where);
}

// ---- Visual

BRISKO_IMPLEMENT_CLASS(CPickupVisual, CBaseClass, false)

void CPickupVisual::RegisterProperties(CClassInfo* ci) {
    using C = CPickupVisual;
    BRISKO_WALL_REGISTER_LINK(CMeshAsset, MeshAsset);
    BRISKO_WALL_REGISTER_LINK(CShaderGroup, ShaderGroup);
    RegisterPointerProperty<CMeshAsset, C>(ci, "ShadowMeshAsset", "CMeshAsset", &C::m_ShadowMeshAsset,
                                           &C::GetShadowMeshAsset, nullptr, &C::SetShadowMeshAsset);
}

CPickupVisual::~CPickupVisual() {
    for (CObjectRef* ref : {&m_MeshAsset, &m_ShaderGroup, &m_ShadowMeshAsset}) ref->Reset();
}

// ---- Record

BRISKO_IMPLEMENT_CLASS(CPickupData, CBaseClass, false)

void CPickupData::RegisterProperties(CClassInfo* ci) {
    using C = CPickupData;
    BRISKO_WALL_REGISTER_VALUE(float, StartTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, TimeOffset, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, PositionX, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, PositionY, 0.0f);
    BRISKO_WALL_REGISTER_LINK(CPickupVisual, PickupVisual);
    CPropertyInfo* p = BRISKO_WALL_REGISTER_LINK(CPickupVisual, DefaultPickupVisual);
    // Initialize fills this link from a fixed id, so there is no need to store it with the record.
    p->SetSaved(false);
    p->SetEditorFlag(0);
}

CPickupData::~CPickupData() {
    m_PickupVisual.Reset();
    m_DefaultPickupVisual.Reset();
}

Result CPickupData::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "DefaultPickupVisual", "ID_PICKUP_VISUAL_DEFAULT");
    return kOk;
}

// ---- Pickup

BRISKO_IMPLEMENT_CLASS(CPickupObject, CTrackObject, false)

namespace {
struct PickupLink {
    const char* property;
    const char* id;
};
// Each property name must match one registered in RegisterProperties below, since Initialize links
// by these strings. The six links are registered as not saved because they are resolved again from
// their ids.
constexpr PickupLink kPickupLinks[] = {
    {"DisappearEffect", "ID_SHADER_EFFECT_PICKUP"}, {"Level", "ID_LEVEL"},
    {"SoundLevel", "ID_LEVEL_SOUND"},               {"HitEffectManager", "ID_HIT_EFFECT_MANAGER"},
    {"GameData", "ID_GAME_DATA"},                   {"PathNode", "ID_PATH_NODE"},
};
}  // namespace

void CPickupObject::RegisterProperties(CClassInfo* ci) {
    using C = CPickupObject;
    RegisterPointerProperty<CMeshAsset, C>(ci, "MeshAsset", "CMeshAsset", &C::m_meshAsset, &C::GetMeshAsset,
                                           &C::StoreMeshAsset, &C::SetMeshAsset);
    BRISKO_WALL_REGISTER_LINK(CMeshInstance, MeshInstance);
    BRISKO_WALL_REGISTER_LINK(CShaderGroup, ShaderGroup);
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, DisappearEffect)->SetSaved(false);
    RegisterPointerProperty<CBaseClass, C>(ci, "Level", "CLevel", &C::m_Level, &C::GetLevel, nullptr, &C::SetLevel)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CSoundLevel, SoundLevel)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CHitEffectManager, HitEffectManager)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameData, GameData)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, PathNode)->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "GemScale", &C::GetGemScale, &C::StoreGemScale, &C::SetGemScale, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, BoundingBoxSize, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, DistanceForCollision, 5.0f);
}

CPickupObject::~CPickupObject() {
    for (CObjectRef* ref : {&m_meshAsset, &m_MeshInstance, &m_ShaderGroup, &m_DisappearEffect, &m_Level,
                            &m_SoundLevel, &m_HitEffectManager, &m_GameData, &m_PathNode})
        ref->Reset();
}

Result CPickupObject::Initialize() {
    if (Failed(CTrackObject::Initialize())) return kGenericFailure;
    for (const PickupLink& link : kPickupLinks) LinkPropertyToId(this, link.property, link.id);
    // Moving a pickup never rewrites its track position.
    SetFollowsTransform(false);
    return kOk;
}

// Clears the member and removes the matrix handler before the shadow is torn down, so a matrix
// change during teardown can't reach it. Calling it without a shadow does nothing.
void CPickupObject::ReleaseShadow() {
    if (!m_shadow) return;
    CMeshInstance* shadow = m_shadow;
    m_shadow = nullptr;
    RemoveLocalMatrixHandler();
    shadow->Uninitialize();
}

// Releases both mesh instances before the base class shuts down. The member is reset first, so
// GetMeshInstance no longer returns an instance that is being uninitialized.
Result CPickupObject::Uninitialize() {
    if (CMeshInstance* instance = GetMeshInstance()) {
        m_MeshInstance.Reset();
        instance->Uninitialize();
    }
    ReleaseShadow();
    return Failed(CTrackObject::Uninitialize()) ? kGenericFailure : kOk;
}

void CPickupObject::SetMeshAsset(CMeshAsset* asset) {
    m_meshAsset.Set(asset);
    if (asset) CreateMeshInstance();
}

// Works before or after the mesh exists: CreateMeshInstance applies the stored scale to a new
// instance. The shadow isn't rescaled here; it keeps the scale that was current when SetupFromData
// created it.
void CPickupObject::SetGemScale(float scale) {
    m_gemScale = scale;
    if (CMeshInstance* instance = GetMeshInstance()) instance->SetUniformScale(scale);
}

// Replaces any earlier instance, so repeated calls don't stack meshes under the pickup. The shader
// group is read here once, which is why SetupFromData sets it before calling this.
void CPickupObject::CreateMeshInstance() {
    CMeshAsset* asset = GetMeshAsset();
    CMesh* mesh = asset ? asset->GetMesh() : nullptr;
    if (CMeshInstance* old = GetMeshInstance()) {
        m_MeshInstance.Reset();
        old->Uninitialize();
    }
    auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    instance->SetMesh(mesh);
    instance->Initialize();
    SetMeshInstance(instance);
    instance->SetShaderGroup(GetShaderGroup());
    // Picking the mesh selects the pickup as a whole, not the mesh node inside it.
    instance->SetPickMaster(this);
    instance->SetLocalMatrix(CMatrix::Identity());
    instance->SetUniformScale(m_gemScale);
    AddChild(instance);
}

// Takes x and y from the record and leaves depth to the track time position. The matrix is written
// before the shadow handler is installed, so this first placement isn't passed on to the shadow.
void CPickupObject::SetupFromData(const CPickupData& data) {
    InvalidateTransform();
    CMatrix m = GetLocalMatrix();
    m.m[3][0] = data.GetPositionX();
    m.m[3][1] = data.GetPositionY();
    SetLocalMatrix(m);
    SetTrackTimePosition(data.GetTrackTime());
    CPickupVisual* visual = data.GetVisual();
    // With the same mesh asset the existing instance, shader group and shadow are all kept, and
    // only the placement above changes.
    if (!visual || visual->GetMeshAsset() == GetMeshAsset()) return;
    SetShaderGroup(visual->GetShaderGroup());
    StoreMeshAsset(visual->GetMeshAsset());
    if (GetMeshAsset()) CreateMeshInstance();
    CMeshAsset* shadowAsset = visual->GetShadowMeshAsset();
    if (!shadowAsset) return;
    ReleaseShadow();
    m_shadow = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    m_shadow->SetMesh(shadowAsset->GetMesh());
    m_shadow->Initialize();
    m_shadow->SetPickMaster(this);
    m_shadow->SetLocalMatrix(CMatrix::Identity());
    m_shadow->SetUniformScale(m_gemScale);
    // The shadow starts hidden and without a parent; UpdateShadow shows it once the pickup is near
    // enough.
    m_shadow->SetHidden(true);
    InstallLocalMatrixHandler(this, &CPickupObject::OnLocalMatrixSet);
}

// Receives matrix writes in place of the plain setter, applies them to the pickup and then mirrors
// them to the shadow. The shadow follows x and z but has a fixed height: a pickup moved to (2, 3,
// 50) puts it at (2, kShadowHeight, 50).
void CPickupObject::OnLocalMatrixSet(CBaseClass* target, const CMatrix& matrix) {
    auto* self = static_cast<CPickupObject*>(target);
    // Stored without the handler, which would call itself.
    self->RemoveLocalMatrixHandler();
    self->SetLocalMatrix(matrix);
    self->InstallLocalMatrixHandler(self, &CPickupObject::OnLocalMatrixSet);
    if (CMeshInstance* shadow = self->m_shadow) {
        CMatrix flat = matrix;
        flat.m[3][1] = kShadowHeight;
        shadow->SetLocalMatrix(flat);
    }
}

// Computes the box around an avatar's points once, so that many pickups can be tested against it
// cheaply. The count is capped by the vector's size, so a larger reported count can't read past
// the end.
SPointBounds SPointBounds::Of(const CGameAvatar& avatar) {
    SPointBounds b;
    const std::vector<SAvatarPoint>& points = avatar.GetPlayerPoints();
    const int32_t n = std::min<int32_t>(avatar.GetPlayerPointCount(), static_cast<int32_t>(points.size()));
    if (n <= 0) return b;
    b.empty = false;
    // Seeding with the first point matters: starting from zero, points between x 2 and 3 would
    // give a box from 0 to 3.
    b.lo = b.hi = CVector3(points[0].x, points[0].y, points[0].z);
    for (int32_t i = 1; i < n; ++i) {
        const SAvatarPoint& p = points[static_cast<size_t>(i)];
        b.lo.x = std::min(b.lo.x, p.x), b.hi.x = std::max(b.hi.x, p.x);
        b.lo.y = std::min(b.lo.y, p.y), b.hi.y = std::max(b.hi.y, p.y);
        b.lo.z = std::min(b.lo.z, p.z), b.hi.z = std::max(b.hi.z, p.z);
    }
    return b;
}

bool CPickupObject::IsTouchedBy(const CGameAvatar& avatar) const { return IsTouchedBy(avatar, SPointBounds::Of(avatar)); }

// Rejects by bounds first, then looks for a single point inside the pickup's box. The bounds must
// come from the same avatar. Overlap alone isn't enough, as two points on either side of the box
// span it without touching it. A size of 1 at x 2 accepts x from 1.5 to 2.5, both ends included.
bool CPickupObject::IsTouchedBy(const CGameAvatar& avatar, const SPointBounds& bounds) const {
    // The closed box compared directly: a size of 0 never touches.
    if (!(m_BoundingBoxSize > 0.0f)) return false;
    const float half = m_BoundingBoxSize * 0.5f;
    const CVector3 c = GetLocalMatrix().GetTranslation();
    const CVector3 lo(c.x - half, c.y - half, c.z - half), hi(c.x + half, c.y + half, c.z + half);
    if (!bounds.Overlaps(lo, hi)) return false;
    const std::vector<SAvatarPoint>& points = avatar.GetPlayerPoints();
    const int32_t n = std::min<int32_t>(avatar.GetPlayerPointCount(), static_cast<int32_t>(points.size()));
    for (int32_t i = 0; i < n; ++i) {
        const SAvatarPoint& p = points[static_cast<size_t>(i)];
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z) return true;
    }
    return false;
}

void CPickupObject::MoveShadowUnder(CSceneNode* parent) {
    if (m_shadow && m_shadow->GetParent() != parent) ReparentNode(m_shadow, parent);
}

// Runs its effects once; later calls return at the flag, so two players touching the same pickup
// in one frame can't both be paid. The effect and score positions are read before the pickup is
// moved to its parking depth.
void CPickupObject::Collect(CGameAvatar* avatar) {
    if (m_collected) return;
    if (CSoundLevel* sounds = GetSoundLevel()) PlaySoundAsset(sounds->GetGemEffect(), true);
    if (CHitEffectManager* effects = GetHitEffectManager()) {
        CHitEffect* effect = effects->GetEffect(effects->NextPickupEffect());
        const CVector3 at = GetWorldMatrix().GetTranslation();
        if (effect) {
            if (CFreeObject* node = effect->GetFreeObject()) {
                CMatrix m = node->GetLocalMatrix();
                m.m[3][0] = at.x;
                m.m[3][1] = at.y;
                m.m[3][2] = at.z;
                node->SetLocalMatrix(m);
            }
            effect->Start();
        }
    }
    SetHidden(true);
    if (GetLevel()) {
        // Without game data the pickup is still collected, but for 0 points; without a level
        // nothing is credited.
        const int32_t points = GetGameData() ? GetGameData()->GetPickupScore() : 0;
        CreditAvatarPoints(points, avatar, CPlayerScore::kGems, GetWorldMatrix().GetTranslation());
    }
    // Behind the player and out of view; set without the handler so that the shadow stays.
    RemoveLocalMatrixHandler();
    CMatrix m = GetLocalMatrix();
    m.m[3][2] = kCollectedDepth;
    SetLocalMatrix(m);
    if (m_shadow) InstallLocalMatrixHandler(this, &CPickupObject::OnLocalMatrixSet);
    MoveShadowUnder(this);
    m_collected = true;
}

// Shows the shadow under the path node the first time the pickup comes closer than the shadow
// distance. With a distance of 100, a pickup at 100 is still too far and one at 99 qualifies.
// Without a path node it stays hidden. Below kShadowReturnDistance it goes back under the pickup,
// and MoveShadowUnder skips the work when it is already there.
void CPickupObject::UpdateShadow() {
    if (!m_shadow) return;
    if (m_shadow->IsHidden() && m_shadowDistance > m_distanceAhead && GetPathNode()) {
        m_shadow->SetHidden(false);
        ReparentNode(m_shadow, GetPathNode());
    }
    if (m_distanceAhead < kShadowReturnDistance) MoveShadowUnder(this);
}

void CPickupObject::Update(float elapsed) {
    CTrackObject::Update(elapsed);
    if (m_shadow) UpdateShadow();
}

Result CPickupObject::RenderGizmos() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (m_collected || !draw) return kOk;
    // The world matrix places the box, so its corners are given around the origin.
    draw->SetWorldMatrix(GetWorldMatrix());
    draw->SetColor(CColor(0, 0, 0, 1));
    const float half = m_BoundingBoxSize * 0.5f;
    draw->DrawBox(CVector3(-half, -half, -half), CVector3(half, half, half), 0);
    draw->ResetColor();
    return kOk;
}

}  // namespace brisko
