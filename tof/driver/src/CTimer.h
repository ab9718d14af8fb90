#pragma once
// An elapsed-time timer on the monotonic performance counter.
#include <atomic>
#include <cstdint>

namespace celdra {

class CTimer {
public:
    CTimer();   // reads the counter frequency once
    void Start();
    // Microseconds since Start, rounded to the nearest.
    int64_t Elapsed() const;

    static int64_t ElapsedMicroseconds(int64_t start, int64_t now, int64_t frequency) {
        return ((now - start) * 1000000 + frequency / 2) / frequency;
    }

private:
    // Started by a capture thread, read by callers that do not hold its buffer lock.
    std::atomic<int64_t> m_start{0};
    int64_t m_frequency;
};

}  // namespace celdra
