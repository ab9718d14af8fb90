#pragma once
// A bitmap revealed through a threshold texture: its own show/hide fade is handed to the blend
// shader as "Lerper", so showing and hiding plays a wipe whose shape the threshold texture gives.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"

namespace brisko {

class CShaderEffect;
class CTextureAsset;

class CHudBitmapLerper : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CHudBitmapLerper, CHudBitmap)
public:
    CHudBitmapLerper() { BRISKO_CONSTRUCT_CLASS(); }
    ~CHudBitmapLerper() override;

    void Update(float elapsedSeconds) override;
    Result Render2d() override;

    CShaderEffect* GetHudLerperShader() const;
    void SetHudLerperShader(CShaderEffect* e);
    CTextureAsset* GetTextureThreshold() const;
    void SetTextureThreshold(CTextureAsset* t);

private:
    CObjectRef m_hudLerperShader;
    CObjectRef m_textureThreshold;
};

}  // namespace brisko
