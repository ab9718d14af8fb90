#pragma once
// Monotonic clocks in the units the rest of the system counts in.
#include <cstdint>

namespace os {

constexpr int64_t kCounterFrequency = 10'000'000;   // 100 ns ticks

int64_t QueryCounter();                  // monotonic, 10 MHz
inline int64_t CounterFrequency() { return kCounterFrequency; }
uint32_t TickCount();                    // milliseconds, wraps at 32 bits
uint64_t TickCount64();
void SleepMs(uint32_t ms);

}  // namespace os
