#pragma once
// Colour conversion and resampling of the engine's frames. Rows are packed without gaps.
#include <cstdint>

#include "framework/SkeletonExport.h"

// RGB (R, G, B bytes) to three planes of width * height bytes, bit for bit OpenCV's RGB to YCrCb.
VYR3D_SKELETON_API void ConvertRGBToYCbCrPlanes(const uint8_t* rgb, uint8_t* yPlane, uint8_t* cbPlane,
                                                uint8_t* crPlane, int width, int height);
// RGB to grey, bit for bit OpenCV's 8-bit RGB to grey conversion (15-bit weights).
VYR3D_SKELETON_API void ConvertRGBDataToGray(const uint8_t* rgb, uint8_t* gray, int width, int height);
// Four-byte pixels to grey: round(0.299 b0 + 0.587 b1 + 0.114 b2) in 16-bit fixed point.
VYR3D_SKELETON_API void RGBAToGrayTable(int width, int height, const uint8_t* src, uint8_t* dst);
// Semi-planar YUV 4:2:0 (NV21: Y plane, then V/U pairs) to packed RGB; destination first.
VYR3D_SKELETON_API void ConvertYUV420ToRGB(uint8_t* rgb, const uint8_t* yuv, int width, int height);
// Destination of dstWidth x dstHeight = truncated 2x2 means of the source; channels 1 or 3.
VYR3D_SKELETON_API void HalveImageData(uint8_t* dst, const uint8_t* src, int dstWidth, int dstHeight,
                                       int channels);
// Every second four-byte pixel of every second row of a source 2 * dstWidth wide.
VYR3D_SKELETON_API void DecimateRGBAData(const uint8_t* src, uint8_t* dst, int dstWidth, int dstHeight);

// Plain per-pixel forms of the vectorised kernels, for comparison.
namespace scalar {
VYR3D_SKELETON_API void ConvertRGBToYCbCrPlanes(const uint8_t* rgb, uint8_t* yPlane, uint8_t* cbPlane,
                                                uint8_t* crPlane, int width, int height);
VYR3D_SKELETON_API void RGBAToGrayTable(int width, int height, const uint8_t* src, uint8_t* dst);
VYR3D_SKELETON_API void HalveImageData(uint8_t* dst, const uint8_t* src, int dstWidth, int dstHeight,
                                       int channels);
VYR3D_SKELETON_API void ConvertRGBDataToGray(const uint8_t* rgb, uint8_t* gray, int width, int height);
} // namespace scalar
