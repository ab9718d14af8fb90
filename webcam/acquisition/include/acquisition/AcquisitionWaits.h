#pragma once
// The waits of a camera start, replaceable so that tests need not sit through them.
#include <cstdint>
#include <functional>

struct SAcquisitionWaits {
    uint32_t testImageMs = 10000;   // for the start-up test image
    uint32_t flickerMs = 10000;     // for the whole flicker measurement
    // Settle sleeps (calibration time, anti-flicker delay); null sleeps for real.
    std::function<void(uint32_t ms)> sleep;

    void Sleep(uint32_t ms) const;
};
