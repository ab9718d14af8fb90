#pragma once
// The camera widget's per-frame copy: a 24-bit image (bytes red, green, blue) into 32-bit
// opaque ARGB texels, mirrored left to right (texel x takes source pixel w - 1 - x).
#include <cstdint>

namespace brisko {

struct SRawImageFrame;

// The webcam tracker's current frame when it can be shown: 24 bits, of the size the tracker
// recorded, with its pixels; false otherwise (also without a tracker).
bool CurrentCameraFrame(SRawImageFrame& frame);

void MirrorRgbToArgb(const uint8_t* src, int32_t srcStride, int32_t width, int32_t height, uint8_t* dst,
                     int32_t dstPitch);

// One texel at a time, for comparison.
void MirrorRgbToArgbReference(const uint8_t* src, int32_t srcStride, int32_t width, int32_t height, uint8_t* dst,
                              int32_t dstPitch);

}  // namespace brisko
