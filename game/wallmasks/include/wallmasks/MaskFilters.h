#pragma once
// Filters over byte masks (one byte per pixel, row-major, 0 empty, any other value a label).
// Every filter works on caller-owned buffers, allocates nothing and keeps no state. Each takes
// the size of its destination and never writes outside it; source and destination must not
// overlap.
#include <cstddef>
#include <cstdint>

namespace brisko {

// The fixed-size filters work on 256 x 128 masks whose rows are 256 bytes apart.
inline constexpr int32_t kMask256Width = 256;
inline constexpr int32_t kMask256Height = 128;
inline constexpr size_t kMask256Size = static_cast<size_t>(kMask256Width) * kMask256Height;

// Border pixels copied; an inner pixel becomes v with eight neighbours v, 0 when it is v with
// fewer than five, else stays. Nothing happens when a buffer is smaller than 256 x 128.
void MajorityFilter256(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize, uint8_t v);

// Non-zero pixels copied; a zero pixel becomes b when one of its 4-neighbours is a (outside
// pixels count as 0), else 0. Nothing happens when a buffer is smaller than 256 x 128.
void MarkRing256(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize, uint8_t a, uint8_t b);
void MarkRing256Scalar(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize, uint8_t a, uint8_t b);

// Packed rows of w bytes: a zero pixel gives 0; a non-zero pixel whose four 4-neighbours are
// equal gives a (non-zero neighbours) or 0 (zero neighbours); any other gives b. Only rows that
// fit whole in both buffers are done.
void OutlineMask(const uint8_t* src, size_t srcSize, int32_t w, int32_t h, uint8_t* dst, size_t dstSize, uint8_t a,
                 uint8_t b);

// Per row: pad zeros, w results, then after advancing the row start by `advance`, pad zeros.
// Border pixels give V when set; inner pixels sum their eight neighbours' bytes S: below t1 the
// pixel counts as 0, above t2 it gives V, else V when set. Bytes that would land outside the
// destination are dropped (callers rely on later zeros overwriting the tail of a row).
void NeighbourSumFilter(const uint8_t* src, size_t srcSize, int32_t w, int32_t h, int32_t srcStride,
                        int32_t advance, int32_t pad, uint8_t* dst, size_t dstSize, int32_t t1, int32_t t2,
                        uint8_t value);

// Scale2x (EPX): each pixel becomes a 2 x 2 block; outside neighbours count as 0. Source rows
// whose two output rows do not fit in the destination are skipped.
void Scale2xMask(const uint8_t* src, size_t srcSize, int32_t w, int32_t h, int32_t srcStride, int32_t dstStride,
                 uint8_t* dst, size_t dstSize);
void Scale2xMaskScalar(const uint8_t* src, size_t srcSize, int32_t w, int32_t h, int32_t srcStride,
                       int32_t dstStride, uint8_t* dst, size_t dstSize);

// Bytes a view of h rows of w bytes, stride apart, spans; 0 for an empty view.
inline size_t MaskSpan(int32_t w, int32_t h, int32_t stride) {
    if (w <= 0 || h <= 0) return 0;
    return static_cast<size_t>(h - 1) * static_cast<size_t>(stride) + static_cast<size_t>(w);
}

}  // namespace brisko

namespace brisko {
// The same neighbour-sum filter under the name the avatar and score visuals use.
inline void CleanMask(const uint8_t* src, size_t srcSize, int32_t w, int32_t h, int32_t srcStride, int32_t dstStride,
                      int32_t border, uint8_t* dst, size_t dstSize, int32_t removeBelow, int32_t fillAbove,
                      uint8_t value) {
    NeighbourSumFilter(src, srcSize, w, h, srcStride, dstStride, border, dst, dstSize, removeBelow, fillAbove, value);
}
}  // namespace brisko
