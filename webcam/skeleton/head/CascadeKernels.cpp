#include "head/CascadeKernels.h"

#include "framework/kernels/SimdLevel.h"
#include "head/FaceCascade.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include <cstddef>
#include <cstring>
#include <vector>

namespace scalar {

void CascadeIntegrals(const uint8_t* src, int stride, int cols, int rows, int32_t* sum, int32_t* sq)
{
    const int step = cols + 1;
    std::memset(sum, 0, sizeof(int32_t) * step);
    std::memset(sq, 0, sizeof(int32_t) * step);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = src + static_cast<ptrdiff_t>(y) * stride;
        const int32_t* sumAbove = sum + static_cast<ptrdiff_t>(y) * step;
        const int32_t* sqAbove = sq + static_cast<ptrdiff_t>(y) * step;
        int32_t* sumRow = sum + static_cast<ptrdiff_t>(y + 1) * step;
        int32_t* sqRow = sq + static_cast<ptrdiff_t>(y + 1) * step;
        sumRow[0] = 0;
        sqRow[0] = 0;
        int32_t runSum = 0;
        int32_t runSq = 0;
        for (int x = 0; x < cols; ++x) {
            const int32_t p = row[x];
            runSum += p;
            runSq += p * p;
            sumRow[x + 1] = sumAbove[x + 1] + runSum;
            sqRow[x + 1] = sqAbove[x + 1] + (runSq >> 4);
        }
    }
}

} // namespace scalar

namespace {

// Inclusive prefix sum of four lanes.
inline __m128i PrefixSum4(__m128i v)
{
    v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
    v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
    return v;
}

} // namespace

void CascadeIntegrals(const uint8_t* src, int stride, int cols, int rows, int32_t* sum, int32_t* sq)
{
    const int step = cols + 1;
    std::memset(sum, 0, sizeof(int32_t) * step);
    std::memset(sq, 0, sizeof(int32_t) * step);
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = src + static_cast<ptrdiff_t>(y) * stride;
        const int32_t* sumAbove = sum + static_cast<ptrdiff_t>(y) * step + 1;
        const int32_t* sqAbove = sq + static_cast<ptrdiff_t>(y) * step + 1;
        int32_t* sumRow = sum + static_cast<ptrdiff_t>(y + 1) * step;
        int32_t* sqRow = sq + static_cast<ptrdiff_t>(y + 1) * step;
        sumRow[0] = 0;
        sqRow[0] = 0;
        ++sumRow;
        ++sqRow;
        __m128i carrySum = zero;
        __m128i carrySq = zero;
        int x = 0;
        for (; x + 4 <= cols; x += 4) {
            int32_t four;
            std::memcpy(&four, row + x, 4);
            const __m128i p = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
            const __m128i p2 = _mm_mullo_epi16(p, p);   // squares fit 16 bits, high halves stay 0
            const __m128i runSum = _mm_add_epi32(PrefixSum4(p), carrySum);
            const __m128i runSq = _mm_add_epi32(PrefixSum4(p2), carrySq);
            carrySum = _mm_shuffle_epi32(runSum, 0xFF);
            carrySq = _mm_shuffle_epi32(runSq, 0xFF);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sumRow + x),
                             _mm_add_epi32(runSum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sumAbove + x))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sqRow + x),
                             _mm_add_epi32(_mm_srai_epi32(runSq, 4),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(sqAbove + x))));
        }
        int32_t runSum = _mm_cvtsi128_si32(carrySum);
        int32_t runSq = _mm_cvtsi128_si32(carrySq);
        for (; x < cols; ++x) {
            const int32_t p = row[x];
            runSum += p;
            runSq += p * p;
            sumRow[x] = sumAbove[x] + runSum;
            sqRow[x] = sqAbove[x] + (runSq >> 4);
        }
    }
}

// ---- window evaluation

namespace {

inline float RectSum(const int32_t* s, const PreparedCascade::Slot& slot)
{
    return static_cast<float>(s[slot.p0] - s[slot.p1] - s[slot.p2] + s[slot.p3]);
}

inline float WindowVariance(const PreparedCascade& p, const int32_t* s, const int32_t* q)
{
    const float mean = static_cast<float>(s[p.norm0] - s[p.norm1] - s[p.norm2] + s[p.norm3]) * p.invWindowArea;
    // Times 16 in float: over a window of some 260 pixels and more the product leaves 32 bits.
    const float v = 16.0f * static_cast<float>(q[p.norm0] - q[p.norm1] - q[p.norm2] + q[p.norm3]) * p.invWindowArea -
                    mean * mean;
    return v < 0.0f ? 1.0f : v;
}

// Stage k on one window with its variance known.
bool StagePassesOne(const PreparedCascade& p, const int32_t* s, float v, size_t k)
{
    const PreparedCascade::Node* nodes = p.nodes.data();
    const float* leaves = p.leaves.data();
    const PreparedCascade::Tree* trees = p.trees.data();
    const PreparedCascade::Stage& stage = p.stages[k];
    float stageSum = 0.0f;
    for (int t = 0; t < stage.treeCount; ++t) {
        const PreparedCascade::Tree& tree = trees[stage.firstTree + t];
        int ref = 0;
        do {
            const PreparedCascade::Node& node = nodes[tree.firstNode + ref];
            float value = node.slot[0].weight * RectSum(s, node.slot[0]) + node.slot[1].weight * RectSum(s, node.slot[1]);
            if (node.hasThird) {
                value += node.slot[2].weight * RectSum(s, node.slot[2]);
            }
            ref = value * std::fabs(value) < node.signedSquareThreshold * v ? node.left : node.right;
        } while (ref > 0);
        stageSum += leaves[tree.firstLeaf - ref];
    }
    return !(stageSum < stage.threshold);
}

// Stages firstStage .. end on one window with its variance known.
bool PassesFrom(const PreparedCascade& p, const int32_t* s, float v, size_t firstStage)
{
    for (size_t k = firstStage; k < p.stages.size(); ++k) {
        if (!StagePassesOne(p, s, v, k)) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace scalar {

void EvaluateWindows(const PreparedCascade& p, const int32_t* sum, const int32_t* sq, const int32_t* offsets, int count,
                     uint8_t* pass)
{
    for (int i = 0; i < count; ++i) {
        const int32_t* s = sum + offsets[i];
        pass[i] = PassesFrom(p, s, WindowVariance(p, s, sq + offsets[i]), 0) ? 1 : 0;
    }
}

} // namespace scalar

namespace {

// Eight windows: at arbitrary offsets (gathered), or two pixels apart from the first (loaded).
struct Windows8 {
    __m256i at;
    int first;
    bool stride2;
};

__attribute__((target("avx2"))) inline __m256i Load8(const int32_t* base, const Windows8& w)
{
    if (w.stride2) {
        // Elements 0, 2, .., 14: the even ones of [0, 8) and the odd ones of [7, 15), so that
        // nothing past the last window's element is read (it may be the image's last).
        const __m256i even = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        const __m256i odd = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
        const __m256i a = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + w.first)), even);
        const __m256i b = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + w.first + 7)), odd);
        return _mm256_blend_epi32(a, b, 0xF0);
    }
    return _mm256_i32gather_epi32(base, w.at, 4);
}

__attribute__((target("avx2"))) inline __m256i CornerSum8(const int32_t* image, const Windows8& w, int p0, int p1, int p2, int p3)
{
    const __m256i a = Load8(image + p0, w);
    const __m256i b = Load8(image + p1, w);
    const __m256i c = Load8(image + p2, w);
    const __m256i d = Load8(image + p3, w);
    return _mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(a, b), c), d);
}

__attribute__((target("avx2"))) inline __m256 RectSum8(const int32_t* sum, const Windows8& w, const PreparedCascade::Slot& slot)
{
    return _mm256_cvtepi32_ps(CornerSum8(sum, w, slot.p0, slot.p1, slot.p2, slot.p3));
}

// The vector operations of the stage code for eight lanes (AVX2) and sixteen lanes (AVX-512).
// The stage templates below call only these; each is instantiated inside a function compiled
// for the width's instruction set, so the vectors never cross a call of another target.
struct Lanes8 {
    static constexpr int kLanes = 8;
    using Float = __m256;
    using Mask = __m256;
    using Windows = Windows8;

    __attribute__((target("avx2"))) static inline Windows Gathered(const int32_t* lane)
    {
        return {_mm256_load_si256(reinterpret_cast<const __m256i*>(lane)), lane[0], false};
    }
    __attribute__((target("avx2"))) static inline Float Load(const float* x) { return _mm256_load_ps(x); }
    __attribute__((target("avx2"))) static inline Float Set(float x) { return _mm256_set1_ps(x); }
    __attribute__((target("avx2"))) static inline Float Add(Float a, Float b) { return _mm256_add_ps(a, b); }
    __attribute__((target("avx2"))) static inline Float Mul(Float a, Float b) { return _mm256_mul_ps(a, b); }
    __attribute__((target("avx2"))) static inline Float Abs(Float a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    __attribute__((target("avx2"))) static inline Mask Less(Float a, Float b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    __attribute__((target("avx2"))) static inline Float Select(Mask m, Float no, Float yes) { return _mm256_blendv_ps(no, yes, m); }
    __attribute__((target("avx2"))) static inline int Bits(Mask m) { return _mm256_movemask_ps(m); }
    __attribute__((target("avx2"))) static inline Float RectSum(const int32_t* sum, const Windows& at,
                                                              const PreparedCascade::Slot& slot)
    {
        return RectSum8(sum, at, slot);
    }
};

struct Lanes16 {
    static constexpr int kLanes = 16;
    using Float = __m512;
    using Mask = __mmask16;
    using Windows = __m512i;

    __attribute__((target("avx512f"))) static inline Windows Gathered(const int32_t* lane) { return _mm512_load_si512(lane); }
    __attribute__((target("avx512f"))) static inline Float Load(const float* x) { return _mm512_load_ps(x); }
    __attribute__((target("avx512f"))) static inline Float Set(float x) { return _mm512_set1_ps(x); }
    __attribute__((target("avx512f"))) static inline Float Add(Float a, Float b) { return _mm512_add_ps(a, b); }
    __attribute__((target("avx512f"))) static inline Float Mul(Float a, Float b) { return _mm512_mul_ps(a, b); }
    __attribute__((target("avx512f"))) static inline Float Abs(Float a) { return _mm512_abs_ps(a); }
    __attribute__((target("avx512f"))) static inline Mask Less(Float a, Float b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    __attribute__((target("avx512f"))) static inline Float Select(Mask m, Float no, Float yes)
    {
        return _mm512_mask_blend_ps(m, no, yes);
    }
    __attribute__((target("avx512f"))) static inline int Bits(Mask m) { return static_cast<int>(m); }
    __attribute__((target("avx512f"))) static inline Float RectSum(const int32_t* sum, Windows at,
                                                                 const PreparedCascade::Slot& slot)
    {
        // Masked forms with a zeroed source: the plain ones start from an undefined register.
        const __m512i a = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, at, sum + slot.p0, 4);
        const __m512i b = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, at, sum + slot.p1, 4);
        const __m512i c = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, at, sum + slot.p2, 4);
        const __m512i d = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, at, sum + slot.p3, 4);
        return _mm512_maskz_cvtepi32_ps(0xFFFF, _mm512_add_epi32(_mm512_sub_epi32(_mm512_sub_epi32(a, b), c), d));
    }
};

// The stage templates, once per instruction set: their vectors stay inside functions compiled for it.
namespace avx2 {
#define CASCADE_STAGE_TARGET "avx2"
#include "head/CascadeStages.inl"
#undef CASCADE_STAGE_TARGET
} // namespace avx2

namespace avx512 {
#define CASCADE_STAGE_TARGET "avx512f"
#include "head/CascadeStages.inl"
#undef CASCADE_STAGE_TARGET
} // namespace avx512

__attribute__((target("avx2"), flatten)) int StageOverLive8(const PreparedCascade& p, const PreparedCascade::Stage& stage,
                                                            const int32_t* sum, int32_t* offset, int32_t* index,
                                                            float* variance, int live)
{
    return avx2::StageOverLive<Lanes8>(p, stage, sum, offset, index, variance, live);
}

__attribute__((target("avx512f"), flatten)) int StageOverLive16(const PreparedCascade& p,
                                                                const PreparedCascade::Stage& stage,
                                                                const int32_t* sum, int32_t* offset, int32_t* index,
                                                                float* variance, int live)
{
    return avx512::StageOverLive<Lanes16>(p, stage, sum, offset, index, variance, live);
}

// Eight windows from position i of a list of n offsets, the last repeated past the end.
__attribute__((target("avx2"))) inline Windows8 WindowsAt(const int32_t* offsets, int i, int n, int32_t* lane)
{
    const int m = std::min(8, n - i);
    for (int k = 0; k < 8; ++k) {
        lane[k] = offsets[i + std::min(k, m - 1)];
    }
    Windows8 at{_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane)), lane[0], m == 8 && lane[7] - lane[0] == 14};
    for (int k = 1; k < 8 && at.stride2; ++k) {
        at.stride2 = lane[k] - lane[k - 1] == 2;
    }
    return at;
}

// Packed lists of the windows still live: offset, position in the caller's list, variance; room
// for count windows and one vector past them. One set per thread, reused from call to call.
struct LiveLists {
    std::vector<int32_t> offset;
    std::vector<int32_t> index;
    std::vector<float> variance;
};

LiveLists& LiveListsFor(int count)
{
    thread_local LiveLists lists;
    const size_t room = static_cast<size_t>(count) + 16;
    if (lists.offset.size() < room) {
        lists.offset.resize(room);
        lists.index.resize(room);
        lists.variance.resize(room);
    }
    return lists;
}

// Below this many live windows a stage runs window by window.
constexpr int kMinVectorWindows = 4;

// Stage by stage over all windows: each stage runs a vector of live windows at a time and keeps the
// survivors packed at the front of the live lists, so that lanes stay full as windows drop out.
__attribute__((target("avx2"))) void EvaluateWindowsAvx2(const PreparedCascade& p, const int32_t* sum, const int32_t* sq,
                                                         const int32_t* offsets, int count, uint8_t* pass)
{
    // An empty list may come with null buffers (a scale the mask admits no window of).
    if (count <= 0) {
        return;
    }
    std::memset(pass, 0, static_cast<size_t>(count));
    LiveLists& lists = LiveListsFor(count);
    std::vector<int32_t>& liveOffset = lists.offset;
    std::vector<int32_t>& liveIndex = lists.index;
    std::vector<float>& liveVariance = lists.variance;
    const __m256 inv = _mm256_set1_ps(p.invWindowArea);
    const PreparedCascade::Slot norm{p.norm0, p.norm1, p.norm2, p.norm3, 0.0f};
    const size_t stages = p.stages.size();
    alignas(32) int32_t lane[8];
    alignas(32) float variance[8];
    // Variance and the first stage, with regular rows loaded instead of gathered.
    int live = 0;
    for (int i = 0; i < count; i += 8) {
        const Windows8 at = WindowsAt(offsets, i, count, lane);
        const __m256 mean = _mm256_mul_ps(RectSum8(sum, at, norm), inv);
        const __m256i qdiff = CornerSum8(sq, at, p.norm0, p.norm1, p.norm2, p.norm3);
        const __m256 qsum = _mm256_mul_ps(_mm256_set1_ps(16.0f), _mm256_cvtepi32_ps(qdiff));
        __m256 v = _mm256_sub_ps(_mm256_mul_ps(qsum, inv), _mm256_mul_ps(mean, mean));
        v = _mm256_blendv_ps(v, _mm256_set1_ps(1.0f), _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ));
        const int n = std::min(8, count - i);
        int alive = (1 << n) - 1;
        if (stages > 0) {
            alive &= avx2::StagePasses<Lanes8>(p, p.stages[0], sum, at, v, alive);
        }
        _mm256_store_ps(variance, v);
        for (; alive != 0; alive &= alive - 1) {
            const int j = __builtin_ctz(static_cast<unsigned>(alive));
            liveOffset[static_cast<size_t>(live)] = lane[j];
            liveIndex[static_cast<size_t>(live)] = i + j;
            liveVariance[static_cast<size_t>(live)] = variance[j];
            ++live;
        }
    }
    size_t k = stages > 0 ? 1 : 0;
    for (; k < stages && live >= kMinVectorWindows; ++k) {
        live = StageOverLive8(p, p.stages[k], sum, liveOffset.data(), liveIndex.data(), liveVariance.data(), live);
    }
    for (int i = 0; i < live; ++i) {
        const bool passes = k >= stages || PassesFrom(p, sum + liveOffset[static_cast<size_t>(i)],
                                                      liveVariance[static_cast<size_t>(i)], k);
        pass[liveIndex[static_cast<size_t>(i)]] = passes ? 1 : 0;
    }
}

// Up to sixteen windows in one or two runs of a row: the lanes of the first run lie within 32
// integers of its first window (within 16 when a second run follows), those of the second within
// 16 of its own first window. Each corner is two masked loads (nothing past an element some lane
// needs is read) and one permute.
struct SpanWindows {
    __m512i rel;     // element of each lane: 0..15 from the first load, 16..31 from the second
    __mmask16 low;   // elements of the first load that some lane reads
    __mmask16 high;  // elements of the second load that some lane reads
    int32_t second;  // offset of the second load from the first
};

struct Span16 : Lanes16 {
    using Windows = SpanWindows;

    __attribute__((target("avx512f"))) static inline __m512i Corner(const int32_t* at, const Windows& w)
    {
        const __m512i a = _mm512_maskz_loadu_epi32(w.low, at);
        const __m512i b = _mm512_maskz_loadu_epi32(w.high, at + w.second);
        return _mm512_permutex2var_epi32(a, w.rel, b);
    }
    __attribute__((target("avx512f"))) static inline __m512i CornerSum(const int32_t* image, const Windows& w,
                                                                     const PreparedCascade::Slot& slot)
    {
        const __m512i a = Corner(image + slot.p0, w);
        const __m512i b = Corner(image + slot.p1, w);
        const __m512i c = Corner(image + slot.p2, w);
        const __m512i d = Corner(image + slot.p3, w);
        return _mm512_add_epi32(_mm512_sub_epi32(_mm512_sub_epi32(a, b), c), d);
    }
    __attribute__((target("avx512f"))) static inline Float RectSum(const int32_t* sum, const Windows& w,
                                                                 const PreparedCascade::Slot& slot)
    {
        return _mm512_maskz_cvtepi32_ps(0xFFFF, CornerSum(sum, w, slot));
    }
};

// A window waiting for its stage in the gathered lists.
struct PendingWindow {
    int32_t offset;
    int32_t index;
    float variance;
};

// Runs shorter than this go to the gathered lists from the first stage on.
constexpr int kMinSpanWindows = 3;
// A run with fewer live lanes than this hands its windows to the gathered lists.
constexpr int kMinSpanAlive = 2;

// Lanes count of windows from the start of a list that one vector of runs takes (at least one),
// in list order; rel[j] the element lane j reads (0..31), laneOffset[j] its window's offset.
int FormSpan(const int32_t* offsets, int count, int32_t* rel, int32_t* laneOffset)
{
    // Windows from position i within limit elements of offsets[i], at most room of them.
    const auto run = [offsets, count](int i, int32_t limit, int room) {
        int n = 0;
        while (n < room && i + n < count && offsets[i + n] - offsets[i] >= 0 && offsets[i + n] - offsets[i] <= limit) {
            ++n;
        }
        return n;
    };
    const int one = run(0, 31, 16);
    int firstRun = one;
    int secondRun = 0;
    if (one < 16 && one < count) {
        const int a = run(0, 15, 16);
        const int b = a < 16 ? run(a, 15, 16 - a) : 0;
        if (a + b > one) {
            firstRun = a;
            secondRun = b;
        }
    }
    for (int j = 0; j < firstRun; ++j) {
        laneOffset[j] = offsets[j];
        rel[j] = offsets[j] - offsets[0];
    }
    for (int j = firstRun; j < firstRun + secondRun; ++j) {
        laneOffset[j] = offsets[j];
        rel[j] = 16 + offsets[j] - offsets[firstRun];
    }
    const int n = firstRun + secondRun;
    for (int j = n; j < 16; ++j) {
        laneOffset[j] = laneOffset[n - 1];
        rel[j] = rel[n - 1];
    }
    return n;
}

// The loads and permute of n lanes formed by FormSpan.
__attribute__((target("avx512f"))) inline SpanWindows SpanOf(const int32_t* rel, const int32_t* laneOffset, int n)
{
    unsigned low = 0;
    unsigned high = 0;
    int32_t second = 16;
    for (int j = 0; j < n; ++j) {
        if (rel[j] < 16) {
            low |= 1u << rel[j];
        } else {
            high |= 1u << (rel[j] - 16);
            second = laneOffset[j] - (rel[j] - 16) - laneOffset[0];
        }
    }
    return {_mm512_loadu_si512(rel), static_cast<__mmask16>(low), static_cast<__mmask16>(high), second};
}

// Windows in runs of one row, each run stage by stage while enough of its lanes live (neighbouring
// windows tend to stop at neighbouring stages); the rest in packed gathered vectors, stage by stage,
// joined at the stage they have reached.
__attribute__((target("avx512f"), flatten)) void EvaluateWindowsAvx512(const PreparedCascade& p, const int32_t* sum,
                                                                      const int32_t* sq, const int32_t* offsets,
                                                                      int count, uint8_t* pass)
{
    // An empty list may come with null buffers (a scale the mask admits no window of).
    if (count <= 0) {
        return;
    }
    std::memset(pass, 0, static_cast<size_t>(count));
    const size_t stages = p.stages.size();
    thread_local std::vector<std::vector<PendingWindow>> pending;
    if (pending.size() < stages + 1) {
        pending.resize(stages + 1);
    }
    for (size_t k = 0; k <= stages; ++k) {
        pending[k].clear();
    }
    const PreparedCascade::Slot norm{p.norm0, p.norm1, p.norm2, p.norm3, 0.0f};
    const __m512 inv = _mm512_set1_ps(p.invWindowArea);
    alignas(64) int32_t rel[16];
    alignas(64) float variance[16];
    int32_t laneOffset[16];
    for (int i = 0; i < count;) {
        const int32_t first = offsets[i];
        const int n = FormSpan(offsets + i, count - i, rel, laneOffset);
        if (n < kMinSpanWindows) {
            for (int j = 0; j < n; ++j) {
                const int32_t o = offsets[i + j];
                pending[0].push_back({o, i + j, WindowVariance(p, sum + o, sq + o)});
            }
            i += n;
            continue;
        }
        const SpanWindows at = SpanOf(rel, laneOffset, n);
        const __m512 mean = _mm512_mul_ps(Span16::RectSum(sum + first, at, norm), inv);
        const __m512 qsum = _mm512_mul_ps(_mm512_set1_ps(16.0f), _mm512_maskz_cvtepi32_ps(0xFFFF, Span16::CornerSum(sq + first, at, norm)));
        __m512 v = _mm512_sub_ps(_mm512_mul_ps(qsum, inv), _mm512_mul_ps(mean, mean));
        v = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_LT_OQ), v, _mm512_set1_ps(1.0f));
        int alive = (1 << n) - 1;
        size_t k = 0;
        for (; k < stages && __builtin_popcount(static_cast<unsigned>(alive)) >= kMinSpanAlive; ++k) {
            alive &= avx512::StagePasses<Span16>(p, p.stages[k], sum + first, at, v, alive);
        }
        if (k < stages) {
            _mm512_store_ps(variance, v);
        }
        for (; alive != 0; alive &= alive - 1) {
            const int j = __builtin_ctz(static_cast<unsigned>(alive));
            if (k < stages) {
                pending[k].push_back({laneOffset[j], i + j, variance[j]});
            } else {
                pass[i + j] = 1;
            }
        }
        i += n;
    }
    LiveLists& lists = LiveListsFor(count);
    std::vector<int32_t>& liveOffset = lists.offset;
    std::vector<int32_t>& liveIndex = lists.index;
    std::vector<float>& liveVariance = lists.variance;
    int live = 0;
    for (size_t k = 0;; ++k) {
        for (const PendingWindow& w : pending[k]) {
            liveOffset[static_cast<size_t>(live)] = w.offset;
            liveIndex[static_cast<size_t>(live)] = w.index;
            liveVariance[static_cast<size_t>(live)] = w.variance;
            ++live;
        }
        if (k == stages) {
            break;
        }
        if (live >= kMinVectorWindows) {
            live = StageOverLive16(p, p.stages[k], sum, liveOffset.data(), liveIndex.data(), liveVariance.data(), live);
            continue;
        }
        int kept = 0;
        for (int j = 0; j < live; ++j) {
            const size_t at = static_cast<size_t>(j);
            if (StagePassesOne(p, sum + liveOffset[at], liveVariance[at], k)) {
                liveOffset[static_cast<size_t>(kept)] = liveOffset[at];
                liveIndex[static_cast<size_t>(kept)] = liveIndex[at];
                liveVariance[static_cast<size_t>(kept)] = liveVariance[at];
                ++kept;
            }
        }
        live = kept;
    }
    for (int j = 0; j < live; ++j) {
        pass[liveIndex[static_cast<size_t>(j)]] = 1;
    }
}

} // namespace

void EvaluateWindows(const PreparedCascade& p, const int32_t* sum, const int32_t* sq, const int32_t* offsets, int count,
                     uint8_t* pass)
{
    if (SimdAllows(SimdLevel::Avx512) && p.shallowTrees) {
        EvaluateWindowsAvx512(p, sum, sq, offsets, count, pass);
    } else if (SimdAllows(SimdLevel::Avx2) && p.shallowTrees) {
        EvaluateWindowsAvx2(p, sum, sq, offsets, count, pass);
    } else {
        scalar::EvaluateWindows(p, sum, sq, offsets, count, pass);
    }
}
