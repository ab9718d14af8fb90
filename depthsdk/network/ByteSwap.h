#pragma once
// Byte-order reversal of 16-bit and 32-bit elements between the wire (big-endian) and memory.
// The fast forms use SSE2 where the target has it; the scalar forms are the reference they are
// tested against. out may equal in (in-place swap); otherwise the ranges must not overlap.
#include <cstdint>

namespace MV::wire {

void swapBytes16Scalar(uint8_t* out, const uint8_t* in, uint64_t count);
void swapBytes32Scalar(uint8_t* out, const uint8_t* in, uint64_t count);

void swapBytes16(uint8_t* out, const uint8_t* in, uint64_t count);
void swapBytes32(uint8_t* out, const uint8_t* in, uint64_t count);

}  // namespace MV::wire
