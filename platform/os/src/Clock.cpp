/*
 * Turns the kernel's monotonic clock into 100 ns ticks and milliseconds, so setting the wall clock
 * never moves either count.
 */
#include "platform/os/Clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace os {

namespace {
struct timespec Monotonic() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}
}  // namespace

int64_t QueryCounter() {
    const struct timespec ts = Monotonic();
    // 2 s and 500 ns give 20,000,000 + 5 ticks; the division drops what is below 100 ns.
    return static_cast<int64_t>(ts.tv_sec) * kCounterFrequency + ts.tv_nsec / 100;
}

uint64_t TickCount64() {
    const struct timespec ts = Monotonic();
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t TickCount() {
    return static_cast<uint32_t>(TickCount64());
}

void SleepMs(uint32_t ms) {
    if (ms == 0) {
        sched_yield();   // gives up the rest of the time slice without a timer round trip
        return;
    }
    struct timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal ends nanosleep early with the time left in req, so the loop sleeps just that
    // remainder.
    while (nanosleep(&req, &req) == -1 && errno == EINTR) {
    }
}

}  // namespace os
