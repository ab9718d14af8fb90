#pragma once
// The tubes detector's scan frames: the 320 x 240 image turned by 0, 45, 90 and 135 degrees into
// a 400 x 400 cell frame (cell = row * 400 + column), so that every frame row scans the image along
// a row, a down-right diagonal, a column or an up-right diagonal. Built once, read-only after.
#include <cstdint>

#include "framework/SkeletonExport.h"

constexpr int32_t kCellFrameSide = 400;
constexpr int32_t kCellCount = kCellFrameSide * kCellFrameSide;
constexpr int32_t kPixelToCellEntries = 76928;   // one per pixel, then a zero tail

enum ERotation : int32_t { ROTATION_0 = 0, ROTATION_45 = 1, ROTATION_90 = 2, ROTATION_135 = 3 };

struct RotationTables {
    const int32_t* pixelToCell[4];   // by ERotation
    const int32_t* cellToPixel[4];   // pixel of a cell, 0 for a cell without one
};

// Built on first use, thread-safe.
VYR3D_SKELETON_API const RotationTables& GetRotationTables();

// Cells of the 45 degree rotation before holes are filled: the cell nearest to each pixel's
// turned position. For the tests of the tables.
VYR3D_SKELETON_API int32_t NearestCell45(int32_t x, int32_t y);
