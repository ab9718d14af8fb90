#pragma once
// The orthonormal DCT-II basis shared by the flicker stabiliser and the flicker detector.
#include <cstdint>

// rows x rows doubles, row-major: entry (k, n) = sqrt(2 / rows) cos(pi (2n + 1) k / (2 rows)), row 0
// further divided by sqrt(2). Row k is frequency k over image rows n.
#include "framework/CMatrix.h"
#include "framework/SkeletonExport.h"

VYR3D_SKELETON_API CMatrix MakeDctBasis(int32_t rows);

// Width of the frames the flicker buffers are made for: 640 for 480 rows, 320 for 240, else 0.
constexpr int32_t FlickerFrameWidth(int32_t rows)
{
    return rows == 480 ? 640 : rows == 240 ? 320 : 0;
}
