#pragma once
// The camera widget's per-frame copy: a 24-bit image (bytes red, green, blue) into 32-bit
// opaque ARGB texels, mirrored left to right (texel x takes source pixel w - 1 - x).
#include <cstdint>

namespace brisko {

void MirrorRgbToArgb(const uint8_t* src, int32_t srcStride, int32_t width, int32_t height, uint8_t* dst,
                     int32_t dstPitch);

// One texel at a time, for comparison.
void MirrorRgbToArgbReference(const uint8_t* src, int32_t srcStride, int32_t width, int32_t height, uint8_t* dst,
                              int32_t dstPitch);

}  // namespace brisko
