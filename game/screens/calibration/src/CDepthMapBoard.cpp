#include "calibration/CDepthMapBoard.h"

#include "core/CObjectRegistry.h"
#include "hud/CHudBitmap.h"
#include "render/CTexture.h"
#include "wall/WallLinks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CDepthMapBoard, CBoard, false)

void CDepthMapBoard::RegisterProperties(CClassInfo*) {}

CIntRect CDepthMapBoard::FlippedRect(int32_t textureHeight, int32_t maskWidth, int32_t maskHeight) {
    return CIntRect(0, textureHeight, maskWidth, textureHeight - maskHeight);
}

Result CDepthMapBoard::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    auto* bitmap = static_cast<CHudBitmap*>(CHudBitmap::CreateInstance());
    CObjectRegistry::Get()->AddLiveObject(bitmap);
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
            o->Uninitialize();
        }
    return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk;
}

void CDepthMapBoard::OnOpen() {
    WallTrackingHook& hook = GetWallTrackingHook();
    if (hook.createPlayerMaskExtractor) m_playerMask = hook.createPlayerMaskExtractor(0);
}

void CDepthMapBoard::OnClose() {
    if (CBaseClass* mask = m_playerMask) {
        m_playerMask = nullptr;
        mask->Uninitialize();
    }
}

Result CDepthMapBoard::Render() {
    WallTrackingHook& hook = GetWallTrackingHook();
    if (!m_playerMask || !m_maskBitmap || !hook.extractorHasFrame || !hook.extractorHasFrame(m_playerMask))
        return kOk;
    CBaseClass* texture = m_maskTexture;
    if (hook.fillMaskTexture) hook.fillMaskTexture(m_playerMask, texture, 0xFFFFFFFFu, 0xFF000000u);
    if (!m_maskTexture && texture && texture->IsKindOf("CTexture")) m_maskTexture = static_cast<CTexture*>(texture);
    m_maskBitmap->SetDynamicTexture(m_maskTexture);
    int32_t w = 0, h = 0;
    const int32_t t = m_maskTexture ? m_maskTexture->GetHeight() : 0;
    // Without the webcam tracker the rectangle takes the mask's own size.
    const bool tracker = hook.hasWebcamTracker && hook.hasWebcamTracker();
    if (!tracker || !hook.webcamMaskSize || !hook.webcamMaskSize(w, h))
        if (!hook.maskSize || !hook.maskSize(m_playerMask, w, h)) w = h = 0;
    m_maskBitmap->TextureSourceRect = FlippedRect(t, w, h);
    m_maskBitmap->Render2d();
    return kOk;
}

}  // namespace brisko
