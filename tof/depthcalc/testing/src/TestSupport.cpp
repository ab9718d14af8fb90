/*
 * Builds the camera parameters and raw samples that tests feed to the library, and measures how
 * far two phases are apart.
 */
#include "dravo_testing/TestSupport.h"

#include <cstdlib>

namespace DravoTest {

dravo_params_t Params(uint32_t hardware_id, uint32_t width, uint32_t height, uint32_t revision, uint32_t flags) {
    dravo_params_t p{};
    p.hardware_id = hardware_id;
    p.sample_size = 2;
    p.width = width;
    p.height = height;
    p.data_offset = 0;
    p.sampling_count = 1;
    p.plane_size = width * height;
    p.roi_width = width;
    p.roi_height = height;
    p.focal_length = 5.0f;
    p.sensor_width = 6.4f;
    p.sensor_height = 4.8f;
    p.unambiguous_range = 7.5f;
    p.firmware_revision = revision;
    p.flags = flags;
    return p;
}

std::vector<int16_t> RandomSamples(std::size_t count, int lo, int hi, uint32_t seed) {
    // The same seed gives the same frame on each run; lo must not exceed hi, and both must fit in
    // 16 bits.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(lo, hi);
    std::vector<int16_t> v(count);
    for (auto& s : v) s = static_cast<int16_t>(dist(rng));
    return v;
}

int CircularDistance(int16_t a, int16_t b) {
    const int d = std::abs(static_cast<int>(a) - static_cast<int>(b));
    // Takes the shorter way round: 100 and 32700 differ by 32600, so their distance is 168.
    return d > 16384 ? 32768 - d : d;
}

}  // namespace DravoTest
