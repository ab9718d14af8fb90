#pragma once
// The shell's process-wide clocks: the engine clock that gives the frame limiter its deadlines
// and the frames-per-second text its time, the raw counter seconds, and the frame timer of the
// device framework (application time that stands still while the framework is paused). All read
// one counter source, which tests replace with a scripted one.
#include <cstdarg>
#include <cstdint>

#include "platform/window/Clock.h"

namespace brisko {

// Replaces the counter every clock here reads; null puts the system's monotonic counter back.
// Restarts the engine clock (not started) and the frame timer (stopped at 0).
void SetClockSource(win::Clock* clock);
win::Clock& ClockSource();

// Counter now in seconds since an arbitrary origin.
double GetRawSeconds();
// The first call fixes the engine clock's start; later calls change nothing.
void StartEngineClock();
// Seconds since StartEngineClock; before it, the raw seconds.
double GetEngineSeconds();
// The engine clock itself, for waits that run on it (the frame limiter).
win::EngineClock& EngineClockInstance();

// printf-style formatting into a caller's buffer of kFormatTextSize characters. Returns the
// number of characters written, or -1 when the text did not fit (the buffer then holds as much
// as fits, terminated).
constexpr int kFormatTextSize = 256;
int FormatText(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The device framework's frame timer, process-wide. It starts out stopped at time 0.
namespace FrameTimer {
void Start();
void Stop();
bool IsStopped();
// Seconds since the first Start, not counting stopped periods.
float GetAppTime();
// Seconds since the previous read (or Start/Stop); the read becomes the new reference.
float GetElapsedTime();
}  // namespace FrameTimer

}  // namespace brisko
