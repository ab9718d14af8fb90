// Linked into every test program: a call to exit() in the code under test would end the run with
// the status it passes, 0 included, and leave the remaining tests unrun. An exit between the start
// and the end of the run fails the program instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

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
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { g_running = false; }
};

const bool g_installed = (testing::UnitTest::GetInstance()->listeners().Append(new RunGuard), true);

}  // namespace
