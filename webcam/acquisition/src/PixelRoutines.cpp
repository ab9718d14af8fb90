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

// Sixteen pixels per 48 bytes, loaded before any is stored and stored where they were loaded, so
// no load overlaps an earlier store. Pixels 5 and 10 straddle the 16-byte vectors: their outer
// bytes come from the neighbouring vector.
__attribute__((target("ssse3"))) size_t SwapGroupsSsse3(uint8_t* image, size_t bytes) {
    const __m128i selfA = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, -1);
    const __m128i selfB = _mm_setr_epi8(0, -1, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, -1, 15);
    const __m128i selfC = _mm_setr_epi8(-1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13);
    const __m128i bIntoA = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1);
    const __m128i aIntoB = _mm_setr_epi8(-1, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i cIntoB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1);
    const __m128i bIntoC = _mm_setr_epi8(14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    size_t done = 0;
    for (; done + 48 <= bytes; done += 48) {
        __m128i* at = reinterpret_cast<__m128i*>(image + done);
        const __m128i a = _mm_loadu_si128(at);
        const __m128i b = _mm_loadu_si128(at + 1);
        const __m128i c = _mm_loadu_si128(at + 2);
        _mm_storeu_si128(at, _mm_or_si128(_mm_shuffle_epi8(a, selfA), _mm_shuffle_epi8(b, bIntoA)));
        _mm_storeu_si128(at + 1, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, selfB), _mm_shuffle_epi8(a, aIntoB)),
                                              _mm_shuffle_epi8(c, cIntoB)));
        _mm_storeu_si128(at + 2, _mm_or_si128(_mm_shuffle_epi8(c, selfC), _mm_shuffle_epi8(b, bIntoC)));
    }
    return done;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

void GreyScalar(const uint8_t* source, uint8_t* destination, size_t from, size_t pixels) {
    for (size_t i = from; i < pixels; ++i) {
        const uint8_t* p = source + 3 * i;
        destination[i] = static_cast<uint8_t>((9798u * p[0] + 19235u * p[1] + 3736u * p[2] + 16384u) >> 15);
    }
}

// Eight pixels' sums in 32-bit lanes, as the scalar code's: (b0, b1) and (b2, 1) word pairs times
// (9798, 19235) and (3736, 16384). Reads 28 bytes from p: the half at p holds pixels 0..3, the
// one at p + 12 pixels 4..7.
__attribute__((target("avx2"))) inline __m256i Grey8(const uint8_t* p) {
    const __m256i pick01 = _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1,   //
                                            0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1);
    const __m256i pick2 = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1,   //
                                           2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    const __m256i sum01 = _mm256_madd_epi16(_mm256_shuffle_epi8(v, pick01), _mm256_set1_epi32((19235 << 16) | 9798));
    const __m256i sum2 = _mm256_madd_epi16(_mm256_or_si256(_mm256_shuffle_epi8(v, pick2), _mm256_set1_epi32(1 << 16)),
                                           _mm256_set1_epi32((16384 << 16) | 3736));
    return _mm256_srli_epi32(_mm256_add_epi32(sum01, sum2), 15);
}

// 32 pixels a step. Returns the pixels done; a step reads 4 bytes past its 96, so the last pixels
// go to the scalar tail.
__attribute__((target("avx2"))) size_t GreyAvx2(const uint8_t* source, uint8_t* destination, size_t pixels) {
    // The packs interleave the four groups by 128-bit half; this puts them back in pixel order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t i = 0;
    for (; i + 34 <= pixels; i += 32) {
        const uint8_t* p = source + 3 * i;
        const __m256i first = _mm256_packs_epi32(Grey8(p), Grey8(p + 24));
        const __m256i second = _mm256_packs_epi32(Grey8(p + 48), Grey8(p + 72));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second), order));
    }
    return i;
}

}  // namespace

void ConvertRGB24ToGray(int width, int height, const uint8_t* source, uint8_t* destination) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    GreyScalar(source, destination, HasAvx2() ? GreyAvx2(source, destination, pixels) : 0, pixels);
}

void ConvertRGB24ToGrayScalar(int width, int height, const uint8_t* source, uint8_t* destination) {
    GreyScalar(source, destination, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
}

namespace {

// One row of YUY2 into 3-byte pixels; with `mirror` the row is written right to left.
void Yuy2RowScalar(uint8_t* out, const uint8_t* in, int width, bool mirror) {
    auto place = [&](int c) { return out + 3 * static_cast<size_t>(mirror ? width - 1 - c : c); };
    int c = 0;
    for (; c + 1 < width; c += 2, in += 4) {
        const int u = in[1] - 128;
        const int v = in[3] - 128;
        YuvToRgb(in[0], u, v, place(c));
        YuvToRgb(in[2], u, v, place(c + 1));
    }
    if (c < width) YuvToRgb(in[0], in[1] - 128, 0, place(c));
}

// Eight pixels a step, in 32-bit lanes with the scalar code's arithmetic, so results match it
// exactly. Returns the pixels done (a multiple of 8, leaving at least the odd last pixel).
__attribute__((target("avx2"))) int Yuy2RowAvx2(uint8_t* out, const uint8_t* in, int width, bool mirror) {
    const __m256i kR = _mm256_set1_epi32(kVr);
    const __m256i kGu = _mm256_set1_epi32(kUg);
    const __m256i kGv = _mm256_set1_epi32(kVg);
    const __m256i kB = _mm256_set1_epi32(kUb);
    const __m256i k128 = _mm256_set1_epi32(128);
    // From 16 YUY2 bytes: the eight Y, and U and V once per pixel.
    const __m128i pickY = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i pickU = _mm_setr_epi8(1, 1, 5, 5, 9, 9, 13, 13, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i pickV = _mm_setr_epi8(3, 3, 7, 7, 11, 11, 15, 15, -1, -1, -1, -1, -1, -1, -1, -1);
    // rg holds R0..R7 then G0..G7, b holds B0..B7: interleave into 24 bytes, in pixel order or
    // reversed.
    alignas(16) int8_t rgFirst[16], bFirst[16], rgSecond[16], bSecond[16];
    for (int i = 0; i < 16; ++i) {
        rgFirst[i] = bFirst[i] = rgSecond[i] = bSecond[i] = -1;
    }
    for (int byte = 0; byte < 24; ++byte) {
        const int pixel = byte / 3;
        const int source = mirror ? 7 - pixel : pixel;
        const int channel = byte % 3;
        int8_t* rg = byte < 16 ? rgFirst : rgSecond;
        int8_t* b = byte < 16 ? bFirst : bSecond;
        const int at = byte < 16 ? byte : byte - 16;
        if (channel == 2) {
            b[at] = static_cast<int8_t>(source);
        } else {
            rg[at] = static_cast<int8_t>(channel * 8 + source);
        }
    }
    const __m128i shuffleRg0 = _mm_load_si128(reinterpret_cast<const __m128i*>(rgFirst));
    const __m128i shuffleB0 = _mm_load_si128(reinterpret_cast<const __m128i*>(bFirst));
    const __m128i shuffleRg1 = _mm_load_si128(reinterpret_cast<const __m128i*>(rgSecond));
    const __m128i shuffleB1 = _mm_load_si128(reinterpret_cast<const __m128i*>(bSecond));

    int c = 0;
    for (; c + 8 < width; c += 8) {   // the last pixel always goes to the scalar tail
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * static_cast<size_t>(c)));
        const __m256i y = _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_shuffle_epi8(raw, pickY)), 16);
        const __m256i u = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_shuffle_epi8(raw, pickU)), k128);
        const __m256i v = _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_shuffle_epi8(raw, pickV)), k128);
        const __m256i r = _mm256_srai_epi32(_mm256_add_epi32(y, _mm256_mullo_epi32(kR, v)), 16);
        const __m256i g = _mm256_srai_epi32(
            _mm256_sub_epi32(_mm256_sub_epi32(y, _mm256_mullo_epi32(kGu, u)), _mm256_mullo_epi32(kGv, v)), 16);
        const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(y, _mm256_mullo_epi32(kB, u)), 16);
        // Saturating packs clamp to 0..255 as the scalar code does.
        const __m256i rg16 = _mm256_permute4x64_epi64(_mm256_packs_epi32(r, g), 0xD8);   // R0..7 G0..7
        const __m256i b16 = _mm256_permute4x64_epi64(_mm256_packs_epi32(b, b), 0xD8);
        const __m128i rg8 = _mm_packus_epi16(_mm256_castsi256_si128(rg16), _mm256_extracti128_si256(rg16, 1));
        const __m128i b8 = _mm_packus_epi16(_mm256_castsi256_si128(b16), _mm256_castsi256_si128(b16));
        const __m128i first = _mm_or_si128(_mm_shuffle_epi8(rg8, shuffleRg0), _mm_shuffle_epi8(b8, shuffleB0));
        const __m128i second = _mm_or_si128(_mm_shuffle_epi8(rg8, shuffleRg1), _mm_shuffle_epi8(b8, shuffleB1));
        uint8_t* target = out + 3 * static_cast<size_t>(mirror ? width - 8 - c : c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), first);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + 16), second);
    }
    return c;
}

void ConvertYUY2(uint8_t* destination, const uint8_t* source, int width, int height, bool mirror, bool simd) {
    for (int r = 0; r < height; ++r) {
        const uint8_t* in = source + static_cast<size_t>(r) * 2 * width;
        uint8_t* out = destination + static_cast<size_t>(r) * 3 * width;
        const int done = simd ? Yuy2RowAvx2(out, in, width, mirror) : 0;
        // The rest of the row: shift the scalar row so that pixel `done` is its first.
        const int rest = width - done;
        uint8_t* restOut = mirror ? out : out + 3 * static_cast<size_t>(done);
        Yuy2RowScalar(restOut, in + 2 * static_cast<size_t>(done), rest, mirror);
    }
}

}  // namespace

void ConvertYUY2ToRGB24(uint8_t* destination, const uint8_t* source, int width, int height) {
    ConvertYUY2(destination, source, width, height, false, HasAvx2());
}

void ConvertYUY2ToRGB24Mirrored(uint8_t* destination, const uint8_t* source, int width, int height) {
    ConvertYUY2(destination, source, width, height, true, HasAvx2());
}

void ConvertYUY2ToRGB24Scalar(uint8_t* destination, const uint8_t* source, int width, int height, bool mirror) {
    ConvertYUY2(destination, source, width, height, mirror, false);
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
