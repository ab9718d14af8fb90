#include "RegistrationKernels.h"

#include <emmintrin.h>

namespace Quenby {

namespace {

// Positions outside [0, limit], or not numbers, are missing.
inline bool Inside(float value, float limit) { return value >= 0.0f && value <= limit; }

inline __m128 Inside4(__m128 value, __m128 limit) {
    return _mm_and_ps(_mm_cmpge_ps(value, _mm_setzero_ps()), _mm_cmple_ps(value, limit));
}

inline __m128 Select4(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline float Radial(const Lens& l, float r2) { return 1.0f + l.k1 * r2 + l.k2 * (r2 * r2) + l.k3 * (r2 * r2 * r2); }

inline __m128 Radial4(const Lens& l, __m128 r2) {
    const __m128 r4 = _mm_mul_ps(r2, r2);
    const __m128 r6 = _mm_mul_ps(r4, r2);
    __m128 f = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(l.k1), r2));
    f = _mm_add_ps(f, _mm_mul_ps(_mm_set1_ps(l.k2), r4));
    return _mm_add_ps(f, _mm_mul_ps(_mm_set1_ps(l.k3), r6));
}

inline float Clamp255(float v) { return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v); }

inline __m128 Clamp255(__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)); }

}  // namespace

void Scalar::ProjectDepthPixels(const float* depth, const float* rx, const float* ry, const float* rz,
                                std::size_t count, const float T[3], const Lens& l, const Frame& f, float* u,
                                float* v) {
    for (std::size_t i = 0; i < count; ++i) {
        const float d = depth[i];
        const float px = d * rx[i] + T[0], py = d * ry[i] + T[1], pz = d * rz[i] + T[2];
        const float w = 1.0f / pz;
        const float x = px * w, y = py * w;
        const float radial = Radial(l, x * x + y * y);
        const float uu = (x * radial * l.fx + l.cx) * f.scale_u;
        const float vv = (y * radial * l.fy + l.cy) * f.scale_v;
        const bool ok = d > 0.0f && Inside(uu, f.limit_u) && Inside(vv, f.limit_v);
        u[i] = ok ? uu : kSentinel;
        v[i] = ok ? vv : kSentinel;
    }
}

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

void Scalar::ProjectPoints(const float* X, const float* Y, const float* Z, std::size_t count, const Pose* pose,
                           const Lens& l, const Frame& f, float* u, float* v) {
    for (std::size_t i = 0; i < count; ++i) {
        float px = X[i], py = Y[i], pz = Z[i];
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
        const float xd = x * radial + 2.0f * l.p1 * x * y + l.p2 * (r2 + 2.0f * x * x);
        const float yd = y * radial + l.p1 * (r2 + 2.0f * y * y) + 2.0f * l.p2 * x * y;
        const float uu = (l.fx * xd + l.cx) * f.scale_u;
        const float vv = (l.fy * yd + l.cy) * f.scale_v;
        const bool ok = !marked && Inside(uu, f.limit_u) && Inside(vv, f.limit_v);
        u[i] = ok ? uu : kSentinel;
        v[i] = ok ? vv : kSentinel;
    }
}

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
        const __m128 ok = _mm_andnot_ps(marked, _mm_and_ps(Inside4(uu, lu), Inside4(vv, lv)));
        _mm_store_ps(u + i, Select4(ok, uu, sentinel));
        _mm_store_ps(v + i, Select4(ok, vv, sentinel));
    }
}

void Scalar::ConvertColour(const float* Y, const float* U, const float* V, std::size_t count, float* B, float* G,
                           float* R) {
    for (std::size_t i = 0; i < count; ++i) {
        const float y = 1.16406f * Y[i];
        R[i] = Clamp255(y + 1.59765f * V[i] - 222.625f);
        G[i] = Clamp255(y - 0.390625f * U[i] - 0.8125f * V[i] + 135.875f);
        B[i] = Clamp255(y + 2.015625f * U[i] - 276.125f);
    }
}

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

}  // namespace Quenby
