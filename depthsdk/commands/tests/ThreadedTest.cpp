// Events thrown and commands called from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ulvo_commands_testing/InProcessCommandManager.h"
#include "ulvo_commands_testing/TestEventManager.h"
#include "TestServices.h"
#include "mv/CommandHandle.h"
#include "mv/EventManager.h"

namespace {

using namespace MV;

// Thread t throws the values t * 100000 + i with i below 400, so the ranges of two threads never
// overlap: thread 2 covers 200000 to 200399. A lost or doubled value therefore shifts the sums.
constexpr int kThreads = 6;
constexpr int kThrowsPerThread = 400;

// Receives one event in three listener shapes: name and raw value, event by reference, event by
// value. The members are atomic because the throwing threads may run the listeners at the same
// time.
struct Totals {
    void onRaw(const String& name, int value) {
        if (std::strcmp(name.ptr(), "USER.Lost") == 0) {
            rawSum += value;
            ++rawCalls;
        }
    }
    void onEvent(const ControllerDestructionEvent& event) {
        eventSum += event.get<0>();
        ++eventCalls;
    }
    void onCopy(ControllerDestructionEvent event) { copySum += event.get<0>(); }
    std::atomic<long long> rawSum{0};
    std::atomic<long long> eventSum{0};
    std::atomic<long long> copySum{0};
    std::atomic<int> rawCalls{0};
    std::atomic<int> eventCalls{0};
};

// Works out the total without threads: 400 * 100000 * (0+1+2+3+4+5) plus 6 * 79800 gives
// 600478800.
long long expectedSum() {
    long long sum = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kThrowsPerThread; ++i) {
            sum += t * 100000 + i;
        }
    }
    return sum;
}

// Registers all three listener shapes for one event, then compares call counts and sums once every
// thrower is done.
TEST(ThreadedEvents, EventsThrownFromSeveralThreadsReachEveryListener) {
    test::TestEventManager manager;
    manager.declare("USER.Lost", 65);
    Totals totals;
    ASSERT_TRUE(manager.registerEventListener("USER.Lost", Function<void(const String&, int)>(&totals, &Totals::onRaw))
                    .succeeded());
    ASSERT_TRUE(manager.registerEventListener("USER.Lost", &totals, &Totals::onEvent).succeeded());
    ASSERT_TRUE(manager.registerEventListener("USER.Lost", &totals, &Totals::onCopy).succeeded());

    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs; the
        // rest is shared by reference and outlives the threads thanks to the joins below.
        threads.emplace_back([&, t] {
            EventThrower<ControllerDestructionEvent> thrower =
                manager.getEventThrower<ControllerDestructionEvent>("USER.Lost");
            for (int i = 0; i < kThrowsPerThread; ++i) {
                // Failures are only counted here and checked on the main thread after the joins.
                if (thrower(t * 100000 + i).failed()) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // The totals are read straight after the joins, so the test relies on a listener having
    // finished by the time the throw returns. 6 threads with 400 throws make 2400 calls.
    EXPECT_EQ(totals.rawCalls.load(), kThreads * kThrowsPerThread);
    EXPECT_EQ(totals.eventCalls.load(), kThreads * kThrowsPerThread);
    EXPECT_EQ(totals.rawSum.load(), expectedSum());
    EXPECT_EQ(totals.eventSum.load(), expectedSum());
    EXPECT_EQ(totals.copySum.load(), expectedSum());
}

std::atomic<int> churnCalls{0};
void churnListener(const String&, int) {
    ++churnCalls;
}

// Changes the listener list while throws are running; the permanent onRaw listener must still
// receive each value exactly once.
TEST(ThreadedEvents, ListenersComeAndGoWhileOtherThreadsThrow) {
    test::TestEventManager manager;
    manager.declare("USER.Lost", 65);
    Totals totals;
    ASSERT_TRUE(manager.registerEventListener("USER.Lost", Function<void(const String&, int)>(&totals, &Totals::onRaw))
                    .succeeded());
    std::atomic<bool> done{false};
    std::thread churn([&] {
        const Function<void(const String&, int)> listener(&churnListener);
        // Unregistering needs the type as well as the listener; the id is the one passed to
        // declare above.
        const FunctionTypeInfo type = FunctionTypeInfo::createFromID(65);
        // Each pass registers and unregisters as a pair and done is tested only between passes, so
        // the loop leaves no churn listener behind.
        while (!done.load()) {
            EXPECT_TRUE(manager.registerEventListener("USER.Lost", listener).succeeded());
            EXPECT_TRUE(manager.unregisterEventListener("USER.Lost", listener, type).succeeded());
        }
    });
    std::vector<std::thread> throwers;
    for (int t = 0; t < kThreads; ++t) {
        throwers.emplace_back([&, t] {
            EventThrower<ControllerDestructionEvent> thrower =
                manager.getEventThrower<ControllerDestructionEvent>("USER.Lost");
            for (int i = 0; i < kThrowsPerThread; ++i) {
                EXPECT_TRUE(thrower(t * 100000 + i).succeeded());
            }
        });
    }
    for (std::thread& thread : throwers) {
        thread.join();
    }
    // Set only after the throwers are joined, so that the churn goes on for as long as events are
    // thrown.
    done = true;
    churn.join();
    EXPECT_EQ(totals.rawSum.load(), expectedSum());
    // The one listener left is onRaw.
    EXPECT_EQ(manager.listenerCount("USER.Lost"), 1u);
}

String echo(unsigned int n) {
    return String(std::to_string(n).c_str());
}

TEST(ThreadedCommands, HandlesOnSeveralThreadsEachGetTheirOwnValues) {
    test::InProcessCommandManager manager(true);
    manager.add<String(unsigned int)>("echo", Function<String(unsigned int)>(&echo));
    manager.release();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            CommandHandle<String(unsigned int)> handle(&manager, "echo");
            for (unsigned int i = 0; i < 100; ++i) {
                // Thread 3 with i = 7 asks for 3007 and must get "3007" back; an answer meant for
                // another thread would differ, since i stays below 1000.
                const unsigned int n = static_cast<unsigned int>(t) * 1000u + i;
                // Even i takes the value straight from the call. Odd i calls with mode 2, drops
                // that result through the comma operator and fetches the value with
                // waitForReturnValue.
                const Return<String> r = (i % 2 == 0) ? handle.call(n, 0, 0) : (handle.call(n, 2, 0), handle.waitForReturnValue(0));
                if (r.failed() || std::to_string(n) != r.get().ptr()) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

// The manager is built with true and holds the command back until release(), so the caller must
// still be waiting when the flag is first checked.
TEST(ThreadedCommands, ModeZeroReturnsOnlyOnceTheValueIsThere) {
    test::InProcessCommandManager manager(true);
    manager.add<String(unsigned int)>("echo", Function<String(unsigned int)>(&echo));
    std::atomic<bool> returned{false};
    std::string value;
    std::thread caller([&] {
        CommandHandle<String(unsigned int)> handle(&manager, "echo");
        const Return<String> r = handle.call(77u, 0, 0);
        value = r.succeeded() ? r.get().ptr() : "failed";
        returned = true;
    });
    // Gives the caller time to enter the call. If the thread starts late, returned is still false,
    // so a slow machine cannot fail the check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned.load());
    manager.release();
    caller.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(value, "77");
}

// Four readers poll the fatal error while the main thread sets it 200 times. A reader may see no
// error or code 1290; any other code counts as torn.
TEST(ThreadedServices, FatalErrorReadsSeeAWholeValue) {
    test::InProcessCommandManager commands;
    test::TestEventManager events;
    test::TestServices services(&commands, &events);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    std::atomic<int> torn{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const Return<void> fatal = services.getFatalError();
                if (fatal.failed() && fatal.getErrorCode() != 1290u) {
                    ++torn;
                }
                (void)services.hasFatalErrors();
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        services.reportError(Return<void>("device lost", 1290, 0), true);
    }
    done = true;
    for (std::thread& thread : readers) {
        thread.join();
    }
    EXPECT_EQ(torn.load(), 0);
    EXPECT_TRUE(services.hasFatalErrors());
}

}  // namespace
