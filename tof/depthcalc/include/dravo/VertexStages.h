#pragma once

#include <cstdint>

#include "dravo/CTOFMemory.h"

namespace Dravo {

// Phase map times viewing directions: one 3-D point per pixel. The threshold is unused.
using VertexStage = void (*)(int16_t threshold, CTOFMemory& memory);

DRAVO_API void vertices_fixed(int16_t threshold, CTOFMemory& memory);
DRAVO_API void vertices_fixed_marked(int16_t threshold, CTOFMemory& memory);
DRAVO_API void vertices_float(int16_t threshold, CTOFMemory& memory);
DRAVO_API void vertices_float_marked(int16_t threshold, CTOFMemory& memory);

// One-pixel-at-a-time references.
namespace Scalar {
DRAVO_API void vertices_fixed(int16_t threshold, CTOFMemory& memory);
DRAVO_API void vertices_fixed_marked(int16_t threshold, CTOFMemory& memory);
DRAVO_API void vertices_float(int16_t threshold, CTOFMemory& memory);
DRAVO_API void vertices_float_marked(int16_t threshold, CTOFMemory& memory);
}  // namespace Scalar

}  // namespace Dravo
