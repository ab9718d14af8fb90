#pragma once
// A HUD item drawn as a rotated, scalable quad with one of two textures through a HUD shader; its
// scale moves toward a start or target scale at a fixed speed when its owner sets a direction.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CShaderEffect;
class CTextureAsset;

class CHudButton : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudButton, CHudItem)
public:
    CHudButton() { BRISKO_CONSTRUCT_CLASS(); }
    ~CHudButton() override;

    Result Initialize() override;
    void Update(float elapsedSeconds) override;
    Result Render2d() override;
    virtual bool IntersectsRect(const CIntRect& r);

    float GetRotationAngle() const { return m_rotationAngle; }
    void SetRotationAngle(float v) { m_rotationAngle = v; }
    float GetStartScale() const { return m_startScale; }
    void SetStartScale(float v) { m_startScale = v; }
    float GetTargetScale() const { return m_targetScale; }
    void SetTargetScale(float v) { m_targetScale = v; }
    float GetScaleSpeed() const { return m_scaleSpeed; }
    void SetScaleSpeed(float v) { m_scaleSpeed = v; }
    int32_t GetScaleCenterX() const { return m_scaleCenterX; }
    void SetScaleCenterX(int32_t v) { m_scaleCenterX = v; }
    int32_t GetScaleCenterY() const { return m_scaleCenterY; }
    void SetScaleCenterY(int32_t v) { m_scaleCenterY = v; }
    CTextureAsset* GetTexture() const;
    void SetTexture(CTextureAsset* t);
    CTextureAsset* GetSecondTexture() const;
    void SetSecondTexture(CTextureAsset* t);
    CShaderEffect* GetHudShader() const;
    void SetHudShader(CShaderEffect* e);

    bool UseFirstTexture = true;
    bool ScalingToStart = false;
    bool ScalingToTarget = false;
    float CurrentScale = 1.0f;
    // Empty until the first draw.
    CIntRect DrawRect;

private:
    float m_rotationAngle = 0.0f;
    float m_startScale = 1.0f;
    float m_targetScale = 1.0f;
    float m_scaleSpeed = 1.0f;
    int32_t m_scaleCenterX = 0;
    int32_t m_scaleCenterY = 0;
    CObjectRef m_texture;
    CObjectRef m_secondTexture;
    CObjectRef m_hudShader;
};

}  // namespace brisko
