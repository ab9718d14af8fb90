#pragma once
// Collectable gems: the record of one gem on the track, the shared look of a gem, and the
// live gem that the level moves towards the players and that a player's body collects.
#include <cstdint>
#include <limits>

#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/CGameAvatar.h"
#include "wall/CHitEffect.h"
#include "wall/WallFields.h"
#include "walllevel/CSoundLevel.h"
#include "wallobjects/CTrackObject.h"

namespace brisko {

// The box around an avatar's player points, so that a frame's tests skip the scan of the
// points for a box that lies apart from the body.
struct SPointBounds {
    CVector3 lo, hi;
    bool empty = true;
    static SPointBounds Of(const CGameAvatar& avatar);
    bool Overlaps(const CVector3& minimum, const CVector3& maximum) const {
        return !empty && lo.x <= maximum.x && hi.x >= minimum.x && lo.y <= maximum.y && hi.y >= minimum.y &&
               lo.z <= maximum.z && hi.z >= minimum.z;
    }
};

class CPickupVisual : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPickupVisual, CBaseClass)
public:
    CPickupVisual() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPickupVisual() override;

    BRISKO_WALL_LINK(CMeshAsset, MeshAsset)
    BRISKO_WALL_LINK(CShaderGroup, ShaderGroup)
    BRISKO_WALL_LINK(CMeshAsset, ShadowMeshAsset)
};

class CPickupData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPickupData, CBaseClass)
public:
    CPickupData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPickupData() override;

    Result Initialize() override;
    float GetTrackTime() const { return m_StartTime + m_TimeOffset; }
    // The look of the gem: its own, else the default one.
    CPickupVisual* GetVisual() const { return GetPickupVisual() ? GetPickupVisual() : GetDefaultPickupVisual(); }

    BRISKO_WALL_VALUE(float, StartTime, 0.0f)
    BRISKO_WALL_VALUE(float, TimeOffset, 0.0f)
    BRISKO_WALL_VALUE(float, PositionX, 0.0f)
    BRISKO_WALL_VALUE(float, PositionY, 0.0f)
    BRISKO_WALL_LINK(CPickupVisual, PickupVisual)
    BRISKO_WALL_LINK(CPickupVisual, DefaultPickupVisual)
};

class CPickupObject : public CTrackObject {
    BRISKO_REFLECTED_CLASS(CPickupObject, CTrackObject)
public:
    static constexpr float kStartDistance = 9999.0f;
    static constexpr float kCollectedDepth = -30.0f;
    static constexpr float kShadowHeight = 0.01f;
    static constexpr float kShadowReturnDistance = -5.0f;

    CPickupObject() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPickupObject() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float elapsed) override;
    Result RenderGizmos() override;
    void PrepareForLevel() override { ResetScoreState(); }

    void SetupFromData(const CPickupData& data);
    bool IsTouchedBy(const CGameAvatar& avatar) const;
    // The same with the avatar's bounds of this frame.
    bool IsTouchedBy(const CGameAvatar& avatar, const SPointBounds& bounds) const;
    void Collect(CGameAvatar* avatar);
    void UpdateShadow();
    void ResetScoreState() { m_collected = false; }
    void CreateMeshInstance();

    CMeshAsset* GetMeshAsset() const { return static_cast<CMeshAsset*>(m_meshAsset.Get()); }
    void SetMeshAsset(CMeshAsset* asset);
    void StoreMeshAsset(CMeshAsset* asset) { m_meshAsset.Set(asset); }
    float GetGemScale() const { return m_gemScale; }
    void SetGemScale(float scale);
    void StoreGemScale(float scale) { m_gemScale = scale; }

    float GetDistanceAhead() const { return m_distanceAhead; }
    void SetDistanceAhead(float d) { m_distanceAhead = d; }
    float GetShadowDistance() const { return m_shadowDistance; }
    void SetShadowDistance(float d) { m_shadowDistance = d; }
    CMeshInstance* GetShadow() const { return m_shadow; }
    bool IsCollected() const { return m_collected; }

    BRISKO_WALL_LINK(CMeshInstance, MeshInstance)
    BRISKO_WALL_LINK(CShaderGroup, ShaderGroup)
    BRISKO_WALL_LINK(CShaderEffect, DisappearEffect)
    BRISKO_WALL_LINK(CBaseClass, Level)
    BRISKO_WALL_LINK(CSoundLevel, SoundLevel)
    BRISKO_WALL_LINK(CHitEffectManager, HitEffectManager)
    BRISKO_WALL_LINK(CGameData, GameData)
    BRISKO_WALL_LINK(CSceneNode, PathNode)
    BRISKO_WALL_VALUE(float, BoundingBoxSize, 1.0f)
    BRISKO_WALL_VALUE(float, DistanceForCollision, 5.0f)

private:
    static void OnLocalMatrixSet(CBaseClass* target, const CMatrix& matrix);
    void ReleaseShadow();
    void MoveShadowUnder(CSceneNode* parent);

    CObjectRef m_meshAsset;
    float m_gemScale = 1.0f;
    float m_distanceAhead = kStartDistance;
    float m_shadowDistance = std::numeric_limits<float>::max();
    CMeshInstance* m_shadow = nullptr;   // owned
    bool m_collected = false;
};

// Moves a node under a new parent (none: out of the scene).
void ReparentNode(CSceneNode* node, CSceneNode* parent);
// Plays the sound of a level sound asset when the asset and its sound exist.
void PlaySoundAsset(CSoundAsset* asset, bool restart);
// Credits points through the avatar manager (only positive points count).
void CreditAvatarPoints(int32_t points, CGameAvatar* avatar, int32_t category, const CVector3& where);

}  // namespace brisko
