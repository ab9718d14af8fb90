#include "mv/ImageInfos.h"

namespace MV {

const int32_t IMAGE_DEPTH_BIT[7] = {1, 8, 8, 16, 16, 32, 32};
const int32_t IMAGE_DEPTH_BYTE[7] = {1, 1, 1, 2, 2, 4, 4};

namespace {

constexpr uint32_t kDepthCount = 7;

uint32_t bytesOf(ImageDepthEnum depth) {
    return depth < kDepthCount ? static_cast<uint32_t>(IMAGE_DEPTH_BYTE[depth]) : 0u;
}

}  // namespace

ImageInfos::ImageInfos()
    : width(0), height(0), channels(0), depth(IMAGE_DEPTH_UNKNOWN), pixelType(PIXEL_TYPE_CUSTOM) {}

ImageInfos::ImageInfos(unsigned int w, unsigned int h, unsigned int c, ImageDepthEnum d, PixelTypeEnum p)
    : width(w), height(h), channels(c), depth(d), pixelType(p) {}

ImageInfos::ImageInfos(const ImageInfos& other) = default;
ImageInfos& ImageInfos::operator=(const ImageInfos& other) = default;

unsigned int ImageInfos::bitsDepth() const {
    return depth < kDepthCount ? static_cast<unsigned int>(IMAGE_DEPTH_BIT[depth]) : 0u;
}

unsigned int ImageInfos::bytesDepth() const { return bytesOf(depth); }
unsigned int ImageInfos::bytesPerPixel() const { return bytesOf(depth) * channels; }
unsigned int ImageInfos::bytesWidth() const { return bytesOf(depth) * channels * width; }
unsigned int ImageInfos::bytesRAW() const { return bytesOf(depth) * channels * height * width; }
unsigned int ImageInfos::pixels() const { return height * width; }

uint64_t ImageInfos::bytesRAW64() const {
    const uint64_t limit = uint64_t{1} << 32;
    const uint64_t factors[4] = {bytesOf(depth), channels, height, width};
    for (const uint64_t f : factors) {
        if (f == 0) {
            return 0;
        }
    }
    // Every factor is below 2^32, so stopping at 2^32 keeps each product within 64 bits.
    uint64_t n = 1;
    for (const uint64_t f : factors) {
        n *= f;
        if (n >= limit) {
            return limit;
        }
    }
    return n;
}

bool ImageInfos::isFloating() { return depth == IMAGE_DEPTH_FLOAT; }

bool ImageInfos::operator!=(const ImageInfos& o) const {
    return width != o.width || height != o.height || channels != o.channels || depth != o.depth ||
           pixelType != o.pixelType;
}

const char* ImageInfos::imageTypeString() const {
    static const char* const kNames[kDepthCount] = {"Bool", "UChar", "Char", "UShort", "Short", "Int", "Float"};
    return depth < kDepthCount ? kNames[depth] : "";
}

const char* ImageInfos::pixelTypeToString() const {
    static const char* const kNames[8] = {"Gray", "RGB", "RGBA", "ARGB", "ABGR", "BGRA", "YUV422", "Custom"};
    return pixelType < 8 ? kNames[pixelType] : "";
}

}  // namespace MV
