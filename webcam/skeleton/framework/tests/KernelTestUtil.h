#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernels/SimdLevel.h"
#include "skeleton_framework_testing/VectorBodies.h"

namespace kt {

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, int lo = 0, int hi = 255)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(lo, hi);
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        b = static_cast<uint8_t>(dist(rng));
    }
    return v;
}

// A sparse 0/255 mask: each pixel set with probability percent / 100.
inline std::vector<uint8_t> RandomMask(size_t n, uint32_t seed, int percent, uint8_t on = 255)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(0, 99);
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        b = dist(rng) < percent ? on : 0;
    }
    return v;
}

// Runs body once per vector level, widest first, with the kernels capped there: on a machine with
// the wide bodies the narrower ones are compared too. The first run is uncapped (the AVX-512 bodies
// need more than the level: their tests name them, vectorbodies); an AVX2 or SSSE3 level the
// processor lacks is left out and the test says so as skipped.
template <class Body>
void ForEachSimdLevel(Body&& body)
{
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Ssse3, SimdLevel::Sse2}) {
        if (level == SimdLevel::Avx2 && !__builtin_cpu_supports("avx2")) {
            vectorbodies::ReportUnreached(false, "the AVX2 bodies");
            continue;
        }
        if (level == SimdLevel::Ssse3 && !__builtin_cpu_supports("ssse3")) {
            vectorbodies::ReportUnreached(false, "the SSSE3 bodies");
            continue;
        }
        const SimdLevelLimit limit(level);
        SCOPED_TRACE(::testing::Message() << "vector level " << static_cast<int>(level));
        body();
    }
}

} // namespace kt
