#pragma once
// 128-bit identifiers of media types, subtypes and attribute keys.
#include <compare>
#include <cstdint>
#include <string>

namespace video {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const Guid&, const Guid&) = default;
    friend auto operator<=>(const Guid&, const Guid&) = default;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
std::string GuidToString(const Guid& guid);

// A video subtype: the FourCC or format number in the first field of the base video GUID
// {00000000-0000-0010-8000-00AA00389B71}.
constexpr Guid VideoSubtype(uint32_t code) {
    return Guid{code, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// Keys and major types of this layer, numbered in one private family.
constexpr Guid LayerGuid(uint32_t n) {
    return Guid{n, 0x5649, 0x4445, {0x8F, 0x0B, 0x52, 0x49, 0x53, 0x4B, 0x4F, 0x56}};
}

// Major types.
inline constexpr Guid kMediaTypeVideo = LayerGuid(0x0100);
inline constexpr Guid kMediaTypeAudio = LayerGuid(0x0101);

// Video subtypes. The uncompressed RGB ones carry small format numbers, the others a FourCC.
inline constexpr Guid kVideoFormatBase = VideoSubtype(0);
inline constexpr Guid kVideoFormatRGB8 = VideoSubtype(41);
inline constexpr Guid kVideoFormatRGB555 = VideoSubtype(24);
inline constexpr Guid kVideoFormatRGB565 = VideoSubtype(23);
inline constexpr Guid kVideoFormatRGB24 = VideoSubtype(20);    // B, G, R bytes
inline constexpr Guid kVideoFormatRGB32 = VideoSubtype(22);    // B, G, R, unused
inline constexpr Guid kVideoFormatARGB32 = VideoSubtype(21);   // B, G, R, A
inline constexpr Guid kVideoFormatI420 = VideoSubtype(FourCC('I', '4', '2', '0'));
inline constexpr Guid kVideoFormatIYUV = VideoSubtype(FourCC('I', 'Y', 'U', 'V'));
inline constexpr Guid kVideoFormatYV12 = VideoSubtype(FourCC('Y', 'V', '1', '2'));
inline constexpr Guid kVideoFormatNV12 = VideoSubtype(FourCC('N', 'V', '1', '2'));
inline constexpr Guid kVideoFormatYUY2 = VideoSubtype(FourCC('Y', 'U', 'Y', '2'));
inline constexpr Guid kVideoFormatMJPG = VideoSubtype(FourCC('M', 'J', 'P', 'G'));

// Media-type attribute keys.
inline constexpr Guid kMtMajorType = LayerGuid(0x0001);               // Guid
inline constexpr Guid kMtSubtype = LayerGuid(0x0002);                 // Guid
inline constexpr Guid kMtFrameSize = LayerGuid(0x0003);               // UINT64 width << 32 | height
inline constexpr Guid kMtFrameRate = LayerGuid(0x0004);               // UINT64 numerator << 32 | denominator
inline constexpr Guid kMtFrameRateRangeMin = LayerGuid(0x0005);
inline constexpr Guid kMtFrameRateRangeMax = LayerGuid(0x0006);
inline constexpr Guid kMtDefaultStride = LayerGuid(0x0007);           // UINT32 holding a signed stride
inline constexpr Guid kMtPanScanEnabled = LayerGuid(0x0008);          // UINT32
inline constexpr Guid kMtPanScanAperture = LayerGuid(0x0009);         // blob VideoArea
inline constexpr Guid kMtMinimumDisplayAperture = LayerGuid(0x000A);  // blob VideoArea
inline constexpr Guid kMtGeometricAperture = LayerGuid(0x000B);       // blob VideoArea
inline constexpr Guid kMtPixelAspectRatio = LayerGuid(0x000C);        // UINT64 ratio
inline constexpr Guid kMtInterlaceMode = LayerGuid(0x000D);           // UINT32, 2 progressive
inline constexpr Guid kMtAllSamplesIndependent = LayerGuid(0x000E);   // UINT32
inline constexpr Guid kMtFixedSizeSamples = LayerGuid(0x000F);        // UINT32
inline constexpr Guid kMtSampleSize = LayerGuid(0x0010);              // UINT32
inline constexpr Guid kMtAvgBitrate = LayerGuid(0x0011);              // UINT32

// Known names of this layer's identifiers, for logs; null for an unknown one.
const char* GuidName(const Guid& guid);

}  // namespace video
