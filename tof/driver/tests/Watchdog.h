#pragma once
// Runs a stress body on a thread of its own and ends the test program at once when the body
// has not finished by the deadline: a deadlocked driver would otherwise hold the run until the
// test runner's time-out, and its threads could not be joined anyway.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace celdra::test {

// Generous: sanitizer builds on a loaded machine run many times slower than the body's own
// few seconds.
constexpr std::chrono::seconds kWatchdogDeadline{90};

inline void RunWithWatchdog(const char* what, const std::function<void()>& body,
                            std::chrono::seconds deadline = kWatchdogDeadline) {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::thread runner([&] {
        body();
        std::lock_guard<std::mutex> g(mutex);
        done = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    if (!cv.wait_for(lock, deadline, [&] { return done; })) {
        std::fprintf(stderr, "%s: not finished after %lld s, the driver is deadlocked\n", what,
                     static_cast<long long>(deadline.count()));
        std::fflush(stderr);
        std::_Exit(3);
    }
    lock.unlock();
    runner.join();
}

}  // namespace celdra::test
