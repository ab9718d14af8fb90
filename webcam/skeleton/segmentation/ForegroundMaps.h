#pragma once
// The 160 x 120 maps the foreground extractor's stages share, and the whole-map operations they
// all use. Maps are unstamped 8-bit images without row gaps.
#include <cstdint>
#include <memory>

#include "infra/CImage.h"

namespace foreground {

using ImagePtr = std::shared_ptr<CImage>;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kPixels = kWidth * kHeight;
constexpr int kQvgaWidth = 2 * kWidth;
constexpr int kQvgaHeight = 2 * kHeight;

// An unstamped image, allocated and cleared; null when the pixels were not obtained.
ImagePtr NewMap(int w = kWidth, int h = kHeight, int bitsPerPixel = 8);
void Clear(const ImagePtr& image);
// Both images have the target's size.
void CopyPixels(const ImagePtr& from, const ImagePtr& to);
void Complement(const uint8_t* src, uint8_t* dst, int n);
// Pixel doubling into a map of twice the size, and the even pixels of one of twice the size.
void UpSample(const ImagePtr& source, const ImagePtr& target);
void DownSample(const ImagePtr& source, const ImagePtr& target);

} // namespace foreground
