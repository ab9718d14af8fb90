#pragma once
// What every texture kind shares: file name, format, pool, usage and mip levels, all set before
// initialisation. Textures are device objects.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"
#include "render/TextureEnums.h"

namespace brisko {

class CPlatformTexture;

class CTextureBase : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTextureBase, CBaseClass)
public:
    CTextureBase();

    Result Initialize() override;
    Result Uninitialize() override;

    ETextureFormat GetFormat() const { return m_format; }
    void StoreFormat(ETextureFormat v) { m_format = v; }
    ETexturePool GetPool() const { return m_pool; }
    void StorePool(ETexturePool v) { m_pool = v; }
    ETextureUsage GetUsage() const { return m_usage; }
    void StoreUsage(ETextureUsage v) { m_usage = v; }
    int32_t GetMipMaps() const { return m_mipMaps; }
    void StoreMipMaps(int32_t v) { m_mipMaps = v; }
    CFilename GetFilename() const { return m_filename; }
    void StoreFilename(CFilename v) { m_filename = v; }
    CPlatformTexture* GetPlatformTexture() const { return m_platformTexture; }

protected:
    ETextureFormat m_format = TEXTURE_FORMAT_UNKNOWN;
    ETexturePool m_pool = TEXTURE_POOL_MANAGED;
    ETextureUsage m_usage = TEXTURE_USAGE_Default;
    int32_t m_mipMaps = 1;
    CFilename m_filename;
    CPlatformTexture* m_platformTexture = nullptr;   // the derived class's embedded one
};

}  // namespace brisko
