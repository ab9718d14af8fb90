#pragma once
// Sizes of the engine's images and the images a record's constructor creates.
#include <cstdint>
#include <memory>

#include "framework/SkeletonExport.h"
#include "infra/CImage.h"

constexpr int32_t kVgaWidth = 640;
constexpr int32_t kVgaHeight = 480;
constexpr int32_t kQvgaWidth = 320;
constexpr int32_t kQvgaHeight = 240;
constexpr int32_t kQqvgaWidth = 160;
constexpr int32_t kQqvgaHeight = 120;
constexpr int32_t kQvgaPixels = kQvgaWidth * kQvgaHeight;

using ImagePtr = std::shared_ptr<CImage>;

// A new unstamped image, allocated and cleared.
VYR3D_SKELETON_API ImagePtr NewRecordImage(int32_t width, int32_t height, int32_t bitsPerPixel);
