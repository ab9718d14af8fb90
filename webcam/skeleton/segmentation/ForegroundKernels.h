#pragma once
// Per-pixel kernels of the foreground extractor and the shadow detector. Maps are row-major
// 8-bit arrays without row gaps; a 0/255 map holds only those two values. Nothing here
// allocates: scratch buffers come from the caller.
#include <cstdint>

#include "framework/SkeletonExport.h"

// 160 x 120 planes from a 640 x 480 luma plane (every fourth pixel, compressed to 16..234) and a
// 320 x 240 Cr plane (every second pixel, compressed to 16..239). w and h are the output size.
VYR3D_SKELETON_API void ReduceLumaAndCr(const uint8_t* yVga, const uint8_t* crQvga, uint8_t* yOut, uint8_t* crOut,
                                        int w, int h);

// Motion against the frame five back (oldest) and the previous frame: motion5 = 255 where
// |v - oldest| > 6, motionNow = 255 where also |v - previous| > 6; both maps are rewritten.
// Returns the number of pixels set in motionNow.
VYR3D_SKELETON_API int MotionMaps(const uint8_t* v, const uint8_t* oldest, const uint8_t* previous,
                                  uint8_t* motion5, uint8_t* motionNow, int n);

// Skip/similar/different classes of the background model's per-pixel step.
enum EHistoryClass : uint8_t { HISTORY_SKIP = 0, HISTORY_SIMILAR = 1, HISTORY_DIFFERENT = 2 };

// One channel's classification with the similar update fused in: pixels coded 110 or 200 in the
// fake silhouette, and learnt pixels of the frozen head label (headLabel >= 1), are skipped; a
// learnt pixel within threshold of h0 is similar and gets h0 = (3 h0 + v + 2) >> 2 and its
// background count + 1; every other pixel is different. classes receives the class per pixel.
VYR3D_SKELETON_API void UpdateSimilarPixels(const uint8_t* v, uint8_t* h0, const uint8_t* learned,
                                            const uint8_t* fake, const uint8_t* labels, int headLabel,
                                            int threshold, int16_t* bgCount, uint8_t* classes, int n);

// Raw foreground: 255 where |y - yBg| > 6 or |cr - crBg| > 6; with learnedOnly a channel's
// difference counts only where that channel is learnt.
VYR3D_SKELETON_API void RawForeground(const uint8_t* y, const uint8_t* yBg, const uint8_t* cr, const uint8_t* crBg,
                                      const uint8_t* yLearned, const uint8_t* crLearned, bool learnedOnly,
                                      uint8_t* out, int n);

// n x n square dilation (maximum) and erosion (minimum), n odd, centred; pixels outside the map
// are left out of the window. row holds w bytes of scratch; src and dst must differ.
VYR3D_SKELETON_API void DilateSquare(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n);
VYR3D_SKELETON_API void ErodeSquare(const uint8_t* src, uint8_t* dst, uint8_t* row, int w, int h, int n);

// 2x enlargement by pixel doubling (dst is 2w x 2h) and 2x reduction by picking the even pixels
// (src is 2w x 2h); w and h are the small map's size.
VYR3D_SKELETON_API void UpSample2x(const uint8_t* src, uint8_t* dst, int w, int h);
VYR3D_SKELETON_API void DownSample2x(const uint8_t* src, uint8_t* dst, int w, int h);

// Ascending indices (2w) * y + x of the non-zero pixels of the 2x enlargement of a w x h map,
// without building it. Returns their number; indices needs room for 4 w h entries.
VYR3D_SKELETON_API int UpSampledIndices(const uint8_t* src, int w, int h, int32_t* indices);

// Half-size three-byte image by bilinear resampling at scale 0.5: the rounded mean of each 2x2
// block, (a + b + c + d + 2) >> 2 per channel. w and h are the output size.
VYR3D_SKELETON_API void HalveRGBBilinear(const uint8_t* src, uint8_t* dst, int w, int h);

// Pixels where both maps are 0.
VYR3D_SKELETON_API int CountBothZero(const uint8_t* a, const uint8_t* b, int n);

// 255 where the value exceeds the limit, else 0.
VYR3D_SKELETON_API void ThresholdAbove(const uint8_t* src, uint8_t limit, uint8_t* out, int n);

// Plain per-pixel forms of the kernels above, for comparison.
namespace scalar {
VYR3D_SKELETON_API int MotionMaps(const uint8_t* v, const uint8_t* oldest, const uint8_t* previous,
                                  uint8_t* motion5, uint8_t* motionNow, int n);
VYR3D_SKELETON_API void UpdateSimilarPixels(const uint8_t* v, uint8_t* h0, const uint8_t* learned,
                                            const uint8_t* fake, const uint8_t* labels, int headLabel,
                                            int threshold, int16_t* bgCount, uint8_t* classes, int n);
VYR3D_SKELETON_API void RawForeground(const uint8_t* y, const uint8_t* yBg, const uint8_t* cr, const uint8_t* crBg,
                                      const uint8_t* yLearned, const uint8_t* crLearned, bool learnedOnly,
                                      uint8_t* out, int n);
// The window of every pixel visited in full.
VYR3D_SKELETON_API void DilateSquare(const uint8_t* src, uint8_t* dst, int w, int h, int n);
VYR3D_SKELETON_API void ErodeSquare(const uint8_t* src, uint8_t* dst, int w, int h, int n);
} // namespace scalar
