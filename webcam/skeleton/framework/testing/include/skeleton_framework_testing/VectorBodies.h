#pragma once
// Whether this processor can run the vector bodies that need more than AVX2, and a test's word
// for a body it could not reach: the test ends as skipped, naming the body, so that a run shows
// what it did not check. The test's other checks still run, and a failure among them still fails it.
#include <gtest/gtest.h>

namespace vectorbodies {

// AVX-512F: the integral image's two-row body and the cascade's window evaluation.
inline bool HasAvx512F()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
}

// AVX-512BW with VL: the edge kernels' 32-pixel bodies.
inline bool HasAvx512BW()
{
    return HasAvx512F() && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

// AVX-512BW with the byte permutes and byte dot products (VBMI, VNNI): the integral's 64-pixel body.
inline bool HasAvx512VbmiVnni()
{
    return HasAvx512F() && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("avx512vnni");
}

// Marks the running test skipped, naming the body, when the processor cannot run it.
inline void ReportUnreached(bool runs, const char* body)
{
    if (!runs) {
        GTEST_SKIP() << "not checked: " << body << " (this processor lacks its instructions)";
    }
}

} // namespace vectorbodies
