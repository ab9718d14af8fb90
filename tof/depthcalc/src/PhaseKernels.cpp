#include "dravo/PhaseKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "LaneOps.h"

namespace Dravo {

namespace {

using lanes::Wrap;
using lanes::Abs16;
using lanes::RoundSaturate;
using lanes::Select;

// T[i] = atan(i / 4096) in 1/32768 turn: an eighth of a turn at i = 4096.
const std::array<uint16_t, 4097>& AtanTable() {
    // Built once on first use; the language makes this initialisation of a local static
    // thread-safe. The last entry, T[4096], is 4096.
    static const std::array<uint16_t, 4097> table = [] {
        std::array<uint16_t, 4097> t{};
        const double pi = 3.14159265358979323846;
        for (int i = 0; i <= 4096; ++i) t[i] = static_cast<uint16_t>(std::lround(std::atan(i / 4096.0) * 16384.0 / pi));
        return t;
    }();
    return table;
}

// Integer quotient through a double division: the numerator stays below 2^28 and the divisor
// below 2^16, so the rounded quotient never reaches the next integer and truncation is exact.
inline int32_t Ratio(int32_t n, int32_t d) {
    // Expects 0 <= n <= d and d > 0, which keeps the result within the 4097 table entries. For n =
    // 1 and d = 3 it is 4097 / 3, truncated to 1365; for n = d it is 4096. Half the divisor is
    // added so that the truncation rounds to nearest.
    return static_cast<int32_t>(static_cast<double>(n * 4096 + (d >> 1)) / static_cast<double>(d));
}

// Magnitudes are formed in 32 bits, so -32768 gets its true angle. The octant is folded
// onto the first eighth of a turn, so one lookup and few data-dependent branches remain.
inline int16_t Fiatan2(int32_t y, int32_t x) {
    // No angle exists here, and the test also keeps Ratio from dividing by zero. With a delay of
    // 0, WrapPhase turns this value into phase 0.
    if (x == 0 && y == 0) return -32768;
    const auto& T = AtanTable();
    const int32_t ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    // Dividing the smaller by the larger magnitude keeps the ratio at or below 1. Beyond an eighth
    // of a turn the angle is then a quarter turn, 8192, minus the table value.
    const bool steep = ay > ax;
    const int32_t n = steep ? ax : ay, d = steep ? ay : ax;
    const int32_t t = T[Ratio(n, d)];
    const int32_t a = steep ? 8192 - t : t;  // angle folded into the first quadrant
    // Quadrant by sign pattern: base angle and whether the folded angle counts backwards.
    const int32_t q = (x > 0 && y >= 0) ? 0 : (x <= 0 && y > 0) ? 1 : (x < 0) ? 2 : 3;
    static constexpr int32_t kBase[4] = {0, 16384, 16384, 32768};
    static constexpr int32_t kSign[4] = {1, -1, 1, -1};
    // For y = 100 and x = -100 the folded angle is 4096 and q is 1, giving 16384 - 4096 = 12288,
    // three eighths of a turn. A tiny negative y beside a large positive x gives 32768, which the
    // cast makes -32768 and WrapPhase brings to 0 at zero delay.
    return static_cast<int16_t>(kBase[q] + kSign[q] * a);
}

// Gain of 41/2048 by arithmetic shifts, less the frame's mean correction.
inline int16_t Ambient(int16_t v, int16_t c) {
    // Without c, an input of 2048 gives 2048 + 32 + (16 - 8) + 1 = 2089. Each shift rounds down on
    // its own, so replacing them by one multiplication would change results and break the match
    // with the vector form.
    return Wrap(v + (v >> 6) + ((v >> 7) - (v >> 8)) + (v >> 11) - c);
}

// Brings every result into 0..32767: an angle of 100 with a delay of 300 is -200 and becomes
// 32568.
inline int16_t WrapPhase(int16_t a, int16_t delay) {
    int16_t p = Wrap(a - delay);
    if (p < 0) p = Wrap(p + 32768);
    return p;
}

// Limit for the unsigned low-confidence test of the vector kernels: conf <= threshold - 1, floored at 0.
inline uint16_t LowLimit(int16_t threshold) {
    // Because of the floor, a threshold of 0 acts like 1, so a confidence of 0 counts as low here.
    // The plane kernels compare signed with "less than" instead and let a confidence of 0 pass at
    // threshold 0.
    const uint16_t t = static_cast<uint16_t>(threshold);
    return t == 0 ? 0 : static_cast<uint16_t>(t - 1);
}

// The division truncates towards zero, so a sum smaller than 960000 in magnitude corrects nothing
// and 1920000 gives 2.
inline int16_t Correction(int64_t sum) { return static_cast<int16_t>(sum / 960000); }

// 16384 / pi, so that half a turn in radians becomes 16384 units.
constexpr float kUnitsPerRadian = 5215.18896484375f;

// Says which raw values count as saturated. The two modes used together with the mark ignore bit
// 0, which the same kernels read as the mark.
enum class Saturation { None, Full, FullOrBelow, FullIgnoringSign };

struct VectorConfig {
    RawLayout layout;
    bool ambient;
    bool mark;
    Saturation saturation;
};

// FullOrBelow matches 32766 and 32767. FullIgnoringSign also drops the top bit and therefore
// matches -2 and -1 as well.
inline bool Saturated(Saturation mode, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    switch (mode) {
        case Saturation::None: return false;
        case Saturation::Full: return u == 0x7FFF;
        case Saturation::FullOrBelow: return (u & 0xFFFE) == 0x7FFE;
        case Saturation::FullIgnoringSign: return (u & 0x7FFE) == 0x7FFE;
    }
    return false;
}

// Raw I and Q of pixel i for the two fixed layouts.
inline void LoadIQ(RawLayout layout, const int16_t* raw, uint32_t i, int16_t& I, int16_t& Q, int32_t& I32,
                   int32_t& Q32) {
    if (layout == RawLayout::IQ) {
        I = raw[i];
        Q = raw[kWindowPixels + i];
        I32 = I;
        Q32 = Q;
        return;
    }
    // Rows in a Window plane are kWindowRowSamples apart, although only kWindowColumns of each are
    // used.
    const uint32_t base = (i / kWindowColumns) * kWindowRowSamples + i % kWindowColumns;
    const int32_t s0 = raw[base], s1 = raw[kWindowPlaneSamples + base], s2 = raw[2 * kWindowPlaneSamples + base],
                  s3 = raw[3 * kWindowPlaneSamples + base];
    // The difference of two samples can exceed 16 bits: 30000 - (-10000) is 40000 in I32 and wraps
    // to -25536 in I. The sums use the first, the pixel result the second, as in the vector path.
    I32 = s0 - s2;
    Q32 = s1 - s3;
    I = Wrap(I32);
    Q = Wrap(Q32);
}

// Pixel-by-pixel form of VectorKernel, with the options passed at run time. Ambient correction
// needs the sums of the entire frame, so it costs a first pass over all pixels.
void ScalarVector(const VectorConfig& cfg, int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& m) {
    int16_t cI = 0, cQ = 0;
    if (cfg.ambient) {
        int64_t sI = 0, sQ = 0;
        for (uint32_t i = 0; i < kWindowPixels; ++i) {
            int16_t I, Q;
            int32_t I32, Q32;
            LoadIQ(cfg.layout, raw, i, I, Q, I32, Q32);
            sI += I32;
            sQ += Q32;
        }
        cI = Correction(sI);
        cQ = Correction(sQ);
    }
    const uint16_t limit = LowLimit(threshold);
    for (uint32_t i = 0; i < kWindowPixels; ++i) {
        int16_t rawI, rawQ;
        int32_t I32, Q32;
        LoadIQ(cfg.layout, raw, i, rawI, rawQ, I32, Q32);
        int16_t I = rawI, Q = rawQ;
        if (cfg.ambient) {
            I = Ambient(I, cI);
            Q = Ambient(Q, cQ);
        }
        int16_t conf = Wrap(Abs16(I) + Abs16(Q));
        const float a = Scalar::atanr2(static_cast<float>(I), 1.0f / static_cast<float>(Q)) * kUnitsPerRadian;
        int16_t phase = WrapPhase(RoundSaturate(a), delay);
        // Later tests override earlier ones: low confidence, then mark, then saturation. The mark
        // and saturation look at the raw values, since the ambient correction would alter those
        // bits.
        if (static_cast<uint16_t>(conf) <= limit) phase = DRAVO_PHASE_LOW_CONFIDENCE;
        if (cfg.mark && (rawI & 1)) phase = DRAVO_PHASE_MARKED;
        if (Saturated(cfg.saturation, rawI) || Saturated(cfg.saturation, rawQ)) {
            phase = DRAVO_PHASE_SATURATED;
            conf = 0;
        }
        m.confidence[i] = conf;
        m.phase[i] = phase;
    }
}

// ---- vector path ----

inline __m128i Load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A streaming store bypasses the caches and requires p to be aligned to 16 bytes. Kernels using it
// must end with a store fence.
inline void Stream(int16_t* p, __m128i v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }

// Doubling a lane puts it into the upper half of a 32-bit lane; the arithmetic shift then brings
// it down with its sign.
inline __m128i SignExtendLo(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
inline __m128i SignExtendHi(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }

// For -32768 the negation wraps and the value stays -32768, the same as in the scalar form. Later
// tests read confidence as unsigned, where this is 32768.
inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// Repeats the shifts of the scalar form one by one, so both round alike.
inline __m128i Ambient(__m128i v, __m128i c) {
    __m128i r = _mm_add_epi16(v, _mm_srai_epi16(v, 6));
    r = _mm_add_epi16(r, _mm_sub_epi16(_mm_srai_epi16(v, 7), _mm_srai_epi16(v, 8)));
    r = _mm_add_epi16(r, _mm_srai_epi16(v, 11));
    return _mm_sub_epi16(r, c);
}

inline __m128i SaturatedMask(Saturation mode, __m128i v) {
    switch (mode) {
        case Saturation::None: return _mm_setzero_si128();
        case Saturation::Full: return _mm_cmpeq_epi16(v, _mm_set1_epi16(0x7FFF));
        case Saturation::FullOrBelow:
            return _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<int16_t>(0xFFFE))),
                                   _mm_set1_epi16(0x7FFE));
        case Saturation::FullIgnoringSign:
            return _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(0x7FFE)), _mm_set1_epi16(0x7FFE));
    }
    return _mm_setzero_si128();
}

// Angle of (Q, I) for eight pixels, rounded to int16 units of 1/32768 turn.
inline __m128i Angle8(__m128i I, __m128i Q) {
    // Reciprocals come from _mm_rcp_ps, which is good to about 12 bits, so angles can differ
    // slightly from those of the Scalar kernels.
    const __m128 scale = _mm_set1_ps(kUnitsPerRadian);
    const __m128 ilo = _mm_cvtepi32_ps(SignExtendLo(I)), ihi = _mm_cvtepi32_ps(SignExtendHi(I));
    const __m128 qlo = _mm_cvtepi32_ps(SignExtendLo(Q)), qhi = _mm_cvtepi32_ps(SignExtendHi(Q));
    const __m128 alo = _mm_mul_ps(_mm_atanr2_ps(ilo, _mm_rcp_ps(qlo)), scale);
    const __m128 ahi = _mm_mul_ps(_mm_atanr2_ps(ihi, _mm_rcp_ps(qhi)), scale);
    return _mm_packs_epi32(_mm_cvtps_epi32(alo), _mm_cvtps_epi32(ahi));
}

inline __m128i WrapPhase8(__m128i a, __m128i delay) {
    // In 16-bit lanes adding 0x8000 is the same as adding 32768, so negative phases move into
    // 0..32767 as in WrapPhase.
    const __m128i p = _mm_sub_epi16(a, delay);
    const __m128i neg = _mm_cmplt_epi16(p, _mm_setzero_si128());
    return _mm_add_epi16(p, _mm_and_si128(neg, _mm_set1_epi16(static_cast<int16_t>(0x8000))));
}

// Low confidence: conf (unsigned) <= limit, as a saturating subtraction that reaches 0.
inline __m128i LowMask(__m128i conf, __m128i limit) {
    // SSE2 has no unsigned 16-bit comparison. With a limit of 49, a confidence of 40 saturates to
    // 0 and is low, while 50 leaves 1 and is not.
    return _mm_cmpeq_epi16(_mm_subs_epu16(conf, limit), _mm_setzero_si128());
}

// Reads eight neighbouring pixels at once, so i must be a multiple of 8 and kWindowColumns as
// well, or a group would run past the end of its row. The array s is filled only for the Window
// layout.
inline void Load8(RawLayout layout, const int16_t* raw, uint32_t i, __m128i& I, __m128i& Q, __m128i s[4]) {
    if (layout == RawLayout::IQ) {
        I = Load(raw + i);
        Q = Load(raw + kWindowPixels + i);
        return;
    }
    const uint32_t base = (i / kWindowColumns) * kWindowRowSamples + i % kWindowColumns;
    for (int k = 0; k < 4; ++k) s[k] = Load(raw + k * kWindowPlaneSamples + base);
    I = _mm_sub_epi16(s[0], s[2]);
    Q = _mm_sub_epi16(s[1], s[3]);
}

inline int32_t HorizontalSum(__m128i v) {
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    // Added as unsigned, because signed overflow would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(lanes[0]) + static_cast<uint32_t>(lanes[1]) +
                                static_cast<uint32_t>(lanes[2]) + static_cast<uint32_t>(lanes[3]));
}

void AmbientSums(RawLayout layout, const int16_t* raw, int16_t& cI, int16_t& cQ) {
    __m128i sI = _mm_setzero_si128(), sQ = _mm_setzero_si128();
    for (uint32_t i = 0; i < kWindowPixels; i += 8) {
        __m128i I, Q, s[4];
        Load8(layout, raw, i, I, Q, s);
        if (layout == RawLayout::IQ) {
            sI = _mm_add_epi32(sI, _mm_add_epi32(SignExtendLo(I), SignExtendHi(I)));
            sQ = _mm_add_epi32(sQ, _mm_add_epi32(SignExtendLo(Q), SignExtendHi(Q)));
        } else {
            // Differences without 16-bit wrap-around.
            sI = _mm_add_epi32(sI, _mm_sub_epi32(SignExtendLo(s[0]), SignExtendLo(s[2])));
            sI = _mm_add_epi32(sI, _mm_sub_epi32(SignExtendHi(s[0]), SignExtendHi(s[2])));
            sQ = _mm_add_epi32(sQ, _mm_sub_epi32(SignExtendLo(s[1]), SignExtendLo(s[3])));
            sQ = _mm_add_epi32(sQ, _mm_sub_epi32(SignExtendHi(s[1]), SignExtendHi(s[3])));
        }
    }
    cI = Correction(HorizontalSum(sI));
    cQ = Correction(HorizontalSum(sQ));
}

template <RawLayout L, bool AmbientOn, bool MarkOn, Saturation Sat>
void VectorKernel(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& m) {
    // The template arguments fix the options at compile time, so the tests inside the loop cost
    // nothing. The correction stays 0 when ambient is off and is then not used.
    int16_t cI = 0, cQ = 0;
    if (AmbientOn) AmbientSums(L, raw, cI, cQ);
    const __m128i vcI = _mm_set1_epi16(cI), vcQ = _mm_set1_epi16(cQ);
    const __m128i limit = _mm_set1_epi16(static_cast<int16_t>(LowLimit(threshold)));
    const __m128i vdelay = _mm_set1_epi16(delay);
    const __m128i low_marker = _mm_set1_epi16(DRAVO_PHASE_LOW_CONFIDENCE);
    int16_t* conf_out = m.confidence.data();
    int16_t* phase_out = m.phase.data();
    for (uint32_t i = 0; i < kWindowPixels; i += 8) {
        // Raw and corrected values are kept apart because the mark and saturation tests below need
        // the uncorrected bits.
        __m128i rawI, rawQ, s[4];
        Load8(L, raw, i, rawI, rawQ, s);
        __m128i I = rawI, Q = rawQ;
        if (AmbientOn) {
            I = Ambient(I, vcI);
            Q = Ambient(Q, vcQ);
        }
        __m128i conf = _mm_add_epi16(Abs16(I), Abs16(Q));
        __m128i phase = WrapPhase8(Angle8(I, Q), vdelay);
        // The selections follow the same order as in ScalarVector, so saturation wins over the
        // mark and the mark over low confidence.
        phase = Select(LowMask(conf, limit), low_marker, phase);
        if (MarkOn) {
            const __m128i marked = _mm_cmpeq_epi16(_mm_and_si128(rawI, _mm_set1_epi16(1)), _mm_set1_epi16(1));
            phase = Select(marked, _mm_set1_epi16(DRAVO_PHASE_MARKED), phase);
        }
        if (Sat != Saturation::None) {
            const __m128i sat = _mm_or_si128(SaturatedMask(Sat, rawI), SaturatedMask(Sat, rawQ));
            phase = Select(sat, _mm_set1_epi16(DRAVO_PHASE_SATURATED), phase);
            // Clears the confidence of saturated pixels and leaves the others alone.
            conf = _mm_andnot_si128(sat, conf);
        }
        Stream(conf_out + i, conf);
        Stream(phase_out + i, phase);
    }
    // Streaming stores are weakly ordered; the fence makes them visible before anything stored
    // after this kernel.
    _mm_sfence();
}

// ---- parameter planes ----

template <bool Mask14>
inline int32_t PlaneSample(const int16_t* plane, uint32_t i) {
    // With Mask14 the two top bits are dropped and the sample is read as 0..16383, so -1 becomes
    // 16383.
    return Mask14 ? (plane[i] & 0x3FFF) : plane[i];
}

template <bool Mask14>
void PlanesCorrection(const int16_t* const p[4], uint32_t n, int16_t& cI, int16_t& cQ) {
    uint32_t sI = 0, sQ = 0;  // 32-bit signed sums, wrapping like the hardware registers
    for (uint32_t i = 0; i < n; ++i) {
        sI += static_cast<uint32_t>(PlaneSample<Mask14>(p[0], i) - PlaneSample<Mask14>(p[2], i));
        sQ += static_cast<uint32_t>(PlaneSample<Mask14>(p[1], i) - PlaneSample<Mask14>(p[3], i));
    }
    // The sums are collected as unsigned for defined wrap-around and read as signed again before
    // dividing.
    cI = Correction(static_cast<int32_t>(sI));
    cQ = Correction(static_cast<int32_t>(sQ));
}

// Raw pixel i written to map index out.
template <bool Mask14, bool AmbientOn>
inline void PlanesPixel(const int16_t* const p[4], uint32_t i, uint32_t out, int16_t threshold, int16_t delay,
                        int16_t cI, int16_t cQ, CTOFMemory& m) {
    int16_t I = Wrap(PlaneSample<Mask14>(p[0], i) - PlaneSample<Mask14>(p[2], i));
    int16_t Q = Wrap(PlaneSample<Mask14>(p[1], i) - PlaneSample<Mask14>(p[3], i));
    if (AmbientOn) {
        I = Ambient(I, cI);
        Q = Ambient(Q, cQ);
    }
    const int16_t conf = Wrap(Abs16(I) + Abs16(Q));
    m.confidence[out] = conf;
    m.phase[out] = conf < threshold ? DRAVO_PHASE_LOW_CONFIDENCE : WrapPhase(Fiatan2(I, Q), delay);
}

template <bool Mask14, bool AmbientOn, bool Flip>
void ScalarPlanes(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& m) {
    const int16_t* p[4];
    // Uses the first four sample offsets only, which is also what RequiredSamples measures.
    for (int k = 0; k < 4; ++k) p[k] = raw + m.sample_offsets[k];
    int16_t cI = 0, cQ = 0;
    if (AmbientOn) PlanesCorrection<Mask14>(p, m.pixel_count, cI, cQ);
    const uint32_t cols = m.columns, rows = m.rows;
    for (uint32_t i = 0; i < m.pixel_count; ++i) {
        // Flip reverses the order of rows but not of columns. With 3 rows of 4 columns, pixel 1
        // goes to (3 - 1 - 0) * 4 + 1 = 9.
        const uint32_t out = Flip ? (rows - 1 - i / cols) * cols + i % cols : i;
        PlanesPixel<Mask14, AmbientOn>(p, i, out, threshold, delay, cI, cQ, m);
    }
}

// Four pixels in 32-bit lanes: the same integer rules as the scalar path, the one division
// done in double precision (numerator below 2^28, so the truncated quotient is exact).
inline __m128i Wrap16x4(__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); }

inline __m128i Abs32(__m128i v) {
    // s is 0 or -1 in each lane; xor and subtraction then negate just the negative lanes. Inputs
    // are 16-bit values, so -32768 becomes 32768 without overflow.
    const __m128i s = _mm_srai_epi32(v, 31);
    return _mm_sub_epi32(_mm_xor_si128(v, s), s);
}

// Lane form of Fiatan2. All quadrants are computed and then selected, so there are no branches
// that depend on the data.
inline __m128i Fiatan2x4(__m128i y, __m128i x) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ax = Abs32(x), ay = Abs32(y);
    const __m128i steep = _mm_cmpgt_epi32(ay, ax);
    const __m128i n = Select(steep, ax, ay);
    __m128i d = Select(steep, ay, ax);
    d = Select(_mm_cmpeq_epi32(d, zero), _mm_set1_epi32(1), d);  // (0, 0) is overwritten below
    const __m128i num = _mm_add_epi32(_mm_slli_epi32(n, 12), _mm_srai_epi32(d, 1));
    const __m128d lo = _mm_div_pd(_mm_cvtepi32_pd(num), _mm_cvtepi32_pd(d));
    // The conversion to double takes only the two lower lanes, so the shuffle brings the upper
    // pair down for the second division.
    const __m128d hi = _mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(num, _MM_SHUFFLE(1, 0, 3, 2))),
                                  _mm_cvtepi32_pd(_mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2))));
    alignas(16) int32_t idx[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(idx), _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi)));
    const auto& T = AtanTable();
    // SSE2 cannot look up four table entries at once. The indices stay within 0..4096 because n
    // never exceeds d.
    const __m128i t = _mm_set_epi32(T[idx[3]], T[idx[2]], T[idx[1]], T[idx[0]]);
    const __m128i a = Select(steep, _mm_sub_epi32(_mm_set1_epi32(8192), t), t);
    const __m128i xpos = _mm_cmpgt_epi32(x, zero), xneg = _mm_cmplt_epi32(x, zero);
    const __m128i ypos = _mm_cmpgt_epi32(y, zero), yneg = _mm_cmplt_epi32(y, zero);
    // Starts from the fourth quadrant and lets later selections override it. The order counts:
    // lanes with x < 0 and y > 0 first get the third-quadrant value and are corrected by the next
    // selection.
    __m128i r = _mm_sub_epi32(_mm_set1_epi32(32768), a);
    r = Select(xneg, _mm_add_epi32(_mm_set1_epi32(16384), a), r);
    r = Select(_mm_andnot_si128(xpos, ypos), _mm_sub_epi32(_mm_set1_epi32(16384), a), r);
    r = Select(_mm_andnot_si128(yneg, xpos), a, r);
    // The origin is selected last, replacing the value obtained from the substitute divisor 1.
    const __m128i origin = _mm_cmpeq_epi32(_mm_or_si128(x, y), zero);
    return Wrap16x4(Select(origin, _mm_set1_epi32(-32768), r));
}

template <bool Mask14, bool AmbientOn, bool Flip>
void VectorPlanes(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& m) {
    const int16_t* p[4];
    for (int k = 0; k < 4; ++k) p[k] = raw + m.sample_offsets[k];
    int16_t cI = 0, cQ = 0;
    if (AmbientOn) PlanesCorrection<Mask14>(p, m.pixel_count, cI, cQ);
    const __m128i vcI = _mm_set1_epi32(cI), vcQ = _mm_set1_epi32(cQ);
    const __m128i vthreshold = _mm_set1_epi32(threshold), vdelay = _mm_set1_epi32(delay);
    // With Mask14 off, all bits are set, so the same load code serves both cases and leaves the
    // sign-extended sample unchanged.
    const __m128i mask = _mm_set1_epi32(Mask14 ? 0x3FFF : -1);
    auto load = [&](int k, uint32_t i) {
        // Loads exactly four samples, 64 bits, so it does not read past a group of four pixels.
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p[k] + i));
        return _mm_and_si128(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16), mask);
    };
    // Works in 32 bits and wraps once at the end, which gives the same low 16 bits as the scalar
    // form.
    auto ambient = [](__m128i v, __m128i c) {
        __m128i r = _mm_add_epi32(v, _mm_srai_epi32(v, 6));
        r = _mm_add_epi32(r, _mm_sub_epi32(_mm_srai_epi32(v, 7), _mm_srai_epi32(v, 8)));
        return Wrap16x4(_mm_sub_epi32(_mm_add_epi32(r, _mm_srai_epi32(v, 11)), c));
    };
    const uint32_t cols = m.columns, rows = m.rows;
    for (uint32_t row = 0; row < rows; ++row) {
        const uint32_t first = row * cols;
        // Flipping moves whole rows, so pixels inside a group keep their order and groups must not
        // cross a row end.
        const uint32_t out_first = (Flip ? rows - 1 - row : row) * cols;
        uint32_t c = 0;
        for (; c + 4 <= cols; c += 4) {
            const uint32_t i = first + c;
            __m128i I = Wrap16x4(_mm_sub_epi32(load(0, i), load(2, i)));
            __m128i Q = Wrap16x4(_mm_sub_epi32(load(1, i), load(3, i)));
            if (AmbientOn) {
                I = ambient(I, vcI);
                Q = ambient(Q, vcQ);
            }
            const __m128i conf = Wrap16x4(_mm_add_epi32(Abs32(I), Abs32(Q)));
            __m128i phase = Wrap16x4(_mm_sub_epi32(Fiatan2x4(I, Q), vdelay));
            // After this step the phase lies in 0..32767 and fits a 16-bit lane.
            phase = _mm_add_epi32(phase, _mm_and_si128(_mm_cmplt_epi32(phase, _mm_setzero_si128()), _mm_set1_epi32(32768)));
            phase = Select(_mm_cmplt_epi32(conf, vthreshold), _mm_set1_epi32(DRAVO_PHASE_LOW_CONFIDENCE), phase);
            // Writes four 16-bit values. Packing saturates, but the confidence was already wrapped
            // to 16 bits, so nothing is changed by it.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(m.confidence.data() + out_first + c), _mm_packs_epi32(conf, conf));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(m.phase.data() + out_first + c), _mm_packs_epi32(phase, phase));
        }
        // Handles what is left of the row: with 10 columns the loop above covers 0 to 7 and this
        // one covers 8 and 9.
        for (; c < cols; ++c) PlanesPixel<Mask14, AmbientOn>(p, first + c, out_first + c, threshold, delay, cI, cQ, m);
    }
}

// ---- relative threshold ----

template <bool Vector>
void RelativeKernel(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& m) {
    // Works in two passes, since the threshold depends on the mean confidence of the entire frame.
    // The first pass writes both maps and adds up the confidence, the second marks low pixels.
    // Only the IQ layout is read.
    int16_t* conf_out = m.confidence.data();
    int16_t* phase_out = m.phase.data();
    uint32_t total = 0;
    if (Vector) {
        const __m128i vdelay = _mm_set1_epi16(delay);
        __m128i sum = _mm_setzero_si128();
        for (uint32_t i = 0; i < kWindowPixels; i += 8) {
            const __m128i I = Load(raw + i), Q = Load(raw + kWindowPixels + i);
            const __m128i sat = _mm_or_si128(SaturatedMask(Saturation::Full, I), SaturatedMask(Saturation::Full, Q));
            const __m128i conf = _mm_andnot_si128(sat, _mm_add_epi16(Abs16(I), Abs16(Q)));
            const __m128i phase = Select(sat, _mm_set1_epi16(DRAVO_PHASE_SATURATED), WrapPhase8(Angle8(I, Q), vdelay));
            // Plain aligned stores, as the second pass reads both maps back.
            _mm_store_si128(reinterpret_cast<__m128i*>(conf_out + i), conf);
            _mm_store_si128(reinterpret_cast<__m128i*>(phase_out + i), phase);
            // Interleaving with zero widens the confidence as unsigned, matching the uint16_t cast
            // in the scalar branch.
            sum = _mm_add_epi32(sum, _mm_unpacklo_epi16(conf, _mm_setzero_si128()));
            sum = _mm_add_epi32(sum, _mm_unpackhi_epi16(conf, _mm_setzero_si128()));
        }
        total = static_cast<uint32_t>(HorizontalSum(sum));
    } else {
        for (uint32_t i = 0; i < kWindowPixels; ++i) {
            const int16_t I = raw[i], Q = raw[kWindowPixels + i];
            const bool sat = I == 32767 || Q == 32767;
            const int16_t conf = sat ? 0 : Wrap(Abs16(I) + Abs16(Q));
            const float a = Scalar::atanr2(static_cast<float>(I), 1.0f / static_cast<float>(Q)) * kUnitsPerRadian;
            conf_out[i] = conf;
            phase_out[i] = sat ? DRAVO_PHASE_SATURATED : WrapPhase(RoundSaturate(a), delay);
            total += static_cast<uint16_t>(conf);
        }
    }
    // Saturated pixels add 0 to the total but still count in the divisor, so they lower the mean.
    const uint32_t mean = total / kWindowPixels;
    // The threshold is in thousandths of the mean: a mean of 400 with threshold 250 gives 100000 /
    // 1000 = 100.
    const uint32_t product = mean * static_cast<uint32_t>(static_cast<int32_t>(threshold));
    int16_t effective = static_cast<int16_t>(product / 1000);
    // Keeps a dark frame from ending up with hardly any threshold: a mean of 100 with threshold
    // 250 gives 25, which is raised to 50.
    if (effective <= 49) effective = 50;
    const uint16_t limit = LowLimit(effective);
    if (Vector) {
        const __m128i vlimit = _mm_set1_epi16(static_cast<int16_t>(limit));
        for (uint32_t i = 0; i < kWindowPixels; i += 8) {
            const __m128i conf = _mm_load_si128(reinterpret_cast<const __m128i*>(conf_out + i));
            __m128i phase = _mm_load_si128(reinterpret_cast<const __m128i*>(phase_out + i));
            // Saturated pixels have a confidence of 0 and the limit is at least 49 for these small
            // thresholds, so their phase becomes the low-confidence marker here. In VectorKernel
            // the saturation marker would win.
            phase = Select(LowMask(conf, vlimit), _mm_set1_epi16(DRAVO_PHASE_LOW_CONFIDENCE), phase);
            _mm_store_si128(reinterpret_cast<__m128i*>(phase_out + i), phase);
        }
    } else {
        for (uint32_t i = 0; i < kWindowPixels; ++i)
            if (static_cast<uint16_t>(conf_out[i]) <= limit) phase_out[i] = DRAVO_PHASE_LOW_CONFIDENCE;
    }
}

}  // namespace

int16_t fiatan2(int16_t y, int16_t x) { return Fiatan2(y, x); }

// Defines the SSE2 kernel and its Scalar twin from one set of options, so the two cannot be
// configured differently. Each gets an address of its own, which LayoutOf uses to recognise it.
#define DRAVO_PLANES_KERNEL(name, mask14, ambient, flip)                          \
    void name(int16_t t, int16_t d, const int16_t* raw, CTOFMemory& m) {            \
        VectorPlanes<mask14, ambient, flip>(t, d, raw, m);                          \
    }                                                                               \
    void Scalar::name(int16_t t, int16_t d, const int16_t* raw, CTOFMemory& m) {    \
        ScalarPlanes<mask14, ambient, flip>(t, d, raw, m);                          \
    }

DRAVO_PLANES_KERNEL(phase_planes14_flip, true, false, true)
DRAVO_PLANES_KERNEL(phase_planes14_flip_ambient, true, true, true)
DRAVO_PLANES_KERNEL(phase_planes, false, false, false)
DRAVO_PLANES_KERNEL(phase_planes_ambient, false, true, false)
#undef DRAVO_PLANES_KERNEL

#define DRAVO_VECTOR_KERNEL(name, layout, ambient, mark, sat)                                           \
    void name(int16_t t, int16_t d, const int16_t* raw, CTOFMemory& m) {                                 \
        VectorKernel<RawLayout::layout, ambient, mark, Saturation::sat>(t, d, raw, m);                   \
    }                                                                                                    \
    void Scalar::name(int16_t t, int16_t d, const int16_t* raw, CTOFMemory& m) {                         \
        ScalarVector(VectorConfig{RawLayout::layout, ambient, mark, Saturation::sat}, t, d, raw, m);     \
    }

DRAVO_VECTOR_KERNEL(phase_window, Window, false, false, None)
DRAVO_VECTOR_KERNEL(phase_window_ambient, Window, true, false, None)
DRAVO_VECTOR_KERNEL(phase_iq, IQ, false, false, None)
DRAVO_VECTOR_KERNEL(phase_iq_ambient, IQ, true, false, None)
DRAVO_VECTOR_KERNEL(phase_iq_mark, IQ, false, true, None)
DRAVO_VECTOR_KERNEL(phase_iq_mark_ambient, IQ, true, true, None)
DRAVO_VECTOR_KERNEL(phase_iq_sat, IQ, false, false, Full)
DRAVO_VECTOR_KERNEL(phase_iq_sat_ambient, IQ, true, false, Full)
DRAVO_VECTOR_KERNEL(phase_iq_mark_sat, IQ, false, true, FullOrBelow)
DRAVO_VECTOR_KERNEL(phase_iq_mark_sat_ambient, IQ, true, true, FullIgnoringSign)
#undef DRAVO_VECTOR_KERNEL

void phase_iq_relative(int16_t t, int16_t d, const int16_t* raw, CTOFMemory& m) { RelativeKernel<true>(t, d, raw, m); }
void Scalar::phase_iq_relative(int16_t t, int16_t d, const int16_t* raw, CTOFMemory& m) { RelativeKernel<false>(t, d, raw, m); }

namespace {

// Coefficients of a continued fraction for the arctangent on -1..1, shared by the scalar and the
// SSE2 version. For small arguments the fraction approaches the argument itself.
constexpr float c1 = -0.09164612f, c2 = -1.39569461f, c3 = -94.3939285f, c4 = 12.8883829f;
constexpr float c5 = 1.27975643f, c6 = 2.19721699f, c7 = 6.81930637f, c8 = 28.2052059f;
constexpr float kHalfPi = 1.57079637f, kPi = 3.14159274f;

}  // namespace

// Angle of a point given y and the reciprocal of x, in radians. Taking the reciprocal lets the
// caller pass x = 0 as infinity.
float Scalar::atanr2(float y, float rx) {
    const float z = y * rx;
    // The approximation holds for -1..1 only. Outside it the reciprocal is used, with atan(z) =
    // ±pi/2 - atan(1/z). NaN is sent the same way and stays NaN.
    const bool outside = z > 1.0f || z < -1.0f || std::isnan(z);
    const float u = outside ? 1.0f / z : z;
    const float s = u * u;
    const float f1 = c1 * (1.0f / (c5 + s)) + (c6 + s);
    const float f2 = c2 * (1.0f / f1) + (c7 + s);
    const float f3 = c3 * (1.0f / f2) + (c8 + s);
    const float A = (c4 * u) * (1.0f / f3);
    const float theta = outside ? std::copysign(kHalfPi, u) - A : A;
    // A negative x lies in the left half plane, so half a turn with the sign of y is added. For y
    // = 1 and rx = -1 the approximation gives -pi/4 and the result is 3 pi/4.
    return std::signbit(rx) ? theta + std::copysign(kPi, y) : theta;
}

// Recognises a kernel by its address. Anything not listed counts as IQ, so a new Planes or Window
// kernel must be added here, or its frame and region would be checked by the wrong rules.
RawLayout LayoutOf(PhaseKernel k) {
    if (k == phase_planes14_flip || k == phase_planes14_flip_ambient || k == phase_planes || k == phase_planes_ambient ||
        k == Scalar::phase_planes14_flip || k == Scalar::phase_planes14_flip_ambient || k == Scalar::phase_planes ||
        k == Scalar::phase_planes_ambient)
        return RawLayout::Planes;
    if (k == phase_window || k == phase_window_ambient || k == Scalar::phase_window ||
        k == Scalar::phase_window_ambient)
        return RawLayout::Window;
    return RawLayout::IQ;
}

// Counts 16-bit samples, not bytes. With plane offsets 0, 200, 400, 600 and 100 pixels, a frame
// needs at least 700.
uint64_t RequiredSamples(RawLayout layout, const CTOFMemory& m) {
    switch (layout) {
        case RawLayout::Planes: {
            uint64_t last = 0;
            for (int k = 0; k < 4; ++k) last = std::max<uint64_t>(last, m.sample_offsets[k]);
            return last + m.pixel_count;
        }
        // Fixed sizes, because Window and IQ kernels ignore the region and sample offsets.
        case RawLayout::Window: return 4ull * kWindowPlaneSamples;
        case RawLayout::IQ: return 2ull * kWindowPixels;
    }
    return 0;
}

// Window and IQ kernels write kWindowPixels entries whatever the region is, so the maps must have
// exactly that size. Plane kernels follow the region and accept any that is not empty.
bool RegionFits(RawLayout layout, const CTOFMemory& m) {
    if (layout == RawLayout::Planes) return m.pixel_count != 0;
    return m.pixel_count == kWindowPixels && m.columns == kWindowColumns;
}

}  // namespace Dravo

// Four-lane form of Scalar::atanr2 with the same formula, but with _mm_rcp_ps in place of each
// division, so results agree only approximately.
__m128 _mm_atanr2_ps(__m128 y, __m128 rx) {
    using namespace Dravo;
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 z = _mm_mul_ps(y, rx);
    // The comparisons are false for NaN, so the unordered test adds those lanes to the mask, as
    // std::isnan does in the scalar form.
    const __m128 outside = _mm_or_ps(_mm_or_ps(_mm_cmpgt_ps(z, one), _mm_cmplt_ps(z, _mm_set1_ps(-1.0f))),
                                     _mm_cmpunord_ps(z, z));
    // Both choices are computed and the mask picks one. The reciprocal of z = 0 is infinite but is
    // masked out, since 0 is not outside.
    const __m128 u = _mm_or_ps(_mm_and_ps(outside, _mm_rcp_ps(z)), _mm_andnot_ps(outside, z));
    const __m128 s = _mm_mul_ps(u, u);
    const __m128 f1 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(c1), _mm_rcp_ps(_mm_add_ps(_mm_set1_ps(c5), s))),
                                 _mm_add_ps(_mm_set1_ps(c6), s));
    const __m128 f2 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(c2), _mm_rcp_ps(f1)), _mm_add_ps(_mm_set1_ps(c7), s));
    const __m128 f3 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(c3), _mm_rcp_ps(f2)), _mm_add_ps(_mm_set1_ps(c8), s));
    const __m128 A = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(c4), u), _mm_rcp_ps(f3));
    const __m128 sign = _mm_set1_ps(-0.0f);
    // Combining the positive constant with the sign bit of u does the work of std::copysign.
    const __m128 half_pi = _mm_or_ps(_mm_set1_ps(kHalfPi), _mm_and_ps(sign, u));
    const __m128 theta = _mm_or_ps(_mm_and_ps(outside, _mm_sub_ps(half_pi, A)), _mm_andnot_ps(outside, A));
    const __m128 pi = _mm_or_ps(_mm_set1_ps(kPi), _mm_and_ps(sign, y));
    // Sign bit of rx: a negative zero counts as negative.
    const __m128 negative = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(rx), 31));
    // Lanes with a non-negative rx add zero, the others half a turn with the sign of y.
    return _mm_add_ps(theta, _mm_and_ps(negative, pi));
}
