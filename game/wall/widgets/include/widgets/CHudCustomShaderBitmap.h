#pragma once
// A HUD bitmap drawn only through its custom effect (by default the hand-circle effect).
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"

namespace brisko {

class CHudCustomShaderBitmap : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CHudCustomShaderBitmap, CHudBitmap)
public:
    CHudCustomShaderBitmap();
    ~CHudCustomShaderBitmap() override;

    Result Initialize() override;
    Result Render2d() override;

    CTextureAsset* GetGreyedTexture() const;
    void SetGreyedTexture(CTextureAsset* t);
    float GetPercentageOffsetX() const { return m_offsetX; }
    void SetPercentageOffsetX(float v) { m_offsetX = v; }
    float GetPercentageOffsetY() const { return m_offsetY; }
    void SetPercentageOffsetY(float v) { m_offsetY = v; }

protected:
    // "DiffuseMap" from the texture or the run-time texture.
    void SetDiffuseMap(CShaderEffect* shader);

private:
    CObjectRef m_greyedTexture;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
};

}  // namespace brisko
