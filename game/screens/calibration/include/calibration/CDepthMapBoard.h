#pragma once
// A diagnostic screen: the depth camera's player mask, white on black, flipped vertically in the
// middle of the screen.
#include "boards/CBoard.h"
#include "core/ClassMacros.h"
#include "scene/CIntRect.h"

namespace brisko {

class CHudBitmap;
class CTexture;

class CDepthMapBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CDepthMapBoard, CBoard)
public:
    CDepthMapBoard() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    void OnOpen() override;
    void OnClose() override;
    Result Render() override;

    CBaseClass* GetPlayerMask() const { return m_playerMask; }
    CTexture* GetMaskTexture() const { return m_maskTexture; }
    CHudBitmap* GetMaskBitmap() const { return m_maskBitmap; }
    // The texture rectangle of a texture height and a mask size: columns 0 to w, rows t - h to t,
    // flipped.
    static CIntRect FlippedRect(int32_t textureHeight, int32_t maskWidth, int32_t maskHeight);

private:
    CBaseClass* m_playerMask = nullptr;   // all three owned
    CTexture* m_maskTexture = nullptr;
    CHudBitmap* m_maskBitmap = nullptr;
};

}  // namespace brisko
