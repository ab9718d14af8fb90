/*
 * Fetches the webcam's current image and copies it, mirrored left to right, from 3-byte pixels
 * into 32-bit texels. CurrentCameraFrame vets the frame's format and size, which the copy routines
 * take on trust from their arguments.
 */
#include "widgets/CameraImageCopy.h"

#include <cstddef>
#include <cstring>

#include "core/CColor.h"
#include "wall/WallLinks.h"

namespace brisko {

bool CurrentCameraFrame(SRawImageFrame& frame) {
    int32_t recordedWidth = 0, recordedHeight = 0;
    if (!WebcamTracker().RawImageFrame(frame, recordedWidth, recordedHeight)) return false;
    return frame.dataSize != 0 && frame.bitsPerPixel == 24 && frame.width == recordedWidth &&
           frame.height == recordedHeight && frame.data && frame.width > 0 && frame.height > 0;
}

void MirrorRgbToArgb(const uint8_t* src, int32_t srcStride, int32_t width, int32_t height, uint8_t* dst,
                     int32_t dstPitch) {
    for (int32_t y = 0; y < height; ++y) {
        // Starts at the row's last pixel and walks back: for width 3 the byte offsets are 6, 3 and
        // 0. Widening before the multiplication keeps large offsets from overflowing 32 bits.
        const uint8_t* s = src + static_cast<std::ptrdiff_t>(y) * srcStride + static_cast<std::ptrdiff_t>(width - 1) * 3;
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * dstPitch);
        for (int32_t x = 0; x < width; ++x, s -= 3)
            d[x] = 0xFF000000u | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | uint32_t{s[2]};
    }
}

// Computes each texel independently through CColor, as a plain yardstick for the pointer-stepping
// version. The memcpy needs no alignment of dst.
void MirrorRgbToArgbReference(const uint8_t* src, int32_t srcStride, int32_t width, int32_t height, uint8_t* dst,
                              int32_t dstPitch) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = src + static_cast<std::ptrdiff_t>(y) * srcStride + static_cast<std::ptrdiff_t>(width - 1 - x) * 3;
            const uint32_t argb = CColor::FromBytes(p[0], p[1], p[2], 255).ToARGB();
            std::memcpy(dst + static_cast<std::ptrdiff_t>(y) * dstPitch + static_cast<std::ptrdiff_t>(x) * 4, &argb, 4);
        }
}

}  // namespace brisko
