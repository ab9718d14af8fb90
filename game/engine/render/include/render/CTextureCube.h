#pragma once
// A cube texture from a file or blank of one edge size. Unlike 2D textures, system-memory cubes
// are rebuilt around a device reset too.
#include <cstdint>

#include "core/ClassMacros.h"
#include "render/CPlatformCubeTexture.h"
#include "render/CTextureBase.h"

namespace brisko {

class CTextureCube : public CTextureBase {
    BRISKO_REFLECTED_CLASS(CTextureCube, CTextureBase)
public:
    CTextureCube();

    Result Initialize() override;
    Result Uninitialize() override;
    Result CreateDeviceObjects(bool reset) override;
    Result ReleaseDeviceObjects(bool reset) override;

    int32_t GetSize() const { return m_size; }
    void StoreSize(int32_t v) { m_size = v; }
    CPlatformCubeTexture& GetPlatform() { return m_platform; }
    gfx::BaseTexture* GetD3DBaseTexture() const { return m_platform.GetBaseTexture(); }
    gfx::CubeTexture* GetD3DCubeTexture() const { return m_platform.GetCubeTexture(); }

private:
    Result CreatePlatform();

    int32_t m_size = 0;
    CPlatformCubeTexture m_platform;
};

}  // namespace brisko
