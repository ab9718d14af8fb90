#pragma once
// The steps of the calibration-time skin and shirt colour model over 256 x 256 Cb/Cr tables.
#include <cstdint>

#include "framework/SkeletonExport.h"

// In place on a 256 x 256 table: every cell with row and column in r .. 255 - r becomes the
// sum of the (2r + 1)^2 cells around it, every other cell 0.
VYR3D_SKELETON_API void BoxSum2D(int32_t* table, int r);

// Up to maxColors dominant colours of a Cb/Cr histogram (row Cb, column Cr): plateaus of local
// maxima above 980 of the histogram box-summed with radius 7, strongest first. work holds
// 65,536 int32 and stack 65,536 int32. Writes {Cb, Cr} pairs; returns their number.
VYR3D_SKELETON_API int FindShirtColors(const uint16_t* hist, int32_t* work, int32_t* stack, int32_t (*colors)[2],
                                       int maxColors);

// For each seed (a point in the A/B plane) the bin of the peak of the 21-bin box sum of the C
// values of the eligible pixels nearest to it, and their number. A pixel is eligible inside the
// open window rowMin < r < rowMax, colMin < c < colMax of the maps, where mask is 255 and
// tableP[a * 256 + b] > tableQ[a * 256 + b]. All maps are rows x cols with a row step of cols.
VYR3D_SKELETON_API void FindShirtLuminances(const int32_t* const* seeds, int32_t* peaks, int32_t seedCount,
                                            const uint8_t* mapC, const uint8_t* mapA, const uint8_t* mapB,
                                            int rows, int cols, const uint16_t* tableP, const uint16_t* tableQ,
                                            int rowMin, int colMin, int rowMax, int colMax, const uint8_t* mask,
                                            int32_t* counts);

// Entry k of a 256-bin histogram becomes the sum of entries k - 10 .. k + 10 for k in 10 .. 245,
// the others 0; returns the first index of the largest sum, or -1 when no sum is positive.
VYR3D_SKELETON_API int SmoothedPeak21(const float* hist, float* smoothed);
