#pragma once
// Rows of gems laid along a path: a record describes the whole row (start, count, spacing in
// time, an optional path read from the first bone of an animation file); the manager expands
// every record into pickups and runs their collision and collection each frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "animation/CAnimationData.h"
#include "core/CFilename.h"
#include "walllevel/CLevel.h"
#include "wallgems/CPickupObject.h"

namespace brisko {

class CSplineGemAnimation : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSplineGemAnimation, CBaseClass)
public:
    CSplineGemAnimation() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSplineGemAnimation() override;

    Result Uninitialize() override;

    const CFilename& GetAnimationClipFilename() const { return m_filename; }
    void SetAnimationClipFilename(const CFilename& name);
    void StoreAnimationClipFilename(const CFilename& name) { m_filename = name; }
    // x and y of the path's key at or before t (wrapped by the clip length); unchanged
    // without a path.
    void SamplePosition(float t, float& x, float& y) const;
    bool HasPath() const { return m_track != nullptr; }
    float GetClipLength() const { return m_clipLength; }

private:
    void Drop();

    CFilename m_filename;
    std::unique_ptr<CAnimationData> m_animation;
    const CAnimationTrack* m_track = nullptr;   // the first bone's track of m_animation
    float m_clipLength = 0.0f;
};

class CSplineGemData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSplineGemData, CBaseClass)
public:
    // Above this a package's gem count is cut.
    static constexpr int32_t kGemCountBound = 10000;

    CSplineGemData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSplineGemData() override;

    Result Initialize() override;
    void FillPickupData(int32_t index, CPickupData& record, const std::vector<CPickupVisual*>& visuals) const;
    CPickupVisual* GetGradientVisual(int32_t index, const std::vector<CPickupVisual*>& visuals) const;
    float GetTrackTime() const { return m_StartTime + m_TimeOffset; }
    // GemCount, cut to the hard bound (with a warning naming the record) and never below 0.
    int32_t UsableGemCount() const;

    BRISKO_WALL_VALUE(float, StartTime, 0.0f)
    BRISKO_WALL_VALUE(float, TimeOffset, 0.0f)
    BRISKO_WALL_VALUE(float, StartPositionX, 0.0f)
    BRISKO_WALL_VALUE(float, StartPositionY, 0.0f)
    BRISKO_WALL_VALUE(int32_t, GemCount, 1)
    BRISKO_WALL_VALUE(float, TimeBetweenTwoGems, 0.1f)
    BRISKO_WALL_VALUE(bool, ColorGradient, false)
    BRISKO_WALL_VALUE(CVector3, AnimationScale, CVector3(1.0f, 1.0f, 1.0f))
    BRISKO_WALL_VALUE(float, GemScale, 1.0f)
    BRISKO_WALL_LINK(CPickupVisual, PickupVisual)
    BRISKO_WALL_LINK(CPickupVisual, DefaultPickupVisual)
    BRISKO_WALL_LINK(CSplineGemAnimation, SplineGemAnimation)
};

class CSplineGemManager : public CBaseClass, public ILevelTrackObjectManager {
    BRISKO_REFLECTED_CLASS(CSplineGemManager, CBaseClass)
public:
    static constexpr const char* kTooManyGemsText =
        "Too much gem in this spline, this could affect the performances, please don't use more than %i.";

    CSplineGemManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSplineGemManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void CreateGemObjects();
    void DestroyGemObjects();
    void UpdateGems(float trackCursor);
    void SortSplineGemsData();
    void CollectPickupVisuals();
    // The gem count the editor's dialog stores, with its warning above the limit.
    int32_t AcceptGemCount(int32_t typed) const;

    const std::vector<CPickupObject*>& GetGems() const { return m_gems; }
    const std::vector<CPickupVisual*>& GetVisuals() const { return m_visuals; }

    void BuildTrackObjects() override { CreateGemObjects(); }
    void DestroyTrackObjects() override { DestroyGemObjects(); }
    void ForEachTrackObject(const std::function<void(CTrackObject*)>& visit) const override;
    void UpdateManager(float cursor) override { UpdateGems(cursor); }
    bool LastObjectTime(float& time) const override;
    int32_t MaxScore(const CGameData& data) const override;

    int32_t GetSplineGemsDataCount() const { return static_cast<int32_t>(m_data.Count()); }
    CSplineGemData* GetSplineGemsDataAt(int32_t index) const;
    void SetSplineGemsDataAt(int32_t index, CSplineGemData* record);
    void AddSplineGemsData(CSplineGemData* record);
    void InsertSplineGemsData(int32_t index, CSplineGemData* record);
    void RemoveSplineGemsDataAt(int32_t index);
    void ReserveSplineGemsData(int32_t n) { m_data.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }
    void ClearSplineGemsData() { m_data.Clear(); }

    BRISKO_WALL_VALUE(float, GeneralScale, 1.0f)
    BRISKO_WALL_VALUE(float, BoundingBoxSize, 1.0f)
    BRISKO_WALL_VALUE(float, DistanceForCollision, 5.0f)
    BRISKO_WALL_VALUE(int32_t, MaxGemPerSplineGem, 20)
    BRISKO_WALL_VALUE(float, ShowShadowDistance, 100.0f)
    BRISKO_WALL_LINK(CLevelData, LevelData)
    BRISKO_WALL_LINK(CGameAvatar, PlayerOne)
    BRISKO_WALL_LINK(CGameAvatar, PlayerTwo)
    BRISKO_WALL_LINK(CShaderGroup, GemShadowShaderGroup)

private:
    CPickupObject* CreateGem(const CSplineGemData& spline, int32_t index, CPickupData& scratch);

    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static EntryListener s_entryListener;
    CObjectRefArray m_data{this, &s_entryListener};
    std::vector<CPickupObject*> m_gems;      // owned, by ascending TrackPosition
    std::vector<CPickupVisual*> m_visuals;   // not owned
};

}  // namespace brisko
