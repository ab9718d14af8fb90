#include "render/TextureEnums.h"

#include <array>

namespace brisko {

namespace {

struct FormatRow {
    const char* name;
    uint32_t d3d;
};

constexpr uint32_t FourCC(char a, char b, char c, char d) { return gfx::MakeFourCC(a, b, c, d); }

// Value i of ETextureFormat is row i.
constexpr std::array<FormatRow, kTextureFormatCount> kFormats{{
    {"TEXTURE_FORMAT_UNKNOWN", 0},
    {"TEXTURE_FORMAT_A8R8G8B8", 21},
    {"TEXTURE_FORMAT_X8R8G8B8", 22},
    {"TEXTURE_FORMAT_R5G6B5", 23},
    {"TEXTURE_FORMAT_X1R5G5B5", 24},
    {"TEXTURE_FORMAT_A1R5G5B5", 25},
    {"TEXTURE_FORMAT_A4R4G4B4", 26},
    {"TEXTURE_FORMAT_A8", 28},
    {"TEXTURE_FORMAT_X4R4G4B4", 30},
    {"TEXTURE_FORMAT_A2B10G10R10", 31},
    {"TEXTURE_FORMAT_A8B8G8R8", 32},
    {"TEXTURE_FORMAT_X8B8G8R8", 33},
    {"TEXTURE_FORMAT_G16R16", 34},
    {"TEXTURE_FORMAT_A2R10G10B10", 35},
    {"TEXTURE_FORMAT_A16B16G16R16", 36},
    {"TEXTURE_FORMAT_L8", 50},
    {"TEXTURE_FORMAT_A8L8", 51},
    {"TEXTURE_FORMAT_V8U8", 60},
    {"TEXTURE_FORMAT_L6V5U5", 61},
    {"TEXTURE_FORMAT_X8L8V8U8", 62},
    {"TEXTURE_FORMAT_Q8W8V8U8", 63},
    {"TEXTURE_FORMAT_V16U16", 64},
    {"TEXTURE_FORMAT_A2W10V10U10", 67},
    {"TEXTURE_FORMAT_UYVY", FourCC('U', 'Y', 'V', 'Y')},
    {"TEXTURE_FORMAT_R8G8_B8G8", FourCC('R', 'G', 'B', 'G')},
    {"TEXTURE_FORMAT_YUY2", FourCC('Y', 'U', 'Y', '2')},
    {"TEXTURE_FORMAT_G8R8_G8B8", FourCC('G', 'R', 'G', 'B')},
    {"TEXTURE_FORMAT_DXT1", FourCC('D', 'X', 'T', '1')},
    {"TEXTURE_FORMAT_DXT2", FourCC('D', 'X', 'T', '2')},
    {"TEXTURE_FORMAT_DXT3", FourCC('D', 'X', 'T', '3')},
    {"TEXTURE_FORMAT_DXT4", FourCC('D', 'X', 'T', '4')},
    {"TEXTURE_FORMAT_DXT5", FourCC('D', 'X', 'T', '5')},
    {"TEXTURE_FORMAT_D32", 71},
    {"TEXTURE_FORMAT_D24S8", 75},
    {"TEXTURE_FORMAT_D24X8", 77},
    {"TEXTURE_FORMAT_D16", 80},
    {"TEXTURE_FORMAT_D24FS8", 83},
    {"TEXTURE_FORMAT_L16", 81},
    {"TEXTURE_FORMAT_VERTEXDATA", 100},
    {"TEXTURE_FORMAT_INDEX16", 101},
    {"TEXTURE_FORMAT_INDEX32", 102},
    {"TEXTURE_FORMAT_Q16W16V16U16", 110},
    {"TEXTURE_FORMAT_R16F", 111},
    {"TEXTURE_FORMAT_G16R16F", 112},
    {"TEXTURE_FORMAT_A16B16G16R16F", 113},
    {"TEXTURE_FORMAT_R32F", 114},
    {"TEXTURE_FORMAT_G32R32F", 115},
    {"TEXTURE_FORMAT_A32B32G32R32F", 116},
    {"TEXTURE_FORMAT_NULL", FourCC('N', 'U', 'L', 'L')},
    {"TEXTURE_FORMAT_R8G8B8", 20},
    {"TEXTURE_FORMAT_R3G3B2", 27},
    {"TEXTURE_FORMAT_A8R3G3B2", 29},
    {"TEXTURE_FORMAT_A8P8", 40},
    {"TEXTURE_FORMAT_P8", 41},
    {"TEXTURE_FORMAT_A4L4", 52},
    {"TEXTURE_FORMAT_D16_LOCKABLE", 70},
    {"TEXTURE_FORMAT_D15S1", 73},
    {"TEXTURE_FORMAT_D24X4S4", 79},
    {"TEXTURE_FORMAT_D32F_LOCKABLE", 82},
    {"TEXTURE_FORMAT_MULTI2_ARGB8", FourCC('M', 'E', 'T', '1')},
    {"TEXTURE_FORMAT_CxV8U8", 117},
}};

CStringConverterEnum MakeFormatConverter() {
    CStringConverterEnum c("TEXTURE_FORMAT_");
    for (size_t i = 0; i < kFormats.size(); ++i) c.AddValue(kFormats[i].name, static_cast<int32_t>(i));
    return c;
}

}  // namespace

const CStringConverterEnum& TextureFormatConverter() {
    static const CStringConverterEnum c = MakeFormatConverter();
    return c;
}
const CSerializerEnum& TextureFormatSerializer() {
    static const CSerializerEnum s(TextureFormatConverter());
    return s;
}
const CStringConverterEnum& TexturePoolConverter() {
    static const CStringConverterEnum c("TEXTURE_POOL_", {{"TEXTURE_POOL_DEFAULT", TEXTURE_POOL_DEFAULT},
                                                          {"TEXTURE_POOL_MANAGED", TEXTURE_POOL_MANAGED},
                                                          {"TEXTURE_POOL_SYSTEMMEM", TEXTURE_POOL_SYSTEMMEM},
                                                          {"TEXTURE_POOL_SCRATCH", TEXTURE_POOL_SCRATCH}});
    return c;
}
const CSerializerEnum& TexturePoolSerializer() {
    static const CSerializerEnum s(TexturePoolConverter());
    return s;
}
const CStringConverterEnum& TextureUsageConverter() {
    static const CStringConverterEnum c("TEXTURE_USAGE_",
                                        {{"TEXTURE_USAGE_Default", TEXTURE_USAGE_Default},
                                         {"TEXTURE_USAGE_RenderTarget", TEXTURE_USAGE_RenderTarget},
                                         {"TEXTURE_USAGE_DepthStencil", TEXTURE_USAGE_DepthStencil},
                                         {"TEXTURE_USAGE_Dynamic", TEXTURE_USAGE_Dynamic}});
    return c;
}
const CSerializerEnum& TextureUsageSerializer() {
    static const CSerializerEnum s(TextureUsageConverter());
    return s;
}
const CStringConverterEnum& TextureAssetUsageConverter() {
    static const CStringConverterEnum c(
        "TEXTURE_ASSET_USAGE_",
        {{"TEXTURE_ASSET_USAGE_Default", TEXTURE_ASSET_USAGE_Default},
         {"TEXTURE_ASSET_USAGE_CanUseLossyCompression", TEXTURE_ASSET_USAGE_CanUseLossyCompression}});
    return c;
}
const CSerializerEnum& TextureAssetUsageSerializer() {
    static const CSerializerEnum s(TextureAssetUsageConverter());
    return s;
}

gfx::D3DFORMAT ToD3DFormat(ETextureFormat format) {
    if (format < 0 || format >= kTextureFormatCount) return gfx::D3DFMT_UNKNOWN;
    return static_cast<gfx::D3DFORMAT>(kFormats[static_cast<size_t>(format)].d3d);
}

gfx::D3DPOOL ToD3DPool(ETexturePool pool) {
    switch (pool) {
    case TEXTURE_POOL_MANAGED: return gfx::D3DPOOL_MANAGED;
    case TEXTURE_POOL_SYSTEMMEM: return gfx::D3DPOOL_SYSTEMMEM;
    case TEXTURE_POOL_SCRATCH: return gfx::D3DPOOL_SCRATCH;
    default: return gfx::D3DPOOL_DEFAULT;
    }
}

}  // namespace brisko
