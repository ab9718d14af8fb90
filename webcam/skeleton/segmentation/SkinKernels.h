#pragma once
// Chroma histograms and forearm masks of the skin stages, over 320 x 240 planes.
#include <cstdint>

#include "framework/SkeletonExport.h"
#include "osutils/CPoint.h"

// Smoothed Cb/Cr histogram (index Cb * 256 + Cr) of the rectangle [left, right) x [top, bottom):
// every pixel with 30 <= Y <= 239 adds 1 to the 11 x 11 bins around its (Cb, Cr), cut at the
// table's edges. Clears the histogram first. raw is a work table of 65,536 counters.
// Returns false when no pixel counted.
VYR3D_SKELETON_API bool findCbCrHistInRectangle(uint16_t* hist, uint16_t* raw, const uint8_t* cb, const uint8_t* cr,
                                                const uint8_t* y, int stride, int left, int top, int right,
                                                int bottom);
// The same over the pixels of a width x height image whose mask byte is non-zero.
VYR3D_SKELETON_API bool findCbCrHistOnActiveMap(uint16_t* hist, uint16_t* raw, const uint8_t* cb, const uint8_t* cr,
                                                const uint8_t* y, int width, int height, const uint8_t* mask);
// First bin in (Cb, Cr) order with the largest non-zero count; cb and cr are unchanged when
// the histogram is empty.
VYR3D_SKELETON_API void fin2dHistogramPeak(const uint16_t* hist, int& cb, int& cr);
// Clears the 320 x 240 mask and draws the two forearms a0-a1 and b0-b1 as bands six pixels
// wide; the last row (steep) or column (shallow) of a segment is not drawn, and nothing is
// drawn outside the mask.
VYR3D_SKELETON_API void generateFakeSilhouette(CPoint a0, CPoint a1, CPoint b0, CPoint b1, uint8_t* mask);

namespace scalar {
// The splat pixel by pixel: the definition the smoothed histograms are checked against.
VYR3D_SKELETON_API bool findCbCrHistInRectangle(uint16_t* hist, const uint8_t* cb, const uint8_t* cr,
                                                const uint8_t* y, int stride, int left, int top, int right,
                                                int bottom);
VYR3D_SKELETON_API void fin2dHistogramPeak(const uint16_t* hist, int& cb, int& cr);
} // namespace scalar
