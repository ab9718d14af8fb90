/*
 * Draws a player mask as a centred HUD bitmap. Initialize builds the bitmap, OnOpen creates the
 * mask extractor, and Render has that extractor fill a texture, hands the texture to the bitmap
 * and draws it. OnClose drops only the extractor, so the bitmap and the texture last until
 * Uninitialize.
 */
#include "calibration/CDepthMapBoard.h"

#include "hud/CHudBitmap.h"
#include "render/CTexture.h"
#include "wall/WallLinks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CDepthMapBoard, CBoard, false)

void CDepthMapBoard::RegisterProperties(CClassInfo*) {}

CIntRect CDepthMapBoard::FlippedRect(int32_t textureHeight, int32_t maskWidth, int32_t maskHeight) {
    // Top is the texture height and bottom lies above it, so the rectangle reads upside down: a
    // 512 high texture with a 640x480 mask gives (0, 512, 640, 32).
    return CIntRect(0, textureHeight, maskWidth, textureHeight - maskHeight);
}

Result CDepthMapBoard::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    auto* bitmap = static_cast<CHudBitmap*>(CHudBitmap::CreateInstance());
    bitmap->Initialize();
    bitmap->SetPercentageHeight(80.0f);
    bitmap->SetPercentageWidth(80.0f);
    bitmap->SetPercentageX(50.0f);
    bitmap->SetPercentageY(50.0f);
    bitmap->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    bitmap->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    bitmap->Show(true);
    m_maskBitmap = bitmap;
    return kOk;
}

Result CDepthMapBoard::Uninitialize() {
    for (CBaseClass** owned : {&m_playerMask, reinterpret_cast<CBaseClass**>(&m_maskTexture),
                               reinterpret_cast<CBaseClass**>(&m_maskBitmap)})
        if (CBaseClass* o = *owned) {
            *owned = nullptr;
            // The member is already null here, so nothing reached from this call can find the
            // object through the board.
            o->Uninitialize();
        }
    return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk;
}

void CDepthMapBoard::OnOpen() {
    m_playerMask = DepthExtractors().CreatePlayerMaskExtractor(0);
}

void CDepthMapBoard::OnClose() {
    if (CBaseClass* mask = m_playerMask) {
        m_playerMask = nullptr;
        mask->Uninitialize();
    }
}

Result CDepthMapBoard::Render() {
    IDepthExtractors& extractors = DepthExtractors();
    if (!m_playerMask || !m_maskBitmap || !extractors.HasFrame(m_playerMask)) return kOk;
    CBaseClass* texture = m_maskTexture;
    extractors.FillMaskTexture(m_playerMask, texture, 0xFFFFFFFFu, 0xFF000000u);
    // FillMaskTexture takes the pointer by reference and may put a texture there; it is adopted
    // only while none is held, and only once the kind check bears out the cast.
    if (!m_maskTexture && texture && texture->IsKindOf("CTexture")) m_maskTexture = static_cast<CTexture*>(texture);
    m_maskBitmap->SetDynamicTexture(m_maskTexture);
    int32_t w = 0, h = 0;
    const int32_t t = m_maskTexture ? m_maskTexture->GetHeight() : 0;
    // Without the webcam tracker the rectangle takes the mask's own size.
    const IWebcamTracker& tracker = WebcamTracker();
    if (!tracker.Exists() || !tracker.MaskSize(w, h))
        if (!extractors.MaskSize(m_playerMask, w, h)) w = h = 0;
    m_maskBitmap->TextureSourceRect = FlippedRect(t, w, h);
    m_maskBitmap->Render2d();
    return kOk;
}

}  // namespace brisko
