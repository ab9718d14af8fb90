#pragma once

#include <cstddef>
#include <cstdint>

namespace Quenby {

inline constexpr float kSentinel = -3.4028235e38f;

// Pinhole camera with lens distortion.
struct Lens {
    float fx, cx, fy, cy;
    float k1, k2, p1, p2, k3;
};

// Rigid transform: P' = R P + T.
struct Pose {
    float R[9];
    float T[3];
};

// Where a projection lands: scale applied to pixel positions (1, or 1/width and 1/height
// for normalised output) and the largest position still inside (inclusive).
struct Frame {
    float scale_u, scale_v;
    float limit_u, limit_v;
};

// Depth pixels through their rotated rays: P = d * ray + T, radial distortion only.
// count must be a multiple of 4 (planes are padded); a depth of 0 or less gives the sentinel.
void ProjectDepthPixels(const float* depth, const float* ray_x, const float* ray_y, const float* ray_z,
                        std::size_t count, const float T[3], const Lens& lens, const Frame& frame, float* u, float* v);

// Points through an optional pose and the full lens model. Points whose Z is the sentinel
// stay missing. count must be a multiple of 4.
void ProjectPoints(const float* X, const float* Y, const float* Z, std::size_t count, const Pose* pose,
                   const Lens& lens, const Frame& frame, float* u, float* v);

// BGR floats from Y, U, V floats, clamped to 0..255. count must be a multiple of 4.
void ConvertColour(const float* Y, const float* U, const float* V, std::size_t count, float* B, float* G, float* R);

// Chamfer distance transform over a W x H map with a two-pixel frame (row stride S = W + 4,
// first pixel at 2 S + 2) that carries the nearest mapped depth into the holes. D holds depths,
// -1 for holes (the frame too); M holds 16.16 distances, kFillInfinite before the call. Holes
// farther than 20 pixels from any depth become the sentinel. Both hold kFillSlack values past
// the framed map, which are read but never used.
inline constexpr int32_t kFillInfinite = 0x3FFFFFFF;
inline constexpr std::size_t kFillSlack = 8;
void FillHoles(float* D, int32_t* M, int32_t W, int32_t H);

// Plain one-at-a-time references with an exact division in place of the approximate reciprocal.
namespace Scalar {
void ProjectDepthPixels(const float* depth, const float* ray_x, const float* ray_y, const float* ray_z,
                        std::size_t count, const float T[3], const Lens& lens, const Frame& frame, float* u, float* v);
void ProjectPoints(const float* X, const float* Y, const float* Z, std::size_t count, const Pose* pose,
                   const Lens& lens, const Frame& frame, float* u, float* v);
void ConvertColour(const float* Y, const float* U, const float* V, std::size_t count, float* B, float* G, float* R);
void FillHoles(float* D, int32_t* M, int32_t W, int32_t H);
}  // namespace Scalar

}  // namespace Quenby
