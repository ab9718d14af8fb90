#pragma once
// The environment of the program that process tests start, set in the forked child before exec.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "shell/FrameRateLimitVariable.h"

namespace brisko::test {

// How many times more work the machine has than cores (the last minute's load average), at least
// 1: the program's timers run on its frames, which come that much slower, and so do the waits on it.
inline double BusyMachineFactor() {
    double load = 0.0;
    const unsigned cores = std::thread::hardware_concurrency();
    if (getloadavg(&load, 1) != 1 || cores == 0) return 1.0;
    const double factor = load / static_cast<double>(cores);
    return factor > 1.0 ? factor : 1.0;
}

// The end of a wait of `milliseconds` on the program, stretched by BusyMachineFactor.
inline std::chrono::steady_clock::time_point BusyMachineDeadline(int64_t milliseconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::milliseconds(static_cast<int64_t>(static_cast<double>(milliseconds) * BusyMachineFactor()));
}
// The same, at most `ceilingMs` from now.
inline std::chrono::steady_clock::time_point BusyMachineDeadline(int64_t milliseconds, int64_t ceilingMs) {
    return std::min(BusyMachineDeadline(milliseconds), std::chrono::steady_clock::now() + std::chrono::milliseconds(ceilingMs));
}

// The frame-rate cap of the tested program: its waits run on its own timers, so frames above
// this only cost the shared cores llvmpipe time.
constexpr const char* kTestFrameRateLimit = "15";

// Software rendering in the program's thread, OpenAL's null output and the frame-rate cap. A cap
// already in the environment stays (BRISKO_FRAME_RATE_LIMIT=0 runs uncapped). The program's
// caches go under HOME, which the caller points at a folder of the test's.
inline void SetProgramTestEnvironment() {
    unsetenv("XDG_CACHE_HOME");
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // llvmpipe rasterizes in the program's thread: with several of these tests sharing few cores,
    // its rasterizer threads only add hand-overs between them.
    setenv("LP_NUM_THREADS", "0", 0);
    // Without an audio device the sound engine's failure opens a message box that waits for a
    // click, and so would the run.
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv(kFrameRateLimitVariable, kTestFrameRateLimit, 0);
}

}  // namespace brisko::test
