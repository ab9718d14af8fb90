#include "render/TextureLoader.h"

#include "core/CFileSystem.h"
#include "core/IDataStream.h"
#include "core/ReportingHooks.h"
#include "platform/gfx/TextureFile.h"
#include "platform/os/Files.h"
#include "render/CAssetLoaderContext.h"
#include "render/FormatString.h"
#include "render/RenderDevice.h"
#include "render/TextureEnums.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTextureLoader, CBaseClass, true)
void CTextureLoader::RegisterProperties(CClassInfo*) {}

namespace {

const std::string& ReportedPath(const CFilename& name) {
    return name.IsRelative() && !name.GetRelativePath().empty() ? name.GetRelativePath() : name.GetFullPath();
}

bool IsEmptyName(const CFilename& name) { return name.GetFullPath().empty() && name.GetRelativePath().empty(); }

}  // namespace

bool ReadWholeFile(const CFilename& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::unique_ptr<IDataStream> file = CFileSystem::Get()->OpenFile(name, CFileSystem::kModeBinary);
    if (!file) return false;
    void* data = nullptr;
    size_t size = 0;
    if (Failed(file->ReadAll(data, size)) || !data) return false;
    bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    file->FreeData(data);
    return true;
}

Result CreateDirect3DTexture(const CFilename& filename, bool noScale, int32_t& width, int32_t& height,
                             int32_t format, int32_t& pool, int32_t usage, int32_t mipLevels, gfx::Texture** out) {
    *out = nullptr;
    gfx::Device* device = GetD3DDevice();
    uint32_t d3dUsage = 0;
    if (usage == TEXTURE_USAGE_Dynamic) {
        pool = TEXTURE_POOL_DEFAULT;
        d3dUsage |= gfx::D3DUSAGE_DYNAMIC;
    }
    const gfx::D3DFORMAT d3dFormat = ToD3DFormat(format);
    const gfx::D3DPOOL d3dPool = ToD3DPool(static_cast<ETexturePool>(pool));
    const auto levels = static_cast<uint32_t>(mipLevels < 0 ? 0 : mipLevels);
    std::string text;

    if (!IsEmptyName(filename)) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(filename, bytes)) {
            if (CAssetLoaderContext::GetVerbosity() > 1)
                Warn(FormatString(text, "Texture file %s does not exist.", ReportedPath(filename).c_str()).c_str());
            return kGenericFailure;
        }
        if (!device) return kGenericFailure;
        const uint32_t mirror = gfx::D3DX_FILTER_TRIANGLE | gfx::D3DX_FILTER_MIRROR;
        gfx::D3DXIMAGE_INFO info{};
        gfx::HRESULT hr = gfx::D3DXCreateTextureFromFileInMemoryEx(
            device, bytes.data(), static_cast<uint32_t>(bytes.size()), gfx::D3DX_DEFAULT_NONPOW2,
            gfx::D3DX_DEFAULT_NONPOW2, levels, d3dUsage, d3dFormat, d3dPool,
            noScale ? gfx::D3DX_FILTER_NONE : mirror, mirror, 0, &info, nullptr, out);
        if (Failed(hr)) return kGenericFailure;
        width = static_cast<int32_t>(info.Width);
        height = static_cast<int32_t>(info.Height);
        return kOk;
    }

    if (width == 0 || height == 0) {
        Warn("Texture with null size can't be created.");
        return kGenericFailure;
    }
    if (width < 0 || height < 0 || !device) return kGenericFailure;
    if (usage == TEXTURE_USAGE_RenderTarget) d3dUsage |= gfx::D3DUSAGE_RENDERTARGET;
    if (usage == TEXTURE_USAGE_DepthStencil) d3dUsage |= gfx::D3DUSAGE_DEPTHSTENCIL;
    if (Failed(device->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), levels, d3dUsage,
                                     d3dFormat, d3dPool, out)))
        return kGenericFailure;
    return kOk;
}

Result SaveTextureToFile(gfx::Texture** texture, const std::string& filename, int32_t imageKind) {
    if (!texture || !*texture) return kGenericFailure;
    gfx::D3DXIMAGE_FILEFORMAT kind = gfx::D3DXIFF_DDS;
    if (imageKind >= 0 && imageKind <= 8) kind = static_cast<gfx::D3DXIMAGE_FILEFORMAT>(imageKind);
    if (imageKind >= 9 && imageKind <= 13) {
        // A DXT3 copy of level 0 replaces the texture; when the copy cannot even be made, the
        // texture is saved as it is.
        gfx::Device* device = GetD3DDevice();
        gfx::Ref<gfx::Texture> copy;
        gfx::Ref<gfx::Surface> source, dest;
        if (device && Succeeded(gfx::D3DXCreateTexture(device, (*texture)->Width(0), (*texture)->Height(0), 1,
                                                       (*texture)->Usage(), gfx::D3DFMT_DXT3, (*texture)->Pool(),
                                                       copy.put()))) {
            if (Failed((*texture)->GetSurfaceLevel(0, source.put())) || Failed(copy->GetSurfaceLevel(0, dest.put())) ||
                Failed(gfx::D3DXLoadSurfaceFromSurface(dest.get(), nullptr, nullptr, source.get(), nullptr, nullptr,
                                                       gfx::D3DX_FILTER_NONE, 0)))
                return kGenericFailure;
            (*texture)->Release();
            *texture = copy.get();
            (*texture)->AddRef();
        }
    }
    // Callers pass data paths (backslashes); the disk wants the native form.
    const std::string native = os::DataPathToNative(filename);
    return Failed(gfx::D3DXSaveTextureToFileA(native.c_str(), kind, *texture, nullptr)) ? kGenericFailure : kOk;
}

}  // namespace brisko
