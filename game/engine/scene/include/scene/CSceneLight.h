/*
 * Holds one light's settings as plain fields, next to a world position and forward vector that can
 * be read between updates. The inline setters store their argument unchanged, with no range check
 * and without touching m_dirty. The type, the diffuse reach and the two shadow clip distances go
 * through out-of-line setters instead, and for the type and the clip distances a private Store
 * function writes the field and nothing more. Ambient colour is the exception among the colours,
 * as the light's own field is read through a separate getter.
 */
#pragma once
// A light placed in the scene: its position is the frame's world position and it shines
// along the frame's local +z. Lights list themselves in the lighting context of the graph
// they belong to.
#include <cstdint>

#include "core/CColor.h"
#include "core/Converters.h"
#include "scene/CSceneFrame.h"

namespace brisko {

// Values start at 1, so a zeroed integer names no light type.
enum ELightType : int32_t {
    LIGHT_POINT = 1,
    LIGHT_SPOT = 2,
    LIGHT_DIRECTIONAL = 3,
    // The largest int32_t value, not a kind of light; a switch over the type has to expect no
    // light of this value.
    LIGHT_FORCE_DWORD = 2147483647,
};
const CStringConverterEnum& LightTypeConverter();
const CSerializerEnum& LightTypeSerializer();

class CSceneLight : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CSceneLight, CSceneFrame)
public:
    CSceneLight();
    // A light destroyed without leaving its graph must not stay listed.
    ~CSceneLight() override;

    Result CreateDeviceObjects(bool reset) override;
    // Hides the cone, reach and shadow properties that the light's type does not use.
    void UpdateEditorProperties() override;
    void Update(float elapsedSeconds) override;
    // A miss is reported as kPickMiss, the largest float, so a less-than comparison with the best
    // distance so far can never select it.
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;
    void OnTransformChanged() override;
    void OnLeaveSceneGraph(CSceneGraph* graph) override;
    void OnEnterSceneGraph(CSceneGraph* graph) override;

    // The scene's ambient colour: the renderer's, not the light's own.
    CColor GetAmbientColor() const;
    void SetAmbientColor(CColor colour);
    ELightType GetType() const { return m_type; }
    void SetType(ELightType type);
    bool GetIsActive() const { return m_isActive; }
    void SetIsActive(bool on) { m_isActive = on; }
    float GetConeAngle() const { return m_coneAngle; }
    void SetConeAngle(float v) { m_coneAngle = v; }
    float GetConeFalloff() const { return m_coneFalloff; }
    void SetConeFalloff(float v) { m_coneFalloff = v; }
    CColor GetDiffuseColor() const { return m_diffuseColor; }
    void SetDiffuseColor(CColor c) { m_diffuseColor = c; }
    float GetDiffuseFactor() const { return m_diffuseFactor; }
    void SetDiffuseFactor(float v) { m_diffuseFactor = v; }
    float GetDiffuseMaxDistance() const { return m_diffuseMaxDistance; }
    // Also pulls the shadow far clip distance to the new reach.
    void SetDiffuseMaxDistance(float v);
    float GetDiffuseFalloff() const { return m_diffuseFalloff; }
    void SetDiffuseFalloff(float v) { m_diffuseFalloff = v; }
    bool GetUseSpecular() const { return m_useSpecular; }
    void SetUseSpecular(bool on) { m_useSpecular = on; }
    CColor GetSpecularColor() const { return m_specularColor; }
    void SetSpecularColor(CColor c) { m_specularColor = c; }
    float GetSpecularFactor() const { return m_specularFactor; }
    void SetSpecularFactor(float v) { m_specularFactor = v; }
    float GetSpecularMaxDistance() const { return m_specularMaxDistance; }
    // Stores the reach only. Unlike SetDiffuseMaxDistance it leaves the shadow far clip distance
    // alone.
    void SetSpecularMaxDistance(float v) { m_specularMaxDistance = v; }
    float GetSpecularFalloff() const { return m_specularFalloff; }
    void SetSpecularFalloff(float v) { m_specularFalloff = v; }
    bool GetCastShadows() const { return m_castShadows; }
    void SetCastShadows(bool on) { m_castShadows = on; }
    float GetShadowOpacity() const { return m_shadowOpacity; }
    void SetShadowOpacity(float v) { m_shadowOpacity = v; }
    float GetShadowBias() const { return m_shadowBias; }
    void SetShadowBias(float v) { m_shadowBias = v; }
    float GetShadowNearClipDistance() const { return m_shadowNear; }
    void SetShadowNearClipDistance(float v);
    float GetShadowFarClipDistance() const { return m_shadowFar; }
    // Call it after SetDiffuseMaxDistance when both are set, since that setter moves this distance
    // too.
    void SetShadowFarClipDistance(float v);
    float GetShadowFocusFactor() const { return m_shadowFocusFactor; }
    void SetShadowFocusFactor(float v) { m_shadowFocusFactor = v; }
    float GetWorldGizmoScale() const { return m_worldGizmoScale; }
    void SetWorldGizmoScale(float v) { m_worldGizmoScale = v; }

    // Cached by the last update.
    const CVector3& GetWorldPosition() const { return m_worldPosition; }
    const CVector3& GetWorldForward() const { return m_worldForward; }
    // Returns the light's own field, which can differ from what GetAmbientColor reports.
    const CColor& GetOwnAmbientCopy() const { return m_ambientCopy; }
    bool IsLightDirty() const { return m_dirty; }

    void DrawConeGizmo();
    void DrawReachCircles();

private:
    void SetAmbientColorBeforeInitialize(CColor colour);
    // Changes the field without going through SetType, so nothing that SetType does beyond the
    // assignment happens here.
    void StoreType(ELightType type) { m_type = type; }
    void StoreShadowNearClipDistance(float v) { m_shadowNear = v; }
    void StoreShadowFarClipDistance(float v) { m_shadowFar = v; }
    // The light keeps separate diffuse and specular reaches; the length drawn is the one the
    // caller passes.
    void DrawCone(float reach);

    CColor m_ambientCopy;
    // These initialisers give the scalars defined values before the constructor body runs: an
    // active point light without shadows, its factors and distances all 0.
    ELightType m_type = LIGHT_POINT;
    bool m_isActive = true;
    float m_coneAngle = 0.0f;
    float m_coneFalloff = 0.0f;
    CColor m_diffuseColor;
    float m_diffuseFactor = 0.0f;
    float m_diffuseMaxDistance = 0.0f;
    float m_diffuseFalloff = 0.0f;
    bool m_useSpecular = false;
    CColor m_specularColor;
    float m_specularFactor = 0.0f;
    float m_specularMaxDistance = 0.0f;
    float m_specularFalloff = 0.0f;
    bool m_castShadows = false;
    float m_shadowOpacity = 0.0f;
    float m_shadowBias = 0.0f;
    float m_shadowNear = 0.0f;
    float m_shadowFar = 0.0f;
    float m_shadowFocusFactor = 0.0f;
    float m_worldGizmoScale = 0.0f;
    CVector3 m_worldPosition;
    CVector3 m_worldForward;
    // Starts true, so a new light counts as changed before anything has looked at it.
    bool m_dirty = true;
};

}  // namespace brisko
