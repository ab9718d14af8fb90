#pragma once
// The textured HUD item: its rectangle drawn as one quad with a shader effect, textured with a
// texture asset or a texture filled at run time, rotated about its centre and optionally showing
// only a sub-rectangle of the run-time texture. With KeepAspectRatio the picture is drawn as large
// as fits its rectangle with the texture's shape, centred in it.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CShaderEffect;
class CTexture;
class CTextureAsset;

class CHudBitmap : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudBitmap, CHudItem)
public:
    CHudBitmap();
    ~CHudBitmap() override;

    Result Initialize() override;
    Result Render2d() override;

    virtual bool IntersectsRect(const CIntRect& r);
    virtual bool ContainsPoint(float x, float y);

    // Lays out, records DrawnRect and draws under the pass the caller has begun.
    void DrawQuad();
    void ScaleToTexture();
    void ConvertSizeToPercentage();

    float GetRotationAngle() const { return m_rotationAngle; }
    void SetRotationAngle(float v) { m_rotationAngle = v; }
    CShaderEffect* GetHudShader() const;
    void SetHudShader(CShaderEffect* e);
    CShaderEffect* GetCustomShader() const;
    void SetCustomShader(CShaderEffect* e);
    CTextureAsset* GetTexture() const;
    void SetTexture(CTextureAsset* t);
    CTexture* GetDynamicTexture() const;
    void SetDynamicTexture(CTexture* t);
    bool GetKeepAspectRatio() const { return m_keepAspectRatio; }
    void SetKeepAspectRatio(bool v) { m_keepAspectRatio = v; }

    CIntRect DrawnRect;
    CIntRect TextureSourceRect;

private:
    float m_rotationAngle = 0.0f;
    bool m_keepAspectRatio = false;
    CObjectRef m_hudShader;
    CObjectRef m_customShader;
    CObjectRef m_texture;
    CObjectRef m_dynamicTexture;
};

}  // namespace brisko
