/*
 * Projects depth pixels or 3D points into image coordinates, turns Y, U, V planes into B, G, R,
 * and fills holes in a framed depth image from the nearest known depth. Each kernel has a Scalar
 * form that takes one element at a time and an SSE2 form that takes four; hole filling can also
 * take eight with AVX2. The projections write u and v together, or kSentinel to both when there is
 * no valid position. Hole filling sweeps down, then up, over the same two arrays, and the second
 * sweep depends on the distances left by the first.
 */
#include "RegistrationKernels.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <vector>

namespace Quenby {

namespace {

// Positions outside [0, limit], or not numbers, are missing.
inline bool Inside(float value, float limit) { return value >= 0.0f && value <= limit; }

// Gives all ones in each lane that is inside and zero elsewhere. Both comparisons are false for
// NaN, so a failed division ends up outside without a test of its own.
inline __m128 Inside4(__m128 value, __m128 limit) {
    return _mm_and_ps(_mm_cmpge_ps(value, _mm_setzero_ps()), _mm_cmple_ps(value, limit));
}

// Works bit by bit, so each lane of mask must be all ones or all zeros, as the comparisons above
// produce; a mixed lane would blend the bits of a and b.
inline __m128 Select4(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// Factor on the distance from the optical axis, 1 on the axis itself. With k1 = 0.1, k2 = k3 = 0
// and r2 = 0.25 it is 1.025.
inline float Radial(const Lens& l, float r2) { return 1.0f + l.k1 * r2 + l.k2 * (r2 * r2) + l.k3 * (r2 * r2 * r2); }

// Keeps the grouping of products and sums used in Radial, so that rounding stays comparable
// between the two forms.
inline __m128 Radial4(const Lens& l, __m128 r2) {
    const __m128 r4 = _mm_mul_ps(r2, r2);
    const __m128 r6 = _mm_mul_ps(r4, r2);
    __m128 f = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(l.k1), r2));
    f = _mm_add_ps(f, _mm_mul_ps(_mm_set1_ps(l.k2), r4));
    return _mm_add_ps(f, _mm_mul_ps(_mm_set1_ps(l.k3), r6));
}

inline float Clamp255(float v) { return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v); }

// The operand order matters: _mm_max_ps returns its second operand when the first is NaN, so a NaN
// becomes 0 here.
inline __m128 Clamp255(__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)); }

}  // namespace

// The rays are already rotated, so a point is just depth times ray plus T. With d = 2, ray (100,
// 0, 1000) and T = (100, 0, 0) the point is (300, 0, 2000) and x = 0.15; with no distortion, fx =
// 500 and cx = 320 this gives 395, then times scale_u. Only the radial terms of the lens are
// applied, not p1 and p2.
void Scalar::ProjectDepthPixels(const float* depth, const float* rx, const float* ry, const float* rz,
                                std::size_t count, const float T[3], const Lens& l, const Frame& f, float* u,
                                float* v) {
    for (std::size_t i = 0; i < count; ++i) {
        const float d = depth[i];
        const float px = d * rx[i] + T[0], py = d * ry[i] + T[1], pz = d * rz[i] + T[2];
        // If pz is 0, x and y become infinite or NaN, and Inside then rejects the pixel as long as
        // the limits are finite.
        const float w = 1.0f / pz;
        const float x = px * w, y = py * w;
        const float radial = Radial(l, x * x + y * y);
        const float uu = (x * radial * l.fx + l.cx) * f.scale_u;
        const float vv = (y * radial * l.fy + l.cy) * f.scale_v;
        // The depth test is needed on its own: with d = 0 the point collapses to T, which may well
        // project inside the image. One coordinate out of range discards both.
        const bool ok = d > 0.0f && Inside(uu, f.limit_u) && Inside(vv, f.limit_v);
        u[i] = ok ? uu : kSentinel;
        v[i] = ok ? vv : kSentinel;
    }
}

// Works in whole groups of four with aligned loads and stores. Every array must be 16-byte aligned
// and have room up to the next multiple of four: a count of 5 reads and writes 8 elements.
void ProjectDepthPixels(const float* depth, const float* rx, const float* ry, const float* rz, std::size_t count,
                        const float T[3], const Lens& l, const Frame& f, float* u, float* v) {
    const __m128 tx = _mm_set1_ps(T[0]), ty = _mm_set1_ps(T[1]), tz = _mm_set1_ps(T[2]);
    const __m128 fx = _mm_set1_ps(l.fx), cx = _mm_set1_ps(l.cx), fy = _mm_set1_ps(l.fy), cy = _mm_set1_ps(l.cy);
    const __m128 su = _mm_set1_ps(f.scale_u), sv = _mm_set1_ps(f.scale_v);
    const __m128 lu = _mm_set1_ps(f.limit_u), lv = _mm_set1_ps(f.limit_v);
    const __m128 sentinel = _mm_set1_ps(kSentinel);
    for (std::size_t i = 0; i < count; i += 4) {
        const __m128 d = _mm_load_ps(depth + i);
        const __m128 px = _mm_add_ps(_mm_mul_ps(d, _mm_load_ps(rx + i)), tx);
        const __m128 py = _mm_add_ps(_mm_mul_ps(d, _mm_load_ps(ry + i)), ty);
        const __m128 pz = _mm_add_ps(_mm_mul_ps(d, _mm_load_ps(rz + i)), tz);
        // An approximate reciprocal with a relative error of up to 1.5 * 2^-12, so results differ
        // slightly from the Scalar form. At 1000 pixels from the centre that is at most about 0.37
        // pixel before distortion and scaling.
        const __m128 w = _mm_rcp_ps(pz);
        const __m128 x = _mm_mul_ps(px, w), y = _mm_mul_ps(py, w);
        const __m128 radial = Radial4(l, _mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)));
        const __m128 uu = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(x, radial), fx), cx), su);
        const __m128 vv = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(y, radial), fy), cy), sv);
        const __m128 ok = _mm_and_ps(_mm_cmpgt_ps(d, _mm_setzero_ps()), _mm_and_ps(Inside4(uu, lu), Inside4(vv, lv)));
        _mm_store_ps(u + i, Select4(ok, uu, sentinel));
        _mm_store_ps(v + i, Select4(ok, vv, sentinel));
    }
}

// Like the depth pixel projection, but for free points, with an optional pose and the tangential
// terms p1 and p2 as well. A null pose means the points are already in the camera's coordinates,
// which saves the transform.
void Scalar::ProjectPoints(const float* X, const float* Y, const float* Z, std::size_t count, const Pose* pose,
                           const Lens& l, const Frame& f, float* u, float* v) {
    for (std::size_t i = 0; i < count; ++i) {
        float px = X[i], py = Y[i], pz = Z[i];
        // Must be read before the pose is applied: rotation and translation change Z, and the
        // marker could no longer be recognised.
        const bool marked = pz == kSentinel;
        if (pose) {
            const float* R = pose->R;
            const float qx = R[0] * px + R[1] * py + R[2] * pz + pose->T[0];
            const float qy = R[3] * px + R[4] * py + R[5] * pz + pose->T[1];
            const float qz = R[6] * px + R[7] * py + R[8] * pz + pose->T[2];
            px = qx;
            py = qy;
            pz = qz;
        }
        const float w = 1.0f / pz;
        const float x = px * w, y = py * w;
        const float r2 = x * x + y * y;
        const float radial = Radial(l, r2);
        // The tangential part uses the undistorted x and y throughout; yd must therefore not be
        // computed from xd.
        const float xd = x * radial + 2.0f * l.p1 * x * y + l.p2 * (r2 + 2.0f * x * x);
        const float yd = y * radial + l.p1 * (r2 + 2.0f * y * y) + 2.0f * l.p2 * x * y;
        const float uu = (l.fx * xd + l.cx) * f.scale_u;
        const float vv = (l.fy * yd + l.cy) * f.scale_v;
        const bool ok = !marked && Inside(uu, f.limit_u) && Inside(vv, f.limit_v);
        u[i] = ok ? uu : kSentinel;
        v[i] = ok ? vv : kSentinel;
    }
}

// The same alignment and padding to four are needed here as for the depth pixels, for X, Y, Z, u
// and v alike.
void ProjectPoints(const float* X, const float* Y, const float* Z, std::size_t count, const Pose* pose,
                   const Lens& l, const Frame& f, float* u, float* v) {
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 p1 = _mm_set1_ps(l.p1), p2 = _mm_set1_ps(l.p2);
    const __m128 fx = _mm_set1_ps(l.fx), cx = _mm_set1_ps(l.cx), fy = _mm_set1_ps(l.fy), cy = _mm_set1_ps(l.cy);
    const __m128 su = _mm_set1_ps(f.scale_u), sv = _mm_set1_ps(f.scale_v);
    const __m128 lu = _mm_set1_ps(f.limit_u), lv = _mm_set1_ps(f.limit_v);
    const __m128 sentinel = _mm_set1_ps(kSentinel);
    for (std::size_t i = 0; i < count; i += 4) {
        __m128 px = _mm_load_ps(X + i), py = _mm_load_ps(Y + i), pz = _mm_load_ps(Z + i);
        const __m128 marked = _mm_cmpeq_ps(pz, sentinel);
        if (pose) {
            const float* R = pose->R;
            // R is stored row by row, so row r starts at R[3 * r]. The lambda reads px, py and pz
            // by reference, which is why all three rows are computed into qx, qy, qz before any of
            // them is overwritten.
            auto row = [&](int r, float t) {
                __m128 s = _mm_mul_ps(_mm_set1_ps(R[3 * r]), px);
                s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(R[3 * r + 1]), py));
                s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(R[3 * r + 2]), pz));
                return _mm_add_ps(s, _mm_set1_ps(t));
            };
            const __m128 qx = row(0, pose->T[0]), qy = row(1, pose->T[1]), qz = row(2, pose->T[2]);
            px = qx;
            py = qy;
            pz = qz;
        }
        const __m128 w = _mm_rcp_ps(pz);
        const __m128 x = _mm_mul_ps(px, w), y = _mm_mul_ps(py, w);
        const __m128 r2 = _mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y));
        const __m128 radial = Radial4(l, r2);
        // x radial + 2 p1 x y + p2 (r2 + 2 x^2), in the reference's order of operations
        __m128 xd = _mm_add_ps(_mm_mul_ps(x, radial), _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(two, p1), x), y));
        xd = _mm_add_ps(xd, _mm_mul_ps(p2, _mm_add_ps(r2, _mm_mul_ps(_mm_mul_ps(two, x), x))));
        __m128 yd = _mm_add_ps(_mm_mul_ps(y, radial), _mm_mul_ps(p1, _mm_add_ps(r2, _mm_mul_ps(_mm_mul_ps(two, y), y))));
        yd = _mm_add_ps(yd, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(two, p2), x), y));
        const __m128 uu = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(fx, xd), cx), su);
        const __m128 vv = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(fy, yd), cy), sv);
        // _mm_andnot_ps inverts its first operand, so this reads: not marked, and inside in both
        // directions.
        const __m128 ok = _mm_andnot_ps(marked, _mm_and_ps(Inside4(uu, lu), Inside4(vv, lv)));
        _mm_store_ps(u + i, Select4(ok, uu, sentinel));
        _mm_store_ps(v + i, Select4(ok, vv, sentinel));
    }
}

// The offsets fold in the removal of 16 from Y and 128 from U and V, plus one half. Black (16,
// 128, 128) gives about 0.5 in all three channels, and white (235, 128, 128) gives about 255.4,
// clamped to 255. The results are still floats; nothing is rounded here.
void Scalar::ConvertColour(const float* Y, const float* U, const float* V, std::size_t count, float* B, float* G,
                           float* R) {
    for (std::size_t i = 0; i < count; ++i) {
        const float y = 1.16406f * Y[i];
        R[i] = Clamp255(y + 1.59765f * V[i] - 222.625f);
        G[i] = Clamp255(y - 0.390625f * U[i] - 0.8125f * V[i] + 135.875f);
        B[i] = Clamp255(y + 2.015625f * U[i] - 276.125f);
    }
}

// Same formulas in groups of four, so the six planes must be 16-byte aligned and padded to a
// multiple of four.
void ConvertColour(const float* Y, const float* U, const float* V, std::size_t count, float* B, float* G, float* R) {
    for (std::size_t i = 0; i < count; i += 4) {
        const __m128 y = _mm_mul_ps(_mm_set1_ps(1.16406f), _mm_load_ps(Y + i));
        const __m128 u = _mm_load_ps(U + i), v = _mm_load_ps(V + i);
        const __m128 r = _mm_sub_ps(_mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(1.59765f), v)), _mm_set1_ps(222.625f));
        __m128 g = _mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(0.390625f), u));
        g = _mm_add_ps(_mm_sub_ps(g, _mm_mul_ps(_mm_set1_ps(0.8125f), v)), _mm_set1_ps(135.875f));
        const __m128 b = _mm_sub_ps(_mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(2.015625f), u)), _mm_set1_ps(276.125f));
        _mm_store_ps(R + i, Clamp255(r));
        _mm_store_ps(G + i, Clamp255(g));
        _mm_store_ps(B + i, Clamp255(b));
    }
}

namespace {

constexpr int32_t kUnit = 65536;
constexpr int32_t kFillReach = 0x140000;  // 20 pixels in 16.16

// A step to another pixel and its price in 16.16. The price is the number of rows plus the number
// of columns crossed, so (-2, -1) costs 3 and a diagonal 2.
struct Neighbour {
    int dr, dc;
    int32_t cost;
};

// The same-row neighbour comes last in both passes.
constexpr Neighbour kForward[] = {{-2, -1, 3 * kUnit}, {-2, 1, 3 * kUnit}, {-1, -2, 3 * kUnit}, {-1, 2, 3 * kUnit},
                                  {-1, -1, 2 * kUnit}, {-1, 1, 2 * kUnit}, {-1, 0, kUnit},     {0, -1, kUnit}};
// The forward steps mirrored, pointing at pixels the upward sweep has already finished. The order
// matters: at equal cost the earlier entry wins and its depth is the one copied.
constexpr Neighbour kBackward[] = {{2, 1, 3 * kUnit},  {2, -1, 3 * kUnit}, {1, 2, 3 * kUnit},  {1, 1, 2 * kUnit},
                                   {1, 0, kUnit},      {1, -1, 2 * kUnit}, {1, -2, 3 * kUnit}, {0, 1, kUnit}};

inline __m128i Select4i(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Per pixel of one row, the nearest of the seven neighbours in other rows (strictly nearer ones
// replace earlier ones) and the depth it carries; best starts from start (the forward pass) or
// from the pixel's own distance (the backward pass). Four pixels at a time; reads past the
// row's end (up to seven pixels) stay inside the frame and its slack.
template <bool kForwardPass>
void NearestInOtherRows(const float* D, const int32_t* M, std::ptrdiff_t p, std::ptrdiff_t S, int32_t W,
                        int32_t* bestOut, float* depthOut) {
    const Neighbour* table = kForwardPass ? kForward : kBackward;
    std::ptrdiff_t offset[7];
    // Only the first seven entries are used; the eighth, in the same row, depends on results not
    // yet known and is left to FillHoles.
    for (int k = 0; k < 7; ++k) offset[k] = table[k].dr * S + table[k].dc;
    const auto loadM = [M](std::ptrdiff_t q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(M + q)); };
    // Depths travel as raw bits in integer registers, so one integer mask selects both distance
    // and depth; no value is converted.
    const auto loadD = [D](std::ptrdiff_t q) { return _mm_castps_si128(_mm_loadu_ps(D + q)); };
    for (int32_t c = 0; c < W; c += 4, p += 4) {
        __m128i best, depth;
        int first;
        if (kForwardPass) {
            // The first neighbour is taken unless it is infinitely far.
            const __m128i cost = _mm_add_epi32(loadM(p + offset[0]), _mm_set1_epi32(table[0].cost));
            // Integer compare has no "greater or equal", hence the minus one. An unreachable first
            // neighbour leaves the pixel's own depth in place, so a hole stays marked.
            const __m128i far = _mm_cmpgt_epi32(cost, _mm_set1_epi32(kFillInfinite - 1));
            best = Select4i(far, _mm_set1_epi32(kFillInfinite), cost);
            depth = Select4i(far, loadD(p), loadD(p + offset[0]));
            first = 1;
        } else {
            best = loadM(p);
            depth = loadD(p);
            first = 0;
        }
        for (int k = first; k < 7; ++k) {
            // The sum is a signed 32-bit one, so kFillInfinite plus three units must still fit, or
            // far neighbours would wrap round and look near.
            const __m128i cost = _mm_add_epi32(loadM(p + offset[k]), _mm_set1_epi32(table[k].cost));
            const __m128i nearer = _mm_cmplt_epi32(cost, best);
            best = Select4i(nearer, cost, best);
            depth = Select4i(nearer, loadD(p + offset[k]), depth);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bestOut + c), best);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depthOut + c), depth);
    }
}

// The same, eight pixels at a time.
template <bool kForwardPass>
__attribute__((target("avx2"))) void NearestInOtherRowsAvx2(const float* D, const int32_t* M, std::ptrdiff_t p,
                                                            std::ptrdiff_t S, int32_t W, int32_t* bestOut,
                                                            float* depthOut) {
    const Neighbour* table = kForwardPass ? kForward : kBackward;
    std::ptrdiff_t offset[7];
    for (int k = 0; k < 7; ++k) offset[k] = table[k].dr * S + table[k].dc;
    // The last group may run up to seven pixels past W, both when reading and when storing, so the
    // output rows need that slack.
    for (int32_t c = 0; c < W; c += 8, p += 8) {
        __m256i best;
        __m256 depth;
        int first;
        if (kForwardPass) {
            const __m256i cost = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(M + p + offset[0])), _mm256_set1_epi32(table[0].cost));
            const __m256i far = _mm256_cmpgt_epi32(cost, _mm256_set1_epi32(kFillInfinite - 1));
            best = _mm256_blendv_epi8(cost, _mm256_set1_epi32(kFillInfinite), far);
            depth = _mm256_blendv_ps(_mm256_loadu_ps(D + p + offset[0]), _mm256_loadu_ps(D + p), _mm256_castsi256_ps(far));
            first = 1;
        } else {
            best = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(M + p));
            depth = _mm256_loadu_ps(D + p);
            first = 0;
        }
        for (int k = first; k < 7; ++k) {
            const __m256i cost = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(M + p + offset[k])), _mm256_set1_epi32(table[k].cost));
            // AVX2 has only a greater-than compare, so the operands are swapped; the blends take
            // their second argument where nearer is set.
            const __m256i nearer = _mm256_cmpgt_epi32(best, cost);
            best = _mm256_blendv_epi8(best, cost, nearer);
            depth = _mm256_blendv_ps(depth, _mm256_loadu_ps(D + p + offset[k]), _mm256_castsi256_ps(nearer));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bestOut + c), best);
        _mm256_storeu_ps(depthOut + c, depth);
    }
}

using NearestFn = void (*)(const float*, const int32_t*, std::ptrdiff_t, std::ptrdiff_t, int32_t, int32_t*, float*);

// The processor is asked once per direction and the answer kept in a static. The AVX2 version must
// not be reached any other way, as it would fault on a processor without it.
template <bool kForwardPass>
NearestFn PickNearest() {
    static const NearestFn fn = __builtin_cpu_supports("avx2") ? NearestInOtherRowsAvx2<kForwardPass>
                                                               : NearestInOtherRows<kForwardPass>;
    return fn;
}

}  // namespace

// The other rows of each pass are final before a row starts, so their seven neighbours are
// taken four pixels at a time; only the same-row neighbour is chained pixel by pixel.
void FillHoles(float* D, int32_t* M, int32_t W, int32_t H) {
    // Both arrays have a frame of two pixels on each side, so pixel (r, c) lies at (r + 2) * S + c
    // + 2. The frame is read as neighbours but not written here: the caller must fill it, and M
    // there needs to be far, or the border would spread inwards.
    const std::ptrdiff_t S = W + 4;
    // The kernels store whole groups: with W = 10 the eight-wide one writes 16 values.
    std::vector<int32_t> bestRow(static_cast<std::size_t>(W) + 8);
    std::vector<float> depthRow(static_cast<std::size_t>(W) + 8);
    const NearestFn forward = PickNearest<true>(), backward = PickNearest<false>();
    int32_t* best = bestRow.data();
    float* depth = depthRow.data();
    for (int32_t r = 0; r < H; ++r) {
        const std::ptrdiff_t p0 = (r + 2) * S + 2;
        forward(D, M, p0, S, W, best, depth);
        // The left neighbour's final values stay in registers; selections rather than branches.
        int32_t leftM = M[p0 - 1];
        float leftD = D[p0 - 1];
        for (int32_t c = 0; c < W; ++c) {
            const std::ptrdiff_t p = p0 + c;
            const float own = D[p];
            const int32_t viaLeft = leftM + kUnit;
            // Strictly less, so on a tie the neighbour from another row wins, just as with the
            // left neighbour last in the table. An infinite left neighbour cannot win, since one
            // more unit only makes it larger.
            const bool takeLeft = viaLeft < best[c];
            int32_t b = takeLeft ? viaLeft : best[c];
            float d = takeLeft ? leftD : depth[c];
            // The exact comparison with -1 is the hole marker. Pixels with a depth get distance 0
            // and keep it, whatever the kernel found for them.
            const bool hole = own == -1.0f;
            b = hole ? b : 0;
            d = hole ? d : own;
            M[p] = b;
            D[p] = d;
            leftM = b;
            leftD = d;
        }
    }
    // Upwards, and right to left, to bring in depths from below and from the right. If only one
    // row has depths, 5, -1, -1, -1, 9 leaves the first sweep as 5, 5, 5, 5, 9 at 0, 1, 2, 3, 0
    // units; here the fourth pixel switches to 9 at 1 unit, the third ties at 2 and keeps 5.
    for (int32_t r = H - 1; r >= 0; --r) {
        const std::ptrdiff_t p0 = (r + 2) * S + 2;
        backward(D, M, p0, S, W, best, depth);
        int32_t rightM = M[p0 + W];
        float rightD = D[p0 + W];
        for (int32_t c = W - 1; c >= 0; --c) {
            const std::ptrdiff_t p = p0 + c;
            const int32_t own = M[p];
            const int32_t viaRight = rightM + kUnit;
            const bool takeRight = viaRight < best[c];
            int32_t b = takeRight ? viaRight : best[c];
            float d = takeRight ? rightD : depth[c];
            // A depth 20 steps away is still used, one 21 steps away is not. M keeps the true
            // distance, so a pixel reached through this one is farther still and is discarded as
            // well.
            d = b > kFillReach ? kSentinel : d;
            // Pixels at most one step from a depth keep their values.
            const bool settled = own <= kUnit;
            b = settled ? own : b;
            d = settled ? D[p] : d;
            M[p] = b;
            D[p] = d;
            rightM = b;
            rightD = d;
        }
    }
}

// The same rules one pixel at a time, in place. All eight neighbours of a pixel come earlier in
// the sweep, so their values are final when read; changing the direction of either loop would
// break this.
void Scalar::FillHoles(float* D, int32_t* M, int32_t W, int32_t H) {
    const std::ptrdiff_t S = W + 4;
    std::ptrdiff_t fwd[8], bwd[8];
    for (int k = 0; k < 8; ++k) {
        fwd[k] = kForward[k].dr * S + kForward[k].dc;
        bwd[k] = kBackward[k].dr * S + kBackward[k].dc;
    }
    for (int32_t r = 0; r < H; ++r) {
        std::ptrdiff_t p = (r + 2) * S + 2;
        for (int32_t c = 0; c < W; ++c, ++p) {
            if (D[p] != -1.0f) {
                M[p] = 0;
                continue;
            }
            // The first neighbour is taken unless it is infinitely far; later ones only when nearer.
            int32_t best = M[p + fwd[0]] + kForward[0].cost;
            std::ptrdiff_t chosen = p + fwd[0];
            // With no reachable neighbour the distance is pinned to kFillInfinite, so it does not
            // grow from pixel to pixel, and chosen = -1 leaves the hole marked for the second
            // sweep.
            if (best > kFillInfinite - 1) {
                best = kFillInfinite;
                chosen = -1;
            }
            for (int k = 1; k < 8; ++k) {
                const int32_t cost = M[p + fwd[k]] + kForward[k].cost;
                if (cost < best) {
                    best = cost;
                    chosen = p + fwd[k];
                }
            }
            M[p] = best;
            if (chosen >= 0) D[p] = D[chosen];
        }
    }
    for (int32_t r = H - 1; r >= 0; --r) {
        std::ptrdiff_t p = (r + 2) * S + 2 + W - 1;
        for (int32_t c = W - 1; c >= 0; --c, --p) {
            // Known depths and holes directly beside one are done; nothing from below or the right
            // could be strictly nearer than one step.
            if (M[p] <= kUnit) continue;
            int32_t best = M[p];
            std::ptrdiff_t chosen = -1;
            for (int k = 0; k < 8; ++k) {
                const int32_t cost = M[p + bwd[k]] + kBackward[k].cost;
                if (cost < best) {
                    best = cost;
                    chosen = p + bwd[k];
                }
            }
            M[p] = best;
            if (chosen >= 0) D[p] = D[chosen];
            // Tested even when no nearer neighbour was found, since the first sweep fills holes at
            // any distance and leaves the limit to this one.
            if (best > kFillReach) D[p] = kSentinel;
        }
    }
}

}  // namespace Quenby
