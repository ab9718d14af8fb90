/*
 * Creates a Direct3D cube texture, either from a disk file or blank at a given size, depending on
 * whether the filename has a full path. The file branch reports the edge length back through size,
 * while the blank branch derives the pool from usage. On success the owning m_cube and the plain
 * pointer m_baseTexture are set together, and Release clears both.
 */
#include "render/CPlatformCubeTexture.h"

#include <cstdio>

#include "core/ReportingHooks.h"
#include "platform/gfx/TextureFile.h"
#include "platform/os/Files.h"
#include "render/FormatString.h"
#include "render/RenderDevice.h"
#include "render/TextureEnums.h"

namespace brisko {

Result CPlatformCubeTexture::Create(const CFilename& filename, int32_t& size, int32_t format, int32_t& pool,
                                    int32_t usage, int32_t mipLevels) {
    gfx::Device* device = GetD3DDevice();
    // Zero asks Direct3D for the full mip chain, so negative counts are turned into that: -1
    // becomes 0, 3 stays 3.
    const auto levels = static_cast<uint32_t>(mipLevels < 0 ? 0 : mipLevels);
    const gfx::D3DFORMAT d3dFormat = ToD3DFormat(format);
    std::string text;

    if (!filename.GetFullPath().empty()) {
        // Cube files are read from the disk only, never from the archives.
        const std::string native = os::DataPathToNative(filename.GetFullPath());
        gfx::D3DXIMAGE_INFO info{};
        gfx::CubeTexture* cube = nullptr;
        const uint32_t filter = gfx::D3DX_FILTER_TRIANGLE | gfx::D3DX_FILTER_DITHER;
        const gfx::HRESULT hr =
            device ? gfx::D3DXCreateCubeTextureFromFileExA(device, native.c_str(), gfx::D3DX_DEFAULT, levels, 0,
                                                           d3dFormat, ToD3DPool(static_cast<ETexturePool>(pool)),
                                                           filter, filter, 0, &info, nullptr, &cube)
                   : kGenericFailure;
        if (Succeeded(hr)) {
            m_cube = gfx::Ref<gfx::CubeTexture>(cube);
            m_baseTexture = cube;
            size = static_cast<int32_t>(info.Width);
            return kOk;
        }
        const std::string& shown = filename.IsRelative() ? filename.GetRelativePath() : filename.GetFullPath();
        // Opening the file tells a missing file from one that failed to load; other failures than
        // undecodable data return without a warning.
        if (std::FILE* f = std::fopen(native.c_str(), "rb")) {
            std::fclose(f);
            if (hr == gfx::D3DXERR_INVALIDDATA)
                WarnDamagedFile(shown, FormatString(text, "Cube texture file %s cannot be decoded.", shown.c_str()));
        } else {
            Warn(FormatString(text, "Cube texture file %s does not exist.", shown.c_str()).c_str());
        }
        return kGenericFailure;
    }

    const bool target = usage == TEXTURE_USAGE_RenderTarget || usage == TEXTURE_USAGE_DepthStencil;
    // Direct3D 9 refuses render targets in the managed pool, so they go to the default pool. Other
    // usages are managed and reach the device as usage 0.
    pool = target ? TEXTURE_POOL_DEFAULT : TEXTURE_POOL_MANAGED;
    if (size == 0) {
        Warn("Cube texture with null size can't be created.");
        return kGenericFailure;
    }
    // A negative size has to stop here, as the unsigned cast below would turn -4 into 4294967292.
    if (size < 0 || !device) return kGenericFailure;
    gfx::CubeTexture* cube = nullptr;
    if (Failed(device->CreateCubeTexture(static_cast<uint32_t>(size), levels, target ? static_cast<uint32_t>(usage) : 0,
                                         d3dFormat, ToD3DPool(static_cast<ETexturePool>(pool)), &cube)))
        return kGenericFailure;
    m_cube = gfx::Ref<gfx::CubeTexture>(cube);
    m_baseTexture = cube;
    return kOk;
}

void CPlatformCubeTexture::Release() {
    m_cube.reset();
    m_baseTexture = nullptr;
}

}  // namespace brisko
