#pragma once
// The asset through which packages refer to a texture file: it takes the shared CTexture of the
// file (or of its Platform form) from the asset dictionary and gives it back under the same name.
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
    // The source (1), or the converted form in the cache (2) or Platform (3) folder: "jpg" for
    // textures that may use lossy compression, "dds" for the others.
    CFilename GetLocationFilename(int32_t kind) const override;
    // Loads the source image and saves it in the converted form; the target's shared textures are
    // no longer handed out afterwards.
    bool ConvertFile(const CFilename& source, const CFilename& target) override;
    // Takes the shared texture of the file from the dictionary.
    Result LoadConvertedFile(const CFilename& name) override;

    int32_t GetMipMaps() const { return m_mipMaps; }
    void StoreMipMaps(int32_t v) { m_mipMaps = v; }
    CTexture* GetTexture() const;
    void SetTexture(CTexture* texture);
    ETextureAssetUsage GetUsage() const { return m_usage; }
    void StoreUsage(ETextureAssetUsage v) { m_usage = v; }
    // After initialisation a different usage reloads (the converted form looked for changes).
    void SetUsage(ETextureAssetUsage v);
    // The name the texture was taken under (the dictionary key), empty when none.
    const CFilename& GetLoadedFilename() const { return m_loadedFilename; }

private:
    void GiveBackTexture();

    int32_t m_mipMaps = 1;
    CObjectRef m_texture;
    ETextureAssetUsage m_usage = TEXTURE_ASSET_USAGE_Default;
    CFilename m_loadedFilename;
};

}  // namespace brisko
