/*
 * Declares timed bumper records, the objects built from them and the manager that runs both for a
 * level. The records are filled in first; CreateBumpers then makes the objects, and the level
 * drives the manager through ILevelTrackObjectManager, whose calls forward to CreateBumpers,
 * Update and ReleaseBumpers. Each bumper works from the time remaining until its beat: it picks an
 * animation frame and tests an avatar's body points against a column of touch boxes. Progress
 * through the boxes is kept per player, so two players can work on the same bumper independently.
 */
#pragma once
// Bumpers: timed targets that come down the track and are struck on the beat by pushing a
// body part forward through a column of touch boxes in front of the player.
#include <cstdint>
#include <vector>

#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "core/CFilename.h"
#include "wall/CGameAvatar.h"
#include "wall/CHitEffect.h"
#include "walllevel/CLevel.h"
#include "walllevel/CSoundLevel.h"

namespace brisko {

class CBumperData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBumperData, CBaseClass)
public:
    CBumperData() { BRISKO_CONSTRUCT_CLASS(); }
    // The offset shifts the beat without touching the start time: 10.0 with an offset of -0.25
    // gives 9.75.
    float GetTrackTime() const { return m_StartTime + m_TimeOffset; }

    BRISKO_WALL_VALUE(float, StartTime, 0.0f)
    BRISKO_WALL_VALUE(float, TimeOffset, 0.0f)
    BRISKO_WALL_VALUE(float, PositionX, 0.0f)
    BRISKO_WALL_VALUE(float, PositionY, 0.0f)
};

// Tuning that bumpers can share through their TouchData link. Its starting values are separate
// from the fallbacks in SBumperTouch, so a change to one does not reach the other.
class CBumperTouchData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBumperTouchData, CBaseClass)
public:
    CBumperTouchData() { BRISKO_CONSTRUCT_CLASS(); }

    BRISKO_WALL_VALUE(int32_t, TouchBoxCount, 8)
    BRISKO_WALL_VALUE(int32_t, InvalidatingBoxCount, 5)
    BRISKO_WALL_VALUE(float, TouchDistance, 0.25f)
    BRISKO_WALL_VALUE(float, TouchShiftOnZ, 0.2f)
    BRISKO_WALL_VALUE(float, BoundingBoxSize, 0.75f)
};

// The touch tuning a bumper uses: its touch data's, or the fallbacks without one.
struct SBumperTouch {
    int32_t boxCount = 8;
    int32_t invalidatingCount = 5;
    float distance = 0.25f;
    // The one fallback that differs from CBumperTouchData, where TouchShiftOnZ starts at 0.2. A
    // bumper without touch data therefore uses a slightly larger shift.
    float shiftOnZ = 0.25f;
    float boxSize = 0.75f;
};

class CBumperObject : public CFreeObject {
    BRISKO_REFLECTED_CLASS(CBumperObject, CFreeObject)
public:
    static constexpr float kApproach = 2.6666667f;
    static constexpr float kStrike = 0.56000006f;
    // Negative because remaining time drops below zero after the beat: the window stays open for
    // another 0.35.
    static constexpr float kWindowEnd = -0.35f;
    static constexpr float kFrameCount = 115.0f;

    // One player's progress on one bumper. The flag is needed because a base depth of 0 is also a
    // possible measurement and cannot mean "not measured yet".
    struct AvatarRecord {
        bool initialised = false;
        float baseDepth = 0.0f;
        int32_t progress = 0;
    };

    CBumperObject() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBumperObject() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result RenderGizmos() override;

    void SetFromData(const CBumperData& data);
    // The animation frame of the remaining time (0 to 115).
    float UpdateAnimation(float remaining);
    // The progress the test reaches (stored unless previewing).
    int32_t CheckTouch(CGameAvatar& avatar, bool preview);
    void OnTouched(CGameAvatar& avatar);
    // The base depth comes from the caller, and the box is returned through centre and size.
    void GetTouchBox(int32_t index, float baseDepth, CVector3& centre, CVector3& size) const;
    float GetDeepestPoint(const CGameAvatar& avatar) const;
    bool IsTouchBoxHit(const CGameAvatar& avatar, int32_t index) const;
    // Returns a copy, so changing the result does not alter the shared touch data.
    SBumperTouch Touch() const;

    // Every index other than 1, negative ones included, leads to the first record, so the array is
    // never read out of bounds.
    AvatarRecord& RecordOf(int32_t playerIndex) { return m_records[playerIndex == 1 ? 1 : 0]; }
    const AvatarRecord& RecordOf(int32_t playerIndex) const { return m_records[playerIndex == 1 ? 1 : 0]; }
    bool IsTouched() const { return m_touched; }
    bool IsTouchWindowOpen() const { return m_touchWindow; }
    bool HasAnimation() const { return m_hasAnimation; }
    void SetHasAnimation(bool on) { m_hasAnimation = on; }

    BRISKO_WALL_VALUE(float, TrackTime, 0.0f)
    BRISKO_WALL_VALUE(float, PositionX, 0.0f)
    BRISKO_WALL_VALUE(float, PositionY, 0.0f)
    BRISKO_WALL_LINK(CGameData, GameData)
    BRISKO_WALL_LINK(CBumperTouchData, TouchData)
    BRISKO_WALL_LINK(CBaseClass, Level)
    BRISKO_WALL_LINK(CSoundLevel, SoundLevel)
    BRISKO_WALL_LINK(CHitEffectManager, HitEffectManager)

private:
    bool m_touched = false;
    bool m_touchWindow = false;
    AvatarRecord m_records[2];
    bool m_hasAnimation = false;
};

class CBumperManager : public CBaseClass, public ILevelTrackObjectManager {
    BRISKO_REFLECTED_CLASS(CBumperManager, CBaseClass)
public:
    static constexpr float kSlowDownTime = 2.66f;

    CBumperManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBumperManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void CreateBumpers();
    void ReleaseBumpers();
    void Update(float t);
    void SortBumperData();
    CBumperObject* CreateBumperObject();
    // Local z of a bumper at the remaining time d for the track speed v.
    static float BumperDepth(float d, float v);

    const std::vector<CBumperObject*>& GetBumpers() const { return m_bumpers; }

    void BuildTrackObjects() override { CreateBumpers(); }
    void DestroyTrackObjects() override { ReleaseBumpers(); }
    // Makes the cursor passed to UpdateManager a time and not a track position, which is what
    // Update expects.
    bool UsesTimeCursor() const override { return true; }
    void UpdateManager(float timeCursor) override { Update(timeCursor); }
    bool LastObjectTime(float& time) const override;
    int32_t MaxScore(const CGameData& data) const override;

    int32_t GetBumpersDataCount() const { return static_cast<int32_t>(m_data.Count()); }
    CBumperData* GetBumpersDataAt(int32_t index) const;
    void SetBumpersDataAt(int32_t index, CBumperData* record);
    void AddBumpersData(CBumperData* record);
    void InsertBumpersData(int32_t index, CBumperData* record);
    void RemoveBumpersDataAt(int32_t index);
    // A negative count becomes 0; cast directly to size_t, -1 would turn into an enormous request.
    void ReserveBumpersData(int32_t n) { m_data.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }
    // Drops only the records. Bumpers already built from them remain until ReleaseBumpers.
    void ClearBumpersData() { m_data.Clear(); }

    const CFilename& GetAnimation() const { return m_animation; }
    void SetAnimation(const CFilename& f) { m_animation = f; }

    BRISKO_WALL_LINK(CMeshAsset, MeshAsset)
    BRISKO_WALL_LINK(CShaderGroup, ShaderGroup)
    BRISKO_WALL_LINK(CSceneNode, LevelNode)
    BRISKO_WALL_VALUE(float, Scale, 1.0f)
    BRISKO_WALL_VALUE(float, PulseScaleFactor, 1.0f)
    BRISKO_WALL_VALUE(float, DistanceForCollision, 5.0f)
    BRISKO_WALL_LINK(CLevelData, LevelData)

private:
    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    // The listener has no state, so one instance can serve the arrays of all managers.
    static EntryListener s_entryListener;
    CObjectRefArray m_data{this, &s_entryListener};
    CFilename m_animation;
    // These are plain pointers, so clearing the vector alone frees nothing; the bumpers have to be
    // released first.
    std::vector<CBumperObject*> m_bumpers;   // owned, in record order
};

}  // namespace brisko
