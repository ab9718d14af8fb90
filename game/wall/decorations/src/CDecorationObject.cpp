/*
 * Runs a decoration on a track: it builds a mesh instance and animation clones from a
 * CDecorationType, then pulses, animates and colours them. Update starts from the saved scale,
 * lets pulsation and the animations in use change a working copy, and stores the result, while
 * Render hands the colours to the mesh instance. Activate and BeginPreview record the state that
 * Deactivate and EndPreview put back. An object marked untyped shows a placeholder box, which is
 * also what it is picked by.
 */
#include "decorations/CDecorationObject.h"

#include <limits>

#include "core/ObjectSerialization.h"
#include "core/PropertyRegistration.h"
#include "core/ResultCodes.h"
#include "decorations/CDecorationType.h"
#include "decorations/DecorationAnimations.h"
#include "meshloading/CMeshAsset.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "scene/IScenePrimitives.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CMesh.h"

namespace brisko {

namespace {
// A unit cube around the local origin, shared by the gizmo, overlay and pick code so that the box
// drawn and the box picked have the same bounds.
const CVector3 kBoxMin{-0.5f, -0.5f, -0.5f};
const CVector3 kBoxMax{0.5f, 0.5f, 0.5f};
}  // namespace

BRISKO_IMPLEMENT_CLASS(CDecorationObject, CTrackObject, false)

void CDecorationObject::RegisterProperties(CClassInfo* ci) {
    using C = CDecorationObject;
    RegisterPointerProperty<CDecorationType, C>(ci, "DecorationType", "CDecorationType", &C::m_decorationType,
                                                &C::GetDecorationType, &C::SetDecorationType, &C::SetDecorationType);
    CPropertyInfo* p = RegisterPointerProperty<CDecorationMeshInstance, C>(
        ci, "MeshInstance", "CDecorationMeshInstance", &C::m_meshInstance, &C::GetMeshInstance, &C::SetMeshInstance,
        &C::SetMeshInstance);
    // Not saved, since RebuildMeshInstance creates the instance again from the type.
    p->SetSaved(false);
    p->SetEditorFlag(0);
    RegisterValueProperty<bool, C>(ci, "UseDefaultAnimations", &C::GetUseDefaultAnimations,
                                   &C::StoreUseDefaultAnimations, &C::SetUseDefaultAnimations, true);
    RegisterDecorationAnimationArray<C>(ci);
    RegisterValueProperty<bool, C>(ci, "PreviewAnimation", &C::GetPreviewAnimation, &C::SetPreviewAnimation,
                                   &C::SetPreviewAnimation, false)
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "UseDefaultColor", &C::GetUseDefaultColor, &C::SetUseDefaultColor,
                                   &C::SetUseDefaultColor, true);
    using ColorGet = const CColor& (C::*)() const;
    using ColorSet = void (C::*)(const CColor&);
    RegisterValueProperty<CColor, C>(ci, "WhiteColor", ColorGet(&C::GetWhiteColor), ColorSet(&C::SetWhiteColor),
                                     ColorSet(&C::SetWhiteColor), CColor(1, 1, 1, 1));
    RegisterValueProperty<CColor, C>(ci, "BlackColor", ColorGet(&C::GetBlackColor), ColorSet(&C::SetBlackColor),
                                     ColorSet(&C::SetBlackColor), CColor(0, 0, 0, 1));
    RegisterValueProperty<bool, C>(ci, "UseDefaultPulsation", &C::GetUseDefaultPulsation, &C::SetUseDefaultPulsation,
                                   &C::SetUseDefaultPulsation, true);
    RegisterValueProperty<bool, C>(ci, "UsePulsation", &C::GetUsePulsation, &C::SetUsePulsation, &C::SetUsePulsation,
                                   false);
    RegisterValueProperty<float, C>(ci, "PulseScaleFactor", &C::GetPulseScaleFactor, &C::SetPulseScaleFactor,
                                    &C::SetPulseScaleFactor, 0.5f)
        ->SetRange(0.0f, 2.0f, 0.1f);
}

CDecorationObject::CDecorationObject() {
    BRISKO_CONSTRUCT_CLASS();
    SetTrackObjectInitialLocalMatrix(CMatrix::Identity());
}

CDecorationObject::~CDecorationObject() {
    m_animations.Release();
    m_meshInstance.Reset();
    m_decorationType.Reset();
}

CDecorationType* CDecorationObject::GetDecorationType() const {
    return static_cast<CDecorationType*>(m_decorationType.Get());
}

CDecorationMeshInstance* CDecorationObject::GetMeshInstance() const {
    return static_cast<CDecorationMeshInstance*>(m_meshInstance.Get());
}

CShaderGroup* CDecorationObject::GetDecorationShaderGroup() const {
    CDecorationMeshInstance* instance = GetMeshInstance();
    return instance ? instance->GetShaderGroup() : nullptr;
}

// ---- own animations ----

std::vector<CDecorationAnimation*> CDecorationObject::AnimationsInUse() const {
    // Picks either the clones of the type's animations or the object's own ones. Null slots are
    // left out, so callers can use each entry without a check.
    std::vector<CDecorationAnimation*> list;
    if (m_useDefaultAnimations) {
        for (CDecorationAnimation* a : m_defaults)
            if (a) list.push_back(a);
    } else {
        for (int32_t i = 0; i < GetAnimationCount(); ++i)
            if (CDecorationAnimation* a = GetAnimationAt(i)) list.push_back(a);
    }
    return list;
}

// ---- set-up ----

void CDecorationObject::ClearDefaultInstances() {
    std::vector<CDecorationAnimation*> dying;
    // Emptying the member first means it no longer lists the animations while they are being shut
    // down.
    dying.swap(m_defaults);
    for (CDecorationAnimation* a : dying)
        if (a) a->Uninitialize();
}

void CDecorationObject::RebuildDefaultAnimations() {
    // Clearing comes before the early return, so switching default animations off also disposes of
    // the clones.
    ClearDefaultInstances();
    CDecorationType* type = GetDecorationType();
    if (!type || !m_useDefaultAnimations) return;
    // One slot per animation of the type, so indices match. A missing source or a failed clone
    // leaves its slot null.
    m_defaults.assign(static_cast<size_t>(type->GetAnimationCount()), nullptr);
    for (int32_t i = 0; i < type->GetAnimationCount(); ++i) {
        CDecorationAnimation* source = type->GetAnimationAt(i);
        if (!source) continue;
        CBaseClass* copy = Clone(source, false);
        if (!copy) continue;
        auto* clone = static_cast<CDecorationAnimation*>(copy->IsKindOf("CDecorationAnimation"));
        if (!clone) {
            copy->Uninitialize();
            continue;
        }
        // Links the clone to this object, whose track position and clock then drive its timing.
        clone->SetDecorationObject(this);
        m_defaults[static_cast<size_t>(i)] = clone;
    }
}

// Detaches the instance from the scene and clears the reference before shutting it down. The local
// pointer is what keeps it reachable for that last call.
void CDecorationObject::DropMeshInstance() {
    if (CDecorationMeshInstance* instance = GetMeshInstance()) {
        RemoveChild(instance);
        m_meshInstance.Reset();
        instance->Uninitialize();
    }
}

void CDecorationObject::RebuildMeshInstance() {
    CDecorationType* type = GetDecorationType();
    CMeshAsset* asset = type ? type->GetMeshAsset() : nullptr;
    // Returning before the drop means the current instance stays when there is no mesh asset to
    // build from.
    if (!asset) return;
    DropMeshInstance();
    auto* instance = static_cast<CDecorationMeshInstance*>(CDecorationMeshInstance::CreateInstance());
    m_meshInstance.Set(instance);
    SetUpDecorationMeshInstance(instance, asset, type->GetShaderGroup(), this, true);
    AddChild(instance);
}

void CDecorationObject::SetDecorationType(CDecorationType* type) {
    // Stored first, because both rebuild methods read the type back through GetDecorationType.
    m_decorationType.Set(type);
    if (type) {
        RebuildMeshInstance();
        RebuildDefaultAnimations();
        m_untyped = false;
    } else {
        DropMeshInstance();
        m_untyped = true;
    }
}

void CDecorationObject::SetUseDefaultAnimations(bool on) {
    m_useDefaultAnimations = on;
    RebuildDefaultAnimations();
}

void CDecorationObject::ResetAnimations() {
    // The object's own animations are reset even while the defaults are in use.
    for (int32_t i = 0; i < GetAnimationCount(); ++i)
        if (CDecorationAnimation* a = GetAnimationAt(i)) a->Reset();
    if (m_useDefaultAnimations && GetDecorationType())
        for (CDecorationAnimation* a : m_defaults)
            if (a) a->Reset();
}

// Copies the type's colours and pulsation over this object's values while the matching flags are
// on. Render calls it each time, so changes to the type show up at the next render.
void CDecorationObject::ApplyTypeDefaults() {
    CDecorationType* type = GetDecorationType();
    if (!type) return;
    if (m_useDefaultColor) {
        m_whiteColor = type->GetWhiteColor();
        m_blackColor = type->GetBlackColor();
    }
    if (m_useDefaultPulsation) {
        m_usePulsation = type->GetUsePulsation();
        m_pulseScaleFactor = type->GetPulseScaleFactor();
    }
}

// ---- preview ----

void CDecorationObject::SetPreviewAnimation(bool on) {
    // Repeating the current state does nothing. A second BeginPreview would otherwise save the
    // animated scale and the zeroed track time as the originals.
    if (on == m_previewAnimation) return;
    if (on) {
        BeginPreview();
        SetUpdated(true);
    } else {
        EndPreview();
        SetUpdated(false);
    }
    // Has to follow BeginPreview and EndPreview, since both reset the animations, which clears
    // their preview flag, and BeginPreview also replaces the clones.
    for (CDecorationAnimation* a : AnimationsInUse()) a->SetPreview(on);
    m_previewAnimation = on;
}

void CDecorationObject::BeginPreview() {
    InvalidateTransform();
    // Keeps the authored matrix, which Update combines with the offset during preview and
    // EndPreview restores.
    SetTrackObjectInitialLocalMatrix(GetLocalMatrix());
    SetOffsetMatrix(CMatrix::Identity());
    m_savedOffset = CMatrix::Identity();
    m_savedScale = GetScale();
    m_savedTrackTime = GetTrackTimePosition();
    // At position 0 an animation with start time 1 has a waiting threshold of -1, so it begins at
    // once instead of waiting for the track.
    StoreTrackTimePosition(0.0f);
    SetFollowsTransform(false);
    RebuildDefaultAnimations();
    ResetAnimations();
}

void CDecorationObject::EndPreview() {
    InvalidateTransform();
    // The qualified call runs the CSceneFrame version directly, bypassing any override.
    CSceneFrame::SetLocalMatrix(GetTrackObjectInitialLocalMatrix());
    SetScale(m_savedScale);
    StoreTrackTimePosition(m_savedTrackTime);
    SetFollowsTransform(true);
    ResetAnimations();
}

// ---- level ----

void CDecorationObject::PrepareForLevel() {
    // Ends a running preview so that its temporary matrix, scale and track time don't carry over
    // into the level.
    if (m_previewAnimation) SetPreviewAnimation(false);
}

void CDecorationObject::Activate() {
    CTrackObject::Activate();
    RebuildDefaultAnimations();
    // Offset and scale are recorded before any animation runs. Update builds on the saved scale,
    // and Deactivate restores both.
    m_savedOffset = GetOffsetMatrix();
    m_savedScale = GetScale();
    ResetAnimations();
}

void CDecorationObject::Deactivate() {
    SetOffsetMatrix(m_savedOffset);
    CTrackObject::Deactivate();
    SetScale(m_savedScale);
    ResetAnimations();
}

void CDecorationObject::OnScaleChanged() {
    if (CDecorationMeshInstance* instance = GetMeshInstance()) instance->SetScale(GetScale());
}

// ---- frame ----

void CDecorationObject::Update(float dt) {
    // Starting from the saved scale each frame keeps factors from piling up: a scale of 2 with a
    // factor of 1.1 stays 2.2 instead of growing to 2.42 on the second frame.
    m_workingScale = m_savedScale;
    m_animating = false;
    if (m_usePulsation) {
        m_animating = true;
        // With a scale factor of 0.5 and a pulsation of 0.4, k is 1.2. A pulsation of 0 leaves the
        // scale unchanged.
        const float k = m_pulseScaleFactor * GetPulsation() + 1.0f;
        m_workingScale = CVector3(m_workingScale.x * k, m_workingScale.y * k, m_workingScale.z * k);
    }
    for (CDecorationAnimation* a : AnimationsInUse()) {
        // Read before the animation is updated, so it reflects the state at the start of this
        // frame.
        m_animating = m_animating || a->IsRunning();
        a->Update(dt);
    }
    if (m_previewAnimation) {
        // Rotation part of the offset, the authored matrix, then the offset's translation.
        const CMatrix& offset = GetOffsetMatrix();
        CMatrix r = offset;
        r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
        CMatrix t = CMatrix::Identity();
        t.SetTranslation(offset.GetTranslation());
        // Applying the translation last adds it without turning it by the authored rotation: an
        // authored position of (1, 0, 0) and an offset of (0, 2, 0) give (1, 2, 0).
        SetLocalMatrix(r * GetTrackObjectInitialLocalMatrix() * t);
    }
    // Written after the loop so that factors applied through ApplyFloatParameter during the
    // updates are included.
    SetScale(m_workingScale);
}

void CDecorationObject::ApplyFloatParameter(float value, EDecorationParameterType type, const std::string& name) {
    switch (type) {
        case DECORATION_PARAMETER_TYPE_Scale:
            // Factors multiply, so 1.5 and 2 applied in the same frame scale the object by 3.
            m_workingScale = CVector3(m_workingScale.x * value, m_workingScale.y * value, m_workingScale.z * value);
            break;
        case DECORATION_PARAMETER_TYPE_Shader0:
        case DECORATION_PARAMETER_TYPE_Shader1:
        case DECORATION_PARAMETER_TYPE_Shader2:
        case DECORATION_PARAMETER_TYPE_Shader3: {
            CShaderGroup* group = GetDecorationShaderGroup();
            // Turns the type into a shader index, Shader2 giving 2. This relies on the four shader
            // values staying consecutive in the enum.
            const int32_t index = type - DECORATION_PARAMETER_TYPE_Shader0;
            // A shader past the group's end changes nothing.
            if (!group || index >= group->GetShaderCount()) break;
            CShader* shader = group->GetShader(index);
            // Shaders of another kind are skipped, as the named float is set through
            // CShaderEffect.
            if (CBaseClass* effect = shader ? shader->IsKindOf("CShaderEffect") : nullptr)
                static_cast<CShaderEffect*>(effect)->SetFloatByName(name, value);
            break;
        }
        default: break;
    }
}

// Sends colours to the mesh instance and issues no draw call itself. Later writes win: the type's
// defaults replace the object's colours, and while the object is active a colour animation
// replaces those. With several colour animations the last in the list decides.
Result CDecorationObject::Render() {
    CDecorationMeshInstance* instance = GetMeshInstance();
    if (m_untyped || !instance) return kOk;
    ApplyTypeDefaults();
    instance->SetWhiteColor(m_whiteColor);
    instance->SetBlackColor(m_blackColor);
    if (IsActive()) {
        for (CDecorationAnimation* a : AnimationsInUse())
            if (CBaseClass* kind = a->IsKindOf("CDecorationAnimationColor")) {
                auto* colour = static_cast<CDecorationAnimationColor*>(kind);
                instance->SetWhiteColor(colour->GetCurrentWhiteColor());
                instance->SetBlackColor(colour->GetCurrentBlackColor());
            }
    }
    return kOk;
}

// ---- editor ----

void CDecorationObject::DrawPlaceholderBox(uint32_t flags) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return;
    // The world matrix is brought up to date first, or the box would be drawn at the old place.
    if (IsTransformDirty()) UpdateWorldTransform();
    draw->SetWorldMatrix(GetWorldMatrix());
    draw->DrawBox(kBoxMin, kBoxMax, flags);
}

Result CDecorationObject::RenderGizmos() {
    if (m_untyped) {
        if (IScenePrimitives* draw = GetScenePrimitives()) {
            draw->SetColor(CColor::Orange());
            DrawPlaceholderBox(0);
            draw->ResetColor();
            // A selected object gets a second, white wire box over the orange one. The colour is
            // reset after each so it doesn't affect later drawing.
            if (IsSelected()) {
                draw->SetColor(CColor::White());
                DrawPlaceholderBox(kDrawWire);
                draw->ResetColor();
            }
        }
    }
    return CSceneFrame::RenderGizmos();
}

Result CDecorationObject::RenderEditorOverlay() {
    if (!m_untyped) return kOk;
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!primitives || Failed(primitives->BeginPackedColor(this, 0))) return kGenericFailure;
    if (IsTransformDirty()) UpdateWorldTransform();
    primitives->SetWorldMatrix(GetWorldMatrix());
    primitives->DrawBox(kBoxMin, kBoxMax, kPrimCallerShader);
    // Closes the pass before the effect, the order D3DX effects require.
    if (CShaderEffect* solid = primitives->GetShader(BASIC_SHADER_Solid)) {
        solid->EndPass();
        solid->End();
    }
    return kOk;
}

float CDecorationObject::GetPickDistance3d(const CRay& ray, float bestDistance) {
    // The largest float means no hit, so an object with a type isn't picked through the
    // placeholder box.
    if (!m_untyped) return std::numeric_limits<float>::max();
    IScenePrimitives* draw = GetScenePrimitives();
    // With nothing to test against, the caller's best distance is handed back unchanged.
    if (!draw) return bestDistance;
    if (IsTransformDirty()) UpdateWorldTransform();
    draw->SetWorldMatrix(GetWorldMatrix());
    // The test must begin before the box is submitted with the pick flag, and the distance is read
    // after that.
    draw->BeginPickTest(ray, bestDistance);
    draw->DrawBox(kBoxMin, kBoxMax, kDrawPick);
    return draw->GetPickDistance();
}

// ---- lifetime ----

Result CDecorationObject::Initialize() {
    if (Failed(CTrackObject::Initialize())) return kGenericFailure;
    // Clones aren't built here; Activate, a type change, the default animations switch or a
    // preview does that. The mesh instance is built now if a type with a mesh asset is already
    // set.
    ClearDefaultInstances();
    RebuildMeshInstance();
    return kOk;
}

Result CDecorationObject::Uninitialize() {
    // The mesh instance and clones are shut down while the base class is still initialised, as
    // DropMeshInstance removes a child from it.
    DropMeshInstance();
    ClearDefaultInstances();
    return CTrackObject::Uninitialize();
}

}  // namespace brisko
