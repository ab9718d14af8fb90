#pragma once
// The asset through which packages refer to a cube texture file: it takes the shared CTextureCube
// of the file from the asset dictionary. Cube assets have no converted forms.
#include <cstdint>

#include "core/ClassMacros.h"
#include "core/CObjectRef.h"
#include "render/CTextureBaseAsset.h"

namespace brisko {

class CTextureCube;

class CTextureCubeAsset : public CTextureBaseAsset {
    BRISKO_REFLECTED_CLASS(CTextureCubeAsset, CTextureBaseAsset)
public:
    CTextureCubeAsset() { BRISKO_CONSTRUCT_CLASS(); }
    ~CTextureCubeAsset() override;

    Result Uninitialize() override;
    // Makes the cube texture from the asset file; fails when none comes out.
    Result Reload() override;
    CBaseClass* GetLoadedObject() const override;

    int32_t GetMipMaps() const { return m_mipMaps; }
    void StoreMipMaps(int32_t v) { m_mipMaps = v; }
    CTextureCube* GetTexture() const;

private:
    void GiveBackTexture();

    int32_t m_mipMaps = 1;
    CObjectRef m_texture;
    // The key the cube was taken under: the file name may change before it is given back.
    CFilename m_loadedFilename;
};

}  // namespace brisko
