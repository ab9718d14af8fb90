/*
 * Implements a scene light: it joins and leaves the lighting context of its graph, caches its
 * world position and direction, keeps its shadow clip distances in order and draws its range as
 * wire shapes. Graph changes arrive through OnEnterSceneGraph and OnLeaveSceneGraph, which add the
 * light to the context or remove it. Transform changes only set marks, and the next Update
 * rebuilds the cached values from the world matrix. The ambient colour is shared through
 * scene-wide functions, with a copy held in the light.
 */
#include "scene/CSceneLight.h"

#include <algorithm>
#include <numbers>

#include "SceneRenderLink.h"
#include "core/PropertyRegistration.h"
#include "scene/CSceneGraph.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

// Built on the first call and then shared by reference, so property registration can rely on it
// whatever the order of static initialization.
const CStringConverterEnum& LightTypeConverter() {
    static const CStringConverterEnum c("LIGHT_", {{"LIGHT_POINT", LIGHT_POINT},
                                                   {"LIGHT_SPOT", LIGHT_SPOT},
                                                   {"LIGHT_DIRECTIONAL", LIGHT_DIRECTIONAL},
                                                   {"LIGHT_FORCE_DWORD", LIGHT_FORCE_DWORD}});
    return c;
}

const CSerializerEnum& LightTypeSerializer() {
    static const CSerializerEnum s(LightTypeConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CSceneLight, CSceneFrame, false)

void CSceneLight::RegisterProperties(CClassInfo* ci) {
    using ColorGetter = CColor (CSceneLight::*)() const;
    using ColorSetter = void (CSceneLight::*)(CColor);
    using FloatGetter = float (CSceneLight::*)() const;
    using FloatSetter = void (CSceneLight::*)(float);
    using BoolGetter = bool (CSceneLight::*)() const;
    using BoolSetter = void (CSceneLight::*)(bool);
    // Returns the property it was given, so a caller can keep it for further settings, as
    // ConeAngle does for its display unit.
    auto slider = [](CPropertyInfo* p, float lo, float hi, float step) {
        p->SetRange(lo, hi, step);
        return p;
    };
    // Puts the two setters in separate slots: initSet for the value set before initialization and
    // set for later changes. A null initSet leaves the first slot empty.
    auto floatProperty = [&](const char* name, FloatGetter get, FloatSetter initSet, FloatSetter set, float def) {
        return RegisterValueProperty<float, CSceneLight>(ci, name, get, initSet, set, def);
    };

    RegisterValueProperty<CColor, CSceneLight>(ci, "AmbientColor", ColorGetter(&CSceneLight::GetAmbientColor),
                                               ColorSetter(&CSceneLight::SetAmbientColorBeforeInitialize),
                                               ColorSetter(&CSceneLight::SetAmbientColor), CColor(0, 0, 0, 1));
    // The first slot takes StoreType and the second SetType, which also takes the light out of its
    // graph and puts it back.
    RegisterEnumProperty<ELightType, CSceneLight>(ci, "Type", "ELightType", LightTypeConverter(), LightTypeSerializer(),
                                                  &CSceneLight::GetType, &CSceneLight::StoreType,
                                                  &CSceneLight::SetType, LIGHT_POINT)
        ->SetRefreshesEditor(true);
    RegisterValueProperty<bool, CSceneLight>(ci, "IsActive", BoolGetter(&CSceneLight::GetIsActive), nullptr,
                                             BoolSetter(&CSceneLight::SetIsActive), true);
    // The angle is in radians and measured from the axis to the edge, so the default 0.785398 is
    // 45 degrees and gives a cone 90 degrees wide. The upper limit 1.5708 is 90 degrees, a half
    // space.
    CPropertyInfo* p = slider(floatProperty("ConeAngle", &CSceneLight::GetConeAngle, &CSceneLight::SetConeAngle,
                                            &CSceneLight::SetConeAngle, 0.785398f),
                              0.0f, 1.5708f, 0.01f);
    p->SetDisplayUnit(kUnitDegrees);
    slider(floatProperty("ConeFalloff", &CSceneLight::GetConeFalloff, &CSceneLight::SetConeFalloff,
                         &CSceneLight::SetConeFalloff, 0.5f),
           0.0f, 1.0f, 0.01f);
    RegisterValueProperty<CColor, CSceneLight>(ci, "DiffuseColor", ColorGetter(&CSceneLight::GetDiffuseColor),
                                               ColorSetter(&CSceneLight::SetDiffuseColor),
                                               ColorSetter(&CSceneLight::SetDiffuseColor), CColor(1, 1, 1, 1));
    slider(floatProperty("DiffuseFactor", &CSceneLight::GetDiffuseFactor, nullptr, &CSceneLight::SetDiffuseFactor, 1.0f),
           0.0f, 1.0f, 0.1f);
    slider(floatProperty("DiffuseMaxDistance", &CSceneLight::GetDiffuseMaxDistance, nullptr,
                         &CSceneLight::SetDiffuseMaxDistance, 10.0f),
           0.0f, 1000.0f, 0.1f);
    slider(floatProperty("DiffuseFalloff", &CSceneLight::GetDiffuseFalloff, nullptr, &CSceneLight::SetDiffuseFalloff,
                         0.5f),
           0.0f, 1.0f, 0.01f);
    RegisterValueProperty<bool, CSceneLight>(ci, "UseSpecular", BoolGetter(&CSceneLight::GetUseSpecular), nullptr,
                                             BoolSetter(&CSceneLight::SetUseSpecular), false);
    RegisterValueProperty<CColor, CSceneLight>(ci, "SpecularColor", ColorGetter(&CSceneLight::GetSpecularColor),
                                               ColorSetter(&CSceneLight::SetSpecularColor),
                                               ColorSetter(&CSceneLight::SetSpecularColor), CColor(1, 1, 1, 1));
    slider(floatProperty("SpecularFactor", &CSceneLight::GetSpecularFactor, nullptr, &CSceneLight::SetSpecularFactor,
                         1.0f),
           0.0f, 1.0f, 0.1f);
    slider(floatProperty("SpecularMaxDistance", &CSceneLight::GetSpecularMaxDistance, nullptr,
                         &CSceneLight::SetSpecularMaxDistance, 10.0f),
           0.0f, 1000.0f, 0.1f);
    slider(floatProperty("SpecularFalloff", &CSceneLight::GetSpecularFalloff, nullptr,
                         &CSceneLight::SetSpecularFalloff, 0.5f),
           0.0f, 1.0f, 0.01f);
    RegisterValueProperty<bool, CSceneLight>(ci, "CastShadows", BoolGetter(&CSceneLight::GetCastShadows), nullptr,
                                             BoolSetter(&CSceneLight::SetCastShadows), false);
    slider(floatProperty("ShadowOpacity", &CSceneLight::GetShadowOpacity, nullptr, &CSceneLight::SetShadowOpacity, 1.0f),
           0.0f, 1.0f, 0.1f);
    // The default is about -0.00049, roughly half way from zero to the lower end of the range.
    slider(floatProperty("ShadowBias", &CSceneLight::GetShadowBias, nullptr, &CSceneLight::SetShadowBias,
                         -1.0f / 2048.0f),
           -0.001f, 0.001f, 0.0001f);
    // The second slots of the two clip distances take the setters that clamp against each other,
    // so their result depends on the order of calls. The Store variants go in the first slots.
    slider(floatProperty("ShadowNearClipDistance", &CSceneLight::GetShadowNearClipDistance,
                         &CSceneLight::StoreShadowNearClipDistance, &CSceneLight::SetShadowNearClipDistance, 0.5f),
           0.01f, 1.0f, 0.01f);
    slider(floatProperty("ShadowFarClipDistance", &CSceneLight::GetShadowFarClipDistance,
                         &CSceneLight::StoreShadowFarClipDistance, &CSceneLight::SetShadowFarClipDistance, 20.0f),
           1.0f, 50.0f, 1.0f);
    slider(floatProperty("ShadowFocusFactor", &CSceneLight::GetShadowFocusFactor, nullptr,
                         &CSceneLight::SetShadowFocusFactor, 1.0f),
           0.0f, 1.0f, 0.01f);
    p = floatProperty("WorldGizmoScale", &CSceneLight::GetWorldGizmoScale, nullptr, &CSceneLight::SetWorldGizmoScale,
                      0.0f);
    p->SetSaved(false);
    p->SetEditorVisibility(0);
}

CSceneLight::CSceneLight() {
    BRISKO_CONSTRUCT_CLASS();
    // Without this flag CSceneGraph::UpdateNodes would pass the light by, and its cached position
    // and direction would never follow its transform.
    SetUpdated(true);
    SetFlag(IsDeviceObjectBit, true);
    // Makes the first Update fill the cached position and direction even if nothing has moved.
    m_dirty = true;
}

// The light must leave the context here, while its graph link still works. The CSceneNode
// destructor merely resets that link and does not call OnLeaveSceneGraph, so the context would
// keep a pointer to a destroyed light.
CSceneLight::~CSceneLight() {
    CSceneGraph* graph = GetSceneGraph();
    if (graph && graph->GetLightingContext()) graph->GetLightingContext()->RemoveLight(this);
}

// Creates no device resource; it only makes the next Update read the world matrix again.
Result CSceneLight::CreateDeviceObjects(bool) {
    m_dirty = true;
    return kOk;
}

CColor CSceneLight::GetAmbientColor() const { return SceneGetAmbient(m_ambientCopy); }

// Writes the scene's ambient colour only when the scene takes it from lights. The copy is stored
// in either case, so the value set on this light is not lost.
void CSceneLight::SetAmbientColorBeforeInitialize(CColor colour) {
    if (SceneUseAmbientFromLights()) SceneSetAmbient(colour);
    m_ambientCopy = colour;
}

void CSceneLight::SetAmbientColor(CColor colour) {
    // Differs from the variant used before initialization in one point: with visual tuning
    // present, the change reaches the scene even if ambient is not taken from lights.
    if (SceneUseAmbientFromLights() || SceneHasVisualTuning()) SceneSetAmbient(colour);
    m_ambientCopy = colour;
}

// Changes the type while the light is outside its graph, so the context removes it under the old
// type and adds it under the new one. Children of the light leave and re-enter the graph with it.
// If the light has no graph, both SetSceneGraph calls return at once and just the type and the
// dirty mark change.
void CSceneLight::SetType(ELightType type) {
    CSceneGraph* graph = GetSceneGraph();
    SetSceneGraph(nullptr);
    m_type = type;
    m_dirty = true;
    SetSceneGraph(graph);
}

void CSceneLight::SetDiffuseMaxDistance(float v) {
    m_diffuseMaxDistance = v;
    m_shadowFar = std::max(m_shadowNear + 0.01f, v);
}

// The far distance is capped by the diffuse reach, and then the gap to the near distance wins.
// With near 0.5 and reach 10, a request for 20 gives 10 and a request for 0.1 gives 0.51.
void CSceneLight::SetShadowFarClipDistance(float v) {
    m_shadowFar = std::max(m_shadowNear + 0.01f, std::min(v, m_diffuseMaxDistance));
}

// Gives way to the far distance instead of pushing it out: with far at 10, a request for 12 is
// stored as 9.99.
void CSceneLight::SetShadowNearClipDistance(float v) { m_shadowNear = std::min(v, m_shadowFar - 0.01f); }

// The marks are set on the property records of the class, not on this light, so they show the
// state of the light that ran this last. Run it again when another light is shown or the type
// changes.
void CSceneLight::UpdateEditorProperties() {
    static const char* const kCone[] = {"ConeAngle", "ConeFalloff"};
    static const char* const kReach[] = {"DiffuseMaxDistance", "DiffuseFalloff", "SpecularMaxDistance",
                                         "SpecularFalloff"};
    static const char* const kShadow[] = {"CastShadows",           "ShadowBias",           "ShadowOpacity",
                                          "ShadowNearClipDistance", "ShadowFarClipDistance", "ShadowFocusFactor"};
    bool cone, reach, shadow;
    switch (m_type) {
    case LIGHT_POINT: cone = false, reach = true, shadow = false; break;
    case LIGHT_SPOT: cone = true, reach = true, shadow = true; break;
    case LIGHT_DIRECTIONAL: cone = false, reach = false, shadow = false; break;
    // A type outside the three cases leaves the marks as they were.
    default: return;
    }
    CClassInfo* info = GetClassInfo();
    auto mark = [info](const char* name, bool shown) {
        // A name with no registered property is skipped, so these lists must be kept in step with
        // RegisterProperties by hand.
        if (CPropertyInfo* p = info->FindProperty(name)) p->SetHiddenInEditor(!shown);
    };
    for (const char* n : kCone) mark(n, cone);
    for (const char* n : kReach) mark(n, reach);
    for (const char* n : kShadow) mark(n, shadow);
}

void CSceneLight::Update(float) {
    // Runs before the early return because the scene's ambient colour can change without this
    // light moving.
    m_ambientCopy = SceneGetAmbient(m_ambientCopy);
    // Both tests are needed: moving a parent marks this node's transform dirty through
    // InvalidateTransform, which does not call OnTransformChanged and so leaves m_dirty alone.
    if (!m_dirty && !IsTransformDirty()) return;
    const CMatrix& world = GetWorldMatrix();
    m_worldPosition = world.GetTranslation();
    // Axis 2 is the local Z axis, the same direction in which DrawCone places its disc.
    m_worldForward = world.GetAxis(2);
    m_dirty = false;
}

// Picks by drawing: the circle goes through the primitives in pick mode and the distance is read
// back afterwards. BeginPickTest has to come before the draw call, since it hands over the ray and
// the best distance so far. Without primitives the light cannot be hit.
float CSceneLight::GetPickDistance3d(const CRay& ray, float bestDistance) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return kPickMiss;
    draw->SetWorldMatrix(GetWorldMatrix());
    draw->BeginPickTest(ray, bestDistance);
    draw->DrawCircle(m_worldGizmoScale, kDrawPick);
    return draw->GetPickDistance();
}

void CSceneLight::OnTransformChanged() { m_dirty = true; }

void CSceneLight::OnLeaveSceneGraph(CSceneGraph* graph) {
    // The base call comes first and gets the old graph, which the light then uses to find the
    // context it was added to.
    CSceneFrame::OnLeaveSceneGraph(graph);
    if (graph && graph->GetLightingContext()) graph->GetLightingContext()->RemoveLight(this);
}

void CSceneLight::OnEnterSceneGraph(CSceneGraph* graph) {
    if (graph && graph->GetLightingContext()) graph->GetLightingContext()->AddLight(this);
}

// Needs the primitives to exist; DrawConeGizmo checks that before calling. It restores the world
// matrix but resets the colour, so callers must set the colour again before drawing more.
void CSceneLight::DrawCone(float reach) {
    IScenePrimitives* draw = GetScenePrimitives();
    const CMatrix saved = draw->GetWorldMatrix();
    const CMatrix& world = GetWorldMatrix();
    const float a = m_coneAngle;
    // The reach is the length of the slanted edge, not the depth along the axis. With reach 10 and
    // the default angle 0.785398, ring and ahead are both about 7.07, and the edge lines come out
    // 10 long.
    const float ring = reach * std::sin(a);
    const float ahead = reach * std::cos(a);

    CMatrix forward;
    forward.SetTranslation(CVector3(0, 0, ahead));
    draw->SetSegmentCount(32);
    draw->SetWorldMatrix(forward * world);
    draw->DrawDisc(ring, 0);
    draw->SetSegmentCount(16);
    // The edge lines are given in world space, with their ends already transformed, so the matrix
    // must be identity or the light's transform would apply twice.
    draw->SetWorldMatrix(CMatrix::Identity());
    const CVector3 apex = world.GetTranslation();
    const CVector3 ends[4] = {{ring, 0, ahead}, {-ring, 0, ahead}, {0, ring, ahead}, {0, -ring, ahead}};
    for (const CVector3& e : ends) draw->DrawLine(apex, world.TransformCoord(e), 0);
    draw->SetWorldMatrix(saved);
    draw->ResetColor();
}

void CSceneLight::DrawConeGizmo() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return;
    const float pi = std::numbers::pi_v<float>;
    // Draws two arcs at the full reach, in differently turned planes, to show the rounded front
    // that the flat disc leaves out. Each runs from minus to plus the cone angle, so the default
    // angle gives arcs of 90 degrees.
    auto arcs = [&](float reach) {
        const CMatrix saved = draw->GetWorldMatrix();
        const CMatrix& world = GetWorldMatrix();
        CMatrix turn;
        draw->SetSegmentCount(32);
        turn.SetRotationY(-pi / 2);
        draw->SetWorldMatrix(turn * world);
        draw->DrawArc(reach, -m_coneAngle, m_coneAngle, 0);
        turn.SetRotationX(pi / 2);
        draw->SetWorldMatrix(turn * world);
        draw->DrawArc(reach, -m_coneAngle, m_coneAngle, 0);
        draw->SetSegmentCount(16);
        draw->ResetColor();
        draw->SetWorldMatrix(saved);
    };
    if (m_diffuseFactor > 0.0f) {
        draw->SetColor(CColor::Blue());
        DrawCone(m_diffuseMaxDistance);
        // Set again because DrawCone ended by resetting the colour.
        draw->SetColor(CColor::Blue());
        arcs(m_diffuseMaxDistance);
    }
    // The specular shape needs both a factor above zero and the specular switch; the diffuse one
    // depends on its factor alone.
    if (m_specularFactor > 0.0f && m_useSpecular) {
        draw->SetColor(CColor::Green());
        DrawCone(m_specularMaxDistance);
        draw->SetColor(CColor::Green());
        arcs(m_specularMaxDistance);
    }
}

// Shows the reach as plain circles at the light's position, without regard to the cone angle: blue
// for diffuse and green for specular, under the same conditions as the cone shapes.
void CSceneLight::DrawReachCircles() {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return;
    draw->SetWorldMatrix(GetWorldMatrix());
    if (m_diffuseFactor > 0.0f) {
        draw->SetColor(CColor::Blue());
        draw->DrawCircle(m_diffuseMaxDistance, kDrawWire);
    }
    if (m_specularFactor > 0.0f && m_useSpecular) {
        draw->SetColor(CColor::Green());
        draw->DrawCircle(m_specularMaxDistance, kDrawWire);
    }
    draw->ResetColor();
}

}  // namespace brisko
