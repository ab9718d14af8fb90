/*
 * Draws up to three layers in the same bitmap item: an underlay texture, the current camera image
 * and an overlay texture. All three go through the base bitmap's Render2d, so the texture links
 * and TextureSourceRect are shared state that each layer must set before it draws. The camera
 * image is copied into a dynamic texture that is made on the first frame, reused later and
 * replaced when a frame no longer fits.
 */
#include "widgets/CHudDepthMap.h"

#include <cmath>

#include "core/PropertyRegistration.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/TextureEnums.h"
#include "wall/WallLinks.h"
#include "widgets/CameraImageCopy.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudDepthMap, CHudBitmap, false)

void CHudDepthMap::RegisterProperties(CClassInfo* ci) {
    using C = CHudDepthMap;
    RegisterPointerProperty<CTextureAsset, C>(ci, "UnderlayTexture", "CTextureAsset", &C::m_underlay,
                                              &C::GetUnderlayTexture, nullptr, &C::SetUnderlayTexture);
    RegisterPointerProperty<CTextureAsset, C>(ci, "OverlayTexture", "CTextureAsset", &C::m_overlay,
                                              &C::GetOverlayTexture, nullptr, &C::SetOverlayTexture);
    RegisterValueProperty<float, C>(ci, "MinimumDepth", &C::GetMinimumDepth, nullptr, &C::SetMinimumDepth, 1.5f);
    RegisterValueProperty<float, C>(ci, "MiddleDepth", &C::GetMiddleDepth, nullptr, &C::SetMiddleDepth, 6.0f);
    RegisterValueProperty<float, C>(ci, "MaximumDepth", &C::GetMaximumDepth, nullptr, &C::SetMaximumDepth, 10.5f);
    // Colour channels are written as 8-bit values over 255, so 56 becomes about 0.22.
    RegisterValueProperty<CColor, C>(ci, "DepthMapBackColor", &C::GetDepthMapBackColor, nullptr,
                                     &C::SetDepthMapBackColor,
                                     CColor{2.0f / 255.0f, 3.0f / 255.0f, 56.0f / 255.0f, 1.0f});
    RegisterValueProperty<CColor, C>(ci, "DepthMapFrontColor", &C::GetDepthMapFrontColor, nullptr,
                                     &C::SetDepthMapFrontColor,
                                     CColor{23.0f / 255.0f, 118.0f / 255.0f, 158.0f / 255.0f, 1.0f});
}

CHudDepthMap::CHudDepthMap() { BRISKO_CONSTRUCT_CLASS(); }

CHudDepthMap::~CHudDepthMap() {
    m_underlay.Reset();
    m_overlay.Reset();
    // The camera texture is the widget's own.
    if (CTexture* texture = GetCameraTexture()) {
        m_cameraTexture.Reset();
        texture->Uninitialize();
    }
}

CTextureAsset* CHudDepthMap::GetUnderlayTexture() const { return static_cast<CTextureAsset*>(m_underlay.Get()); }
void CHudDepthMap::SetUnderlayTexture(CTextureAsset* t) { m_underlay.Set(t); }
CTextureAsset* CHudDepthMap::GetOverlayTexture() const { return static_cast<CTextureAsset*>(m_overlay.Get()); }
void CHudDepthMap::SetOverlayTexture(CTextureAsset* t) { m_overlay.Set(t); }
CTexture* CHudDepthMap::GetCameraTexture() const { return static_cast<CTexture*>(m_cameraTexture.Get()); }

// Rounds up to a power of two through the base-2 logarithm: 640 gives about 9.32, rounded up to
// 10, so 1024; 480 gives 512. Zero yields a size of 0 and a negative n a NaN; the negated
// comparison catches both and returns 0. Sizes from 2^31 up do not fit an int32_t and also return
// 0.
int32_t CHudDepthMap::TextureSizeFor(int32_t n) {
    static const float ln2 = std::log(2.0f);
    const float e = std::ceil(std::log(static_cast<float>(n)) / ln2);
    const float size = std::pow(2.0f, e);
    if (!(size >= 1.0f) || size >= 2147483648.0f) return 0;
    return static_cast<int32_t>(size);
}

void CHudDepthMap::DrawWith(CTextureAsset* texture) {
    // The source rectangle is cleared because DrawCameraImage leaves its own crop there, which
    // would otherwise be applied to the next layer or the next frame's underlay.
    TextureSourceRect = CIntRect(0, 0, 0, 0);
    SetTexture(texture);
    CHudBitmap::Render2d();
}

Result CHudDepthMap::Render2d() {
    // Layers are drawn back to front, so this order decides what covers what. A missing layer is
    // skipped without affecting the others.
    if (CTextureAsset* underlay = GetUnderlayTexture()) DrawWith(underlay);
    DrawCameraImage();
    if (CTextureAsset* overlay = GetOverlayTexture()) DrawWith(overlay);
    return kOk;
}

void CHudDepthMap::DrawCameraImage() {
    // A build without the webcam tracker has no camera image to draw.
    SRawImageFrame frame;
    if (!CurrentCameraFrame(frame)) return;
    const int32_t w = frame.width, h = frame.height;
    ImageWidth = w;
    ImageHeight = h;
    TextureWidth = TextureSizeFor(w);
    TextureHeight = TextureSizeFor(h);
    // A frame with a zero or negative dimension ends here, before any texture is made or locked.
    if (TextureWidth == 0 || TextureHeight == 0) return;
    CTexture* texture = GetCameraTexture();
    // An image larger than the texture made for the first one gets a texture of its size.
    if (texture && (texture->GetWidth() < w || texture->GetHeight() < h)) {
        m_cameraTexture.Reset();
        texture->Uninitialize();
        texture = nullptr;
    }
    // The size, format, usage and pool are stored before Initialize, which creates the texture
    // from them. Direct3D 9 does not accept dynamic textures in the managed pool, so usage and
    // pool must be changed together. A 640x480 frame gets a 1024x512 texture.
    if (!texture) {
        texture = static_cast<CTexture*>(CTexture::CreateInstance());
        texture->StoreWidth(TextureWidth);
        texture->StoreHeight(TextureHeight);
        texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
        texture->StoreUsage(TEXTURE_USAGE_Dynamic);
        texture->StorePool(TEXTURE_POOL_DEFAULT);
        texture->Initialize();
        m_cameraTexture.Set(texture);
    }
    // The copy is skipped when there is no device texture. The locked pitch is passed along
    // because a texture row can be longer than the image's w pixels of four bytes.
    if (texture->GetD3DTexture()) {
        texture->LockSurface();
        const gfx::D3DLOCKED_RECT& locked = texture->GetLockedRect();
        // Nothing is written through a lock that gave no pointer.
        if (locked.pBits)
            MirrorRgbToArgb(frame.data, frame.stride, w, h, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
        texture->UnlockSurface();
    }
    // The underlay's asset is still linked at this point, so it is cleared to leave the camera
    // texture as the item's image.
    SetTexture(nullptr);
    SetDynamicTexture(texture);
    // Left and right are swapped, so the image is sampled from right to left. For 640x480 the
    // rectangle runs from 640 to 0 across and 0 to 480 down, which leaves out the unused part of
    // the 1024x512 texture.
    TextureSourceRect = CIntRect(w, 0, 0, h);
    CHudBitmap::Render2d();
    // The link is dropped after the draw so that the overlay does not find the camera texture
    // still set.
    SetDynamicTexture(nullptr);
}

}  // namespace brisko
