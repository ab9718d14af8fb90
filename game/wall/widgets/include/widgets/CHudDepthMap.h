#pragma once
// Shows the webcam's current colour image between an optional underlay and overlay texture.
// The depth-range and colour properties are kept for the editor and the packages only.
#include <cstdint>

#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"

namespace brisko {

class CHudDepthMap : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CHudDepthMap, CHudBitmap)
public:
    CHudDepthMap();
    ~CHudDepthMap() override;

    Result Render2d() override;
    void DrawCameraImage();
    // 2 to the power ceil(log2 n), computed in single precision as the texture size.
    static int32_t TextureSizeFor(int32_t n);

    CTextureAsset* GetUnderlayTexture() const;
    void SetUnderlayTexture(CTextureAsset* t);
    CTextureAsset* GetOverlayTexture() const;
    void SetOverlayTexture(CTextureAsset* t);
    float GetMinimumDepth() const { return m_minimumDepth; }
    void SetMinimumDepth(float v) { m_minimumDepth = v; }
    float GetMiddleDepth() const { return m_middleDepth; }
    void SetMiddleDepth(float v) { m_middleDepth = v; }
    float GetMaximumDepth() const { return m_maximumDepth; }
    void SetMaximumDepth(float v) { m_maximumDepth = v; }
    CColor GetDepthMapBackColor() const { return m_backColor; }
    void SetDepthMapBackColor(CColor v) { m_backColor = v; }
    CColor GetDepthMapFrontColor() const { return m_frontColor; }
    void SetDepthMapFrontColor(CColor v) { m_frontColor = v; }

    CTexture* GetCameraTexture() const;
    int32_t TextureWidth = 0;
    int32_t TextureHeight = 0;
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;

private:
    void DrawWith(CTextureAsset* texture);

    CObjectRef m_underlay;
    CObjectRef m_overlay;
    float m_minimumDepth = 1.5f;
    float m_middleDepth = 6.0f;
    float m_maximumDepth = 10.5f;
    CColor m_backColor{2.0f / 255.0f, 3.0f / 255.0f, 56.0f / 255.0f, 1.0f};
    CColor m_frontColor{23.0f / 255.0f, 118.0f / 255.0f, 158.0f / 255.0f, 1.0f};
    CObjectRef m_cameraTexture;
};

}  // namespace brisko
