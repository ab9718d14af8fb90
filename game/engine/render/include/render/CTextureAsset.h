#pragma once
// The asset through which packages refer to a texture file: it owns the CTexture made from the
// file (or from its converted local-cache form).
#include <cstdint>
#include <string>

#include "core/ClassMacros.h"
#include "core/CObjectRef.h"
#include "render/CTextureBaseAsset.h"
#include "render/TextureEnums.h"

namespace brisko {

class CTexture;

class CTextureAsset : public CTextureBaseAsset {
    BRISKO_REFLECTED_CLASS(CTextureAsset, CTextureBaseAsset)
public:
    CTextureAsset() { BRISKO_CONSTRUCT_CLASS(); }
    ~CTextureAsset() override;

    // The asset initialisation (which loads the texture); fails when that fails or when a file
    // name is set but no texture came out.
    Result Initialize() override;
    Result Uninitialize() override;
    Result Reload() override;
    CBaseClass* GetLoadedObject() const override;
    // The data file (1), or the converted form under the platform (2) or local-cache (3) folder: "jpg"
    // for textures that may use lossy compression, "dds" for the others.
    CFilename GetLocationFilename(int32_t location) const override;
    // Loads the source image and writes it in the converted form.
    bool ConvertFile(const CFilename& source, const CFilename& destination) override;
    Result LoadConvertedFile(const CFilename& name) override;

    int32_t GetMipMaps() const { return m_mipMaps; }
    void StoreMipMaps(int32_t v) { m_mipMaps = v; }
    CTexture* GetTexture() const;
    void SetTexture(CTexture* texture);
    ETextureAssetUsage GetUsage() const { return m_usage; }
    void StoreUsage(ETextureAssetUsage v) { m_usage = v; }
    // After initialisation a different usage reloads (the converted form looked for changes).
    void SetUsage(ETextureAssetUsage v);
    const std::string& GetSharedName() const { return m_sharedName; }

private:
    void ReleaseTexture();

    int32_t m_mipMaps = 1;
    CObjectRef m_texture;
    ETextureAssetUsage m_usage = TEXTURE_ASSET_USAGE_Default;
    std::string m_sharedName;
};

}  // namespace brisko
