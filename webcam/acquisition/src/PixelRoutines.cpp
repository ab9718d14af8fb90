#include "acquisition/PixelRoutines.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace {

inline void Swap3(uint8_t* a, uint8_t* b) {
    uint8_t t[3];
    std::memcpy(t, a, 3);
    std::memcpy(a, b, 3);
    std::memcpy(b, t, 3);
}

// Exchange two pixels and reverse the byte order of both.
inline void SwapReversed(uint8_t* a, uint8_t* b) {
    const uint8_t a0 = a[0], a1 = a[1], a2 = a[2];
    a[0] = b[2];
    a[1] = b[1];
    a[2] = b[0];
    b[0] = a2;
    b[1] = a1;
    b[2] = a0;
}

inline uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// 16 fractional bits: 1.140, 0.394, 0.581, 2.032.
constexpr int kVr = 74711;
constexpr int kUg = 25821;
constexpr int kVg = 38076;
constexpr int kUb = 133169;

inline void YuvToRgb(int y, int u, int v, uint8_t* out) {
    const int base = y * 65536;
    out[0] = Clamp((base + kVr * v) >> 16);
    out[1] = Clamp((base - kUg * u - kVg * v) >> 16);
    out[2] = Clamp((base + kUb * u) >> 16);
}

__attribute__((target("ssse3"))) size_t SwapGroupsSsse3(uint8_t* image, size_t bytes) {
    // Five pixels per 15 bytes; byte 15 of a load maps to itself. Four groups are loaded
    // before any is stored, so no load waits on the store of the bytes it overlaps, and
    // the stores go in order so each group's first byte ends up swapped.
    const __m128i shuffle = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    size_t done = 0;
    while (done + 61 <= bytes) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + done));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + done + 15));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + done + 30));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + done + 45));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(image + done), _mm_shuffle_epi8(v0, shuffle));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(image + done + 15), _mm_shuffle_epi8(v1, shuffle));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(image + done + 30), _mm_shuffle_epi8(v2, shuffle));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(image + done + 45), _mm_shuffle_epi8(v3, shuffle));
        done += 60;
    }
    while (done + 16 <= bytes) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + done));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(image + done), _mm_shuffle_epi8(v, shuffle));
        done += 15;
    }
    return done;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

}  // namespace

void ConvertRGB24ToGray(int width, int height, const uint8_t* source, uint8_t* destination) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = source + 3 * i;
        destination[i] = static_cast<uint8_t>((9798u * p[0] + 19235u * p[1] + 3736u * p[2] + 16384u) >> 15);
    }
}

void ConvertYUY2ToRGB24(uint8_t* destination, const uint8_t* source, int width, int height) {
    for (int r = 0; r < height; ++r) {
        const uint8_t* in = source + static_cast<size_t>(r) * 2 * width;
        uint8_t* out = destination + static_cast<size_t>(r) * 3 * width;
        int c = 0;
        for (; c + 1 < width; c += 2, in += 4, out += 6) {
            const int u = in[1] - 128;
            const int v = in[3] - 128;
            YuvToRgb(in[0], u, v, out);
            YuvToRgb(in[2], u, v, out + 3);
        }
        if (c < width) {
            YuvToRgb(in[0], in[1] - 128, 0, out);
        }
    }
}

void FlipAndConvertRGBToBGR(uint8_t* image, int width, int height, bool mirror) {
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int r = 0; r < height / 2; ++r) {
        uint8_t* top = image + static_cast<size_t>(r) * stride;
        uint8_t* bottom = image + static_cast<size_t>(height - 1 - r) * stride;
        for (int c = 0; c < width; ++c) {
            // Partners lie in different rows, so every pair is exchanged exactly once.
            const int partner = mirror ? width - 1 - c : c;
            SwapReversed(top + 3 * static_cast<size_t>(c), bottom + 3 * static_cast<size_t>(partner));
        }
    }
}

void ConvertRGBToBGRScalar(uint8_t* image, int width, int height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        std::swap(image[3 * i], image[3 * i + 2]);
    }
}

void ConvertRGBToBGR(uint8_t* image, int width, int height) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    size_t done = HasSsse3() ? SwapGroupsSsse3(image, bytes) : 0;
    for (; done + 3 <= bytes; done += 3) {
        std::swap(image[done], image[done + 2]);
    }
}

void MirrorImage(uint8_t* image, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int r = 0; r < height; ++r) {
        uint8_t* row = image + static_cast<size_t>(r) * stride;
        for (int c = 0; c < width / 2; ++c) {
            Swap3(row + 3 * static_cast<size_t>(c), row + 3 * static_cast<size_t>(width - 1 - c));
        }
    }
}
