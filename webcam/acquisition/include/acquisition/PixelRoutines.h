#pragma once
// In-place and converting routines over packed images (rows back to back, no padding).
// Three-byte pixels have bytes 0, 1, 2 in memory order; which colour each holds is the
// caller's business.
#include <cstdint>

#include "acquisition/AcquisitionExport.h"

// grey = (9798 b0 + 19235 b1 + 3736 b2 + 16384) >> 15, over width x height pixels.
VYR3D_ACQUISITION_API void ConvertRGB24ToGray(int width, int height, const uint8_t* source, uint8_t* destination);
VYR3D_ACQUISITION_API void ConvertRGB24ToGrayScalar(int width, int height, const uint8_t* source,
                                                   uint8_t* destination);   // reference
// YUY2 (Y0 U Y1 V per pixel pair) to R, G, B bytes. With an odd width the last pixel has no
// V of its own and is converted with V = 128.
VYR3D_ACQUISITION_API void ConvertYUY2ToRGB24(uint8_t* destination, const uint8_t* source, int width, int height);
// The same, each row written right to left (the conversion followed by MirrorImage).
VYR3D_ACQUISITION_API void ConvertYUY2ToRGB24Mirrored(uint8_t* destination, const uint8_t* source, int width,
                                                      int height);
VYR3D_ACQUISITION_API void ConvertYUY2ToRGB24Scalar(uint8_t* destination, const uint8_t* source, int width, int height,
                                                    bool mirror);   // reference
// Upside down, each moved pixel's bytes 0 and 2 exchanged; with `mirror` also left-right.
// Rows are handled in pairs: the middle row of an odd height is left as it is.
VYR3D_ACQUISITION_API void FlipAndConvertRGBToBGR(uint8_t* image, int width, int height, bool mirror);
// Upside down, with `mirror` also left-right (a half turn); byte order kept.
VYR3D_ACQUISITION_API void FlipImage(uint8_t* image, int width, int height, bool mirror);
// Four-byte pixels, in place: rows reversed when upsideDown, each row reversed when mirror,
// the first and third byte of each pixel exchanged when swapRedBlue.
VYR3D_ACQUISITION_API void FlipPixels32(uint8_t* image, int width, int height, bool upsideDown, bool mirror,
                                        bool swapRedBlue);
// Bytes 0 and 2 of every pixel exchanged.
VYR3D_ACQUISITION_API void ConvertRGBToBGR(uint8_t* image, int width, int height);
VYR3D_ACQUISITION_API void ConvertRGBToBGRScalar(uint8_t* image, int width, int height);   // reference
// Left-right, byte order kept.
VYR3D_ACQUISITION_API void MirrorImage(uint8_t* image, int width, int height);
