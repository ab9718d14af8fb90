/*
 * Checks waiting on events, one at a time, for any of several and for all of them, with auto-reset
 * and manual-reset kinds. Two tables drive the cases that need no second thread: RunTable builds
 * fresh events, waits with no time-out and compares both the result and the state each event is
 * left in. The other tests cover time-outs, bad arguments and waits ended by a Set from another
 * thread.
 */
#include "platform/os/Event.h"
#include "platform/os/Thread.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using namespace os;

namespace {

// One wait described as data: event i is built from manual[i] and initial[i] and must end as
// after[i], so the three lists need the same length.
struct AnyCase {
    const char* what;
    std::vector<bool> manual;
    std::vector<bool> initial;
    uint32_t expected;
    std::vector<bool> after;   // states after the wait
};

// Runs each case's wait (time-out 0) over fresh events and checks the result and the states.
template <size_t N>
void RunTable(const AnyCase (&cases)[N], uint32_t (*wait)(Event* const*, size_t, uint32_t)) {
    for (const AnyCase& c : cases) {
        // The unique_ptrs own the events, while raw holds the plain pointers the wait functions
        // take, in the same order, so an index in the result is an index into the case's lists.
        std::vector<std::unique_ptr<Event>> events;
        std::vector<Event*> raw;
        for (size_t i = 0; i < c.manual.size(); ++i) {
            events.push_back(std::make_unique<Event>(c.manual[i], c.initial[i]));
            raw.push_back(events.back().get());
        }
        EXPECT_EQ(wait(raw.data(), raw.size(), 0), c.expected) << c.what;
        for (size_t i = 0; i < raw.size(); ++i)
            EXPECT_EQ(raw[i]->IsSet(), c.after[i]) << c.what << " event " << i;
    }
}

TEST(Event, WaitAnyTable) {
    // In the second case events 1 and 2 are both set: the wait answers kWaitObject0 + 1, consumes
    // event 1 and leaves event 2 set.
    const AnyCase cases[] = {
        {"none set times out", {false, false}, {false, false}, kWaitTimeout, {false, false}},
        {"lowest signalled wins", {false, false, false}, {false, true, true}, kWaitObject0 + 1, {false, false, true}},
        {"manual stays set", {true, false}, {true, true}, kWaitObject0, {true, true}},
        {"only the winner is consumed", {false, false}, {true, true}, kWaitObject0, {false, true}},
        {"manual after auto", {false, true}, {false, true}, kWaitObject0 + 1, {false, true}},
    };
    RunTable(cases, WaitForAny);
}

TEST(Event, AutoResetIsConsumedOnceAndDoubleSetChangesNothing) {
    Event e(false, false);
    e.Set();
    e.Set();
    EXPECT_EQ(WaitForEvent(e, 0), kWaitObject0);
    EXPECT_EQ(WaitForEvent(e, 0), kWaitTimeout);
    Event m(true, false);
    m.Set();
    EXPECT_EQ(WaitForEvent(m, 0), kWaitObject0);
    EXPECT_EQ(WaitForEvent(m, 0), kWaitObject0);
    m.Reset();
    EXPECT_EQ(WaitForEvent(m, 0), kWaitTimeout);
}

TEST(Event, InvalidArgumentsFail) {
    Event* none[] = {nullptr};
    EXPECT_EQ(WaitForAny(nullptr, 0, 0), kWaitFailed);
    EXPECT_EQ(WaitForAny(none, 1, 0), kWaitFailed);
    EXPECT_EQ(WaitForAll(nullptr, 0, 0), kWaitFailed);
    EXPECT_EQ(WaitForAll(none, 1, 0), kWaitFailed);
}

TEST(Event, WaitAllTable) {
    const AnyCase cases[] = {
        {"one missing takes nothing", {false, false, true}, {true, false, true}, kWaitTimeout, {true, false, true}},
        {"all set takes every auto event", {false, false}, {true, true}, kWaitObject0, {false, false}},
        {"manual ones stay set", {true, false}, {true, true}, kWaitObject0, {true, false}},
    };
    RunTable(cases, WaitForAll);
}

// An auto-reset event signalled early is left to its other waiter when the wait for all
// times out, and taken together with the last one when it does not.
TEST(Event, WaitAllIsAllOrNothing) {
    Event a(false, true), b(false, false);
    Event* both[] = {&a, &b};
    EXPECT_EQ(WaitForAll(both, 2, 20), kWaitTimeout);
    EXPECT_TRUE(a.IsSet());
    // This takes the signal the timed-out wait left alone, so a is clear again and has to be set
    // anew for the second half.
    EXPECT_EQ(WaitForEvent(a, 0), kWaitObject0);

    a.Set();
    Thread setter;
    ASSERT_TRUE(setter.Start([&] {
        SleepMs(10);
        b.Set();
    }, "setter"));
    EXPECT_EQ(WaitForAll(both, 2, kInfinite), kWaitObject0);
    EXPECT_FALSE(a.IsSet());
    EXPECT_FALSE(b.IsSet());
    EXPECT_EQ(setter.Join(kInfinite), kWaitObject0);
}

TEST(Event, TimedWaitLastsAtLeastItsTimeout) {
    Event e(false, false);
    const int64_t t0 = QueryCounter();
    EXPECT_EQ(WaitForEvent(e, 30), kWaitTimeout);
    // 30 ms in counter ticks: multiplying before dividing keeps the fraction, and a counter of
    // 1000000 ticks a second gives 30000.
    EXPECT_GE(QueryCounter() - t0, 30 * CounterFrequency() / 1000);
}

TEST(Event, NoLimitWaitIsWokenByAnotherThread) {
    Event a(false, false), b(false, false), c(true, false);
    Event* all[] = {&a, &b, &c};
    Thread setter;
    ASSERT_TRUE(setter.Start([&] {
        SleepMs(20);
        b.Set();
    }, "setter"));
    EXPECT_EQ(WaitForAny(all, 3, kInfinite), kWaitObject0 + 1);
    EXPECT_FALSE(b.IsSet());
    EXPECT_EQ(setter.Join(kInfinite), kWaitObject0);
}

// Several waiters on one auto-reset event: each Set releases exactly one of them.
TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    Event e(false, false);
    // Manual reset, so that one Set at the end releases every waiter that e did not.
    Event done(true, false);
    std::atomic<int> woken{0};
    constexpr int kWaiters = 4;
    std::vector<std::unique_ptr<Thread>> threads;
    for (int i = 0; i < kWaiters; ++i) {
        threads.push_back(std::make_unique<Thread>());
        ASSERT_TRUE(threads.back()->Start([&] {
            // The order matters: kWaitObject0 means that e woke the thread, while done gives
            // kWaitObject0 + 1 and is not counted.
            Event* both[] = {&e, &done};
            if (WaitForAny(both, 2, kInfinite) == kWaitObject0)
                ++woken;
        }, "waiter"));
    }
    for (int i = 0; i < 2; ++i) {
        e.Set();
        // The loop waits for this wake-up before the next Set, because a second Set on an event
        // still signalled would be lost. The unsigned difference stays right when the tick count
        // wraps.
        const uint32_t t0 = TickCount();
        while (woken.load() < i + 1 && TickCount() - t0 < 5000)
            SleepMs(1);
    }
    // Gives a wrongly released third waiter time to show up in the count.
    SleepMs(20);
    EXPECT_EQ(woken.load(), 2);
    done.Set();
    for (auto& t : threads)
        EXPECT_EQ(t->Join(5000), kWaitObject0);
    EXPECT_EQ(woken.load(), 2);
}

}  // namespace
