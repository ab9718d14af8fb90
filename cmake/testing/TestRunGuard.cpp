// Linked into every test program: a call to exit() in the code under test would end the run with
// the status it passes, 0 included, and leave the remaining tests unrun. An exit between the start
// and the end of the run fails the program instead. It also keeps the current test's end inside its
// CTest time limit (given by brisko_test()), for the waits of the tests on a program they run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" int brisko_test_limit_seconds();
extern "C" int brisko_test_limit_each();

namespace {

using Clock = std::chrono::steady_clock;

// The test's end: kept this far before its limit (at most a quarter of it), for the clean-up and
// the report after a wait that ran to it.
constexpr int kEndBeforeLimitSeconds = 60;
Clock::time_point g_testEnd = Clock::time_point::max();

void SetTestEnd() {
    const int limit = brisko_test_limit_seconds();
    g_testEnd = Clock::now() + std::chrono::seconds(limit - std::min(kEndBeforeLimitSeconds, limit / 4));
}

pid_t g_runner = 0;
bool g_running = false;

void FailAnUnfinishedRun() {
    // Children forked by a test or a death test end as they choose.
    if (g_running && getpid() == g_runner) {
        std::fputs("The test program exited before its tests ended.\n", stderr);
        std::_Exit(1);
    }
}

class RunGuard : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override {
        // A death test's child process runs one statement that may exit on purpose.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
        g_runner = getpid();
        g_running = true;
        std::atexit(&FailAnUnfinishedRun);
        // One limit for the whole program: its end covers all of its tests.
        if (!brisko_test_limit_each()) SetTestEnd();
    }
    void OnTestStart(const testing::TestInfo&) override {
        if (brisko_test_limit_each()) SetTestEnd();
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { g_running = false; }
};

const bool g_installed = (testing::UnitTest::GetInstance()->listeners().Append(new RunGuard), true);

}  // namespace

// The current test's end on the steady clock, in nanoseconds.
extern "C" int64_t brisko_test_end_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(g_testEnd.time_since_epoch()).count();
}

// Sets the current test's end to `ns` on the steady clock.
extern "C" void brisko_test_set_end_ns(int64_t ns) {
    g_testEnd = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}
