#pragma once
// Gradient, thinning and window-sum kernels of the edge and palm stages. Maps are row-major
// without row gaps; w and h are the width and height of the map named.
#include <cstdint>

#include "framework/SkeletonExport.h"

// 3x3 binomial smoothing (0.25, 0.5, 0.25 each way, delta 0.05, replicated border), bit for bit
// OpenCV's separable filter on 8-bit maps. src and dst are distinct.
VYR3D_SKELETON_API void GaussianLPFData(const uint8_t* src, uint8_t* dst, int w, int h);

// Absolute Sobel responses: X (left minus right column), Y (row above minus row below), F and B
// (the two diagonals, radius 2). The frame of one (X, Y) or two (F, B) pixels is zeroed.
VYR3D_SKELETON_API void SobelX(const uint8_t* gray, int16_t* out, int w, int h);
VYR3D_SKELETON_API void SobelY(const uint8_t* gray, int16_t* out, int w, int h);
VYR3D_SKELETON_API void SobelF(const uint8_t* gray, int16_t* out, int w, int h);
VYR3D_SKELETON_API void SobelB(const uint8_t* gray, int16_t* out, int w, int h);
// Interior only, 0 outside the region of the half-resolution mask; the frame is not written.
VYR3D_SKELETON_API void SobelXMasked(const uint8_t* gray, uint16_t* out, const uint8_t* halfMask, int w,
                                     int h);
VYR3D_SKELETON_API void SobelYMasked(const uint8_t* gray, uint16_t* out, const uint8_t* halfMask, int w,
                                     int h);
// 255 where the magnitude exceeds the threshold and is a local maximum along the direction
// (0 row, 1 column, 2 and 3 the diagonals) within (window - 1) / 2 steps; ties go to the later pixel.
VYR3D_SKELETON_API void ThinEdgeBinary(int w, int h, const uint16_t* magnitude, int threshold,
                                       uint8_t* out, int window, int direction);
// The four responses of one map (as SobelX, SobelY, SobelF, SobelB, into responses[0..3]) and their
// thinning (as ThinEdgeBinary in directions 0..3 with thresholds[0..3], into maps[0..3]) in one pass
// over the rows, each response row thinned while it is still in cache.
VYR3D_SKELETON_API void SobelThinEdges(const uint8_t* gray, int16_t* const responses[4], uint8_t* const maps[4],
                                       const int thresholds[4], int window, int w, int h);
// Largest of each 2x2 block where the mask is set, else 0.
VYR3D_SKELETON_API void Decimate2DArray(const uint16_t* src, int16_t* out, const uint8_t* mask,
                                        int srcWidth, int srcHeight);
// 1 where the mask is set and A or B is set, else 0.
VYR3D_SKELETON_API void CombineEdgeMaps(const uint8_t* a, const uint8_t* b, const uint8_t* mask,
                                        uint8_t* out, int w, int h);
// Sums of (2r+1)^2 windows from a (w+1) x (h+1) integral image; 0 closer than r to the border.
VYR3D_SKELETON_API void CalcWinSum(const int32_t* integral, int32_t* out, uint8_t* out8, int w1, int h1,
                                   int r);
VYR3D_SKELETON_API void CalcWinSumInt(const int32_t* integral, int32_t* out, int w1, int h1, int r);

// Plain per-pixel forms of the vectorised kernels, for comparison.
namespace scalar {
VYR3D_SKELETON_API void GaussianLPFData(const uint8_t* src, uint8_t* dst, int w, int h);
VYR3D_SKELETON_API void SobelX(const uint8_t* gray, int16_t* out, int w, int h);
VYR3D_SKELETON_API void SobelY(const uint8_t* gray, int16_t* out, int w, int h);
VYR3D_SKELETON_API void SobelF(const uint8_t* gray, int16_t* out, int w, int h);
VYR3D_SKELETON_API void SobelB(const uint8_t* gray, int16_t* out, int w, int h);
VYR3D_SKELETON_API void SobelXMasked(const uint8_t* gray, uint16_t* out, const uint8_t* halfMask, int w,
                                     int h);
VYR3D_SKELETON_API void SobelYMasked(const uint8_t* gray, uint16_t* out, const uint8_t* halfMask, int w,
                                     int h);
VYR3D_SKELETON_API void ThinEdgeBinary(int w, int h, const uint16_t* magnitude, int threshold,
                                       uint8_t* out, int window, int direction);
VYR3D_SKELETON_API void SobelThinEdges(const uint8_t* gray, int16_t* const responses[4], uint8_t* const maps[4],
                                       const int thresholds[4], int window, int w, int h);
VYR3D_SKELETON_API void Decimate2DArray(const uint16_t* src, int16_t* out, const uint8_t* mask,
                                        int srcWidth, int srcHeight);
VYR3D_SKELETON_API void CombineEdgeMaps(const uint8_t* a, const uint8_t* b, const uint8_t* mask,
                                        uint8_t* out, int w, int h);
} // namespace scalar
