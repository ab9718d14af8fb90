/*
 * Animates a scene light's brightness, direction and colour from three independent phases.
 * SetLight adopts the light as a hidden child of this frame. Update then advances each phase by
 * its speed times the time step and writes the result to the light, using the free functions for
 * the intensity curve and the path the beam follows. Nothing advances while the object is inactive
 * or has no light. The gizmo and pick code draw a small circle at the frame, since the light
 * itself is hidden.
 */
#include "scene/CDiscoLight.h"

#include <cmath>

#include "core/PropertyRegistration.h"
#include "scene/CSceneLight.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

namespace {
constexpr float kHalfPi = 1.5707964f;

// floor(x) mod n into 0..n-1 for any finite x (the phase wraps before it becomes an integer);
// non-finite phases give 0.
int32_t WrapIndex(double x, int32_t n) {
    // The test on n also protects the modulo below from a zero divisor.
    if (!std::isfinite(x) || n <= 0) return 0;
    double r = std::fmod(std::floor(x), static_cast<double>(n));
    // fmod keeps the sign of its first argument, so negative phases need lifting. With n = 3, a
    // phase of -0.5 floors to -1 and becomes index 2.
    if (r < 0) r += n;
    return static_cast<int32_t>(r) % n;
}

// x wrapped into [0, 2).
float WrapTwo(float x) {
    if (!std::isfinite(x)) return 0.0f;
    float r = std::fmod(x, 2.0f);
    if (r < 0.0f) r += 2.0f;
    // A tiny negative remainder plus 2 can round to exactly 2.0f, which is outside the range, so
    // it becomes 0.
    return r < 2.0f ? r : 0.0f;
}
}  // namespace

const CStringConverterEnum& DiscoLightIntensityConverter() {
    static const CStringConverterEnum c("DISCO_LIGHT_INTENSITY_",
                                        {{"DISCO_LIGHT_INTENSITY_AlwaysOff", DISCO_LIGHT_INTENSITY_AlwaysOff},
                                         {"DISCO_LIGHT_INTENSITY_AlwaysOn", DISCO_LIGHT_INTENSITY_AlwaysOn},
                                         {"DISCO_LIGHT_INTENSITY_Binary", DISCO_LIGHT_INTENSITY_Binary},
                                         {"DISCO_LIGHT_INTENSITY_Linear", DISCO_LIGHT_INTENSITY_Linear},
                                         {"DISCO_LIGHT_INTENSITY_LinearSquare", DISCO_LIGHT_INTENSITY_LinearSquare},
                                         {"DISCO_LIGHT_INTENSITY_Sine", DISCO_LIGHT_INTENSITY_Sine},
                                         {"DISCO_LIGHT_INTENSITY_SineSquare", DISCO_LIGHT_INTENSITY_SineSquare}});
    return c;
}
const CSerializerEnum& DiscoLightIntensitySerializer() {
    static const CSerializerEnum s(DiscoLightIntensityConverter());
    return s;
}
const CStringConverterEnum& DiscoLightRotationConverter() {
    static const CStringConverterEnum c(
        "DISCO_LIGHT_ROTATION_",
        {{"DISCO_LIGHT_ROTATION_None", DISCO_LIGHT_ROTATION_None},
         {"DISCO_LIGHT_ROTATION_Circular", DISCO_LIGHT_ROTATION_Circular},
         {"DISCO_LIGHT_ROTATION_Horizontal", DISCO_LIGHT_ROTATION_Horizontal},
         {"DISCO_LIGHT_ROTATION_Vertical", DISCO_LIGHT_ROTATION_Vertical},
         {"DISCO_LIGHT_ROTATION_ElipsoidHorizontal", DISCO_LIGHT_ROTATION_ElipsoidHorizontal},
         {"DISCO_LIGHT_ROTATION_ElipsoidVertical", DISCO_LIGHT_ROTATION_ElipsoidVertical}});
    return c;
}
const CSerializerEnum& DiscoLightRotationSerializer() {
    static const CSerializerEnum s(DiscoLightRotationConverter());
    return s;
}

// Turns a phase into a brightness factor. For phases from 0 upwards the result stays within 0 to
// 1. The linear and binary curves repeat every 2 units and the sine curves every 4, so the same
// speed looks half as fast with a sine. Unknown function values give darkness.
float DiscoLightIntensity(float x, int32_t function) {
    switch (function) {
    case DISCO_LIGHT_INTENSITY_AlwaysOff: return 0.0f;
    case DISCO_LIGHT_INTENSITY_AlwaysOn: return 1.0f;
    // On for the middle half of each period of 2: phase 0.4 gives 0, 0.5 to just under 1.5 gives
    // 1, and 1.5 gives 0 again.
    case DISCO_LIGHT_INTENSITY_Binary: {
        // The phase wraps before it becomes an integer, so a long run cannot overflow.
        const double shifted = std::fmod(static_cast<double>(x) + 0.5, 2.0);
        return std::isfinite(shifted) ? static_cast<float>(static_cast<int32_t>(std::trunc(shifted)) % 2) : 0.0f;
    }
    // A triangle wave that starts bright: phase 0 gives 1, phase 1 gives 0, phase 1.5 gives 0.5.
    case DISCO_LIGHT_INTENSITY_Linear: return std::fabs(std::fmod(x, 2.0f) - 1.0f);
    case DISCO_LIGHT_INTENSITY_LinearSquare: {
        const float v = std::fabs(std::fmod(x, 2.0f) - 1.0f);
        // Squaring keeps the ends at 0 and 1 but darkens the middle, so 0.5 becomes 0.25.
        return v * v;
    }
    // Starts at half brightness, peaks at phase 1, is back at half at phase 2 and is dark at phase
    // 3.
    case DISCO_LIGHT_INTENSITY_Sine: return (std::sin(x * kHalfPi) + 1.0f) * 0.5f;
    case DISCO_LIGHT_INTENSITY_SineSquare: {
        const float v = (std::sin(x * kHalfPi) + 1.0f) * 0.5f;
        return v * v;
    }
    default: return 0.0f;
    }
}

// Gives a point on the path in the XZ plane. One unit of phase is a quarter turn, so a full cycle
// takes 4. For the circle with s = 2, phase 0 gives (0, 0, 2) and phase 1 gives (2, 0, 0). The
// ellipses halve one of the two axes.
CVector3 DiscoLightShapePoint(float phase, int32_t shape, float s) {
    const float a = phase * kHalfPi;
    switch (shape) {
    case DISCO_LIGHT_ROTATION_Circular: return {std::sin(a) * s, 0.0f, std::cos(a) * s};
    case DISCO_LIGHT_ROTATION_Horizontal: return {std::sin(a) * s, 0.0f, 0.0f};
    case DISCO_LIGHT_ROTATION_Vertical: return {0.0f, 0.0f, std::cos(a) * s};
    case DISCO_LIGHT_ROTATION_ElipsoidHorizontal: return {std::sin(a) * s, 0.0f, std::cos(a) * s * 0.5f};
    case DISCO_LIGHT_ROTATION_ElipsoidVertical: return {std::sin(a) * s * 0.5f, 0.0f, std::cos(a) * s};
    // A fixed point that ignores both phase and size, so the light holds one direction.
    default: return {0.0f, 0.0f, 1.0f};
    }
}

CDiscoLight::LightListener CDiscoLight::s_lightListener;

BRISKO_IMPLEMENT_CLASS(CDiscoLight, CSceneFrame, false)

void CDiscoLight::RegisterProperties(CClassInfo* ci) {
    using C = CDiscoLight;
    RegisterValueProperty<bool, C>(ci, "Active", &C::GetActive, &C::StoreActive, &C::SetActive, true);
    RegisterPointerProperty<CSceneLight, C>(ci, "Light", "CSceneLight", &C::m_light, &C::GetLight, nullptr,
                                            &C::SetLight);
    RegisterValueProperty<float, C>(ci, "IntensitySpeed", &C::GetIntensitySpeed, nullptr, &C::SetIntensitySpeed, 0.1f)
        ->SetRange(0.1f, 5.0f, 0.1f);
    RegisterEnumProperty<EDiscoLightIntensityFunction, C>(
        ci, "IntensityVariation", "EDiscoLightIntensityFunction", DiscoLightIntensityConverter(),
        DiscoLightIntensitySerializer(), &C::GetIntensityVariation, nullptr, &C::SetIntensityVariation,
        DISCO_LIGHT_INTENSITY_Sine);
    RegisterValueProperty<float, C>(ci, "IntensityFactor", &C::GetIntensityFactor, nullptr, &C::SetIntensityFactor,
                                    1.0f)
        ->SetRange(0.1f, 1.0f, 0.025f);
    RegisterValueProperty<float, C>(ci, "RotationalSpeed", &C::GetRotationalSpeed, nullptr, &C::SetRotationalSpeed,
                                    0.1f)
        ->SetRange(0.1f, 5.0f, 0.1f);
    RegisterEnumProperty<EDiscoLightRotation, C>(ci, "ShapeType", "EDiscoLightRotation",
                                                 DiscoLightRotationConverter(), DiscoLightRotationSerializer(),
                                                 &C::GetShapeType, nullptr, &C::SetShapeType,
                                                 DISCO_LIGHT_ROTATION_Circular);
    RegisterValueProperty<float, C>(ci, "ShapeSize", &C::GetShapeSize, nullptr, &C::SetShapeSize, 1.0f)
        ->SetRange(0.1f, 5.0f, 0.025f);
    ArrayOperations<C, CColor> colors;
    colors.add = &C::AddColor;
    colors.clear = &C::ClearColors;
    colors.getCount = &C::GetColorCount;
    colors.getAt = &C::GetColorAt;
    colors.insert = &C::InsertColor;
    colors.removeAt = &C::RemoveColorAt;
    colors.reserve = &C::ReserveColors;
    colors.setAt = &C::SetColorAt;
    // White is handed to the accessor here, the same colour GetColorAt returns for an index out of
    // range.
    ci->AddProperty(kCategoryArray, PropertyTraits<CColor>::kTypeCode, PropertyTraits<CColor>::TypeName(), "Colors",
                    std::make_unique<CPropertyArrayAccessor<C, CColor>>(colors, CColor::White()),
                    PropertyTraits<CColor>::Converter(), PropertyTraits<CColor>::Serializer());
    RegisterValueProperty<float, C>(ci, "ColorChangeSpeed", &C::GetColorChangeSpeed, nullptr,
                                    &C::SetColorChangeSpeed, 0.1f)
        ->SetRange(0.1f, 5.0f, 0.1f);
}

CDiscoLight::CDiscoLight() {
    BRISKO_CONSTRUCT_CLASS();
    SetUpdated(true);
}

CDiscoLight::~CDiscoLight() = default;

// SetLight with null just empties the reference and returns, so the light that went away is not
// touched.
void CDiscoLight::LightListener::OnReferenceCleared(CBaseClass* owner, int32_t) {
    static_cast<CDiscoLight*>(owner)->SetLight(nullptr);
}

// Collapses the base result to two values, so callers see either kGenericFailure or kOk.
Result CDiscoLight::Initialize() { return Failed(CBaseClass::Initialize()) ? kGenericFailure : kOk; }

CColor CDiscoLight::GetColorAt(int32_t i) const {
    return i >= 0 && i < GetColorCount() ? m_colors[static_cast<size_t>(i)] : CColor::White();
}
void CDiscoLight::SetColorAt(int32_t i, CColor c) {
    if (i >= 0 && i < GetColorCount()) m_colors[static_cast<size_t>(i)] = c;
}
void CDiscoLight::InsertColor(int32_t i, CColor c) {
    // Any index outside the list means append: with 3 colours, both -1 and 7 become 3. This keeps
    // the iterator below within begin and end.
    if (i < 0 || i > GetColorCount()) i = GetColorCount();
    m_colors.insert(m_colors.begin() + i, c);
}
void CDiscoLight::RemoveColorAt(int32_t i) {
    if (i >= 0 && i < GetColorCount()) m_colors.erase(m_colors.begin() + i);
}
void CDiscoLight::ReserveColors(int32_t n) {
    // A negative count would turn into an enormous size in the cast.
    if (n > 0) m_colors.reserve(static_cast<size_t>(n));
}

// The reference holds a plain CBaseClass, so the kind is checked before the cast. An object of
// another class reads as no light at all.
CSceneLight* CDiscoLight::GetLight() const {
    CBaseClass* o = m_light.Get();
    return o && o->IsKindOf("CSceneLight") ? static_cast<CSceneLight*>(o) : nullptr;
}

// Takes control of the light: it gets this object's active state, becomes its child and is hidden.
// Passing null only clears the reference.
void CDiscoLight::SetLight(CSceneLight* light) {
    m_light.Set(light);
    if (!light) return;
    light->SetIsActive(m_active);
    light->SetPickMaster(this);
    // A light that is already a child is left in place, so setting it again does not add it twice.
    // Otherwise it leaves its old parent before joining this one.
    if (light->GetParent() != this) {
        if (CSceneNode* parent = light->GetParent()) parent->RemoveChild(light);
        AddChild(light);
    }
    light->SetHidden(true);
    // Puts the light at this frame's origin, dropping any offset it had. UpdateRotation later
    // replaces the matrix with an aimed one.
    light->SetLocalMatrix(CMatrix::Identity());
}

void CDiscoLight::SetActive(bool v) {
    if (CSceneLight* light = GetLight()) light->SetIsActive(v);
    // Stored even without a light, so that SetLight can apply it to one assigned later.
    m_active = v;
}

void CDiscoLight::Update(float dt) {
    // Returning before any phase moves means that a reactivated light carries on from where it
    // stopped.
    if (!GetLight() || !m_active) return;
    UpdateIntensity(dt);
    UpdateRotation(dt);
    UpdateColor(dt);
}

void CDiscoLight::UpdateIntensity(float dt) {
    // With speed 0.5 the phase gains 0.5 per unit of dt, so a curve of period 2 repeats every 4
    // units.
    m_intensityPhase += m_intensitySpeed * dt;
    if (CSceneLight* light = GetLight())
        light->SetDiffuseFactor(DiscoLightIntensity(m_intensityPhase, m_intensityVariation) * m_intensityFactor);
}

void CDiscoLight::UpdateRotation(float dt) {
    m_rotationPhase += m_rotationalSpeed * dt;
    CSceneLight* light = GetLight();
    // A directional light is not turned, though its phase has already advanced above.
    if (!light || light->GetType() == LIGHT_DIRECTIONAL) return;
    // Lowering the path to y = -1 makes the light look down from the origin at a point moving
    // below it. With the circle and size 1 the beam leans 45 degrees. The fixed y also keeps the
    // target away from the eye and the view direction from lining up with the z up vector.
    const CVector3 target = DiscoLightShapePoint(m_rotationPhase, m_shapeType, m_shapeSize) - CVector3(0.0f, 1.0f, 0.0f);
    CMatrix aim;
    aim.BuildCameraMatrix(CVector3(0.0f, 0.0f, 0.0f), target, CVector3(0.0f, 0.0f, 1.0f));
    light->InvalidateTransform();
    light->SetLocalMatrix(aim);
}

void CDiscoLight::UpdateColor(float dt) {
    const float c = m_colorPhase + m_colorChangeSpeed * dt;
    m_colorPhase = c;
    CSceneLight* light = GetLight();
    // The phase is already stored at this point, so it keeps running while the colour list is
    // empty, and the light keeps its current colour.
    if (!light || m_colors.empty()) return;
    const int32_t n = GetColorCount();
    // Indices wrap into 0..n-1 whatever the sign of the phase.
    const int32_t i = WrapIndex(c, n);
    // The sum is done in double because a large float cannot hold the extra 1: 16777216 + 1 would
    // round back to 16777216, and both indices would be the same. With one colour in the list both
    // are 0 and the result is constant.
    const int32_t j = WrapIndex(static_cast<double>(c) + 1.0, n);
    CColor a = m_colors[static_cast<size_t>(i)];
    CColor b = m_colors[static_cast<size_t>(j)];
    const float m = WrapTwo(c);
    const float t = std::fabs(m - 1.0f);
    // t falls from 1 to 0 over the first unit and rises again over the second, so the colours swap
    // roles there. Phase 0.25 gives t = 0.75, which is 75% of colour 0 and 25% of colour 1. Phase
    // 1.25 gives t = 0.25, and after the swap that is 75% of colour 1 and 25% of colour 2.
    if (m > 1.0f) std::swap(a, b);
    const CColor result(b.r * (1.0f - t) + a.r * t, b.g * (1.0f - t) + a.g * t, b.b * (1.0f - t) + a.b * t, 1.0f);
    light->SetDiffuseColor(result);
    light->SetSpecularColor(result);
}

Result CDiscoLight::RenderGizmos() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (draw) {
        draw->SetWorldMatrix(GetWorldMatrix());
        CSceneLight* light = GetLight();
        // The circle shows the light's current animated colour, or white when no light is set.
        draw->SetColor(light ? light->GetDiffuseColor() : CColor::White());
        draw->DrawCircle(0.2f, 0);
        if (IsSelected()) {
            draw->SetColor(CColor::White());
            draw->DrawCircle(0.225f, kDrawWire);
            // The two tests overlap: a point light gets the cone gizmo, a directional light the
            // reach circles, and a spot light both.
            if (light && light->GetType() != LIGHT_DIRECTIONAL) light->DrawConeGizmo();
            if (light && light->GetType() != LIGHT_POINT) light->DrawReachCircles();
        }
        draw->SetColor(CColor::White());
    }
    // The base call adds the bounding volume gizmo and supplies the return value.
    return CSceneFrame::RenderGizmos();
}

float CDiscoLight::GetPickDistance3d(const CRay& ray, float bestDistance) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kPickMiss;
    draw->SetWorldMatrix(GetWorldMatrix());
    draw->BeginPickTest(ray, bestDistance);
    // Same radius as the filled circle in RenderGizmos, so the selection ring around it is not
    // part of the pick area.
    draw->DrawCircle(0.2f, kDrawPick);
    return draw->GetPickDistance();
}

}  // namespace brisko
