// A termination signal that interrupts the program while it allocates (as loading does all the
// time) still reaches the event queue and ends it: the handler touches no lock and no memory.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <thread>
#include <vector>

#include "TerminationSignals.h"
#include "TestProcesses.h"

namespace {

// The child: the program's order (signals, then the event system), a second thread (so the
// allocator takes its locks, as in the program), then allocation without end, taking events
// between rounds; the quit event ends it with 42.
[[noreturn]] void AllocateUntilAskedToQuit(int ready) {
    brisko::InstallTerminationSignals();
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) _exit(2);
    std::thread([] {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }).detach();
    std::vector<void*> blocks(256, nullptr);
    const char byte = 1;
    if (write(ready, &byte, 1) != 1) _exit(3);
    for (uint64_t round = 0;; ++round) {
        for (size_t i = 0; i < blocks.size(); ++i) {
            std::free(blocks[i]);
            blocks[i] = std::malloc(16 + (round * 7919 + i * 104729) % 8192);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) _exit(42);
    }
}

// Rounds of a child started as the program is, sent `signals` (the gap between them growing with
// the round) while it allocates: each round it ends through its event queue.
void EndEachRoundThroughTheEventQueue(std::initializer_list<int> signals) {
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Killed with the round however it ends.
        brisko::test::ChildProcess program;
        const pid_t child = program.Fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            AllocateUntilAskedToQuit(ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!started) FAIL() << "the child did not start";
        for (const int sig : signals) {
            std::this_thread::sleep_for(std::chrono::microseconds(300 * (round % 7)));
            ASSERT_EQ(kill(child, sig), 0);
        }
        const int status = program.WaitForExit(std::chrono::seconds(30));
        ASSERT_NE(status, -1) << "the program hung on the signal";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 42);
    }
}

TEST(TerminationSignalStress, ASignalDuringAllocationEndsTheProgramThroughItsEventQueue) {
    EndEachRoundThroughTheEventQueue({SIGTERM});
}

// A closing terminal hangs up its foreground job twice; the second may reach another thread while
// the first's handler runs.
TEST(TerminationSignalStress, TwoHangupsEndTheProgramThroughItsEventQueue) {
    EndEachRoundThroughTheEventQueue({SIGHUP, SIGHUP});
}

}  // namespace
