#pragma once
// Constant geometry of the limb search, built once at start-up: for 40 directions of 9 degrees,
// the pixel strips of a 5-pixel bin for widths 4 to 7 and the bin starts along the path in the
// 160 x 120 search image, and the cross-section grids of the ridge test in the 320 x 240 map.
#include <cstdint>

#include "framework/SkeletonExport.h"

namespace limbpath {

constexpr int kDirections = 40;
constexpr int kBins = 7;
constexpr int kStripWidths = 4;            // widths 4, 5, 6, 7
constexpr int kStripCapacity[kStripWidths] = {24, 32, 32, 40};
constexpr int kSearchWidth = 160;
constexpr int kSearchHeight = 120;
constexpr int kSearchPixels = kSearchWidth * kSearchHeight;
constexpr int kGridRows = 10;
constexpr int kGridColumns = 15;
constexpr int kGridCells = 35;

// Offsets (row stride 160) of one strip, sorted ascending; slots past count hold 0.
struct Strip {
    int32_t offsets[40];
    int32_t count;
};

// A strip as 8-byte windows: window j covers the bytes set in masks[j] from starts[j] on (byte b
// of the mask for the byte at starts[j] + b). Together they hold each strip offset as often as the
// strip does; the count is even, padded with an empty window.
constexpr int kMaxStripWindows = 42;
struct StripWindows {
    alignas(16) uint64_t masks[kMaxStripWindows];
    int32_t starts[kMaxStripWindows];
    int32_t count;
    int32_t reach;   // one past the last byte read: the last start + 8
};

// Row stride 320.
struct GridRecord {
    int32_t rowOffset[kGridRows], rowDx[kGridRows], rowDy[kGridRows];
    int32_t columnOffset[kGridColumns], columnDx[kGridColumns], columnDy[kGridColumns];
    int32_t cells[kGridCells];
};

struct LimbPathTables {
    float angle[kDirections];   // radians of 359 - 9d degrees
    float sin[kDirections];
    float cos[kDirections];
    Strip strips[kDirections * kStripWidths];   // index 4d + width - 4
    StripWindows windows[kDirections * kStripWidths];
    // The bin starts along each direction (the length samples): offsets, dx and dy.
    int32_t lengthOffsets[kDirections][kBins];
    int32_t lengthDx[kDirections][kBins];
    int32_t lengthDy[kDirections][kBins];
    GridRecord grids[4][7][kDirections];        // strip width 2..5, bin count 1..7, direction

    const GridRecord& Grid(int b, int c, int h) const { return grids[b - 2][c - 1][h]; }
};

// The one table of the process.
VYR3D_SKELETON_API const LimbPathTables& Tables();

// Round half away from zero.
VYR3D_SKELETON_API int32_t RoundAway(double v);

} // namespace limbpath
