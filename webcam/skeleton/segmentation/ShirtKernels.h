#pragma once
// Sparse 8 x 8 window sums of the shirt stage over 320 x 240 planes.
#include <cstdint>

#include "framework/SkeletonExport.h"

// The integral image of src (241 x 321 int32, into integral), then at every sample (y, x) with
// y even from 6 to 234 and x in row y's list (rowLists + y * 320, rowCounts[y] entries): the
// sum over rows y - 4 .. y + 3 and columns x - 4 .. x + 3, shifted right by shift, into dst.
// Other pixels of dst are not written.
VYR3D_SKELETON_API void BlurSamples8x8(const uint8_t* src, uint8_t* dst, int32_t* integral, const int16_t* rowLists,
                                       const int16_t* rowCounts, int shift);
