/*
 * Turns the finished phase map into x, y, z vertices, in 16-bit or float form. A phase is
 * multiplied by its pixel's direction, while a marker phase gives x = y = 0 and a code in z. The
 * main entry points run SSE2 loops over whole groups of pixels and leave the rest to the scalar
 * loops, which the Scalar versions use for the full frame. A change to the arithmetic or the
 * marker rules therefore has to be made in both, or a result would depend on the pixel's position.
 */
#include "dravo/VertexStages.h"

#include <emmintrin.h>
#include "LaneOps.h"

namespace Dravo {

namespace {

using lanes::Select;

// High half of the signed product, doubled in 16 bits: about P * d / 32768, rounded down to even.
inline int16_t FixedComponent(int16_t p, int16_t d) {
    // The shift comes before the doubling, as in the vector loop, so the lowest bit is lost. p =
    // 1003 and d = 16384 give 250 and then 500, where the exact value is 501.5.
    const int16_t high = static_cast<int16_t>((static_cast<int32_t>(p) * d) >> 16);
    return static_cast<int16_t>(static_cast<uint16_t>(high) << 1);
}

// The markers lie at the bottom of the 16-bit range with DRAVO_PHASE_MARKED the highest, so one
// comparison finds them all.
inline bool IsMarker(int16_t p) { return p <= DRAVO_PHASE_MARKED; }

void FixedPixel(bool marked, const CTOFMemory& m, std::size_t i, int16_t* out) {
    const int16_t p = m.phase[i];
    const _Vertex& d = m.directions[i];
    if (marked) {
        if (IsMarker(p)) {
            out[0] = 0;
            out[1] = 0;
            out[2] = p;
            return;
        }
    } else if (p <= 0) {
        out[0] = 0;
        out[1] = 0;
        // Only the sign bit of z is kept: a negative product gives -32768, and phase 0 gives 0.
        out[2] = static_cast<int16_t>(static_cast<uint16_t>(FixedComponent(p, d.z)) & 0x8000u);
        return;
    }
    out[0] = FixedComponent(p, d.x);
    out[1] = FixedComponent(p, d.y);
    out[2] = FixedComponent(p, d.z);
}

void FloatPixel(bool marked, const CTOFMemory& m, std::size_t i, float* out) {
    const int16_t p = m.phase[i];
    // 0 stands for "no marker", which works because the marker codes are all nonzero.
    float z = 0.0f;
    if (p == DRAVO_PHASE_LOW_CONFIDENCE) z = -1.0f;
    else if (p == DRAVO_PHASE_SATURATED) z = -2.0f;
    else if (marked && p == DRAVO_PHASE_MARKED) z = -3.0f;
    if (z != 0.0f) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = z;
        return;
    }
    const _VertexFloatingPoint& d = m.directions_float[i];
    const float pf = static_cast<float>(p);
    out[0] = pf * d.x;
    out[1] = pf * d.y;
    out[2] = pf * d.z;
}

void ScalarFixed(bool marked, CTOFMemory& m, std::size_t from) {
    for (std::size_t i = from; i < m.pixel_count; ++i) FixedPixel(marked, m, i, m.vertices.data() + 3 * i);
}

void ScalarFloat(bool marked, CTOFMemory& m, std::size_t from) {
    for (std::size_t i = from; i < m.pixel_count; ++i) FloatPixel(marked, m, i, m.vertices_float.data() + 3 * i);
}

// Eight pixels per step: phases spread to (x, y, z) lanes matching the direction layout.
template <bool Marked>
void VectorFixed(CTOFMemory& m) {
    const std::size_t n = m.pixel_count;
    // Eight pixels fill 24 lanes, exactly three vectors. Of 20 pixels, 16 go through the loop and
    // the scalar tail takes 4.
    const std::size_t whole = n - n % 8;
    const int16_t* ph = m.phase.data();
    const __m128i* dir = reinterpret_cast<const __m128i*>(m.directions.data());
    __m128i* out = reinterpret_cast<__m128i*>(m.vertices.data());
    // z lanes of the three output vectors
    const __m128i z0 = _mm_set_epi16(0, 0, -1, 0, 0, -1, 0, 0);
    // _mm_set_epi16 lists the highest lane first, so the masks read right to left. Pixels 2, 3 and
    // 4 have their z at components 8, 11 and 14, which are lanes 0, 3 and 6 of the second vector.
    const __m128i z1 = _mm_set_epi16(0, -1, 0, 0, -1, 0, 0, -1);
    const __m128i z2 = _mm_set_epi16(-1, 0, 0, -1, 0, 0, -1, 0);
    const __m128i zmask[3] = {z0, z1, z2};
    const __m128i sign = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    for (std::size_t i = 0; i < whole; i += 8) {
        const int16_t* p = ph + i;
        const __m128i spread[3] = {_mm_set_epi16(p[2], p[2], p[1], p[1], p[1], p[0], p[0], p[0]),
                                   _mm_set_epi16(p[5], p[4], p[4], p[4], p[3], p[3], p[3], p[2]),
                                   _mm_set_epi16(p[7], p[7], p[7], p[6], p[6], p[6], p[5], p[5])};
        for (int k = 0; k < 3; ++k) {
            const __m128i P = spread[k];
            // The aligned load, like the stream store below, needs arrays on a 16-byte boundary
            // and faults on others.
            const __m128i v = _mm_slli_epi16(_mm_mulhi_epi16(P, _mm_load_si128(dir + 3 * (i / 8) + k)), 1);
            __m128i r;
            if (Marked) {
                const __m128i marker = _mm_cmplt_epi16(P, _mm_set1_epi16(DRAVO_PHASE_MARKED + 1));
                r = Select(marker, _mm_and_si128(zmask[k], P), v);
            } else {
                const __m128i positive = _mm_cmpgt_epi16(P, _mm_setzero_si128());
                r = Select(positive, v, _mm_and_si128(_mm_and_si128(zmask[k], sign), v));
            }
            _mm_stream_si128(out + 3 * (i / 8) + k, r);
        }
    }
    // Streamed stores are weakly ordered; the fence puts them before any store that follows.
    _mm_sfence();
    ScalarFixed(Marked, m, whole);
}

// Four pixels per step, interleaved the same way.
template <bool Marked>
void VectorFloat(CTOFMemory& m) {
    const std::size_t n = m.pixel_count;
    const std::size_t whole = n - n % 4;
    const int16_t* ph = m.phase.data();
    const float* dir = reinterpret_cast<const float*>(m.directions_float.data());
    float* out = m.vertices_float.data();
    const __m128 zlane[3] = {_mm_castsi128_ps(_mm_set_epi32(0, -1, 0, 0)), _mm_castsi128_ps(_mm_set_epi32(0, 0, -1, 0)),
                             _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, -1))};
    for (std::size_t i = 0; i < whole; i += 4) {
        // Pairing each phase with itself puts it in the upper half of a 32-bit lane, and the
        // arithmetic shift brings it down with its sign, so -2 stays -2.
        const __m128 P = _mm_cvtepi32_ps(_mm_srai_epi32(
            _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ph + i)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ph + i))),
            16));
        const __m128 spread[3] = {_mm_shuffle_ps(P, P, _MM_SHUFFLE(1, 0, 0, 0)), _mm_shuffle_ps(P, P, _MM_SHUFFLE(2, 2, 1, 1)),
                                  _mm_shuffle_ps(P, P, _MM_SHUFFLE(3, 3, 3, 2))};
        for (int k = 0; k < 3; ++k) {
            const __m128 S = spread[k];
            __m128 r = _mm_mul_ps(S, _mm_load_ps(dir + 3 * i + 4 * k));
            // Equality is exact because a float holds each 16-bit integer without rounding. The
            // literals have to match the marker constants that FloatPixel tests.
            const __m128 low = _mm_cmpeq_ps(S, _mm_set1_ps(-32768.0f));
            const __m128 sat = _mm_cmpeq_ps(S, _mm_set1_ps(-32767.0f));
            __m128 marker = _mm_or_ps(low, sat);
            // low and sat cannot both be set in a lane, so OR picks the one code that applies; a
            // lane with neither holds 0.
            __m128 value = _mm_or_ps(_mm_and_ps(low, _mm_set1_ps(-1.0f)), _mm_and_ps(sat, _mm_set1_ps(-2.0f)));
            if (Marked) {
                const __m128 mark = _mm_cmpeq_ps(S, _mm_set1_ps(-32766.0f));
                marker = _mm_or_ps(marker, mark);
                value = _mm_or_ps(value, _mm_and_ps(mark, _mm_set1_ps(-3.0f)));
            }
            // A marker pixel becomes (0, 0, value).
            r = _mm_or_ps(_mm_andnot_ps(marker, r), _mm_and_ps(_mm_and_ps(marker, zlane[k]), value));
            _mm_stream_ps(out + 3 * i + 4 * k, r);
        }
    }
    _mm_sfence();
    ScalarFloat(Marked, m, whole);
}

}  // namespace

void vertices_fixed(int16_t, CTOFMemory& m) { VectorFixed<false>(m); }
void vertices_fixed_marked(int16_t, CTOFMemory& m) { VectorFixed<true>(m); }
void vertices_float(int16_t, CTOFMemory& m) { VectorFloat<false>(m); }
void vertices_float_marked(int16_t, CTOFMemory& m) { VectorFloat<true>(m); }

void Scalar::vertices_fixed(int16_t, CTOFMemory& m) { ScalarFixed(false, m, 0); }
void Scalar::vertices_fixed_marked(int16_t, CTOFMemory& m) { ScalarFixed(true, m, 0); }
void Scalar::vertices_float(int16_t, CTOFMemory& m) { ScalarFloat(false, m, 0); }
void Scalar::vertices_float_marked(int16_t, CTOFMemory& m) { ScalarFloat(true, m, 0); }

}  // namespace Dravo
