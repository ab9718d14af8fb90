/*
 * Holds the settings and running state of three light effects, each with a speed and a phase of
 * its own, so that one can be set without touching the others. Update receives the elapsed
 * seconds, and UpdateIntensity, UpdateRotation and UpdateColor each take a time step for a single
 * effect. The light is held through a reference object with a listener for the moment that
 * reference is cleared. Two free functions turn a phase into an intensity or an aim point without
 * needing a CDiscoLight.
 */
#pragma once
// A frame that animates one scene light like a disco spot: a periodic intensity, a swing of its
// aim below the frame and a cross-fade through a list of colours.
#include <cstdint>
#include <vector>

#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "scene/CSceneFrame.h"

namespace brisko {

// The forward declaration suffices for the pointers used here; casting a base pointer down to it
// needs the full class.
class CSceneLight;

// Unscoped, so a value passes without a cast as the int32_t function argument of
// DiscoLightIntensity, which may therefore also get numbers outside this list.
enum EDiscoLightIntensityFunction : int32_t {
    DISCO_LIGHT_INTENSITY_AlwaysOff = 0,
    DISCO_LIGHT_INTENSITY_AlwaysOn = 1,
    DISCO_LIGHT_INTENSITY_Binary = 2,
    DISCO_LIGHT_INTENSITY_Linear = 3,
    DISCO_LIGHT_INTENSITY_LinearSquare = 4,
    DISCO_LIGHT_INTENSITY_Sine = 5,
    DISCO_LIGHT_INTENSITY_SineSquare = 6,
};
enum EDiscoLightRotation : int32_t {
    DISCO_LIGHT_ROTATION_None = 0,
    DISCO_LIGHT_ROTATION_Circular = 1,
    DISCO_LIGHT_ROTATION_Horizontal = 2,
    DISCO_LIGHT_ROTATION_Vertical = 3,
    DISCO_LIGHT_ROTATION_ElipsoidHorizontal = 4,
    DISCO_LIGHT_ROTATION_ElipsoidVertical = 5,
};
const CStringConverterEnum& DiscoLightIntensityConverter();
const CSerializerEnum& DiscoLightIntensitySerializer();
const CStringConverterEnum& DiscoLightRotationConverter();
const CSerializerEnum& DiscoLightRotationSerializer();

// The intensity function at phase x (0 for unknown functions).
float DiscoLightIntensity(float phase, int32_t function);
// The aim point of the swing at a phase, in the disco light's frame before the downward offset.
CVector3 DiscoLightShapePoint(float phase, int32_t shape, float size);

class CDiscoLight : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CDiscoLight, CSceneFrame)
public:
    CDiscoLight();
    ~CDiscoLight() override;

    Result Initialize() override;
    void Update(float elapsedSeconds) override;
    Result RenderGizmos() override;
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;

    bool GetActive() const { return m_active; }
    // Writes the flag and does nothing else.
    void StoreActive(bool v) { m_active = v; }
    void SetActive(bool v);
    CSceneLight* GetLight() const;
    void SetLight(CSceneLight* light);
    float GetIntensitySpeed() const { return m_intensitySpeed; }
    // Leaves m_intensityPhase as it is, so the phase reached so far survives a change of speed.
    void SetIntensitySpeed(float v) { m_intensitySpeed = v; }
    EDiscoLightIntensityFunction GetIntensityVariation() const { return m_intensityVariation; }
    void SetIntensityVariation(EDiscoLightIntensityFunction v) { m_intensityVariation = v; }
    float GetIntensityFactor() const { return m_intensityFactor; }
    void SetIntensityFactor(float v) { m_intensityFactor = v; }
    float GetRotationalSpeed() const { return m_rotationalSpeed; }
    void SetRotationalSpeed(float v) { m_rotationalSpeed = v; }
    EDiscoLightRotation GetShapeType() const { return m_shapeType; }
    void SetShapeType(EDiscoLightRotation v) { m_shapeType = v; }
    float GetShapeSize() const { return m_shapeSize; }
    void SetShapeSize(float v) { m_shapeSize = v; }
    float GetColorChangeSpeed() const { return m_colorChangeSpeed; }
    void SetColorChangeSpeed(float v) { m_colorChangeSpeed = v; }

    // Valid indices run from 0 to this count minus 1; a new object has no colours, so the count
    // can be 0.
    int32_t GetColorCount() const { return static_cast<int32_t>(m_colors.size()); }
    // Returns a copy, which stays valid when the list later grows or is cleared.
    CColor GetColorAt(int32_t i) const;
    void AddColor(CColor c) { m_colors.push_back(c); }
    void SetColorAt(int32_t i, CColor c);
    void InsertColor(int32_t i, CColor c);
    void RemoveColorAt(int32_t i);
    void ReserveColors(int32_t n);
    // Keeps the vector's capacity, so refilling up to the former size allocates nothing.
    void ClearColors() { m_colors.clear(); }

    void UpdateIntensity(float dt);
    void UpdateRotation(float dt);
    void UpdateColor(float dt);

private:
    // Gets the owner as a CBaseClass, so it must cast down to reach the disco light concerned.
    struct LightListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    // One listener serves all disco lights, so it must hold no state of a single one.
    static LightListener s_lightListener;

    bool m_active = true;
    CObjectRef m_light;
    float m_intensitySpeed = 0.1f;
    EDiscoLightIntensityFunction m_intensityVariation = DISCO_LIGHT_INTENSITY_Sine;
    float m_intensityFactor = 1.0f;
    float m_rotationalSpeed = 0.1f;
    EDiscoLightRotation m_shapeType = DISCO_LIGHT_ROTATION_Circular;
    float m_shapeSize = 1.0f;
    std::vector<CColor> m_colors;
    float m_colorChangeSpeed = 0.1f;
    // The three phases have no accessors and start at 0 in each new object.
    float m_intensityPhase = 0.0f;
    float m_rotationPhase = 0.0f;
    float m_colorPhase = 0.0f;
};

}  // namespace brisko
