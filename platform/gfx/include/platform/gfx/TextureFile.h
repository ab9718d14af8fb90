#pragma once
// Texture files: loading from bytes in memory (PNG, JPG, TGA, BMP, DDS, HDR, PPM, PFM) with the
// size, mip-level, format and filter options of the helper library, and saving (BMP, JPG, TGA,
// PNG, DDS, PPM, DIB, HDR, PFM).
#include <cstdint>
#include <string>

#include "platform/gfx/D3DX.h"
#include "platform/gfx/Device.h"

namespace gfx {

constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr uint32_t D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFDu);

constexpr uint32_t D3DX_FILTER_NONE = 1, D3DX_FILTER_POINT = 2, D3DX_FILTER_LINEAR = 3, D3DX_FILTER_TRIANGLE = 4,
                   D3DX_FILTER_BOX = 5, D3DX_FILTER_MIRROR_U = 0x10000, D3DX_FILTER_MIRROR_V = 0x20000,
                   D3DX_FILTER_MIRROR_W = 0x40000, D3DX_FILTER_MIRROR = 0x70000, D3DX_FILTER_DITHER = 0x80000;

enum D3DXIMAGE_FILEFORMAT : uint32_t {
  D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4, D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6, D3DXIFF_HDR = 7, D3DXIFF_PFM = 8,
};

struct D3DXIMAGE_INFO {
  uint32_t Width, Height, Depth, MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, uint32_t size, D3DXIMAGE_INFO* info);

// width/height: D3DX_DEFAULT rounds the file's size up to powers of two, D3DX_DEFAULT_NONPOW2 and
// 0 keep it; mipLevels 0 or D3DX_DEFAULT: a full chain, D3DX_FROM_FILE: the file's; format
// D3DFMT_UNKNOWN or D3DFMT_FROM_FILE: the file's. colorKey 0 disables colour keying.
HRESULT D3DXCreateTextureFromFileInMemoryEx(Device* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t filter, uint32_t mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, void* palette, Texture** out);
HRESULT D3DXCreateTextureFromFileInMemory(Device* device, const void* data, uint32_t size, Texture** out);
// Where D3DXCreateTextureFromFileInMemoryEx keeps the textures it decodes, by the file's bytes and
// the load options, and takes them from on the next load (a later run included); empty: nowhere.
// The folder is made for this user only; when its entries pass `limitBytes` the least recently
// used are removed down to half of it.
void SetTextureCacheFolder(const std::string& folder, uint64_t limitBytes = uint64_t(512) << 20);
// Textures this process took from the cache folder.
uint64_t TextureCacheHits();
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(Device* device, const void* data, uint32_t size, uint32_t edge,
                                                uint32_t mipLevels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                                uint32_t filter, uint32_t mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* info, void* palette, CubeTexture** out);
HRESULT D3DXCreateCubeTextureFromFileExA(Device* device, const char* path, uint32_t edge, uint32_t mipLevels,
                                         uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t filter,
                                         uint32_t mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, void* palette,
                                         CubeTexture** out);

HRESULT D3DXSaveTextureToFileInMemory(D3DXBuffer** out, D3DXIMAGE_FILEFORMAT format, BaseTexture* texture,
                                      const void* palette);
HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, BaseTexture* texture,
                               const void* palette);

// An empty texture; sizes of 0 or D3DX_DEFAULT become 256, mip levels 0 or D3DX_DEFAULT a full
// chain, and compressed formats round the size up to whole 4x4 blocks.
HRESULT D3DXCreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, Texture** out);

// Copies (and converts, and scales with the filter) one surface into another.
HRESULT D3DXLoadSurfaceFromSurface(Surface* dest, const void* destPalette, const RECT* destRect, Surface* source,
                                   const void* sourcePalette, const RECT* sourceRect, uint32_t filter,
                                   D3DCOLOR colorKey);

}  // namespace gfx
