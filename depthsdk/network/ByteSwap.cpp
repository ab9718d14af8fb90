#include "ByteSwap.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace MV::wire {

void swapBytes16Scalar(uint8_t* out, const uint8_t* in, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        uint16_t v;
        std::memcpy(&v, in + 2 * i, 2);
        v = __builtin_bswap16(v);
        std::memcpy(out + 2 * i, &v, 2);
    }
}

void swapBytes32Scalar(uint8_t* out, const uint8_t* in, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, in + 4 * i, 4);
        v = __builtin_bswap32(v);
        std::memcpy(out + 4 * i, &v, 4);
    }
}

#if defined(__SSE2__)

namespace {

inline __m128i swap16x8(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }

// Swapping the 16-bit halves of each 32-bit lane, then the bytes of each half.
inline __m128i swap32x4(__m128i v) {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    return swap16x8(v);
}

// Two vectors per step: unaligned loads and stores, both loaded before either is stored so
// that an in-place swap reads every byte before it is overwritten.
template <__m128i (*Swap)(__m128i)>
uint64_t swapVectors(uint8_t* out, const uint8_t* in, uint64_t bytes) {
    uint64_t done = 0;
    for (; done + 32 <= bytes; done += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), Swap(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done + 16), Swap(b));
    }
    return done;
}

}  // namespace

void swapBytes16(uint8_t* out, const uint8_t* in, uint64_t count) {
    const uint64_t done = swapVectors<swap16x8>(out, in, 2 * count);
    swapBytes16Scalar(out + done, in + done, count - done / 2);
}

void swapBytes32(uint8_t* out, const uint8_t* in, uint64_t count) {
    const uint64_t done = swapVectors<swap32x4>(out, in, 4 * count);
    swapBytes32Scalar(out + done, in + done, count - done / 4);
}

#else

void swapBytes16(uint8_t* out, const uint8_t* in, uint64_t count) { swapBytes16Scalar(out, in, count); }
void swapBytes32(uint8_t* out, const uint8_t* in, uint64_t count) { swapBytes32Scalar(out, in, count); }

#endif

}  // namespace MV::wire
