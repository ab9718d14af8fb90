#pragma once
// The 15-bit linear congruential generator of the original C runtime (RAND_MAX 32767).
// Like that runtime, each thread has its own state, seeded with 1.
#include <cstdint>

namespace os {

constexpr int kRandMax = 32767;

void Srand(uint32_t seed);
int Rand();   // 0..kRandMax

// The same generator as a value, for code that owns its sequence.
class Rand15 {
public:
    explicit Rand15(uint32_t seed = 1) : m_state(seed) {}
    void Seed(uint32_t seed) { m_state = seed; }
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    uint32_t m_state;
};

}  // namespace os
