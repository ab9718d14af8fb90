#pragma once
// Description of an image: size, values per pixel, the numeric type of each value and the
// layout of a pixel's values. Rows follow each other without gaps.
#include <cstdint>

#include "mv/Export.h"

namespace MV {

enum ImageDepthEnum : uint32_t {
    IMAGE_DEPTH_BOOL = 0,
    IMAGE_DEPTH_UCHAR = 1,
    IMAGE_DEPTH_CHAR = 2,
    IMAGE_DEPTH_USHORT = 3,
    IMAGE_DEPTH_SHORT = 4,
    IMAGE_DEPTH_INT = 5,
    IMAGE_DEPTH_FLOAT = 6,
    IMAGE_DEPTH_UNKNOWN = 7,
};

enum PixelTypeEnum : uint32_t {
    PIXEL_TYPE_GRAY = 0,
    PIXEL_TYPE_RGB = 1,
    PIXEL_TYPE_RGBA = 2,
    PIXEL_TYPE_ARGB = 3,
    PIXEL_TYPE_ABGR = 4,
    PIXEL_TYPE_BGRA = 5,
    PIXEL_TYPE_YUV422 = 6,
    PIXEL_TYPE_CUSTOM = 7,
};

// Bits and bytes of one value, indexed by depth 0 to 6.
ULVO_API extern const int32_t IMAGE_DEPTH_BIT[7];
ULVO_API extern const int32_t IMAGE_DEPTH_BYTE[7];

class ULVO_API ImageInfos {
public:
    ImageInfos();
    ImageInfos(unsigned int width, unsigned int height, unsigned int channels, ImageDepthEnum depth,
               PixelTypeEnum pixelType);
    ImageInfos(const ImageInfos& other);
    ImageInfos& operator=(const ImageInfos& other);

    // Size accessors are 32-bit products that wrap on overflow; a depth outside 0 to 6 has
    // no entry in the tables and counts as 0 bytes.
    unsigned int bitsDepth() const;
    unsigned int bytesDepth() const;
    unsigned int bytesPerPixel() const;
    unsigned int bytesWidth() const;
    unsigned int bytesRAW() const;
    unsigned int pixels() const;
    // bytesRAW computed without wrapping, for the checks before an allocation.
    uint64_t bytesRAW64() const;
    bool isFloating();
    bool operator!=(const ImageInfos& other) const;
    const char* imageTypeString() const;
    const char* pixelTypeToString() const;

    uint32_t width;
    uint32_t height;
    uint32_t channels;
    ImageDepthEnum depth;
    PixelTypeEnum pixelType;
};

static_assert(sizeof(ImageInfos) == 20, "ImageInfos is five 32-bit fields");

}  // namespace MV
