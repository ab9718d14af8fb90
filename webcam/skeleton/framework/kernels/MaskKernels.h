#pragma once
// Masks to index lists, mask combination, bands, and reductions of maps to a few numbers.
// Maps are row-major 8-bit arrays without row gaps unless a stride is given.
#include <cstdint>

#include "framework/SkeletonExport.h"

// Indices of the non-zero bytes in increasing order; indices needs room for length entries.
// Both return 0 and give the same result; the wide form picks a 16-byte body at run time.
VYR3D_SKELETON_API int FindNonZeroIndices(const uint8_t* bytes, int length, int32_t* indices, int* count);
VYR3D_SKELETON_API int FindNonZeroIndicesWide(const uint8_t* bytes, int length, int32_t* indices,
                                              int* count);
// 1 where the source is non-zero, else 0 (dst may be src).
VYR3D_SKELETON_API void BinarizeToOne(const uint8_t* src, uint8_t* dst, int length);
// 255 where both masks are non-zero, else 0.
VYR3D_SKELETON_API void AndMasks(const uint8_t* a, const uint8_t* b, uint8_t* out, int w, int h);
// The mask pixel nearest to (x, y), the first in row order on ties: its truncated distance and the
// value map's byte there; distance w * h and value 0 when the mask is empty.
VYR3D_SKELETON_API void NearestMaskedPixel(const uint8_t* mask, const uint8_t* values, int x, int y,
                                           int* distance, int w, int h, int* value);
// A band of half-width c along the segment (x1, y1) - (x2, y2), stepped along its longer span;
// the far end column (or row) is not drawn.
VYR3D_SKELETON_API void DrawThickLine(int x1, int y1, int x2, int y2, int c, int w, int h, uint8_t* image,
                                      uint8_t value);
// (sum of squares) / n - mean^2.
VYR3D_SKELETON_API float VarianceFromMean(const uint8_t* bytes, int n, float mean);
// First bin at which the running sum reaches (total + 1) / 2; (count - 1) / 2 when empty.
VYR3D_SKELETON_API int HistogramMedian(const int32_t* histogram, int count);
// Median column and row of the pixels equal to 255; the centre when there are none.
VYR3D_SKELETON_API void MedianOfSetPixelsData(const uint8_t* image, int w, int h, int stride, int* x,
                                              int* y);

namespace scalar {
VYR3D_SKELETON_API void AndMasks(const uint8_t* a, const uint8_t* b, uint8_t* out, int w, int h);
VYR3D_SKELETON_API int FindNonZeroIndices(const uint8_t* bytes, int length, int32_t* indices, int* count);
} // namespace scalar
