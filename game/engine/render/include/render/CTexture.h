#pragma once
// A 2D texture loaded from an image file (on disk or in memory) or created blank of a size;
// default-pool textures are rebuilt around a device reset.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/ClassMacros.h"
#include "render/CPlatformTexture.h"
#include "render/CTextureBase.h"

namespace brisko {

class CTexture : public CTextureBase {
    BRISKO_REFLECTED_CLASS(CTexture, CTextureBase)
public:
    CTexture();

    Result Initialize() override;
    Result Uninitialize() override;
    Result CreateDeviceObjects(bool reset) override;
    Result ReleaseDeviceObjects(bool reset) override;

    // Locks the whole level-0 surface into the locked rectangle; nothing without a surface.
    void LockSurface();
    // The counterpart of LockSurface.
    void UnlockSurface();
    const gfx::D3DLOCKED_RECT& GetLockedRect() const { return m_lockedRect; }

    bool GetNoScale() const { return m_noScale; }
    void StoreNoScale(bool v) { m_noScale = v; }
    int32_t GetWidth() const { return m_width; }
    void StoreWidth(int32_t v) { m_width = v; }
    int32_t GetHeight() const { return m_height; }
    void StoreHeight(int32_t v) { m_height = v; }
    int32_t GetSurfaceWidth() const { return m_surfaceWidth; }
    int32_t GetSurfaceHeight() const { return m_surfaceHeight; }

    // An image file held in memory, created from instead of Filename while it is not empty.
    void SetMemoryImage(std::vector<uint8_t> image) { m_memoryImage = std::move(image); }
    const std::vector<uint8_t>& GetMemoryImage() const { return m_memoryImage; }

    CPlatformTexture& GetPlatform() { return m_platform; }
    gfx::BaseTexture* GetD3DBaseTexture() const { return m_platform.GetBaseTexture(); }
    gfx::Texture* GetD3DTexture() const { return m_platform.GetTexture(); }
    gfx::Surface* GetD3DSurface() const { return m_platform.GetSurface(); }

private:
    Result CreatePlatform();

    bool m_noScale = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_surfaceWidth = 0;
    int32_t m_surfaceHeight = 0;
    std::vector<uint8_t> m_memoryImage;
    CPlatformTexture m_platform;
    gfx::D3DLOCKED_RECT m_lockedRect{0, nullptr};
};

}  // namespace brisko
