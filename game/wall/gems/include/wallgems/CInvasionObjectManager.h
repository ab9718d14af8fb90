/*
 * Keeps the objects in two levels: the manager references groups, and a group references objects
 * and also holds a plain pointer list of them. The level steers the manager through the
 * ILevelInvasionManager overrides, while the tuning values reach the objects through each group.
 * An object carries its own motion, wobble and contact state in public fields, which the manager
 * shares. The manager's active, fleeing and pending lists hold bare pointers, so they must be
 * emptied before the objects they name are destroyed.
 */
#pragma once
// Invasion objects (squids): animated meshes that glide into the play area, rock and face the
// camera, are hit by a player's body covering their hit zone, withdraw before each wall and
// come back after it. Groups give their objects one entry time and speed; the manager runs
// the frame.
#include <array>
#include <cstdint>
#include <vector>

#include "meshloading/CMeshAsset.h"
#include "render/CShaderGroup.h"
#include "scene/CSceneFrame.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/CGameAvatar.h"
#include "wall/CHitEffect.h"
#include "walllevel/CLevel.h"
#include "walllevel/CSoundLevel.h"

namespace brisko {

CVector3 MoveTowards(const CVector3& current, float speed, const CVector3& target, float dt);

class CInvasionObject : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CInvasionObject, CSceneFrame)
public:
    CInvasionObject();
    ~CInvasionObject() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float dt) override;
    Result RenderGizmos() override;

    // All five parameters are floats, so two swapped arguments still compile;
    // CInvasionGroup::ResetObjects lists them in the same order.
    void Reset(float scale, float wobbleSpeed, float hitZoneSize, float contactDuration, float deepContactDuration);
    void Start();
    // Coverage is worked out by the caller; the contact timers and the peak are fields of the
    // object, so they last from one frame to the next.
    void HitTest(float dt, float coverage, CGameAvatar* avatar);
    // The points a hit gives at the maximum coverage seen.
    int32_t HitPoints() const;

    // The unchecked cast holds because StoreMeshAsset and SetMeshAsset accept nothing but a
    // CMeshAsset.
    CMeshAsset* GetMeshAsset() const { return static_cast<CMeshAsset*>(m_meshAsset.Get()); }
    void SetMeshAsset(CMeshAsset* asset);
    void StoreMeshAsset(CMeshAsset* asset) { m_meshAsset.Set(asset); }
    CShaderGroup* GetShaderGroup() const { return static_cast<CShaderGroup*>(m_shaderGroup.Get()); }
    void SetShaderGroup(CShaderGroup* group);
    void StoreShaderGroup(CShaderGroup* group) { m_shaderGroup.Set(group); }
    // Read from the local matrix, so it is relative to the parent node and there is no second copy
    // to keep in step.
    CVector3 GetPosition() const { return GetLocalMatrix().GetTranslation(); }
    void SetPosition(const CVector3& p);

    BRISKO_WALL_VALUE(CVector3, StartPosition, CVector3(1.0f, 1.0f, 1.0f))
    BRISKO_WALL_VALUE(CVector3, FinalPosition, CVector3(1.0f, 1.0f, 1.0f))
    BRISKO_WALL_LINK(CBaseClass, Level)
    BRISKO_WALL_LINK(CSoundLevel, SoundLevel)
    BRISKO_WALL_LINK(CHitEffectManager, HitEffectManager)
    BRISKO_WALL_LINK(CGameData, GameData)

public:
    // Run-time state the manager reads and writes.
    CVector3 target;
    float entryTime = 0.0f;
    float speed = 1.0f;
    float wobblePhase = 0.0f;
    float wobbleSpeed = 1.0f;
    float wobbleAngle = 0.0f;
    float contactTimer = 0.0f;
    float deepContactTimer = 0.0f;
    // A peak, not the current value: if coverage runs 0.2, 0.6, 0.3, HitPoints goes by 0.6. It has
    // to go back to 0 before a new run, or the old peak would still count.
    float maximumCoverage = 0.0f;
    float scale = 1.0f;
    float hitZoneSize = 1.0f;
    CSceneNode* camera = nullptr;   // not owned
    // Held as a raw pointer, so the object must release it itself; outside code may use it but not
    // delete it.
    CMeshInstance* meshInstance = nullptr;   // owned
    bool moving = false;
    bool fled = false;
    bool hit = false;
    bool wobbleRising = true;

private:
    void MoveStep(float dt);
    void Face();
    void Wobble(float dt);
    void ReleaseMeshInstance();

    CObjectRef m_meshAsset;
    CObjectRef m_shaderGroup;
};

class CInvasionGroup : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CInvasionGroup, CBaseClass)
public:
    CInvasionGroup() { BRISKO_CONSTRUCT_CLASS(); }
    ~CInvasionGroup() override;

    Result Uninitialize() override;
    void ResolveObjects();
    void DetachObjects();
    void ResetObjects(float scale, float wobbleSpeed, float hitZoneSize, float contact, float deepContact);
    const std::vector<CInvasionObject*>& GetResolved() const { return m_resolved; }

    int32_t GetInvasionObjectsCount() const { return static_cast<int32_t>(m_objects.Count()); }
    CInvasionObject* GetInvasionObjectsAt(int32_t index) const;
    void SetInvasionObjectsAt(int32_t index, CInvasionObject* o);
    void AddInvasionObjects(CInvasionObject* o) { m_objects.Add(o); }
    void InsertInvasionObjects(int32_t index, CInvasionObject* o);
    void RemoveInvasionObjectsAt(int32_t index);
    // A negative n is turned into 0 before the cast; otherwise -1 would become the largest size_t
    // value and ask for an impossible reservation.
    void ReserveInvasionObjects(int32_t n) { m_objects.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }
    void ClearInvasionObjects() { m_objects.Clear(); }

    BRISKO_WALL_VALUE(float, EntryTime, 0.0f)
    BRISKO_WALL_VALUE(float, Speed, 1.0f)

private:
    // The reference array is given a listener, and this one has an empty body: a cleared reference
    // starts no work here, and m_resolved changes only through the group's own methods.
    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static EntryListener s_entryListener;
    CObjectRefArray m_objects{this, &s_entryListener};
    std::vector<CInvasionObject*> m_resolved;
};

class CInvasionObjectManager : public CBaseClass, public ILevelInvasionManager {
    BRISKO_REFLECTED_CLASS(CInvasionObjectManager, CBaseClass)
public:
    // m_rects is sized with a literal 4, so raising this limit means resizing that array and the
    // return type of GetHitRectangles too.
    static constexpr int32_t kMaxActive = 4;

    CInvasionObjectManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CInvasionObjectManager() override;

    Result Initialize() override;

    void Reset() override;
    void SetUpGroups() override;
    // count is passed by reference and can be changed for the caller, whereas ScoreHits takes its
    // count by value.
    void UpdateObjects(float dt, float time, int32_t& count, float nextWallTime) override;
    void ScoreHits(CGameAvatar* one, CGameAvatar* two, int32_t count, float dt);
    void ActivateDueObjects(float time) override;
    void RecallAll() override;
    void DetachAll() override;
    int32_t ObjectCount() const override;
    // Adapts the level's call to the four-argument overload, using the players linked at that
    // moment.
    void ScoreHits(int32_t value, float dt) override { ScoreHits(GetPlayerOne(), GetPlayerTwo(), value, dt); }

    void SetSquidScale(float v);
    void SetSquidHitZoneSize(float v);
    void SetSquidVyrHitDuration(float v);
    void SetSquidDepthHitDuration(float v);
    // Sets the field alone; an object that has been reset keeps its own scale until it is given a
    // new one.
    void StoreSquidScale(float v) { m_SquidScale = v; }
    void StoreSquidHitZoneSize(float v) { m_SquidHitZoneSize = v; }
    void StoreSquidVyrHitDuration(float v) { m_SquidVyrHitDuration = v; }
    void StoreSquidDepthHitDuration(float v) { m_SquidDepthHitDuration = v; }
    float GetSquidScale() const { return m_SquidScale; }
    float GetSquidHitZoneSize() const { return m_SquidHitZoneSize; }
    float GetSquidVyrHitDuration() const { return m_SquidVyrHitDuration; }
    float GetSquidDepthHitDuration() const { return m_SquidDepthHitDuration; }

    const std::array<std::array<float, 4>, 4>& GetHitRectangles() const { return m_rects; }
    const std::vector<CInvasionObject*>& GetActive() const { return m_active; }
    const std::vector<CInvasionObject*>& GetFleeing() const { return m_fleeing; }
    const std::vector<CInvasionObject*>& GetPending() const { return m_pending; }

    int32_t GetInvasionGroupsCount() const { return static_cast<int32_t>(m_groups.Count()); }
    CInvasionGroup* GetInvasionGroupsAt(int32_t index) const;
    void SetInvasionGroupsAt(int32_t index, CInvasionGroup* g);
    void AddInvasionGroups(CInvasionGroup* g) { m_groups.Add(g); }
    void InsertInvasionGroups(int32_t index, CInvasionGroup* g);
    void RemoveInvasionGroupsAt(int32_t index);
    void ReserveInvasionGroups(int32_t n) { m_groups.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }
    void ClearInvasionGroups() { m_groups.Clear(); }

    BRISKO_WALL_LINK(CSceneNode, LevelNode)
    BRISKO_WALL_LINK(CGameAvatar, PlayerOne)
    BRISKO_WALL_LINK(CGameAvatar, PlayerTwo)
    BRISKO_WALL_VALUE(float, SquidWallDodgingTimeOffset, 0.5f)
    BRISKO_WALL_VALUE(float, SquidWobblingSpeedMinimum, 1.5f)
    BRISKO_WALL_VALUE(float, SquidWobblingSpeedMaximum, 2.5f)
    BRISKO_WALL_VALUE(float, SquidHitDuration, 0.5f)

private:
    float DrawWobbleSpeed() const;
    void ComputeRectangle(const CInvasionObject& o, std::array<float, 4>& rect) const;

    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static EntryListener s_entryListener;
    CObjectRefArray m_groups{this, &s_entryListener};
    float m_SquidScale = 1.25f;
    float m_SquidHitZoneSize = 1.0f;
    float m_SquidVyrHitDuration = 1.5f;
    float m_SquidDepthHitDuration = 0.4f;
    std::array<std::array<float, 4>, 4> m_rects{};
    // These vectors do not own what they point to; clearing one frees no object.
    std::vector<CInvasionObject*> m_active, m_fleeing, m_pending;
};

}  // namespace brisko
