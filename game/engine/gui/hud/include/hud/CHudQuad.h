#pragma once
// A HUD item that draws its rectangle, rotated about its centre, with every pass of a shader of
// its own choice.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CShaderEffect;

class CHudQuad : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudQuad, CHudItem)
public:
    CHudQuad() { BRISKO_CONSTRUCT_CLASS(); }
    ~CHudQuad() override;

    Result Initialize() override;
    Result Render2d() override;

    CShaderEffect* GetCustomShader() const;
    void SetCustomShader(CShaderEffect* e);
    float GetRotationAngle() const { return m_rotationAngle; }
    void SetRotationAngle(float v) { m_rotationAngle = v; }

private:
    CObjectRef m_customShader;
    float m_rotationAngle = 0.0f;
};

}  // namespace brisko
