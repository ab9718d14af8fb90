#pragma once
#include <cstdint>
#include <random>
#include <vector>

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

} // namespace kt
