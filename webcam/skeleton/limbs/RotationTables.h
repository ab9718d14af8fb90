#pragma once
// The tubes detector's scan frames: the 320 x 240 image turned by 0, 45, 90 and 135 degrees into
// a 400 x 400 cell frame (cell = row * 400 + column), so that every frame row scans the image along
// a row, a down-right diagonal, a column or an up-right diagonal. Built once, read-only after.
#include <cstdint>
#include <vector>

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

// The cells of the 45 and 135 degree frames in compact form for hot loops: a pixel's cell is a
// rounded rotation from two small tables plus a diagonal step stored in one byte per pixel, so a
// lookup touches a quarter of the memory the int32 table spans. Derived from the tables and
// checked against them when built.
class VYR3D_SKELETON_API DiagonalFrames {
public:
    // Row and column of pixel (x, y) in the 45 degree frame. The 135 degree frame's cell is
    // (row 398 - column, column row).
    void Cell45(int x, int y, int& row, int& column) const
    {
        const int step = m_step[y * kPixelStride + x];
        row = m_nearestRow[y - x + kPixelStride - 1] + (step >> 2) - 1;
        column = m_nearestColumn[x + y] + (step & 3) - 1;
    }

    // Built on first use from the rotation tables; null if they do not fit the compact form.
    static const DiagonalFrames* Get();

private:
    static constexpr int kPixelStride = 320;
    static constexpr int kSums = 320 + 240 - 1;   // values of y - x + 319 and of x + y

    DiagonalFrames() = default;
    bool Build();

    int16_t m_nearestRow[kSums] = {};      // by y - x + 319
    int16_t m_nearestColumn[kSums] = {};   // by x + y
    std::vector<uint8_t> m_step;           // per pixel: bits 2-3 row step + 1, bits 0-1 column step + 1
};
