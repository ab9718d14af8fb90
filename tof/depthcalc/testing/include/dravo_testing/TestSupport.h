#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "dravo/dravo.h"

namespace DravoTest {

// A camera description with the whole sensor as region.
dravo_params_t Params(uint32_t hardware_id, uint32_t width, uint32_t height, uint32_t revision = 0, uint32_t flags = 0);

// Raw frame with uniformly random samples in [lo, hi].
std::vector<int16_t> RandomSamples(std::size_t count, int lo, int hi, uint32_t seed);

// Distance on the phase circle of 32768 units.
int CircularDistance(int16_t a, int16_t b);

}  // namespace DravoTest
