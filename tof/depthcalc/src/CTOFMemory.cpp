/*
 * Holds the per-pixel arrays that the kernels fill and derives from the parameters where samples
 * lie in a raw frame and which way each pixel looks. UpdateParameters is the entry point: it
 * always refreshes the sample offsets, but reallocates arrays and recomputes directions only when
 * the region changes or arrays are missing. Directions are calculated for the whole sensor and
 * then cut down to the region, so a pixel's ray does not depend on the region chosen. After a
 * failed update HasArrays is false, which makes the next call try again.
 */
#include "dravo/CTOFMemory.h"

#include <cmath>
#include <vector>

namespace Dravo {

CTOFMemory::~CTOFMemory() { DeleteArrays(); }

void CTOFMemory::DeleteArrays() {
    i_map.Release();
    q_map.Release();
    confidence.Release();
    phase.Release();
    movement.Release();
    valid.Release();
    vertices.Release();
    directions.Release();
    vertices_float.Release();
    directions_float.Release();
}

bool CTOFMemory::HasArrays() const {
    return pixel_count != 0 && !i_map.empty() && !q_map.empty() && !confidence.empty() && !phase.empty() &&
           !movement.empty() && !valid.empty() && !vertices.empty() && !directions.empty() &&
           !vertices_float.empty() && !directions_float.empty();
}

// All or nothing: the chain stops at the first failure and DeleteArrays frees what was already
// obtained. Vertices are stored as three separate components per pixel, directions as one struct
// per pixel.
bool CTOFMemory::AllocateArrays(uint32_t count) {
    const std::size_t n = count;
    bool ok = i_map.Allocate(n) && q_map.Allocate(n) && confidence.Allocate(n) && phase.Allocate(n) &&
              movement.Allocate(n) && valid.Allocate(n) && vertices.Allocate(3 * n) && directions.Allocate(n) &&
              vertices_float.Allocate(3 * n) && directions_float.Allocate(n);
    if (!ok) DeleteArrays();
    return ok;
}

bool CTOFMemory::UpdateParameters(const dravo_params_t* params) {
    const uint32_t g = params->data_offset;
    const uint32_t e = params->plane_size;
    const uint32_t f = params->sampling_count;
    // Offsets count samples, not bytes. With g = 0 and e = 100 the first sampling gets 0, 200,
    // 400, 600 and the second gets 100, 300, 500, 700.
    if (f == 2) {
        // The two samplings are interleaved plane by plane.
        for (uint32_t k = 0; k < 4; ++k) {
            sample_offsets[k] = g + 2 * k * e;
            sample_offsets[k + 4] = g + (2 * k + 1) * e;
        }
    } else {
        // Planes lie f * e samples apart, and the second group repeats the first. With g = 10, f =
        // 1 and e = 100 both are 10, 110, 210, 310.
        for (uint32_t k = 0; k < 4; ++k) {
            sample_offsets[k] = g + k * f * e;
            sample_offsets[k + 4] = sample_offsets[k];
        }
    }

    const uint32_t new_first_row = params->roi_y;
    // The last row and column are inclusive: roi_y 10 with height 5 ends at row 14.
    const uint32_t new_last_row = params->roi_y + params->roi_height - 1;
    const uint32_t new_first_column = params->roi_x;
    const uint32_t new_last_column = params->roi_x + params->roi_width - 1;
    const uint32_t new_rows = params->roi_height;
    const uint32_t new_columns = params->roi_width;
    const uint32_t new_count = new_rows * new_columns;

    const bool same_region = new_first_row == first_row && new_last_row == last_row &&
                             new_first_column == first_column && new_last_column == last_column &&
                             new_rows == rows && new_columns == columns && new_count == pixel_count;
    // Directions stay as they were for an unchanged region, even if the lens values moved.
    if (same_region && HasArrays()) return true;

    first_row = new_first_row;
    last_row = new_last_row;
    first_column = new_first_column;
    last_column = new_last_column;
    rows = new_rows;
    columns = new_columns;
    // A region of another shape but equal pixel count keeps its arrays and only has its directions
    // rewritten. HasArrays is asked before pixel_count changes, as it looks at that field too.
    const bool count_changed = new_count != pixel_count || !HasArrays();
    pixel_count = new_count;
    if (count_changed && !AllocateArrays(new_count)) return false;

    // The focal length expressed in pixels. For width 200, focal length 4 and sensor width 8 it is
    // 100, and the angle becomes 327.68 + 0.5, truncated to 328.
    const float footprint = static_cast<float>(params->width) * params->focal_length / params->sensor_width;
    const float angle = 32768.0f / footprint + 0.5f;
    // The bound is 2^31 as a float, so the strict comparison keeps the conversion to int32_t
    // defined. Zero stands for "no usable angle".
    pixel_angle = (std::isfinite(angle) && angle >= 0.0f && angle < 2147483647.0f) ? static_cast<int32_t>(angle) : 0;

    const uint32_t W = params->width;
    const uint32_t H = params->height;
    // With the region as large as the sensor, the results can go straight into the member arrays
    // without a temporary copy.
    if (params->roi_width == W && params->roi_height == H) {
        CalculateVectors(W, H, params->focal_length, params->sensor_width, params->sensor_height, directions.data());
        CalculateVectorsFloatingPoint(W, H, params->focal_length, params->sensor_width, params->sensor_height,
                                      directions_float.data(), params->unambiguous_range);
        return true;
    }
    std::vector<_Vertex> full;
    std::vector<_VertexFloatingPoint> full_float;
    try {
        full.resize(static_cast<std::size_t>(W) * H);
        full_float.resize(static_cast<std::size_t>(W) * H);
    } catch (const std::bad_alloc&) {
        // The region fields are already updated here. Without freeing the arrays, the next call
        // with this region would return early and keep outdated directions.
        DeleteArrays();
        return false;
    }
    CalculateVectors(W, H, params->focal_length, params->sensor_width, params->sensor_height, full.data());
    CalculateVectorsFloatingPoint(W, H, params->focal_length, params->sensor_width, params->sensor_height,
                                  full_float.data(), params->unambiguous_range);
    for (uint32_t r = 0; r < rows; ++r) {
        // The source advances by sensor width, the target by region width. With W = 200, roi_x =
        // 10 and roi_y = 5 the first pixel copied is 1010.
        const std::size_t src = static_cast<std::size_t>(params->roi_y + r) * W + params->roi_x;
        const std::size_t dst = static_cast<std::size_t>(r) * columns;
        for (uint32_t c = 0; c < columns; ++c) {
            directions[dst + c] = full[src + c];
            directions_float[dst + c] = full_float[src + c];
        }
    }
    return true;
}

namespace {

struct LensGeometry {
    float cx, cy, t, ky;
};

// The callers pass focal length, sensor width and sensor height as a, b and c. W and H must be at
// least 2, because ForEachRay divides by the centre coordinates.
LensGeometry Geometry(uint32_t W, uint32_t H, float a, float b, float c) {
    LensGeometry g;
    g.cx = static_cast<float>(W - 1) * 0.5f;
    g.cy = static_cast<float>(H - 1) * 0.5f;
    const double h = 2.0 * std::atan(static_cast<double>(b) / (2.0 * a));
    // Distance of an image plane whose half width is 1. With a = 4 and b = 8 the horizontal field
    // of view is 90 degrees and t is 1.
    g.t = static_cast<float>(1.0 / std::tan(0.5 * h));
    // Minus the ratio of the vertical to the horizontal field of view: rows grow downwards, y upwards.
    g.ky = static_cast<float>(-(2.0 * std::atan(static_cast<double>(c) / (2.0 * a))) / h);
    return g;
}

// 32767 v / r + 0.5 truncated; degenerate lens values (zero or non-finite) give 0 rather
// than an undefined conversion.
int16_t Component(float v, float r) {
    const float c = 32767.0f * v / r + 0.5f;
    // The limits are one wider than int16_t on the negative side because the cast truncates
    // towards zero; NaN fails both tests. For v = r = 1 the value 32767.5 becomes 32767, and v =
    // -1 gives -32766.5, so -32766.
    if (!(c > -32769.0f && c < 32768.0f)) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(c));
}

}  // namespace

// Calls emit(index, vx, vy, t, r) for every sensor pixel, row by row.
template <typename Emit>
void ForEachRay(uint32_t W, uint32_t H, float a, float b, float c, Emit&& emit) {
    const LensGeometry g = Geometry(W, H, a, b, c);
    for (uint32_t y = 0; y < H; ++y) {
        // ky is negative, so row 0 gets the largest positive vy and the last row its negative
        // counterpart.
        const float vy = (static_cast<float>(y) - g.cy) * g.ky / g.cy;
        for (uint32_t x = 0; x < W; ++x) {
            const float vx = (static_cast<float>(x) - g.cx) / g.cx;
            const float r = std::sqrt(vx * vx + vy * vy + g.t * g.t);
            emit(static_cast<std::size_t>(y) * W + x, vx, vy, g.t, r);
        }
    }
}

void CTOFMemory::CalculateVectors(uint32_t W, uint32_t H, float a, float b, float c, _Vertex* out) {
    ForEachRay(W, H, a, b, c, [out](std::size_t i, float vx, float vy, float t, float r) {
        out[i] = {Component(vx, r), Component(vy, r), Component(t, r)};
    });
}

void CTOFMemory::CalculateVectorsFloatingPoint(uint32_t W, uint32_t H, float a, float b, float c,
                                               _VertexFloatingPoint* out, float d) {
    ForEachRay(W, H, a, b, c, [out, d](std::size_t i, float vx, float vy, float t, float r) {
        // Scaled so that a phase (32768 per turn) times the direction is a point in the unit of d.
        const float k = r * 32768.0f / d;
        // On a ray along the axis t equals r, so the z part is d / 32768. A phase of 16384 with d
        // = 10 then gives a distance of 5.
        out[i] = {vx / k, vy / k, t / k};
    });
}

}  // namespace Dravo
