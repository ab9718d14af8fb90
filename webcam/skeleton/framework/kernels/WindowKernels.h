#pragma once
// Integral images, window sums and extrema, and the run-based morphology of the engine's maps.
// Maps are row-major without row gaps; a 0/255 map holds only those two values.
#include <cstdint>

#include "framework/SkeletonExport.h"

// Same-size inclusive integral image: out(x, y) = sum of src over rows 0..y, columns 0..x.
VYR3D_SKELETON_API void IntegrateImage(int32_t* out, const uint8_t* src, int w, int h);
VYR3D_SKELETON_API void IntegrateImageRows(int32_t* const* rows, const uint8_t* src, int w, int h);
namespace foundation {
// The AVX-512F body IntegrateImage takes where the byte permutes and dot products are missing, on
// any AVX-512 processor (for comparisons); false, and out untouched, without AVX-512.
VYR3D_SKELETON_API bool IntegrateImage(int32_t* out, const uint8_t* src, int w, int h);
} // namespace foundation
// Sum over rows r0 + 1 .. r0 + height and columns c0 + 1 .. c0 + width of an inclusive integral.
VYR3D_SKELETON_API int BoxSum(const int32_t* integral, int r0, int c0, int height, int width, int stride);
// 255 where the whole clipped a x a window (a odd, radius a / 2) is 255: every pixel of the border
// band, and the interior only on the half grid c + 1, c + 3, ...; work holds w * h int32 and
// keeps the integral image of src.
VYR3D_SKELETON_API void ErodeOnHalfGridData(int32_t* work, const uint8_t* src, uint8_t* dst, int w, int h,
                                            int a);
// n x n square dilation (maximum) and erosion (minimum), n odd, centred; pixels outside the map
// are left out of the window. row holds w bytes of scratch; src and dst must differ.
VYR3D_SKELETON_API void DilateSquareData(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n);
VYR3D_SKELETON_API void ErodeSquareData(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n);
// Dilation of each run of set pixels by rx columns and ry rows, over the map's interior.
VYR3D_SKELETON_API void DilateRuns(const uint8_t* src, uint8_t* out, int rx, int ry, int w, int h);
// 255 where the value exceeds the threshold and no value of the clipped (2r+1)^2 square is larger.
VYR3D_SKELETON_API void FindLocalMaxima(const int32_t* map, uint8_t* out, int r, int threshold, int w,
                                        int h);
// Raises *maximum to the largest pixel of rows y-r .. y+r-1, columns x-r .. x+r-1 (clipped);
// sparse reads every fourth row and column only.
VYR3D_SKELETON_API void MaxInWindow(const uint8_t* image, int x, int y, int r, int w, int h, int* maximum,
                                    bool sparse);

struct ImageGeometry {
    int width;
    int height;
    int size;   // bytes
    int stride; // bytes per row
};

// 1-2-1 smoothing of the rectangle columns x0..x1-1, rows y0..y1-1; border pixels are copied.
// Returns 0 (nothing written) for a missing image or geometry or a three-channel stride.
VYR3D_SKELETON_API int SmoothRegion3x3(const uint8_t* src, uint8_t* dst, const ImageGeometry* geometry,
                                       int x0, int x1, int y0, int y1);

namespace scalar {
// The window of every pixel visited in full.
VYR3D_SKELETON_API void DilateSquareData(const uint8_t* src, uint8_t* dst, int w, int h, int n);
VYR3D_SKELETON_API void ErodeSquareData(const uint8_t* src, uint8_t* dst, int w, int h, int n);
VYR3D_SKELETON_API int SmoothRegion3x3(const uint8_t* src, uint8_t* dst, const ImageGeometry* geometry, int x0,
                                       int x1, int y0, int y1);
// The run form: each run of set pixels fills its dilated box.
VYR3D_SKELETON_API void DilateRuns(const uint8_t* src, uint8_t* out, int rx, int ry, int w, int h);
} // namespace scalar
