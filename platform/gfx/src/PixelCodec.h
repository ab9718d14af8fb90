#pragma once
// Conversion between surface formats and float RGBA rows, and the block-compressed formats.
#include <cstdint>
#include <vector>

#include "platform/gfx/Types.h"

namespace gfx {

struct FloatImage {
  uint32_t width = 0, height = 0;
  std::vector<float> rgba;  // row 0 first, four floats a pixel
  float* Pixel(uint32_t x, uint32_t y) { return &rgba[(size_t(y) * width + x) * 4]; }
  const float* Pixel(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// True for the formats these functions read and write.
bool CanConvert(D3DFORMAT f);
bool HasAlphaChannel(D3DFORMAT f);
// Surface bytes (pitch as FormatPitch) of width x height pixels to float RGBA and back.
bool DecodeSurface(D3DFORMAT f, const uint8_t* bits, uint32_t pitch, uint32_t width, uint32_t height, FloatImage* out);
bool EncodeSurface(D3DFORMAT f, const FloatImage& image, uint8_t* bits, uint32_t pitch);
// 8-bit RGBA rows into the formats of four 8-bit channels, as EncodeSurface would write them from
// the float form; false for other formats.
bool EncodeBytes(D3DFORMAT f, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* bits, uint32_t pitch);

float HalfToFloat(uint16_t h);
uint16_t FloatToHalf(float f);

// Resamples with point sampling (filter D3DX_FILTER_POINT) or a box/triangle average.
FloatImage Resize(const FloatImage& src, uint32_t width, uint32_t height, uint32_t filter);
// Next level of a mip chain: each texel the average of up to 2x2 texels.
FloatImage HalveImage(const FloatImage& src);

}  // namespace gfx
