#pragma once
// Integral images of the cascade scan, over a view of an 8-bit image.
#include <cstdint>

#include "framework/SkeletonExport.h"

// (rows + 1) x (cols + 1) images, row 0 and column 0 zero: sum(y + 1, x + 1) = sum(y, x + 1) +
// p(y, 0..x), and sq the same over squares with each row's running sum shifted right by 4
// before it is added, so that a 640 x 480 image fits 32 bits.
VYR3D_SKELETON_API void CascadeIntegrals(const uint8_t* src, int stride, int cols, int rows, int32_t* sum,
                                         int32_t* sq);

struct PreparedCascade;

// Runs the prepared cascade (at its current scale) on the windows whose top-left corners lie at
// the given offsets of both integral images; pass[i] = 1 when window i passes every stage.
VYR3D_SKELETON_API void EvaluateWindows(const PreparedCascade& cascade, const int32_t* sum, const int32_t* sq,
                                        const int32_t* offsets, int count, uint8_t* pass);

namespace scalar {
VYR3D_SKELETON_API void EvaluateWindows(const PreparedCascade& cascade, const int32_t* sum, const int32_t* sq,
                                        const int32_t* offsets, int count, uint8_t* pass);
VYR3D_SKELETON_API void CascadeIntegrals(const uint8_t* src, int stride, int cols, int rows, int32_t* sum,
                                         int32_t* sq);
} // namespace scalar
