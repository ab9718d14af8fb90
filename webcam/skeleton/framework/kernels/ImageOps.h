#pragma once
// Operations the engine leaves to OpenCV, over plain pixel buffers (rows without gaps).
// Callers never see an OpenCV type here.
#include <cstdint>

#include "framework/SkeletonExport.h"

// (h + 1) x (w + 1) int32 integral image of a one-channel source; nothing when dst is null.
VYR3D_SKELETON_API void ComputeIntegralImageData(const uint8_t* src, int w, int h, int32_t* dst);
// n x n rectangular dilation and erosion, constant border; src and dst have the same shape. One
// channel with n odd and distinct buffers runs the engine's square kernel (the same pixels).
VYR3D_SKELETON_API void DilateImageData(const uint8_t* src, uint8_t* dst, int w, int h, int channels, int n);
VYR3D_SKELETON_API void ErodeImageData(const uint8_t* src, uint8_t* dst, int w, int h, int channels, int n);
// Fills one polygon (xy holds count x, y pairs) with the value in the first channel, 8-connected.
VYR3D_SKELETON_API void FillPolygonData(uint8_t* image, int w, int h, int channels, const int* xy, int count,
                                        int value);
