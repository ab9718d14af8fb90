/*
 * Takes window sums only at listed samples, using four look-ups each in an integral image.
 */
#include "segmentation/ShirtKernels.h"

#include "framework/kernels/ImageOps.h"
#include "framework/records/RecordImages.h"

void BlurSamples8x8(const uint8_t* src, uint8_t* dst, int32_t* integral, const int16_t* rowLists,
                    const int16_t* rowCounts, int shift)
{
    constexpr int kStride = kQvgaWidth + 1;
    ComputeIntegralImageData(src, kQvgaWidth, kQvgaHeight, integral);
    for (int y = 6; y <= 234; y += 2) {
        const int n = rowCounts[y];
        const int16_t* list = rowLists + y * kQvgaWidth;
        const int32_t* lower = integral + (y + 4) * kStride;
        const int32_t* upper = integral + (y - 4) * kStride;
        uint8_t* row = dst + y * kQvgaWidth;
        for (int i = 0; i < n; ++i) {
            const int x = list[i];
            // Integral entries exclude their own row and column, so x must lie in 4 to 316.
            const int32_t sum = lower[x + 4] - lower[x - 4] - upper[x + 4] + upper[x - 4];
            // A shift of 6 gives the mean of the 64 pixels.
            row[x] = static_cast<uint8_t>(sum >> shift);
        }
    }
}
