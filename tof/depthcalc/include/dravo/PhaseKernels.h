#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "dravo/CTOFMemory.h"

namespace Dravo {

// Raw frame to confidence and phase maps. The phase runs 0..32767 for one turn,
// or holds one of the DRAVO_PHASE_* markers.
using PhaseKernel = void (*)(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);

// Angle of the vector (x, y) in 1/32768 turn, from a 4097-entry arctangent table.
DRAVO_API int16_t fiatan2(int16_t y, int16_t x);

// Parameter planes (hardware ids 41 to 44): integer rules with the arctangent table,
// four pixels per step.
DRAVO_API void phase_planes14_flip(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_planes14_flip_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_planes(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_planes_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
// 160 x 120 window of four phase planes, eight pixels per step.
DRAVO_API void phase_window(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_window_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
// I and Q planes of 19200 pixels, eight pixels per step.
DRAVO_API void phase_iq(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_mark(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_mark_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_sat(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_sat_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_mark_sat(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_mark_sat_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
// Threshold in per mille of the frame's mean confidence, floor 50.
DRAVO_API void phase_iq_relative(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);

// Plain one-pixel-at-a-time references of the vector kernels; the window and I/Q ones use an
// exact reciprocal, so they agree with the vector kernels only within a few phase units.
namespace Scalar {
DRAVO_API void phase_planes14_flip(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_planes14_flip_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_planes(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_planes_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API float atanr2(float y, float rx);
DRAVO_API void phase_window(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_window_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_mark(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_mark_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_sat(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_sat_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_mark_sat(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_mark_sat_ambient(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
DRAVO_API void phase_iq_relative(int16_t threshold, int16_t delay, const int16_t* raw, CTOFMemory& memory);
}  // namespace Scalar

// Raw layouts the kernels read, and what a frame must hold for them.
enum class RawLayout { Planes, Window, IQ };

inline constexpr uint32_t kWindowColumns = 160;
inline constexpr uint32_t kWindowPixels = 19200;
inline constexpr uint32_t kWindowPlaneSamples = 76800;
inline constexpr uint32_t kWindowRowSamples = 640;

DRAVO_API RawLayout LayoutOf(PhaseKernel kernel);
// Number of 16-bit samples a kernel of this layout reads from the raw frame.
DRAVO_API uint64_t RequiredSamples(RawLayout layout, const CTOFMemory& memory);
// True when the maps of memory are laid out as the kernel writes them.
DRAVO_API bool RegionFits(RawLayout layout, const CTOFMemory& memory);

}  // namespace Dravo

// atan2(y, x) of four lanes, in radians, given y and the reciprocal of x.
DRAVO_API __m128 _mm_atanr2_ps(__m128 y, __m128 rx);
