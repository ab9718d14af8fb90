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

namespace {
CPlatform* g_platform = nullptr;
CTextureLoader* g_textureLoader = nullptr;
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CTextureLoader, CBaseClass, true, &CTextureLoader::CreateInstance)
CBaseClass* CTextureLoader::CreateInstance() {
    if (g_textureLoader) return g_textureLoader;
    g_textureLoader = new CTextureLoader();
    CObjectRegistry::Get()->AddLiveObject(g_textureLoader);
    return g_textureLoader;
}
void CTextureLoader::RegisterProperties(CClassInfo*) {}
CTextureLoader::~CTextureLoader() {
    if (g_textureLoader == this) g_textureLoader = nullptr;
}

namespace {

const std::string& ReportedPath(const CFilename& name) {
    return name.IsRelative() && !name.GetRelativePath().empty() ? name.GetRelativePath() : name.GetFullPath();
}

// A picture that is there but does not decode would draw black without a word.
void WarnUndecodable(const CFilename& name) {
    const std::string& shown = ReportedPath(name);
    std::string text;
    WarnDamagedFile(shown, FormatString(text, "Texture file %s cannot be decoded.", shown.c_str()));
}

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

namespace {

gfx::HRESULT CreateFromImage(gfx::Device* device, const void* image, size_t size, bool noScale, uint32_t levels,
                             uint32_t d3dUsage, gfx::D3DFORMAT format, gfx::D3DPOOL pool, int32_t& width,
                             int32_t& height, gfx::Texture** out) {
    if (!device) return kGenericFailure;
    const uint32_t mirror = gfx::D3DX_FILTER_TRIANGLE | gfx::D3DX_FILTER_MIRROR;
    gfx::D3DXIMAGE_INFO info{};
    gfx::HRESULT hr = gfx::D3DXCreateTextureFromFileInMemoryEx(
        device, image, static_cast<uint32_t>(size), gfx::D3DX_DEFAULT_NONPOW2, gfx::D3DX_DEFAULT_NONPOW2, levels,
        d3dUsage, format, pool, noScale ? gfx::D3DX_FILTER_NONE : mirror, mirror, 0, &info, nullptr, out);
    if (Failed(hr)) return hr;
    width = static_cast<int32_t>(info.Width);
    height = static_cast<int32_t>(info.Height);
    return kOk;
}

Result CreateBlank(gfx::Device* device, int32_t width, int32_t height, uint32_t levels, uint32_t d3dUsage,
                   int32_t usage, gfx::D3DFORMAT format, gfx::D3DPOOL pool, gfx::Texture** out) {
    if (usage == TEXTURE_USAGE_RenderTarget) d3dUsage |= gfx::D3DUSAGE_RENDERTARGET;
    if (usage == TEXTURE_USAGE_DepthStencil) d3dUsage |= gfx::D3DUSAGE_DEPTHSTENCIL;
    if (width == 0 || height == 0) {
        Warn("Texture with null size can't be created.");
        return kGenericFailure;
    }
    if (width < 0 || height < 0 || !device) return kGenericFailure;
    if (Failed(device->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), levels, d3dUsage,
                                     format, pool, out)))
        return kGenericFailure;
    return kOk;
}

// Step shared by both creations: a dynamic usage forces the DEFAULT pool.
uint32_t UsageFor(int32_t usage, int32_t& pool) {
    if (usage != TEXTURE_USAGE_Dynamic) return 0;
    pool = TEXTURE_POOL_DEFAULT;
    return gfx::D3DUSAGE_DYNAMIC;
}

uint32_t LevelsFor(int32_t mipLevels) { return static_cast<uint32_t>(mipLevels < 0 ? 0 : mipLevels); }

}  // namespace

Result CreatePlatformTextureFromFile(gfx::Texture** out, const CFilename& filename, bool noScale, int32_t& width,
                                     int32_t& height, int32_t format, int32_t& pool, int32_t usage, int32_t mipLevels) {
    *out = nullptr;
    gfx::Device* device = GetD3DDevice();
    const uint32_t d3dUsage = UsageFor(usage, pool);
    const gfx::D3DFORMAT d3dFormat = ToD3DFormat(format);
    const gfx::D3DPOOL d3dPool = ToD3DPool(static_cast<ETexturePool>(pool));
    if (filename.GetFullPath().empty())
        return CreateBlank(device, width, height, LevelsFor(mipLevels), d3dUsage, usage, d3dFormat, d3dPool, out);

    std::vector<uint8_t> bytes;
    ReadWholeFile(filename, bytes);
    const gfx::HRESULT hr = CreateFromImage(device, bytes.data(), bytes.size(), noScale, LevelsFor(mipLevels),
                                            d3dUsage, d3dFormat, d3dPool, width, height, out);
    if (Succeeded(hr)) return kOk;
    if (CAssetLoaderContext::GetVerbosity() >= 2) {
        if (!CFileSystem::Get()->FileExists(filename)) {
            std::string text;
            Warn(FormatString(text, "Texture file %s does not exist.", ReportedPath(filename).c_str()).c_str());
        } else if (bytes.empty() || hr == gfx::D3DXERR_INVALIDDATA) {
            WarnUndecodable(filename);
        }
    }
    return kGenericFailure;
}

Result CreatePlatformTextureFromMemory(gfx::Texture** out, const void* image, size_t size, bool noScale,
                                       int32_t& width, int32_t& height, int32_t format, int32_t& pool, int32_t usage,
                                       int32_t mipLevels) {
    *out = nullptr;
    gfx::Device* device = GetD3DDevice();
    const uint32_t d3dUsage = UsageFor(usage, pool);
    const gfx::D3DFORMAT d3dFormat = ToD3DFormat(format);
    const gfx::D3DPOOL d3dPool = ToD3DPool(static_cast<ETexturePool>(pool));
    if (!image || size == 0)
        return CreateBlank(device, width, height, LevelsFor(mipLevels), d3dUsage, usage, d3dFormat, d3dPool, out);
    return Failed(CreateFromImage(device, image, size, noScale, LevelsFor(mipLevels), d3dUsage, d3dFormat, d3dPool,
                                  width, height, out))
               ? kGenericFailure
               : kOk;
}

Result SavePlatformTextureToFile(gfx::Texture** texture, const CFilename& file, int32_t imageFileFormat) {
    if (!texture || !*texture) return kGenericFailure;
    gfx::D3DXIMAGE_FILEFORMAT kind = gfx::D3DXIFF_BMP;
    if (imageFileFormat >= 0 && imageFileFormat <= 8) kind = static_cast<gfx::D3DXIMAGE_FILEFORMAT>(imageFileFormat);
    if (imageFileFormat >= 9 && imageFileFormat <= 13) {
        kind = gfx::D3DXIFF_DDS;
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
    // Data paths use backslashes; the disk wants the native form.
    const std::string native = os::DataPathToNative(file.GetFullPath());
    return Failed(gfx::D3DXSaveTextureToFileA(native.c_str(), kind, *texture, nullptr)) ? kGenericFailure : kOk;
}

BRISKO_IMPLEMENT_CLASS_COMMON(CPlatform, CBaseClass, true, &CPlatform::CreateInstance)
CBaseClass* CPlatform::CreateInstance() {
    if (g_platform) return g_platform;
    g_platform = new CPlatform();
    CObjectRegistry::Get()->AddLiveObject(g_platform);
    return g_platform;
}
void CPlatform::RegisterProperties(CClassInfo*) {}
CPlatform::~CPlatform() {
    if (g_platform == this) g_platform = nullptr;
}
CPlatform* CPlatform::Get() { return g_platform; }

}  // namespace brisko
