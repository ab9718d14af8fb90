/*
 * Turns the tracked key points of one player into bone frames that an applier can put on a
 * character. Update copies the points under the data lock, places the pelvis, finds spine and head
 * angles, solves the four limbs as two-bone chains and then builds the frames, passing values
 * through optional filters on the way. Later steps use what earlier ones left in m_keyPoints,
 * m_angles and m_limbs, so their order matters. When a step has no usable input, it mostly keeps
 * the previous result. RenderGizmos draws the state that the last Update left.
 */
#include "tracking/CUlvoAnimation.h"

#include <algorithm>
#include <cmath>

#include "core/PropertyRegistration.h"
#include "filters/CPhysicalFilter.h"
#include "filters/CPhysicalOrientationFilter.h"
#include "platform/os/Event.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "tracking/UlvoDataLock.h"
#include "tracking/CUlvoAnimationApplier.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoPlayer.h"

namespace brisko {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Parent of each key point, with -1 for the root. Point 6, for example, leads over 5, 4, 1 and 16
// to 0. A parent can have a higher index than its child, so counting upwards does not visit
// parents first.
constexpr int32_t kParents[kUlvoKeyPointCount] = {-1, 16, 1, 2, 1, 4, 5, 1, 7, 8, 0, 10, 11, 0, 13, 14, 0};
// One past the last filter index, so a single listener can tell the applier link from the filter
// links.
constexpr int32_t kApplierLink = CUlvoAnimation::kFilterCount;

// Infinity counts as a number here; only NaN is refused.
bool IsNumber(float v) { return !std::isnan(v); }

// Turns the frame about its own X (or Y) axis: M := R(a) x M, translation kept.
void TurnAboutX(CMatrix& m, float a) { m.RotateX(a); }
void TurnAboutY(CMatrix& m, float a) { m.RotateY(a); }

// The axes are stored as given, so callers must pass unit vectors at right angles to get a rigid
// frame.
CMatrix FrameFromRows(const CVector3& x, const CVector3& y, const CVector3& z, const CVector3& t) {
    CMatrix m = CMatrix::Identity();
    m.SetAxis(0, x);
    m.SetAxis(1, y);
    m.SetAxis(2, z);
    SetFramePosition(m, t);
    return m;
}

// A unit vector, or false when v has no direction (zero or not a number).
bool Direction(const CVector3& v, CVector3& out) {
    const float l2 = v.LengthSquared();
    // The negated comparison also catches NaN, which fails every ordering test. On failure out is
    // untouched, and callers rely on that to keep an earlier value.
    if (!(l2 > 0.0f) || std::isinf(l2)) return false;
    out = v / std::sqrt(l2);
    return true;
}

// NaN fails both comparisons and is returned unchanged, which is why results computed from clamped
// values are still tested with IsNumber.
float Clamp(float v, float lo, float hi) { return lo > v ? lo : (v > hi ? hi : v); }

}  // namespace

// Swaps points 4 to 6 with 7 to 9 and 10 to 12 with 13 to 15; the central points map to
// themselves. Applying the table twice gives the first index back.
const int32_t KeyPointMirrorTable[kUlvoKeyPointCount] = {0, 1, 2, 3, 7, 8, 9, 4, 5, 6, 13, 14, 15, 10, 11, 12, 16};

// The result -1 means either the root or an index out of range, so test it before using it as an
// index.
int32_t GetKeyPointParent(int32_t index) {
    return index >= 0 && index < kUlvoKeyPointCount ? kParents[index] : -1;
}

// Clearing a link from the target's side runs the property's setter with null.
struct UlvoAnimationLinks final : IRefListener {
    // The owner and index are those given to Bind in the constructor, which makes the cast valid.
    // Going through the setters also clears the filter pointer copied into a limb record.
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override {
        auto* animation = static_cast<CUlvoAnimation*>(owner);
        if (index == kApplierLink)
            animation->SetApplier(nullptr);
        else
            animation->SetFilter(index, nullptr);
    }
    // One stateless listener serves all animations; the owner argument tells them apart.
    static UlvoAnimationLinks& Get() {
        static UlvoAnimationLinks links;
        return links;
    }
};

BRISKO_IMPLEMENT_CLASS(CUlvoAnimation, CSceneFrame, false)

void CUlvoAnimation::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoAnimation;
// The property name is made from the member name, so renaming a member also renames its property.
#define BRISKO_ANIMATION_VALUE(type, name, value) \
    RegisterValueProperty<type, C>(ci, #name, &C::GetMember<type, &C::name>, nullptr, &C::SetMember<type, &C::name>, value)
    BRISKO_ANIMATION_VALUE(int32_t, UlvoPlayerIndex, 0);
    BRISKO_ANIMATION_VALUE(float, SkeletonJointRadius, 0.06f);
    BRISKO_ANIMATION_VALUE(float, SkeletonBoneRadius, 0.05f);
    BRISKO_ANIMATION_VALUE(bool, ShowBonesFrame, false);
    BRISKO_ANIMATION_VALUE(bool, ShowBonesReferenceFrame, false);
    BRISKO_ANIMATION_VALUE(bool, ShowLimbGizmos, false);
    BRISKO_ANIMATION_VALUE(bool, ShowHandsLimits, false);
    BRISKO_ANIMATION_VALUE(bool, ShowHandsPosition, false);
    BRISKO_ANIMATION_VALUE(CColor, HandsColor, CColor(0, 0, 1, 1));
    BRISKO_ANIMATION_VALUE(float, HandsRadius, 0.1f)->SetRange(0.0f, 1.0f, 0.05f);
    BRISKO_ANIMATION_VALUE(bool, ShowBonesOrientationHelpers, false);
    BRISKO_ANIMATION_VALUE(float, BonesOrientationHelpersWidth, 0.15f)->SetRange(0.0f, 0.5f, 0.05f);
    BRISKO_ANIMATION_VALUE(CColor, BonesOrientationHelpersColor, CColor(1, 0, 0, 1));
    // UseFiltering and Mirror have setters of their own because a change must also reach the
    // filters or the player.
    RegisterValueProperty<bool, C>(ci, "UseFiltering", &C::GetUseFiltering, nullptr, &C::SetUseFiltering, false);
    RegisterValueProperty<bool, C>(ci, "Mirror", &C::GetMirror, nullptr, &C::SetMirror, false);
    BRISKO_ANIMATION_VALUE(bool, UseHandsLimits, false);
    BRISKO_ANIMATION_VALUE(bool, UseUlvoJointsPosition, false);
    BRISKO_ANIMATION_VALUE(bool, RecomputeJointsPosition, false);
    BRISKO_ANIMATION_VALUE(float, HandExtentMinimumX, -0.2f)->SetRange(-1.0f, 1.0f, 0.01f);
    BRISKO_ANIMATION_VALUE(float, HandExtentMaximumX, 1.0f)->SetRange(0.0f, 1.0f, 0.01f);
    BRISKO_ANIMATION_VALUE(float, HandExtentMinimumY, -0.5f)->SetRange(-1.0f, 1.0f, 0.01f);
    BRISKO_ANIMATION_VALUE(float, HandExtentMaximumY, 2.0f)->SetRange(0.0f, 2.0f, 0.01f);
    BRISKO_ANIMATION_VALUE(float, HandExtentMinimumZ, -0.1f)->SetRange(-1.0f, 0.0f, 0.01f);
    BRISKO_ANIMATION_VALUE(float, HandExtentMaximumZ, 1.0f)->SetRange(0.0f, 1.0f, 0.01f);
    BRISKO_ANIMATION_VALUE(float, HandMinimalDistance, 0.2f)->SetRange(0.0f, 1.0f, 0.01f);
#undef BRISKO_ANIMATION_VALUE
    RegisterPointerProperty<CUlvoAnimationApplier, C>(ci, "Applier", "CUlvoAnimationApplier", nullptr,
                                                      &C::GetApplier, nullptr, &C::SetApplier);
// Each property is tied to its index constant k plus name at compile time, and the setter ends up
// with that index.
#define BRISKO_ANIMATION_FILTER(name, cls, limb, role)                                                   \
    RegisterPointerProperty<cls, C>(ci, #name, #cls, nullptr, &C::GetFilterAs<k##name, cls>, nullptr, \
                                    &C::SetFilterAs<k##name, cls>);
    BRISKO_ULVO_ANIMATION_FILTERS(BRISKO_ANIMATION_FILTER)
#undef BRISKO_ANIMATION_FILTER
}

CUlvoAnimation::CUlvoAnimation() {
    m_applier.Bind(this, &UlvoAnimationLinks::Get(), kApplierLink);
    for (int32_t i = 0; i < kFilterCount; ++i) m_filters[i].Bind(this, &UlvoAnimationLinks::Get(), i);
    BRISKO_CONSTRUCT_CLASS();
    ResetLinks();
}

CUlvoAnimation::~CUlvoAnimation() {
    // The listener is taken off every link before any link is reset, so that clearing one cannot
    // call SetFilter or SetApplier on an object being destroyed.
    for (int32_t i = kFilterCount - 1; i >= 0; --i) m_filters[i].Bind(nullptr, nullptr, i);
    m_applier.Bind(nullptr, nullptr, kApplierLink);
    for (int32_t i = kFilterCount - 1; i >= 0; --i) m_filters[i].Reset();
    m_applier.Reset();
}

// Leaves the filters linked. The player is looked up again by each ReadPlayer.
void CUlvoAnimation::ResetLinks() {
    m_applier.Reset();
    m_player = nullptr;
}

CUlvoAnimationApplier* CUlvoAnimation::GetApplier() const {
    return static_cast<CUlvoAnimationApplier*>(m_applier.Get());
}

CPhysicalFilter* CUlvoAnimation::GetFilter(int32_t which) const {
    // An index out of range gives null, which the filter helpers treat as no filter.
    return which >= 0 && which < kFilterCount ? static_cast<CPhysicalFilter*>(m_filters[which].Get()) : nullptr;
}

void CUlvoAnimation::SetFilter(int32_t which, CPhysicalFilter* filter) {
    if (which < 0 || which >= kFilterCount) return;
    m_filters[which].Set(filter);
    // The limb filters are also kept in their limb record.
    static constexpr int32_t kLimb[kFilterCount] = {
#define BRISKO_ULVO_FILTER_LIMB(name, cls, limb, role) limb,
        BRISKO_ULVO_ANIMATION_FILTERS(BRISKO_ULVO_FILTER_LIMB)
#undef BRISKO_ULVO_FILTER_LIMB
    };
    const int32_t limb = kLimb[which];
    // A negative limb marks a filter that belongs to no limb, such as those for pelvis, spine and
    // head.
    if (limb < 0) return;
    SLimb& l = m_limbs[limb];
    // Relies on the limb filters coming first in the list, three for each limb in the order
    // swivel, root angle, orientation. Index 7 is 3 * 2 + 1, so 7 % 3 = 1 selects the root angle
    // filter of limb 2. The casts are unchecked: the filter must have the class that its slot
    // expects.
    switch (which % 3) {
        case 0: l.swivelFilter = static_cast<CPhysicalValueFilter*>(filter); break;
        case 1: l.rootAngleFilter = static_cast<CPhysicalValueFilter*>(filter); break;
        default: l.orientationFilter = static_cast<CPhysicalOrientationFilter*>(filter); break;
    }
}

// Reaches only the filters linked at this moment. The solving code does not test the flag but runs
// every linked filter, so what an inactive filter returns is what the skeleton gets.
void CUlvoAnimation::SetUseFiltering(bool on) {
    UseFiltering = on;
    for (int32_t i = 0; i < kFilterCount; ++i)
        if (CPhysicalFilter* f = GetFilter(i)) f->SetIsActive(on);
}

void CUlvoAnimation::SetMirror(bool on) {
    Mirror = on;
    // ReadPlayer goes by the player's flag and not by this object's member, so the value has to be
    // passed on.
    if (m_player) m_player->Mirror = on;
}

void CUlvoAnimation::SetApplier(CUlvoAnimationApplier* applier) {
    m_applier.Set(applier);
    if (!applier) return;
    applier->SetSourceAnimation(this);
    // ComputePelvisPosition scales the pelvis to this height. Removing the applier keeps the last
    // height.
    m_pelvisHeight = applier->GetPelvisHeight();
}

Result CUlvoAnimation::Initialize() {
    if (CSceneFrame::Initialize() < 0) return kGenericFailure;
    for (SKeyPoint& k : m_keyPoints) {
        k.position = CVector3(0, 0, 0);
        k.boneFrame = k.referenceFrame = k.twistFreeFrame = CMatrix::Identity();
    }
    // The row order is fixed: Update gives the arm lengths to limbs 0 and 1 and the leg lengths to
    // 2 and 3, and the filter indices are derived from the same numbers.
    static constexpr int32_t kJoints[4][3] = {{4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
    for (int32_t i = 0; i < 4; ++i) {
        SLimb& l = m_limbs[i];
        l.limbFrame = l.rawLimbFrame = CMatrix::Identity();
        l.swivelAngle = l.rootAngle = l.bendAngle = l.rawRootAngle = 0.0f;
        // Picks up filters that were linked earlier. Limb 2, for instance, takes the indices 6, 7
        // and 8.
        l.swivelFilter = static_cast<CPhysicalValueFilter*>(GetFilter(3 * i));
        l.rootAngleFilter = static_cast<CPhysicalValueFilter*>(GetFilter(3 * i + 1));
        l.orientationFilter = static_cast<CPhysicalOrientationFilter*>(GetFilter(3 * i + 2));
        l.root = kJoints[i][0];
        l.middle = kJoints[i][1];
        l.end = kJoints[i][2];
    }
    std::fill(std::begin(m_angles), std::end(m_angles), 0.0f);
    m_pelvisHeight = 0.0f;
    m_pelvisValid = false;
    BuildReferenceFrames();
    SetUpdated(false);
    return kOk;
}

// Sets the fixed rest orientation of each key point. The X axis runs along the bone: up for the
// centre, to -X and +X for the two arms, down for the legs. Every frame is right-handed, with Z =
// X x Y. SolveLimb and ComputeLimbBoneFrames use the Y axis as the reference for a limb's plane,
// so changing it changes how limbs are analysed.
void CUlvoAnimation::BuildReferenceFrames() {
    const CVector3 o(0, 0, 0);
    const CMatrix central = FrameFromRows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, o);
    const CMatrix left = FrameFromRows({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, o);
    const CMatrix right = FrameFromRows({1, 0, 0}, {0, -1, 0}, {0, 0, -1}, o);
    const CMatrix leg = FrameFromRows({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, o);
    for (int32_t i : {0, 1, 2, 3, 16}) m_keyPoints[i].referenceFrame = central;
    for (int32_t i : {4, 5, 6}) m_keyPoints[i].referenceFrame = left;
    for (int32_t i : {7, 8, 9}) m_keyPoints[i].referenceFrame = right;
    for (int32_t i = 10; i <= 15; ++i) m_keyPoints[i].referenceFrame = leg;
}

bool CUlvoAnimation::ReadPlayer() {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    // Looked up anew on every call, so a changed UlvoPlayerIndex takes effect with the next
    // Update.
    m_player = bridge && UlvoPlayerIndex >= 0 ? bridge->GetPlayer(UlvoPlayerIndex) : nullptr;
    if (!m_player) return false;
    CUlvoPlayerData* data = m_player->GetData();
    if (!data || !data->dataReady) return false;
    // The frame thread writes the copies under the data mutex.
    UlvoDataLock lock;
    const bool mirror = m_player->Mirror;
    for (int32_t i = 0; i < kUlvoKeyPointCount; ++i) {
        // When mirrored, the sides trade places as well: point 4 is read from source point 7.
        const CVector3& p = data->skeleton[mirror ? KeyPointMirrorTable[i] : i];
        // Changes the axes from (x, y, z) to (-x, z, -y). The source point (0.5, 1, 2) becomes
        // (-0.5, 2, -1), or (0.5, 2, -1) when mirrored.
        m_points[i] = CVector3(mirror ? p.x : -p.x, p.z, -p.y);
    }
    // The facing direction needs the same change of axes and sign as the points, or the body would
    // face away from its own skeleton.
    const CVector3& f = data->direction;
    m_direction = CVector3(mirror ? f.x : -f.x, f.z, -f.y);
    return true;
}

// Without player data everything keeps the state of the last Update, and the applier is not
// called.
void CUlvoAnimation::Update(float elapsed) {
    if (!ReadPlayer()) return;
    // When this is off, the positions are not refreshed from the tracker, while bone lengths, body
    // axes and facing still come from m_points.
    if (UseUlvoJointsPosition)
        for (int32_t i = 0; i < kUlvoKeyPointCount; ++i) m_keyPoints[i].position = m_points[i];
    // Measured on points 4 to 6 and 10 to 12 only and used for both sides, so that left and right
    // limbs have equal lengths.
    const float upperArm = (m_points[5] - m_points[4]).Length();
    const float forearm = (m_points[6] - m_points[5]).Length();
    const float thigh = (m_points[11] - m_points[10]).Length();
    const float shin = (m_points[12] - m_points[11]).Length();
    for (int32_t i = 0; i < 4; ++i) {
        m_limbs[i].upperLength = i < 2 ? upperArm : thigh;
        m_limbs[i].lowerLength = i < 2 ? forearm : shin;
    }
    // Has to come before the limbs are solved, so that they reach for the limited hand position.
    if (UseHandsLimits) ApplyHandsLimits();
    ComputePelvisPosition(elapsed);
    // Without a valid pelvis the frames of the last good update stay in place and the applier does
    // not run.
    if (!m_pelvisValid) return;
    ComputeSpineAngles(elapsed);
    ComputeHeadAngles(elapsed);
    for (SLimb& limb : m_limbs) SolveLimb(limb, elapsed);
    ComputePelvisFrame(elapsed);
    ComputeSpineFrames(elapsed);
    ComputeHeadFrame(elapsed);
    for (SLimb& limb : m_limbs) ComputeLimbBoneFrames(limb);
    // Needs all bone frames to be complete, since each point is placed from its parent's frame.
    // The applier comes last and so sees the final frames.
    if (RecomputeJointsPosition) RecomputeKeyPointPositions();
    if (CUlvoAnimationApplier* applier = GetApplier()) applier->Update(elapsed);
}

// Limits both hands relative to the pelvis: away from a vertical cylinder around it when too
// close, otherwise into a box. Only the horizontal distance decides between the two.
void CUlvoAnimation::ApplyHandsLimits() {
    const CVector3 pelvis = m_keyPoints[0].position;
    for (int32_t hand : {6, 9}) {
        CVector3& h = m_keyPoints[hand].position;
        const CVector3 r = h - pelvis;
        const float d = std::sqrt(r.x * r.x + r.z * r.z);
        float x, z;
        if (HandMinimalDistance > d) {
            // Straight above or below the pelvis there is no direction to push along.
            if (!(d > 0.0f)) continue;
            // Pushes the hand straight outwards onto the cylinder. With a minimum of 0.2, the
            // offset x = 0.06, z = 0.08 has length 0.1 and becomes x = 0.12, z = 0.16. The X and Z
            // limits of the box are not applied in this case.
            x = r.x / d * HandMinimalDistance;
            z = r.z / d * HandMinimalDistance;
        } else {
            // Hand 9 uses the X range with its ends negated and swapped. The defaults -0.2 and 1
            // limit hand 6 to -0.2 .. 1 and hand 9 to -1 .. 0.2.
            x = hand == 6 ? Clamp(r.x, HandExtentMinimumX, HandExtentMaximumX)
                          : Clamp(r.x, -HandExtentMaximumX, -HandExtentMinimumX);
            z = Clamp(r.z, HandExtentMinimumZ, HandExtentMaximumZ);
        }
        const float y = Clamp(r.y, HandExtentMinimumY, HandExtentMaximumY);
        h = pelvis + CVector3(x, y, z);
    }
}

// Moves the filter on by elapsed with every call, so use each filter once per Update. Without a
// filter the value comes back unchanged.
float CUlvoAnimation::FilterValue(int32_t which, float value, float elapsed) {
    auto* f = static_cast<CPhysicalValueFilter*>(GetFilter(which));
    if (!f) return value;
    f->SetChasedValue(value);
    f->Update(elapsed);
    return f->GetValue();
}

// Replaces the whole frame with the filter's result, so the caller has to set the position again
// afterwards.
void CUlvoAnimation::FilterOrientation(int32_t which, CMatrix& frame, float elapsed) {
    auto* f = static_cast<CPhysicalOrientationFilter*>(GetFilter(which));
    if (!f) return;
    f->SetChasedOrientation(frame);
    f->Update(elapsed);
    frame = f->GetOrientation();
}

void CUlvoAnimation::ComputePelvisPosition(float elapsed) {
    const float thigh = (m_points[11] - m_points[10]).Length();
    const float shin = (m_points[12] - m_points[11]).Length();
    CVector3& p0 = m_keyPoints[0].position;
    // Scales the height from the player's leg length to that of the character. With a leg of 0.4 +
    // 0.4 and a pelvis height of 0.9, a pelvis at 0.8 moves to 0.9. X and Z keep their values.
    p0.y = m_pelvisHeight / (thigh + shin) * p0.y;
    // A NaN in one component makes the squared length NaN, so one test covers all three. The
    // filter is skipped then, which keeps the NaN out of its state.
    if (IsNumber(p0.LengthSquared())) {
        if (auto* f = static_cast<CPhysicalPositionFilter*>(GetFilter(kPelvisPositionFilter))) {
            f->SetChasedPosition(p0);
            f->Update(elapsed);
            p0 = f->GetPosition();
        }
        m_pelvisValid = true;
    } else {
        p0 = CVector3(0, 0, 0);
        m_pelvisValid = false;
    }
}

namespace {
// Forward and side lean of v about a frame turned by `rotation` about Y.
bool LeanAngles(const CVector3& v, float rotation, float& forward, float& side) {
    CVector3 s;
    // On failure neither angle is written, so the caller's old values stay.
    if (!Direction(v, s)) return false;
    CMatrix m;
    m.SetRotationY(rotation);
    // Equals the arcsine of the part of s along the turned Z axis. For rotation 0 and s = (0, 0.8,
    // 0.6) the forward lean is about 0.64 radians. The clamp keeps rounding from pushing the
    // argument out of the range of acos.
    forward = kPi / 2 - std::acos(Clamp(m.GetAxis(2).Dot(s), -1.0f, 1.0f));
    TurnAboutX(m, forward);
    const float a = m.GetAxis(0).Dot(s), b = m.GetAxis(1).Dot(s);
    // Measured after the forward turn, so it holds only the sideways rest. Both parts are 0 when s
    // lies along the frame's Z axis, and there is no side lean then.
    side = a == 0.0f && b == 0.0f ? 0.0f : std::atan2(a, b);
    return true;
}
}  // namespace

// Fills m_angles 0 to 2: forward lean, side lean and rotation about Y. Facing along +Z gives
// rotation 0, along +X a quarter turn. The lean is taken about the unfiltered rotation, which is
// filtered last. Without a usable direction the old angle is chased again.
void CUlvoAnimation::ComputeSpineAngles(float elapsed) {
    CVector3 f;
    if (Direction(m_direction, f)) m_angles[2] = std::atan2(f.x, f.z);
    LeanAngles(m_keyPoints[1].position - m_keyPoints[0].position, m_angles[2], m_angles[0], m_angles[1]);
    m_angles[0] = FilterValue(kSpineForwardAngleFilter, m_angles[0], elapsed);
    m_angles[1] = FilterValue(kSpineSideAngleFilter, m_angles[1], elapsed);
    m_angles[2] = FilterValue(kSpineRotationAngleFilter, m_angles[2], elapsed);
}

void CUlvoAnimation::ComputeHeadAngles(float elapsed) {
    // The head has no rotation of its own and takes over the spine's filtered one, so
    // ComputeSpineAngles must have run before.
    m_angles[5] = m_angles[2];
    LeanAngles(m_keyPoints[3].position - m_keyPoints[2].position, m_angles[2], m_angles[3], m_angles[4]);
    if (IsNumber(m_angles[3])) m_angles[3] = FilterValue(kHeadForwardAngleFilter, m_angles[3], elapsed);
    if (IsNumber(m_angles[4])) m_angles[4] = FilterValue(kHeadSideAngleFilter, m_angles[4], elapsed);
}

// Solves the triangle of root, middle and end joint. The limb frame has its X axis from root to
// end, the swivel turns the frame about that axis, the root angle tilts the upper bone away from
// it, and the bend angle turns the lower bone back. ComputeLimbBoneFrames turns these values into
// bone frames.
void CUlvoAnimation::SolveLimb(SLimb& limb, float elapsed) {
    const CVector3 pr = m_keyPoints[limb.root].position;
    const CVector3 pm = m_keyPoints[limb.middle].position;
    const CVector3 pe = m_keyPoints[limb.end].position;
    const float l1 = limb.upperLength, l2 = limb.lowerLength;
    const CVector3 v = pe - pr;
    const float d = v.Length();
    CVector3 e, n;
    // A zero axis, a segment without length or an axis along the reference Y axis (no limb plane)
    // keep the previous analysis.
    if (Direction(v, e) && l1 > 0.0f && l2 > 0.0f &&
        Direction(e.Cross(m_keyPoints[limb.root].referenceFrame.GetAxis(1)), n)) {
        const CVector3 w = pm - pr;
        // Completes a right-handed set of unit axes: with y = n x e, e x y gives n again.
        const CVector3 y = n.Cross(e);
        limb.rawLimbFrame = FrameFromRows(e, y, n, pr);
        // The offset of the middle joint from the root-to-end axis, split along y and n.
        const float a = y.Dot(w), b = n.Dot(w);
        limb.rawRootAngle = 0.0f;
        // A middle joint within 0.02 of the axis gives no steady swivel. The limb then counts as
        // straight: the frame is not turned and the raw root angle stays 0.
        if (std::sqrt(a * a + b * b) > 0.02f) {
            // The angle is 0 when the middle joint lies towards n and a quarter turn when it lies
            // towards y.
            float swivel = std::atan2(a, b);
            if (IsNumber(swivel)) {
                if (limb.swivelFilter) {
                    limb.swivelFilter->SetChasedValue(swivel);
                    limb.swivelFilter->Update(elapsed);
                    swivel = limb.swivelFilter->GetValue();
                }
                limb.swivelAngle = swivel;
            }
            TurnAboutX(limb.rawLimbFrame, limb.swivelAngle);
            // Law of cosines at the root; a limb stretched to its full length or beyond keeps
            // angle 0. For l1 = l2 = d = 0.3 the cosine is 0.09 / 0.18 = 0.5, so the angle is
            // about -1.047.
            if (l1 + l2 > d)
                limb.rawRootAngle = -std::acos(Clamp((l1 * l1 + d * d - l2 * l2) / (2 * d * l1), -1.0f, 1.0f));
        }
    }
    if (limb.rootAngleFilter) {
        // A NaN must not enter the filter; the previous root angle stays instead.
        if (IsNumber(limb.rawRootAngle)) {
            limb.rootAngleFilter->SetChasedValue(limb.rawRootAngle);
            limb.rootAngleFilter->Update(elapsed);
            limb.rootAngle = limb.rootAngleFilter->GetValue();
        }
    } else {
        limb.rootAngle = limb.rawRootAngle;
    }
    if (l2 > 0.0f) {
        // Law of sines for the angle at the end joint. With equal bones and a root angle of -1.047
        // the bend is -(-1.047 - 1.047) = 2.094, which leaves the lower bone at +1.047 from the
        // axis.
        const float bend = -(limb.rootAngle + std::asin(Clamp(l1 * std::sin(limb.rootAngle) / l2, -1.0f, 1.0f)));
        if (IsNumber(bend)) limb.bendAngle = bend;
    }
    if (limb.orientationFilter) {
        limb.orientationFilter->SetChasedOrientation(limb.rawLimbFrame);
        limb.orientationFilter->Update(elapsed);
        limb.limbFrame = limb.orientationFilter->GetOrientation();
        // Only the orientation is smoothed; the frame must sit at this update's root position.
        SetFramePosition(limb.limbFrame, pr);
    } else {
        limb.limbFrame = limb.rawLimbFrame;
    }
}

// Makes X point along up, Y along facing x up and Z along X x Y. For up +Y and facing +Z this
// gives exactly the central reference frame. If up and facing are parallel, or one has no
// direction, the frame is not changed and the result is false.
bool CUlvoAnimation::BuildFrame(const CVector3& up, int32_t keyPoint, CMatrix& frame) const {
    CVector3 u, f, y;
    if (!Direction(up, u) || !Direction(m_direction, f) || !Direction(f.Cross(u), y)) return false;
    frame = m_keyPoints[keyPoint].referenceFrame;
    frame.SetAxis(0, u);
    frame.SetAxis(1, y);
    frame.SetAxis(2, u.Cross(y));
    return true;
}

CMatrix CUlvoAnimation::FilteredFrame(const CVector3& up, int32_t keyPoint, int32_t filter, float elapsed) {
    // Without an up or a facing direction the frame keeps its previous orientation.
    CMatrix frame = m_keyPoints[keyPoint].boneFrame;
    BuildFrame(up, keyPoint, frame);
    SetFramePosition(frame, m_keyPoints[keyPoint].position);
    FilterOrientation(filter, frame, elapsed);
    // Set again because the filter's result replaced the whole frame.
    SetFramePosition(frame, m_keyPoints[keyPoint].position);
    return frame;
}

void CUlvoAnimation::ComputePelvisFrame(float elapsed) {
    // The direction comes from the tracked points in m_points, while the position is the scaled
    // and filtered one in m_keyPoints.
    m_keyPoints[0].boneFrame = FilteredFrame(m_points[16] - m_points[0], 0, kPelvisOrientationFilter, elapsed);
}

void CUlvoAnimation::ComputeSpineFrames(float elapsed) {
    // Computed once for point 16 and shared with 1 and 2, which differ only in position, so the
    // spine filter advances once per Update.
    const CMatrix frame = FilteredFrame(m_points[1] - m_points[0], 16, kSpineOrientationFilter, elapsed);
    m_keyPoints[16].boneFrame = frame;
    for (int32_t i : {1, 2}) {
        m_keyPoints[i].boneFrame = frame;
        SetFramePosition(m_keyPoints[i].boneFrame, m_keyPoints[i].position);
    }
}

void CUlvoAnimation::ComputeHeadFrame(float elapsed) {
    m_keyPoints[3].boneFrame = FilteredFrame(m_points[3] - m_points[2], 3, kHeadOrientationFilter, elapsed);
}

// Needs the results of SolveLimb. Both bones start from the limb frame and turn about its Y axis:
// the upper one by the root angle, the lower one by root plus bend angle. The end joint takes the
// orientation of the lower bone.
void CUlvoAnimation::ComputeLimbBoneFrames(SLimb& limb) {
    SKeyPoint& root = m_keyPoints[limb.root];
    SKeyPoint& middle = m_keyPoints[limb.middle];
    root.boneFrame = limb.limbFrame;
    TurnAboutY(root.boneFrame, limb.rootAngle);
    const CVector3 x = root.boneFrame.GetAxis(0);
    CVector3 z, y;
    // Rebuilds Y and Z from the rest frame's Y axis, so this frame follows the bone's direction
    // but not its swivel. If the bone is parallel to that axis, the previous orientation stays and
    // only the position moves.
    if (Direction(x.Cross(root.referenceFrame.GetAxis(1)), z) && Direction(z.Cross(x), y))
        root.twistFreeFrame = FrameFromRows(x, y, z, root.boneFrame.GetTranslation());
    else
        SetFramePosition(root.twistFreeFrame, root.boneFrame.GetTranslation());
    middle.boneFrame = limb.limbFrame;
    TurnAboutY(middle.boneFrame, limb.rootAngle + limb.bendAngle);
    // The limb frame sits at the root joint, so the offset from root to middle brings it to the
    // middle joint.
    middle.boneFrame.AddTranslation(middle.position - root.position);
    m_keyPoints[limb.end].boneFrame = middle.boneFrame;
    SetFramePosition(m_keyPoints[limb.end].boneFrame, m_keyPoints[limb.end].position);
}

void CUlvoAnimation::RecomputeKeyPointPositions() {
    SetFramePosition(m_keyPoints[0].boneFrame, m_keyPoints[0].position);
    const CVector3 px(1, 0, 0), py(0, 1, 0), ny(0, -1, 0);
    // Every parent must stand before its children, because each step reads the parent's finished
    // frame: 16, then 1, then 2, 4 and 7. The axis is the side of the parent on which the point
    // lies: X along a chain, +Y or -Y for the first joint of a limb.
    const struct {
        int32_t keyPoint;
        CVector3 axis;
    } order[] = {{16, px}, {1, px},  {2, px},  {3, px}, {10, py}, {11, px}, {12, px}, {13, ny},
                 {14, px}, {15, px}, {4, py},  {5, px}, {6, px},  {7, ny},  {8, px},  {9, px}};
    for (const auto& o : order) RecomputeKeyPointPosition(o.keyPoint, o.axis);
}

// Places point i at its measured distance from the parent, along an axis of the parent's frame,
// and keeps its orientation. Only boneFrame changes, not position. Must not be called for point 0,
// whose parent index is -1.
void CUlvoAnimation::RecomputeKeyPointPosition(int32_t i, const CVector3& axis) {
    const int32_t p = GetKeyPointParent(i);
    const float length = (m_points[i] - m_points[p]).Length();
    CMatrix inverse;
    m_keyPoints[p].boneFrame.RigidInverse(inverse);
    // The frame relative to the parent. Its translation is replaced before it is multiplied back,
    // so the child follows a parent that has been moved.
    CMatrix local = m_keyPoints[i].boneFrame * inverse;
    SetFramePosition(local, axis * length);
    m_keyPoints[i].boneFrame = local * m_keyPoints[p].boneFrame;
}

}  // namespace brisko

namespace brisko {

namespace {
const CColor kGizmoWhite(1, 1, 1, 1);

CMatrix Scaled(float s, const CMatrix& frame, const CMatrix& world) {
    CMatrix m;
    m.SetScale(s, s, s);
    // The scale is applied first, so it shrinks the axes but not the distance of the frame from
    // the origin.
    return m * frame * world;
}
}  // namespace

Result CUlvoAnimation::RenderGizmos() {
    CUlvoPlayerData* data = m_player ? m_player->GetData() : nullptr;
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    // Without player data no gizmos are drawn, and the base class is not called either.
    if (!data || !data->dataReady || !draw) return kOk;
    // The world matrix must be brought up to date before it is read for all the helpers below.
    if (IsTransformDirty()) UpdateWorldTransform();
    const CMatrix world = GetWorldMatrix();
    DrawSkeleton(world);
    if (ShowBonesFrame)
        for (int32_t i = 0; i < kUlvoKeyPointCount; ++i) DrawBoneFrame(i, world);
    if (ShowBonesReferenceFrame)
        for (int32_t i = 0; i < kUlvoKeyPointCount; ++i) DrawReferenceFrame(i, world);
    if (ShowLimbGizmos)
        for (const SLimb& limb : m_limbs) DrawLimbGizmo(limb, world);
    if (ShowBonesOrientationHelpers)
        for (const SLimb& limb : m_limbs) DrawOrientationHelpers(limb, world);
    if (ShowHandsLimits) DrawHandsLimits(world);
    if (ShowHandsPosition) DrawHandsPosition(world);
    draw->SetWorldMatrix(CMatrix::Identity());
    return CSceneFrame::RenderGizmos();
}

void CUlvoAnimation::DrawSkeleton(const CMatrix& world) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    draw->SetCurrentColor(kGizmoWhite);
    for (int32_t i = 0; i < kUlvoKeyPointCount; ++i) {
        const CVector3 position = m_keyPoints[i].boneFrame.GetTranslation();
        draw->SetWorldMatrix(world);
        draw->DrawSphere(position, SkeletonJointRadius, 0);
        // The root has no parent to draw a bone to, and its parent index -1 must not reach the
        // array.
        if (i == 0) continue;
        const CVector3 parent = m_keyPoints[GetKeyPointParent(i)].boneFrame.GetTranslation();
        const CVector3 v = parent - position;
        const float length = v.Length();
        // Also skips NaN. Two joints in one place would otherwise lead to a division by zero
        // below.
        if (!(length > 0.0f)) continue;
        // A bone within about 26 degrees of the vertical takes X as its up vector, since an up
        // vector almost parallel to the bone gives no usable orientation.
        const CVector3 up = std::fabs(v.y / length) > 0.9f ? CVector3(1, 0, 0) : CVector3(0, 1, 0);
        CMatrix frame;
        frame.SetOrientation(position, parent, up);
        // Moves the frame from the joint to the midpoint between it and its parent, where the
        // cylinder is drawn.
        frame.AddTranslation(v * 0.5f);
        draw->SetWorldMatrix(frame * world);
        draw->DrawCylinder(length, SkeletonBoneRadius, SkeletonBoneRadius, 0);
    }
    draw->SetCurrentColor(kGizmoWhite);
}

void CUlvoAnimation::DrawBoneFrame(int32_t i, const CMatrix& world) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    draw->SetWorldMatrix(Scaled(0.2f, m_keyPoints[i].boneFrame, world));
    draw->DrawAxes();
    draw->SetWorldMatrix(world);
}

void CUlvoAnimation::DrawReferenceFrame(int32_t i, const CMatrix& world) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    CMatrix frame = m_keyPoints[i].referenceFrame;
    // Reference frames are stored at the origin, so each is moved to its bone for drawing.
    SetFramePosition(frame, m_keyPoints[i].boneFrame.GetTranslation());
    draw->SetWorldMatrix(Scaled(0.2f, frame, world));
    draw->DrawAxes();
    draw->SetWorldMatrix(world);
}

void CUlvoAnimation::DrawLimbGizmo(const SLimb& limb, const CMatrix& world) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    CMatrix frame = limb.limbFrame;
    // Follows the bone frame's position, which RecomputeKeyPointPositions may have moved away from
    // the solved limb frame.
    SetFramePosition(frame, m_keyPoints[limb.root].boneFrame.GetTranslation());
    draw->SetWorldMatrix(Scaled(0.4f, frame, world));
    draw->DrawAxes();
    draw->SetWorldMatrix(world);
    draw->SetCurrentColor(kGizmoWhite);
    draw->DrawLine(m_keyPoints[limb.root].boneFrame.GetTranslation(), m_keyPoints[limb.end].boneFrame.GetTranslation(),
                   0);
    draw->SetCurrentColor(kGizmoWhite);
    draw->SetWorldMatrix(world);
}

void CUlvoAnimation::DrawOrientationHelpers(const SLimb& limb, const CMatrix& world) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    draw->SetWorldMatrix(world);
    draw->SetCurrentColor(BonesOrientationHelpersColor);
    const float width = BonesOrientationHelpersWidth;
    // Draws a flat strip beside the bone, offset along the Z axis of the starting bone, with one
    // diagonal. A twist of the bone shows as a turn of the strip.
    auto ribbon = [&](int32_t from, int32_t to) {
        const CMatrix& frame = m_keyPoints[from].boneFrame;
        const CVector3 a = frame.GetTranslation();
        const CVector3 b = m_keyPoints[to].boneFrame.GetTranslation();
        const CVector3 offset = frame.GetAxis(2) * width;
        const CVector3 a1 = a + offset, a2 = b + offset;
        draw->DrawLine(a, a1, 0);
        draw->DrawLine(a1, a2, 0);
        draw->DrawLine(b, a2, 0);
        draw->DrawLine(a1, b, 0);
    };
    ribbon(limb.root, limb.middle);
    ribbon(limb.middle, limb.end);
    draw->SetCurrentColor(kGizmoWhite);
}

void CUlvoAnimation::DrawHandsLimits(const CMatrix& world) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    CMatrix t = world;
    // Keeps the object's orientation but starts at the pelvis, since the limits are relative to
    // it.
    SetFramePosition(t, world.TransformCoord(m_keyPoints[0].boneFrame.GetTranslation()));
    draw->SetWorldMatrix(t);
    draw->SetCurrentColor(CColor(1, 0, 0, 1));
    draw->DrawBox(CVector3(HandExtentMinimumX, HandExtentMinimumY, HandExtentMinimumZ),
                  CVector3(HandExtentMaximumX, HandExtentMaximumY, HandExtentMaximumZ), kPrimWireframe);
    draw->SetCurrentColor(CColor(1, 1, 0, 1));
    // The range of hand 9, with X negated and swapped just as in ApplyHandsLimits.
    draw->DrawBox(CVector3(-HandExtentMaximumX, HandExtentMinimumY, HandExtentMinimumZ),
                  CVector3(-HandExtentMinimumX, HandExtentMaximumY, HandExtentMaximumZ), kPrimWireframe);
    // Changes t in place, so both boxes must be drawn before this. The cylinder's radius shows the
    // minimum distance of the hands.
    t.RotateAxesCyclic();
    draw->SetWorldMatrix(t);
    draw->SetCurrentColor(CColor(0, 0, 1, 1));
    draw->SetSegments(8);
    draw->DrawCylinder(2.5f, HandMinimalDistance, HandMinimalDistance, kPrimWireframe);
    // Segments and stacks are settings of the shared drawing object and stay at these values for
    // whatever is drawn next.
    draw->SetSegments(16);
    draw->SetStacks(4);
}

void CUlvoAnimation::DrawHandsPosition(const CMatrix& world) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    draw->SetCurrentColor(HandsColor);
    // Shows the key point positions, which hold the limited hands. DrawSkeleton uses the bone
    // frames, so the two can differ when joint positions are recomputed.
    for (int32_t hand : {6, 9}) {
        CMatrix m = world;
        m.Translate(m_keyPoints[hand].position);
        draw->SetWorldMatrix(m);
        draw->DrawSphere(CVector3(0, 0, 0), HandsRadius, 0);
    }
    draw->SetCurrentColor(kGizmoWhite);
    draw->SetWorldMatrix(world);
}

}  // namespace brisko
