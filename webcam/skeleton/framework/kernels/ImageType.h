#pragma once
// The plain image header that the engine's C kernels (skin map, face cascade, bitmap writer) take.
#include <cstdint>

#include "framework/SkeletonExport.h"

// A record hanging off a header that owns two buffers allocated with malloc.
struct image_type_attachment {
    void* first;
    void* second;
};

struct image_type {
    int32_t width;
    int32_t height;
    int32_t channels;   // bytes per pixel
    int32_t padding;    // bytes after width * channels up to the step
    int32_t step;       // bytes per row
    uint32_t type;      // kImageTypeGray or kImageTypeColor
    uint32_t reserved0; // for the consuming kernels
    uint32_t reserved1;
    uint8_t* data;
    image_type_attachment* attachment;
};

inline constexpr uint32_t kImageTypeGray = 257;
inline constexpr uint32_t kImageTypeColor = 769;

// New header; with data null it owns a buffer of step * height + 16 bytes.
VYR3D_SKELETON_API image_type* CreateImageType(int height, int width, int channels, int alignment,
                                               uint8_t* data);
// Reshapes an owning header (a null header is created); the pixels are lost when the shape changes.
VYR3D_SKELETON_API image_type* ResizeImageType(image_type* image, int height, int width, int channels,
                                               int alignment);
// Frees the header and its attachment; the pixels only when freeData is exactly 1.
VYR3D_SKELETON_API void ReleaseImageType(image_type* image, int freeData);
VYR3D_SKELETON_API void ReleaseImageTypeAttachment(image_type_attachment* attachment);
