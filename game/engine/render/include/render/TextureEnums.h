#pragma once
// Texture enumerations and their mapping to the device's formats, pools and usages.
#include <cstdint>

#include "core/Converters.h"
#include "platform/gfx/Types.h"

namespace brisko {

enum ETexturePool : int32_t {
    TEXTURE_POOL_DEFAULT = 0,
    TEXTURE_POOL_MANAGED = 1,
    TEXTURE_POOL_SYSTEMMEM = 2,
    TEXTURE_POOL_SCRATCH = 3,
};
enum ETextureUsage : int32_t {
    TEXTURE_USAGE_Default = 0,
    TEXTURE_USAGE_RenderTarget = 1,
    TEXTURE_USAGE_DepthStencil = 2,
    TEXTURE_USAGE_Dynamic = 3,
};
enum ETextureAssetUsage : int32_t {
    TEXTURE_ASSET_USAGE_Default = 0,
    TEXTURE_ASSET_USAGE_CanUseLossyCompression = 1,
};
// Values 0 to 60, in the order of the name table (TEXTURE_FORMAT_DXT5 is 31).
using ETextureFormat = int32_t;
constexpr ETextureFormat TEXTURE_FORMAT_UNKNOWN = 0;
constexpr ETextureFormat TEXTURE_FORMAT_A8R8G8B8 = 1;
constexpr ETextureFormat TEXTURE_FORMAT_X8R8G8B8 = 2;
constexpr ETextureFormat TEXTURE_FORMAT_A8 = 7;
constexpr ETextureFormat TEXTURE_FORMAT_DXT1 = 27;
constexpr ETextureFormat TEXTURE_FORMAT_DXT3 = 29;
constexpr ETextureFormat TEXTURE_FORMAT_DXT5 = 31;
constexpr ETextureFormat TEXTURE_FORMAT_D24S8 = 33;
constexpr ETextureFormat TEXTURE_FORMAT_R32F = 45;
constexpr int32_t kTextureFormatCount = 61;

const CStringConverterEnum& TextureFormatConverter();
const CSerializerEnum& TextureFormatSerializer();
const CStringConverterEnum& TexturePoolConverter();
const CSerializerEnum& TexturePoolSerializer();
const CStringConverterEnum& TextureUsageConverter();
const CSerializerEnum& TextureUsageSerializer();
const CStringConverterEnum& TextureAssetUsageConverter();
const CSerializerEnum& TextureAssetUsageSerializer();

// A value above 60 (or below 0) maps to D3DFMT_UNKNOWN.
gfx::D3DFORMAT ToD3DFormat(ETextureFormat format);
gfx::D3DPOOL ToD3DPool(ETexturePool pool);

}  // namespace brisko
