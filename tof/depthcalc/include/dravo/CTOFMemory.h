#pragma once

#include <cstdint>

#include "dravo/AlignedArray.h"
#include "dravo/dravo.h"

namespace Dravo {

struct _Vertex {
    int16_t x, y, z;
};
static_assert(sizeof(_Vertex) == 6);

struct _VertexFloatingPoint {
    float x, y, z;
};
static_assert(sizeof(_VertexFloatingPoint) == 12);

// Everything one handle computes per pixel, plus the region and raw-frame geometry
// that kernels and samplers read. Maps are row-major over the region of interest.
class DRAVO_API CTOFMemory {
public:
    CTOFMemory() = default;
    ~CTOFMemory();
    CTOFMemory(const CTOFMemory&) = delete;
    CTOFMemory& operator=(const CTOFMemory&) = delete;

    void DeleteArrays();
    // Returns false when an array could not be allocated; the arrays are then empty.
    bool UpdateParameters(const dravo_params_t* params);
    // True when every per-pixel array exists for the current pixel count.
    bool HasArrays() const;

    static void CalculateVectors(uint32_t width, uint32_t height, float focal_length, float sensor_width,
                                 float sensor_height, _Vertex* out);
    static void CalculateVectorsFloatingPoint(uint32_t width, uint32_t height, float focal_length,
                                              float sensor_width, float sensor_height,
                                              _VertexFloatingPoint* out, float unambiguous_range);

    // Sample registers: phases 0-3 of the first sampling, then of the second.
    int16_t samples[8] = {};

    AlignedArray<int16_t> i_map;
    AlignedArray<int16_t> q_map;
    AlignedArray<int16_t> confidence;
    AlignedArray<int16_t> phase;
    AlignedArray<uint8_t> movement;
    AlignedArray<uint8_t> valid;
    AlignedArray<int16_t> vertices;  // x, y, z per pixel
    AlignedArray<_Vertex> directions;
    AlignedArray<float> vertices_float;  // x, y, z per pixel
    AlignedArray<_VertexFloatingPoint> directions_float;

    int16_t confidence_threshold = 0;
    int16_t phase_delay = 0;

    uint32_t first_row = 0;
    uint32_t last_row = 0;
    uint32_t first_column = 0;
    uint32_t last_column = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t pixel_count = 0;

    // Sample indices into a raw frame: 0-3 first sampling, 4-7 second sampling.
    uint32_t sample_offsets[8] = {};
    // Angle one pixel subtends, in 1/32768 radian.
    int32_t pixel_angle = 0;

private:
    bool AllocateArrays(uint32_t count);
};

}  // namespace Dravo
