/*
 * Declares the scene node that turns one tracked player into bone frames. Its private steps hand
 * results on through members instead of return values: ReadPlayer fills the input points and
 * direction, and the pelvis, spine, head and limb steps work on the key points, angles and limb
 * records that the getters expose. Order therefore matters, since a step run before its input is
 * refreshed would use the previous frame's values. One macro list defines the filter links, so the
 * enum and the link array stay in step.
 */
#pragma once
// Drives an avatar skeleton from one depth player: per frame the 17 key points and the facing
// direction give a pelvis position, one bone frame per key point, spine and head angles and a
// two-segment solve per limb, each optionally smoothed by a linked physical filter. The bone
// frames go to a linked applier; the node draws its skeleton in the gizmo pass.
#include <cstdint>

#include "core/CColor.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "filters/CPhysicalFilter.h"
#include "filters/CPhysicalOrientationFilter.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CUlvoAnimationApplier;
class CUlvoPlayer;

constexpr int32_t kUlvoKeyPointCount = 17;
// Replaces the translation row and keeps the axes.
inline void SetFramePosition(CMatrix& m, const CVector3& t) {
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
}
// Parent of each key point, -1 for the pelvis and for indices outside 0..16.
int32_t GetKeyPointParent(int32_t index);
// Left and right partners swapped; central points map to themselves.
extern const int32_t KeyPointMirrorTable[kUlvoKeyPointCount];

// The link properties: name, filter class, limb (-1 for none), role in the limb record.
#define BRISKO_ULVO_ANIMATION_FILTERS(X)                                    \
    X(LeftArmSwivelAngleFilter, CPhysicalValueFilter, 0, Swivel)           \
    X(LeftArmOriginJointAngleFilter, CPhysicalValueFilter, 0, Root)        \
    X(LeftArmOrientationFilter, CPhysicalOrientationFilter, 0, Orientation) \
    X(RightArmSwivelAngleFilter, CPhysicalValueFilter, 1, Swivel)          \
    X(RightArmOriginJointAngleFilter, CPhysicalValueFilter, 1, Root)       \
    X(RightArmOrientationFilter, CPhysicalOrientationFilter, 1, Orientation) \
    X(LeftLegSwivelAngleFilter, CPhysicalValueFilter, 2, Swivel)           \
    X(LeftLegOriginJointAngleFilter, CPhysicalValueFilter, 2, Root)        \
    X(LeftLegOrientationFilter, CPhysicalOrientationFilter, 2, Orientation) \
    X(RightLegSwivelAngleFilter, CPhysicalValueFilter, 3, Swivel)          \
    X(RightLegOriginJointAngleFilter, CPhysicalValueFilter, 3, Root)       \
    X(RightLegOrientationFilter, CPhysicalOrientationFilter, 3, Orientation) \
    X(PelvisOrientationFilter, CPhysicalOrientationFilter, -1, None)       \
    X(SpineOrientationFilter, CPhysicalOrientationFilter, -1, None)        \
    X(HeadOrientationFilter, CPhysicalOrientationFilter, -1, None)         \
    X(SpineForwardAngleFilter, CPhysicalValueFilter, -1, None)             \
    X(SpineSideAngleFilter, CPhysicalValueFilter, -1, None)                \
    X(SpineRotationAngleFilter, CPhysicalValueFilter, -1, None)            \
    X(HeadForwardAngleFilter, CPhysicalValueFilter, -1, None)              \
    X(HeadSideAngleFilter, CPhysicalValueFilter, -1, None)                 \
    X(PelvisPositionFilter, CPhysicalPositionFilter, -1, None)

class CUlvoAnimation : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CUlvoAnimation, CSceneFrame)
public:
    // The result for one key point. All three frames start as identity, so a reader that comes
    // before the first update gets valid axes rather than uninitialised values.
    struct SKeyPoint {
        CVector3 position;
        CMatrix boneFrame{CMatrix::Identity()};
        CMatrix referenceFrame{CMatrix::Identity()};
        CMatrix twistFreeFrame{CMatrix::Identity()};
    };
    // Working record of one two-segment limb, with the same layout for arms and legs so that
    // SolveLimb and ComputeLimbBoneFrames can serve all four.
    struct SLimb {
        CMatrix limbFrame{CMatrix::Identity()};
        CMatrix rawLimbFrame{CMatrix::Identity()};
        float swivelAngle = 0.0f;
        float rootAngle = 0.0f;
        float bendAngle = 0.0f;
        float rawRootAngle = 0.0f;
        float upperLength = 0.0f;
        float lowerLength = 0.0f;
        // Indices into the key points for the limb's three joints. They start at 0, which is the
        // pelvis, so they must be set before a limb is solved.
        int32_t root = 0, middle = 0, end = 0;
        // Typed shortcuts to the limb's three linked filters, matching the Swivel, Root and
        // Orientation roles of the macro list. They are plain pointers and can be null, so they
        // have to be refreshed whenever a link changes.
        CPhysicalValueFilter* swivelFilter = nullptr;
        CPhysicalValueFilter* rootAngleFilter = nullptr;
        CPhysicalOrientationFilter* orientationFilter = nullptr;
    };
    // Values follow the order of the macro list: limb i owns the three filters from 3 * i, so the
    // right leg has 9 to 11, the pelvis orientation is 12 and the pelvis position 20. kFilterCount
    // is then 21 and sizes m_filters. Inserting an entry renumbers those after it and breaks the
    // grouping by limb.
    enum EFilter : int32_t {
#define BRISKO_ULVO_FILTER_ENUM(name, cls, limb, role) k##name,
        BRISKO_ULVO_ANIMATION_FILTERS(BRISKO_ULVO_FILTER_ENUM)
#undef BRISKO_ULVO_FILTER_ENUM
        kFilterCount
    };

    CUlvoAnimation();
    ~CUlvoAnimation() override;

    Result Initialize() override;
    void Update(float elapsedSeconds) override;
    Result RenderGizmos() override;

    // Filtering and mirroring have setters of their own, while other options can be written
    // through SetMember. Writing the public field directly bypasses the setter.
    void SetUseFiltering(bool on);
    bool GetUseFiltering() const { return UseFiltering; }
    void SetMirror(bool on);
    bool GetMirror() const { return Mirror; }
    void SetApplier(CUlvoAnimationApplier* applier);
    CUlvoAnimationApplier* GetApplier() const;
    CPhysicalFilter* GetFilter(int32_t which) const;
    void SetFilter(int32_t which, CPhysicalFilter* filter);
    // The cast is unchecked: T must be the class that the macro list names for this entry. Asking
    // for entry 12 as a CPhysicalValueFilter would compile and give undefined behaviour.
    template <int32_t Which, typename T>
    T* GetFilterAs() const { return static_cast<T*>(GetFilter(Which)); }
    template <int32_t Which, typename T>
    void SetFilterAs(T* filter) { SetFilter(Which, static_cast<CPhysicalFilter*>(filter)); }

    // Points to the first of 17 entries; callers must keep their index within 0 to 16.
    const SKeyPoint* GetKeyPoints() const { return m_keyPoints; }
    SKeyPoint* KeyPoints() { return m_keyPoints; }
    // The index is not checked. 0 is the left arm, 1 the right arm, 2 the left leg and 3 the right
    // leg, as in the macro list.
    const SLimb& GetLimb(int32_t i) const { return m_limbs[i]; }
    CUlvoPlayer* GetCurrentPlayer() const { return m_player; }
    // Reads 0 until a height has been computed, so check IsPelvisValid to tell that start value
    // from a real height.
    float GetPelvisHeight() const { return m_pelvisHeight; }
    bool IsPelvisValid() const { return m_pelvisValid; }
    // Spine forward, side, rotation, then head forward, side, rotation.
    float GetAngle(int32_t i) const { return m_angles[i]; }

    // The member is a template argument, so each option gets its own accessor without a
    // handwritten pair, for example GetMember<float, &CUlvoAnimation::HandsRadius>.
    template <typename T, T CUlvoAnimation::*Member>
    T GetMember() const { return this->*Member; }
    // Stores the value and does nothing else, so it suits only options that need no further work
    // when they change.
    template <typename T, T CUlvoAnimation::*Member>
    void SetMember(T value) { this->*Member = value; }

    int32_t UlvoPlayerIndex = 0;
    float SkeletonJointRadius = 0.06f;
    float SkeletonBoneRadius = 0.05f;
    bool ShowBonesFrame = false;
    bool ShowBonesReferenceFrame = false;
    bool ShowLimbGizmos = false;
    bool ShowHandsLimits = false;
    bool ShowHandsPosition = false;
    CColor HandsColor{0, 0, 1, 1};
    float HandsRadius = 0.1f;
    bool ShowBonesOrientationHelpers = false;
    float BonesOrientationHelpersWidth = 0.15f;
    CColor BonesOrientationHelpersColor{1, 0, 0, 1};
    bool UseFiltering = false;
    bool Mirror = false;
    bool UseHandsLimits = false;
    bool UseUlvoJointsPosition = false;
    bool RecomputeJointsPosition = false;
    // The three ranges and the minimal distance are independent public values; nothing here keeps
    // a minimum below its maximum, so whoever sets them must.
    float HandExtentMinimumX = -0.2f;
    float HandExtentMaximumX = 1.0f;
    float HandExtentMinimumY = -0.5f;
    float HandExtentMaximumY = 2.0f;
    float HandExtentMinimumZ = -0.1f;
    float HandExtentMaximumZ = 1.0f;
    float HandMinimalDistance = 0.2f;

private:
    friend struct UlvoAnimationLinks;
    void ResetLinks();
    void BuildReferenceFrames();
    // False without a player or its data; fills the player points and direction under the data lock.
    bool ReadPlayer();
    void ApplyHandsLimits();
    void ComputePelvisPosition(float elapsed);
    void ComputeSpineAngles(float elapsed);
    void ComputeHeadAngles(float elapsed);
    // Works on the limb record passed in, so the same code handles each limb; the elapsed time is
    // there for the limb's filters.
    void SolveLimb(SLimb& limb, float elapsed);
    // Leaves the node unchanged and delivers the frame through the last parameter; the return
    // value has to be checked before that frame is used.
    bool BuildFrame(const CVector3& up, int32_t keyPoint, CMatrix& frame) const;
    CMatrix FilteredFrame(const CVector3& up, int32_t keyPoint, int32_t filter, float elapsed);
    void ComputePelvisFrame(float elapsed);
    void ComputeSpineFrames(float elapsed);
    void ComputeHeadFrame(float elapsed);
    void ComputeLimbBoneFrames(SLimb& limb);
    void RecomputeKeyPointPositions();
    void RecomputeKeyPointPosition(int32_t i, const CVector3& axis);
    // The first argument is an EFilter value and must name a CPhysicalValueFilter entry;
    // FilterOrientation likewise needs an orientation entry and changes the frame in place.
    float FilterValue(int32_t which, float value, float elapsed);
    void FilterOrientation(int32_t which, CMatrix& frame, float elapsed);
    // Gizmo pass helpers.
    void DrawSkeleton(const CMatrix& world);
    void DrawBoneFrame(int32_t i, const CMatrix& world);
    void DrawReferenceFrame(int32_t i, const CMatrix& world);
    void DrawLimbGizmo(const SLimb& limb, const CMatrix& world);
    void DrawOrientationHelpers(const SLimb& limb, const CMatrix& world);
    void DrawHandsLimits(const CMatrix& world);
    void DrawHandsPosition(const CMatrix& world);

    CObjectRef m_applier;
    // One slot per EFilter value, indexed directly by it.
    CObjectRef m_filters[kFilterCount];
    SKeyPoint m_keyPoints[kUlvoKeyPointCount];
    SLimb m_limbs[4];
    // A plain pointer without ownership, null until a player is found.
    CUlvoPlayer* m_player = nullptr;
    // This frame's player points and facing direction, in node space.
    CVector3 m_points[kUlvoKeyPointCount];
    // Copied together with the points under the data lock, so both belong to the same tracked
    // frame and later steps need no access to the player's shared data.
    CVector3 m_direction;
    float m_pelvisHeight = 0.0f;
    float m_angles[6] = {};
    bool m_pelvisValid = false;
};

}  // namespace brisko
