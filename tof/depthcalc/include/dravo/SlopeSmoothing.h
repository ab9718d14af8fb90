#pragma once

#include <cstdint>

#include "dravo/CTOFMemory.h"

namespace Dravo {

inline constexpr uint32_t kSlopeWeightEntries = 1026;
inline constexpr uint32_t kSlopeInvalidEntry = 1025;

// Entry i (0..1024): acos(sqrt(i / 1024)) / 2pi * 256, truncated; entry 1025 is 0 for invalid pixels.
DRAVO_API bool BuildSlopeWeightTable(AlignedArray<int16_t>& table);

// Entries a smoothing work buffer needs for a region; pixel p sits at p + 2 * columns + 8.
DRAVO_API uint64_t SlopeWorkEntries(uint32_t columns, uint32_t pixel_count);

// Replaces every valid phase by the slope-weighted mean of its 3 x 3 neighbourhood.
// Returns false, leaving the phases untouched, when the work buffers do not fit the region
// or the pixel angle cannot give a footprint (0, or too wide for 16-bit arithmetic).
DRAVO_API bool smooth_phase_by_slope(CTOFMemory& memory, int32_t* products, int16_t* weights, uint32_t sized_count,
                                     const int16_t* slope_weight_table);

namespace Scalar {
DRAVO_API bool smooth_phase_by_slope(CTOFMemory& memory, int32_t* products, int16_t* weights, uint32_t sized_count,
                                     const int16_t* slope_weight_table);
}

}  // namespace Dravo
