#pragma once
// A HUD item drawn entirely by its hand effect: a hand texture, a circular-arrow texture, their
// opacities and the arrow's speed; the effect animates the arrow.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CShaderEffect;
class CTextureAsset;

class CHudCirclingBitmap : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudCirclingBitmap, CHudItem)
public:
    CHudCirclingBitmap();
    ~CHudCirclingBitmap() override;

    Result Render2d() override;

    CTextureAsset* GetHandMap() const;
    void SetHandMap(CTextureAsset* t);
    CTextureAsset* GetArrowMap() const;
    void SetArrowMap(CTextureAsset* t);
    CShaderEffect* GetHandShader() const;
    void SetHandShader(CShaderEffect* e);
    float GetHandOpacity() const { return m_handOpacity; }
    void SetHandOpacity(float v) { m_handOpacity = v; }
    float GetArrowOpacity() const { return m_arrowOpacity; }
    void SetArrowOpacity(float v) { m_arrowOpacity = v; }
    float GetArrowSpeed() const { return m_arrowSpeed; }
    void SetArrowSpeed(float v) { m_arrowSpeed = v; }

private:
    CObjectRef m_handMap;
    CObjectRef m_arrowMap;
    CObjectRef m_handShader;
    float m_handOpacity = 1.0f;
    float m_arrowOpacity = 1.0f;
    float m_arrowSpeed = 1.0f;
};

}  // namespace brisko
