/*
 * Holds one process-wide set of clocks, built on first use: a replaceable time source, with an
 * engine clock and a frame timer that both read from it. The free functions are thin calls into
 * that shared state. A bounded text formatter sits beside them.
 */
#include "app/EngineClock.h"

#include <cstdio>
#include <optional>

#include "platform/window/FrameTimer.h"

namespace brisko {
namespace {

struct Clocks {
    win::SystemClock system;
    win::Clock* source = &system;
    std::optional<win::EngineClock> engine;
    std::optional<win::FrameTimer> frameTimer;

    void Rebuild() {
        // Both are built anew on the new source, so a clock started earlier must be started again
        // after SetClockSource.
        engine.emplace(*source);
        frameTimer.emplace(*source);
    }
    Clocks() { Rebuild(); }
};

Clocks& State() {
    static Clocks clocks;
    return clocks;
}

}  // namespace

void SetClockSource(win::Clock* clock) {
    Clocks& c = State();
    // Null goes back to the system clock. Only the pointer is kept, so the caller's clock must
    // outlive its use here.
    c.source = clock ? clock : &c.system;
    c.Rebuild();
}

win::Clock& ClockSource() { return *State().source; }
double GetRawSeconds() { return State().source->Seconds(); }
void StartEngineClock() { State().engine->Start(); }
double GetEngineSeconds() { return State().engine->Seconds(); }
win::EngineClock& EngineClockInstance() { return *State().engine; }

int FormatText(char* buffer, const char* format, ...) {
    if (!buffer || !format) return -1;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, kFormatTextSize, format, args);
    va_end(args);
    if (n < 0) {
        buffer[0] = '\0';
        return -1;
    }
    // Text that does not fit gives -1, yet the buffer keeps the cut, terminated beginning. The
    // caller's buffer must hold kFormatTextSize characters.
    return n < kFormatTextSize ? n : -1;
}

namespace FrameTimer {
void Start() { State().frameTimer->Start(); }
void Stop() { State().frameTimer->Stop(); }
bool IsStopped() { return State().frameTimer->Stopped(); }
float GetAppTime() { return State().frameTimer->AppTime(); }
float GetElapsedTime() { return State().frameTimer->ElapsedTime(); }
}  // namespace FrameTimer

}  // namespace brisko
