#pragma once
// Bounds on the process tests' waits for the program, counted in the program's own time (the
// seconds its game updates were given, from its state probe) rather than on the clock alone.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "brisko_shell_testing/ProgramEnvironment.h"

// Kept by the test programs' run guard (weak: a program without it has no end).
extern "C" int64_t brisko_test_end_ns() __attribute__((weak));
extern "C" void brisko_test_set_end_ns(int64_t ns) __attribute__((weak));

namespace brisko::test {

// The current test's end, inside its CTest time limit (one for the whole program when its tests run
// as one CTest test): every wait on the program ends there by default, so that a hung program fails
// the test with its own message and standard error rather than at that limit. None without it.
inline std::chrono::steady_clock::time_point TestsEnd() {
    if (!brisko_test_end_ns) return std::chrono::steady_clock::time_point::max();
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(brisko_test_end_ns())));
}

// Brings the current test's end forward to `seconds` from now (never later) while it lives; for the
// tests of the waits themselves.
class TestEndWithin {
public:
    explicit TestEndWithin(int seconds) : saved(TestsEnd()) {
        Set(std::min(saved, std::chrono::steady_clock::now() + std::chrono::seconds(seconds)));
    }
    ~TestEndWithin() { Set(saved); }
    TestEndWithin(const TestEndWithin&) = delete;
    TestEndWithin& operator=(const TestEndWithin&) = delete;

private:
    static void Set(std::chrono::steady_clock::time_point at) {
        if (brisko_test_set_end_ns)
            brisko_test_set_end_ns(std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
    }
    const std::chrono::steady_clock::time_point saved;
};

// The value of a probe line ("key=value"), empty when absent.
inline std::string ProbeLine(const std::string& probe, const std::string& key) {
    const size_t at = probe.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 2;
    return probe.substr(from, probe.find('\n', from) - from);
}

// The frames the program has drawn, from its probe's text; -1 when it counts none.
inline long long ProbeFrames(const std::string& probe) {
    const std::string value = ProbeLine(probe, "program.frames");
    return value.empty() ? -1 : std::strtoll(value.c_str(), nullptr, 10);
}

// The program's own time in seconds, from its probe's text; negative when it gives none.
inline double ProbeTime(const std::string& probe) {
    const std::string value = ProbeLine(probe, "program.time");
    return value.empty() ? -1.0 : std::strtod(value.c_str(), nullptr);
}

// A bound on a wait for the program, of `seconds` on an idle machine: over once that time has
// passed on the clock and in the program's own time since the wait began (a loaded machine's
// program time runs slower; a frame over half a second counts as none). Over as well, whatever the
// program's time: at the ceiling, `seconds` stretched by the machine's load (BusyMachineFactor)
// three times and at most kCeilingSeconds, inside the process tests' time limits; once no frame has
// come for `seconds` (at least kLeastStallSeconds) so stretched (a box, a hang); and early, saying
// so, once kStillFrames frames have come without the program's time moving. A probe without the
// program's time counts the frames at the tests' frame rate instead. Never past `until` (by default
// the test's end).
class ProgramWait {
public:
    static constexpr int kCeilingSeconds = 240;
    static constexpr int kLeastStallSeconds = 5;
    static constexpr long long kStillFrames = 20;

    explicit ProgramWait(int seconds, std::chrono::steady_clock::time_point until = TestsEnd())
        : start(std::chrono::steady_clock::now()), lastFrameAt(start), time(std::chrono::seconds(seconds)),
          ceiling(std::min({Stretched(3.0 * seconds),
                            std::chrono::steady_clock::duration(std::chrono::seconds(kCeilingSeconds)),
                            std::max(until, start) - start})),
          stall(Stretched(std::max(seconds, kLeastStallSeconds))), programSeconds(seconds),
          frameBudget(static_cast<long long>(seconds) * std::atoi(kTestFrameRateLimit)) {}

    // Whether the bound is reached, `probe` the latest probe text.
    bool Over(const std::string& probe) {
        const auto now = std::chrono::steady_clock::now();
        const long long frames = ProbeFrames(probe);
        const double programTime = ProbeTime(probe);
        if (frames >= 0 && frames != lastFrames) {
            if (firstFrames < 0) firstFrames = frames;
            lastFrames = frames;
            lastFrameAt = now;
        }
        if (programTime >= 0) {
            if (firstTime < 0) firstTime = programTime;
            if (programTime != stillTime || stillFrom < 0) {
                stillTime = programTime;
                stillFrom = lastFrames;
            }
        }
        if (now - start >= ceiling) return true;
        if (firstFrames < 0) return now - start >= stall;
        if (now - lastFrameAt >= stall) return true;
        if (stillFrom >= 0 && lastFrames - stillFrom >= kStillFrames) {
            if (!toldStill)
                std::fprintf(stderr, "Program wait: %lld frames came but the program's time stood still at %.3f s "
                             "(every frame over half a second: the machine is too slow for the program)\n",
                             lastFrames - stillFrom, stillTime);
            toldStill = true;
            return true;
        }
        if (now - start < time) return false;
        if (firstTime >= 0) return stillTime - firstTime >= programSeconds;
        return lastFrames - firstFrames >= frameBudget;
    }

private:
    static std::chrono::steady_clock::duration Stretched(double seconds) {
        return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0 * BusyMachineFactor()));
    }

    std::chrono::steady_clock::time_point start, lastFrameAt;
    std::chrono::steady_clock::duration time, ceiling, stall;
    double programSeconds;
    long long frameBudget;
    long long firstFrames = -1, lastFrames = -1, stillFrom = -1;
    double firstTime = -1.0, stillTime = -1.0;
    bool toldStill = false;
};

// One end shared by all of a test's waits on the program, `seconds` after the test began, set
// inside its CTest time limit: a hung program then fails the test with its own message and
// standard error, not at that limit.
class TestDeadline {
public:
    explicit TestDeadline(int seconds) : at(std::min(std::chrono::steady_clock::now() + std::chrono::seconds(seconds), TestsEnd())) {}

    // The end of a wait on the clock of `seconds` stretched by the machine's load: at most
    // ProgramWait's ceiling from now, and not past the test's end.
    std::chrono::steady_clock::time_point For(int seconds) const {
        return std::min(BusyMachineDeadline(int64_t{seconds} * 1000, int64_t{ProgramWait::kCeilingSeconds} * 1000), at);
    }
    // The same in milliseconds from now (0 once the test's end has passed).
    int MsFor(int seconds) const {
        const auto left = For(seconds) - std::chrono::steady_clock::now();
        return static_cast<int>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
    }

    const std::chrono::steady_clock::time_point at;
};

// Whether the child `pid` has ended; it is left unreaped (its group's number stays its own).
inline bool ChildEnded(pid_t pid) {
    siginfo_t info{};
    return pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Polls the probe text until the condition holds; false once the wait's bound (ProgramWait, never
// past `until`, by default the test's end) is reached without it.
inline bool WaitForProbe(const std::function<std::string()>& probe, const std::function<bool(const std::string&)>& holds,
                         int seconds, std::chrono::steady_clock::time_point until = TestsEnd()) {
    ProgramWait wait(seconds, until);
    for (;;) {
        const std::string text = probe();
        if (holds(text)) return true;
        if (wait.Over(text)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Waits until the program has begun `frames` more frames than it had when called (its probe's
// count; none yet counts as 0), however slowly they come. The probe is written as a frame begins:
// all but the last of them are on the screen. False once no frame has come for `seconds`
// stretched by the machine's load, at ProgramWait's ceiling or `until` (by default the test's end): a program that hangs or
// draws nothing; and at once when `ended` (if given) says the program has ended.
inline bool WaitForFrames(const std::function<std::string()>& probe, long long frames, int seconds = 60,
                          const std::function<bool()>& ended = {},
                          std::chrono::steady_clock::time_point until = TestsEnd()) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto stall = std::chrono::duration<double>(seconds * BusyMachineFactor());
    const auto end = std::min(until, start + std::chrono::seconds(ProgramWait::kCeilingSeconds));
    const long long from = std::max(ProbeFrames(probe()), 0LL);
    long long seen = from;
    for (auto lastFrameAt = start;;) {
        const bool over = ended && ended();
        const long long drawn = ProbeFrames(probe());
        if (drawn >= from + frames) return true;
        const auto now = Clock::now();
        if (drawn != seen) {
            seen = drawn;
            lastFrameAt = now;
        }
        if (over || now - lastFrameAt >= stall || now >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace brisko::test
