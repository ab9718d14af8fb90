#pragma once
// Time sources of the frame loop. Everything that waits or measures takes a Clock so tests can
// run the loop on a scripted clock.
#include <cstdint>

namespace win {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t Counter() = 0;          // monotonic ticks
    virtual int64_t Frequency() const = 0;  // ticks per second
    // Sleeps for at least `ms` milliseconds; 0 gives up the rest of the time slice.
    virtual void Sleep(uint32_t ms) = 0;
    double Seconds() { return static_cast<double>(Counter()) / static_cast<double>(Frequency()); }
};

// The process's monotonic counter.
class SystemClock final : public Clock {
public:
    int64_t Counter() override;
    int64_t Frequency() const override;
    void Sleep(uint32_t ms) override;
};

// Seconds since a start point that is fixed once: before Start, the raw counter seconds.
class EngineClock {
public:
    explicit EngineClock(Clock& clock) : m_clock(clock) {}
    // The first call fixes the start; later calls change nothing.
    void Start();
    bool Started() const { return m_started; }
    double Seconds();
    double RawSeconds() { return m_clock.Seconds(); }
    Clock& Source() { return m_clock; }

private:
    Clock& m_clock;
    int64_t m_start = 0;
    bool m_started = false;
};

}  // namespace win
