/*
 * Keeps an object's track position and track time side by side and leaves the reactions to level
 * events to virtual hooks that do nothing here. The inline Store functions write one field, while
 * the Set functions of the same names are defined out of line and can keep other state in step.
 * Level data and edition are held through object references, whereas the removal owner and handler
 * are plain pointers.
 */
#pragma once
// Base of every object that travels along the level's track: a place on the track axis and
// the matching level time, tied by the level's track speed.
#include <cstdint>

#include "core/Converters.h"
#include "scene/CSceneFrame.h"
#include "wall/CLevelData.h"
#include "wall/WallFields.h"

namespace brisko {

enum EVisibilityType : int32_t {
    VISIBILITY_TYPE_Close = 0,
    VISIBILITY_TYPE_Medium = 1,
    VISIBILITY_TYPE_Far = 2,
};
const CStringConverterEnum& VisibilityTypeConverter();

class CTrackObject : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CTrackObject, CSceneFrame)
public:
    using RemovalHandler = void (*)(CBaseClass* owner, CTrackObject* object);

    CTrackObject() { BRISKO_CONSTRUCT_CLASS(); }
    ~CTrackObject() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnTransformChanged() override;

    virtual void PrepareForLevel() {}
    // m_active is private, so an override of this or of Deactivate has to call the base version or
    // IsActive keeps its old answer.
    virtual void Activate() { m_active = true; }
    virtual void Deactivate() { m_active = false; }
    virtual void OnAddedToTrack() {}
    virtual void OnRemovedFromTrack() {}
    virtual void OnAdditionalDepthChanged(float) {}

    float GetTrackPosition() const { return m_trackPosition; }
    void SetTrackPosition(float position);
    float GetTrackTimePosition() const { return m_trackTimePosition; }
    void SetTrackTimePosition(float time);
    // Leaves the track position as it was, so the two coordinates can disagree until one is worked
    // out again from the other.
    void StoreTrackTimePosition(float time) { m_trackTimePosition = time; }
    float GetAdditionalDepth() const { return m_additionalDepth; }
    void SetAdditionalDepth(float value);
    // Skips OnAdditionalDepthChanged, the hook through which CWallObject stretches its mesh, so
    // the stored depth does not reshape a wall by itself.
    void StoreAdditionalDepth(float value) { m_additionalDepth = value; }
    float GetTrackTimeEditionOffset() const { return m_trackTimeEditionOffset; }
    // Written by the edited level; never below 0.
    void StoreTrackTimeEditionOffset(float value) { m_trackTimeEditionOffset = value < 0.0f ? 0.0f : value; }
    void ApplyOffsetMatrix(float offset);

    bool IsActive() const { return m_active; }
    bool GetFollowsTransform() const { return m_followsTransform; }
    void SetFollowsTransform(bool on) { m_followsTransform = on; }
    // There is one slot: a second call replaces the earlier owner and handler. The owner is not
    // reference-tracked, so whoever registers must stay alive or replace the pair.
    void SetRemovalDelegate(CBaseClass* owner, RemovalHandler handler) {
        m_removalOwner = owner;
        m_removalHandler = handler;
    }
    CBaseClass* GetRemovalOwner() const { return m_removalOwner; }

    CLevelData* GetLevelData() const { return static_cast<CLevelData*>(m_levelData.Get()); }
    void SetLevelData(CLevelData* data) { m_levelData.Set(data); }
    // Typed as CBaseClass because ILevelEditionTracks is a separate interface that does not derive
    // from it; Edition() hands out the interface to subclasses.
    CBaseClass* GetLevelEdition() const { return m_levelEdition.Get(); }
    void SetLevelEdition(CBaseClass* edition) { m_levelEdition.Set(edition); }

    const CMatrix& GetTrackObjectInitialLocalMatrix() const { return m_initialMatrix; }
    void SetTrackObjectInitialLocalMatrix(const CMatrix& m) { m_initialMatrix = m; }
    const CMatrix& GetOffsetMatrix() const { return m_offsetMatrix; }
    void SetOffsetMatrix(const CMatrix& m) { m_offsetMatrix = m; }
    EVisibilityType GetVisibilityType() const { return m_visibilityType; }
    void SetVisibilityType(EVisibilityType t) { m_visibilityType = t; }

    BRISKO_WALL_VALUE(bool, IsOnTrack, false)
    BRISKO_WALL_VALUE(float, AdditionalWidth, 0.0f)
    BRISKO_WALL_VALUE(float, TrackCurrentTime, 0.0f)
    BRISKO_WALL_VALUE(float, Pulsation, 0.0f)

protected:
    // The level speed that ties the two coordinates; 0 when they stay untied.
    float TieSpeed() const;
    // The time of the track position, at the tie speed.
    void TimeFromPosition();
    void ApplyTrackPositionToTransform();
    // Parent is a track object: the position comes from the node's world z.
    bool ReadPositionFromParent();
    class ILevelEditionTracks* Edition() const;

private:
    CObjectRef m_levelData;
    CObjectRef m_levelEdition;
    CMatrix m_initialMatrix = CMatrix::Identity();
    float m_trackPosition = 0.0f;
    float m_trackTimePosition = 0.0f;
    float m_trackTimeEditionOffset = 0.0f;
    CMatrix m_offsetMatrix = CMatrix::Identity();
    float m_additionalDepth = 0.0f;
    EVisibilityType m_visibilityType = VISIBILITY_TYPE_Medium;
    bool m_active = false;
    bool m_followsTransform = true;
    CBaseClass* m_removalOwner = nullptr;
    RemovalHandler m_removalHandler = nullptr;
};

}  // namespace brisko
