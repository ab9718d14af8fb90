#include "ByteSwap.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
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

#if defined(__x86_64__) || defined(__i386__)
#define MV_WIRE_AVX2 1

// 64 bytes per step with a byte shuffle, both vectors loaded before either is stored (in-place
// safe); the bytes done. The order repeats per 128-bit lane, as the shuffle works within lanes.
[[gnu::target("avx2")]] uint64_t shuffleVectorsAvx2(uint8_t* out, const uint8_t* in, uint64_t bytes,
                                                     const uint8_t (&order)[16]) {
    const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(order));
    const __m256i shuffle = _mm256_broadcastsi128_si256(lane);
    uint64_t done = 0;
    for (; done + 64 <= bytes; done += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), _mm256_shuffle_epi8(a, shuffle));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done + 32), _mm256_shuffle_epi8(b, shuffle));
    }
    return done;
}

constexpr uint8_t kOrder16[16] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14};
constexpr uint8_t kOrder32[16] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12};

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void swapBytes16Sse2(uint8_t* out, const uint8_t* in, uint64_t count) {
    const uint64_t done = swapVectors<swap16x8>(out, in, 2 * count);
    swapBytes16Scalar(out + done, in + done, count - done / 2);
}

void swapBytes32Sse2(uint8_t* out, const uint8_t* in, uint64_t count) {
    const uint64_t done = swapVectors<swap32x4>(out, in, 4 * count);
    swapBytes32Scalar(out + done, in + done, count - done / 4);
}

// The wide form where the processor has it; the rest (under 64 bytes) as before.
void swapBytes16(uint8_t* out, const uint8_t* in, uint64_t count) {
#if defined(MV_WIRE_AVX2)
    if (hasAvx2()) {
        const uint64_t done = shuffleVectorsAvx2(out, in, 2 * count, kOrder16);
        swapBytes16Sse2(out + done, in + done, count - done / 2);
        return;
    }
#endif
    swapBytes16Sse2(out, in, count);
}

void swapBytes32(uint8_t* out, const uint8_t* in, uint64_t count) {
#if defined(MV_WIRE_AVX2)
    if (hasAvx2()) {
        const uint64_t done = shuffleVectorsAvx2(out, in, 4 * count, kOrder32);
        swapBytes32Sse2(out + done, in + done, count - done / 4);
        return;
    }
#endif
    swapBytes32Sse2(out, in, count);
}

#else

void swapBytes16Sse2(uint8_t* out, const uint8_t* in, uint64_t count) { swapBytes16Scalar(out, in, count); }
void swapBytes32Sse2(uint8_t* out, const uint8_t* in, uint64_t count) { swapBytes32Scalar(out, in, count); }
void swapBytes16(uint8_t* out, const uint8_t* in, uint64_t count) { swapBytes16Scalar(out, in, count); }
void swapBytes32(uint8_t* out, const uint8_t* in, uint64_t count) { swapBytes32Scalar(out, in, count); }

#endif

}  // namespace MV::wire
