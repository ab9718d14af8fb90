/*
 * Drives the decoration animations for colour, float parameters, skeletal clips, position and
 * rotation. Each Update here runs the base Update first and then turns the resulting value or
 * progress into an effect. The colour animation only stores its result in its current colours,
 * while the others act on the decoration or its skeleton. Position rewrites just the translation
 * of the offset matrix and rotation applies increments to it, so both can work on the same matrix.
 */
#include "decorations/DecorationAnimations.h"

#include <cmath>

#include "animation/CSkeletalAnimationClip.h"
#include "animation/CSkeletalAnimationController.h"
#include "core/CObjectRef.h"
#include "core/PropertyRegistration.h"
#include "core/ResultCodes.h"
#include "decorations/CDecorationObject.h"

namespace brisko {

namespace {
template <typename C>
void RegisterColor(CClassInfo* ci, const char* name, const CColor& (C::*get)() const, void (C::*set)(const CColor&),
                   const CColor& def, bool saved) {
    CPropertyInfo* p = RegisterValueProperty<CColor, C>(ci, name, get, set, set, def);
    // The current colours are recomputed by Update, so they are neither saved nor given an editor
    // flag.
    if (!saved) {
        p->SetSaved(false);
        p->SetEditorFlag(0);
    }
}

// Gives `from` at e = 0 and `to` at e = 1, alpha included. There is no clamping: an e outside 0 to
// 1 extrapolates. From 0.2 to 1.0 at e = 0.5 gives 0.6.
CColor LerpColor(const CColor& from, const CColor& to, float e) {
    return CColor(from.r + (to.r - from.r) * e, from.g + (to.g - from.g) * e, from.b + (to.b - from.b) * e,
                  from.a + (to.a - from.a) * e);
}
}  // namespace

// ---- colour ----

BRISKO_IMPLEMENT_CLASS(CDecorationAnimationColor, CDecorationAnimation, false)

void CDecorationAnimationColor::RegisterProperties(CClassInfo* ci) {
    using C = CDecorationAnimationColor;
    RegisterColor<C>(ci, "EndWhiteColor", &C::GetEndWhiteColor, &C::SetEndWhiteColor, CColor(1, 1, 1, 1), true);
    RegisterColor<C>(ci, "EndBlackColor", &C::GetEndBlackColor, &C::SetEndBlackColor, CColor(0, 0, 0, 1), true);
    RegisterColor<C>(ci, "CurrentWhiteColor", &C::GetCurrentWhiteColor, &C::SetCurrentWhiteColor, CColor(1, 1, 1, 1),
                     false);
    RegisterColor<C>(ci, "CurrentBlackColor", &C::GetCurrentBlackColor, &C::SetCurrentBlackColor, CColor(0, 0, 0, 1),
                     false);
}

void CDecorationAnimationColor::Update(float dt) {
    CDecorationAnimation::Update(dt);
    // The fade starts from the decoration's own colours, read afresh on each call and not written
    // here, so the result does not feed back into its own start. With an own white of r = 1, an
    // end of r = 0 and a value of 0.25, the current r is 0.75. Without a decoration the start is
    // plain white and black.
    const CDecorationObject* decoration = GetDecorationObject();
    const CColor white = decoration ? decoration->GetWhiteColor() : CColor::White();
    const CColor black = decoration ? decoration->GetBlackColor() : CColor::Black();
    m_currentWhite = LerpColor(white, m_endWhite, GetValue());
    m_currentBlack = LerpColor(black, m_endBlack, GetValue());
}

// ---- float ----

BRISKO_IMPLEMENT_CLASS(CDecorationAnimationFloat, CDecorationAnimation, false)

void CDecorationAnimationFloat::RegisterProperties(CClassInfo* ci) {
    using C = CDecorationAnimationFloat;
    RegisterValueProperty<float, C>(ci, "StartValue", &C::GetStartValue, &C::SetStartValue, &C::SetStartValue, 0.0f);
    RegisterValueProperty<float, C>(ci, "EndValue", &C::GetEndValue, &C::SetEndValue, &C::SetEndValue, 1.0f);
}

void CDecorationAnimationFloat::Update(float dt) {
    CDecorationAnimation::Update(dt);
    // A start of 2 and an end of 6 give 3 at a value of 0.25. The parameter type and name decide
    // where the decoration puts the number; without a decoration it is dropped.
    const float value = (m_end - m_start) * GetValue() + m_start;
    if (CDecorationObject* decoration = GetDecorationObject())
        decoration->ApplyFloatParameter(value, GetParameterType(), GetParameterName());
}

// ---- hard-skinned ----

BRISKO_IMPLEMENT_CLASS(CDecorationAnimationHardSkinned, CDecorationAnimation, false)

void CDecorationAnimationHardSkinned::RegisterProperties(CClassInfo* ci) {
    using C = CDecorationAnimationHardSkinned;
    RegisterValueProperty<CFilename, C>(ci, "AnimationClipFilename", &C::GetAnimationClipFilename,
                                        &C::StoreAnimationClipFilename, &C::SetAnimationClipFilename, CFilename());
}

CDecorationAnimationHardSkinned::~CDecorationAnimationHardSkinned() { DropClip(); }

// Can be called repeatedly, as the setters, Uninitialize and the destructor do: once both members
// are null, a further call finds nothing to tear down.
void CDecorationAnimationHardSkinned::DropClip() {
    // The blender may delete the controllers it holds: watch the controller across it.
    CObjectRef controller(m_controller);
    m_controller = nullptr;
    if (m_blender) {
        CSkeletalAnimationBlender* blender = m_blender;
        // Cleared before the teardown, so nothing reached from Uninitialize can find the dying
        // blender through this object.
        m_blender = nullptr;
        blender->Uninitialize();
    }
    // Non-null only if the controller outlived the blender. Tearing it down without this check
    // could touch a deleted object.
    if (CBaseClass* alive = controller.Get()) {
        controller.Reset();
        alive->Uninitialize();
    }
}

// Starts from a clean state, so every early return leaves controller and blender null, which the
// other methods read as "no clip". A clip needs a decoration with a mesh instance and a filename
// with at least one of its two paths.
void CDecorationAnimationHardSkinned::RebuildClip() {
    DropClip();
    CDecorationObject* decoration = GetDecorationObject();
    CDecorationMeshInstance* instance = decoration ? decoration->GetMeshInstance() : nullptr;
    if (!instance || (m_filename.GetFullPath().empty() && m_filename.GetRelativePath().empty())) return;
    m_controller = static_cast<CSkeletalAnimationClipController*>(CSkeletalAnimationClipController::CreateInstance());
    m_controller->SetMeshInstance(instance);
    m_controller->Initialize();
    m_controller->SetFilename(m_filename);
    // The clip is asked for only after SetFilename and may be missing, for example when the name
    // leads to no usable clip.
    if (CSkeletalAnimationClip* clip = m_controller->GetClip()) clip->SetLooping(true);
    m_blender = static_cast<CSkeletalAnimationBlender*>(CSkeletalAnimationBlender::CreateInstance());
    m_blender->SetMeshInstance(instance);
    m_blender->Initialize();
    m_blender->SetIsAppliedToSkeleton(true);
    // The controller joins last, when both sides are initialized and bound to the same mesh
    // instance.
    m_blender->AddController(m_controller);
}

void CDecorationAnimationHardSkinned::SetAnimationClipFilename(const CFilename& name) {
    m_filename = name;
    // Without a decoration only the name is kept; SetDecorationObject builds the clip from it
    // later.
    if (GetDecorationObject()) RebuildClip();
}

void CDecorationAnimationHardSkinned::SetDecorationObject(CDecorationObject* decoration) {
    SetDecorationReference(decoration);
    // The rebuild has to come before Reset, which seeks the new clip to its start. A null
    // decoration drops the old clip, and the seek then does nothing.
    RebuildClip();
    Reset();
}

float CDecorationAnimationHardSkinned::GetClipTime() const {
    CSkeletalAnimationClip* clip = m_controller ? m_controller->GetClip() : nullptr;
    return clip ? clip->GetTime() : 0.0f;
}

// Needs both the blender and a clip, otherwise the call has no effect. The time is set first, so
// that the blender update works from the new pose.
void CDecorationAnimationHardSkinned::SeekClip(float t, float blendStep) {
    CSkeletalAnimationClip* clip = m_controller ? m_controller->GetClip() : nullptr;
    if (!m_blender || !clip) return;
    // Setting the time moves every channel cursor, which re-evaluates the bone channels.
    clip->SetTime(t, false);
    m_blender->Update(blendStep);
}

void CDecorationAnimationHardSkinned::Update(float dt) {
    CDecorationAnimation::Update(dt);
    CSkeletalAnimationClip* clip = m_controller ? m_controller->GetClip() : nullptr;
    // The raw progress: the timing function does not apply to the clip time.
    if (clip) SeekClip(clip->length * GetProgress(), dt);
}

void CDecorationAnimationHardSkinned::Reset() {
    ResetTiming();
    // A blend step of zero poses the skeleton at the clip's start without advancing the blender.
    SeekClip(0.0f, 0.0f);
}

Result CDecorationAnimationHardSkinned::Uninitialize() {
    DropClip();
    return CDecorationAnimation::Uninitialize();
}

// ---- position ----

BRISKO_IMPLEMENT_CLASS(CDecorationAnimationPosition, CDecorationAnimation, false)

void CDecorationAnimationPosition::RegisterProperties(CClassInfo* ci) {
    using C = CDecorationAnimationPosition;
    using VectorGet = const CVector3& (C::*)() const;
    using VectorSet = void (C::*)(const CVector3&);
    RegisterValueProperty<CVector3, C>(ci, "EndPosition", VectorGet(&C::GetEndPosition), VectorSet(&C::SetEndPosition),
                                       VectorSet(&C::SetEndPosition), CVector3(0, 0, 0));
    RegisterValueProperty<int32_t, C>(ci, "SinusoidalCycles", &C::GetSinusoidalCycles, &C::SetSinusoidalCycles,
                                      &C::SetSinusoidalCycles, 0);
    RegisterValueProperty<float, C>(ci, "SinusoidalAmplitude", &C::GetSinusoidalAmplitude, &C::SetSinusoidalAmplitude,
                                    &C::SetSinusoidalAmplitude, 1.0f)
        ->SetRange(0.0f, 5.0f, 0.1f);
}

void CDecorationAnimationPosition::Update(float dt) {
    CDecorationAnimation::Update(dt);
    CDecorationObject* decoration = GetDecorationObject();
    if (!decoration) return;
    const float e = GetValue();
    // The angle is cycles * e * pi, so one cycle is half a sine wave: with m_cycles = 1 the swing
    // peaks at e = 0.5. For whole cycles it is back at zero, up to rounding, at e = 1, and the
    // move ends at rest + m_end. An end with y above 0 swings along x, any other along y.
    const float s = static_cast<float>(std::sin(static_cast<double>(static_cast<float>(m_cycles) * e * 3.1415927f)));
    // A vertical move swings sideways, any other move vertically.
    const CVector3 swing = m_end.y > 0.0f ? CVector3(m_amplitude * s, 0, 0) : CVector3(0, m_amplitude * s, 0);
    // The rest point comes from the saved offset, not the current one, so repeated updates do not
    // add up.
    const CVector3 rest = decoration->GetSavedOffset().GetTranslation();
    // Starting from the current matrix keeps its rotation part; only the translation row is
    // replaced below.
    CMatrix m = decoration->GetOffsetMatrix();
    m.m[3][0] = rest.x + m_end.x * e + swing.x;
    m.m[3][1] = rest.y + m_end.y * e + swing.y;
    m.m[3][2] = rest.z + m_end.z * e + swing.z;
    decoration->SetOffsetMatrix(m);
}

// ---- rotation ----

BRISKO_IMPLEMENT_CLASS(CDecorationAnimationRotation, CDecorationAnimation, false)

void CDecorationAnimationRotation::RegisterProperties(CClassInfo* ci) {
    using C = CDecorationAnimationRotation;
    using VectorGet = const CVector3& (C::*)() const;
    using VectorSet = void (C::*)(const CVector3&);
    RegisterValueProperty<CVector3, C>(ci, "StartRotation", VectorGet(&C::GetStartRotation),
                                       VectorSet(&C::SetStartRotation), VectorSet(&C::SetStartRotation),
                                       CVector3(0, 0, 0));
    RegisterValueProperty<CVector3, C>(ci, "EndRotation", VectorGet(&C::GetEndRotation), VectorSet(&C::SetEndRotation),
                                       VectorSet(&C::SetEndRotation), CVector3(0, 0, 0));
}

namespace {
CVector3 Radians(const CVector3& degrees) {
    return {DegreesToRadians(degrees.x), DegreesToRadians(degrees.y), DegreesToRadians(degrees.z)};
}
}  // namespace

// Keeps the degrees and their radians in step. Update works with the radians: 90 degrees is stored
// as about 1.5708.
void CDecorationAnimationRotation::SetStartRotation(const CVector3& v) {
    m_startDegrees = v;
    m_start = Radians(v);
}

void CDecorationAnimationRotation::SetEndRotation(const CVector3& v) {
    m_endDegrees = v;
    m_end = Radians(v);
}

Result CDecorationAnimationRotation::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    Reset();
    m_start = Radians(m_startDegrees);
    m_end = Radians(m_endDegrees);
    // Reset above copied m_start before it was converted from the degrees, so the applied angles
    // are set once more.
    m_applied = m_start;
    return kOk;
}

// Only the record of applied angles goes back to the start. The decoration's offset matrix is not
// touched here.
void CDecorationAnimationRotation::Reset() {
    m_applied = m_start;
    ResetTiming();
}

void CDecorationAnimationRotation::Update(float dt) {
    CDecorationAnimation::Update(dt);
    CDecorationObject* decoration = GetDecorationObject();
    if (!decoration) return;
    const float e = GetValue();
    const CVector3 angles(m_start.x + (m_end.x - m_start.x) * e, m_start.y + (m_end.y - m_start.y) * e,
                          m_start.z + (m_end.z - m_start.z) * e);
    // Only the turn since the last update is applied. From 0 to 90 degrees, a value going from
    // 0.25 to 0.5 turns by 22.5 degrees. As m_applied begins at m_start, the start angle itself is
    // not applied: 30 to 90 degrees turns the matrix by 60 in all.
    const CVector3 delta(angles.x - m_applied.x, angles.y - m_applied.y, angles.z - m_applied.z);
    // Increments on the offset matrix compose with what else changes it.
    CMatrix m = decoration->GetOffsetMatrix();
    if (delta.x != 0.0f) m.RotateX(delta.x);
    if (delta.y != 0.0f) m.RotateY(delta.y);
    if (delta.z != 0.0f) m.RotateZ(delta.z);
    decoration->SetOffsetMatrix(m);
    // Must follow the turn, or the same step would be applied again next time. The early return
    // above leaves it alone, so the turn missed without a decoration is made up later.
    m_applied = angles;
}

}  // namespace brisko
