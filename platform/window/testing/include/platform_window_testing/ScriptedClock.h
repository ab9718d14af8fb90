#pragma once
// A clock that only moves when told: sleeping advances it, and each read can cost time.
#include <cstdint>
#include <vector>

#include "platform/window/Clock.h"

namespace win::test {

class ScriptedClock final : public Clock {
public:
    static constexpr int64_t kFrequency = 10'000'000;
    int64_t now = 0;                 // ticks
    int64_t costPerRead = 0;         // ticks each Counter call adds
    int64_t ticksPerZeroSleep = 1000;
    std::vector<uint32_t> sleeps;    // every Sleep argument, in order

    int64_t Counter() override {
        const int64_t t = now;
        now += costPerRead;
        return t;
    }
    int64_t Frequency() const override { return kFrequency; }
    void Sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        now += ms == 0 ? ticksPerZeroSleep : static_cast<int64_t>(ms) * (kFrequency / 1000);
    }
    void Advance(double seconds) { now += static_cast<int64_t>(seconds * kFrequency); }
};

}  // namespace win::test
