#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BlockingQueue.h"
#include "SpinBudget.h"

namespace {

using MV::SpinBudget;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Counts the looks of a poll that never sees what it waits for.
int looksOfAFruitlessPoll(const SpinBudget& budget) {
    int looks = 0;
    EXPECT_FALSE(budget.poll([&] {
        ++looks;
        return false;
    }));
    return looks;
}

TEST(SpinBudget, PollsOnlyAfterQuickWaits) {
    SpinBudget budget;
    // A fresh budget, as an idle connection's, looks once and sleeps.
    EXPECT_EQ(budget.allowance().count(), 0);
    EXPECT_EQ(looksOfAFruitlessPoll(budget), 1);

    for (int i = 0; i < 8; ++i) {
        budget.record(microseconds(10));
    }
    EXPECT_GT(budget.allowance().count(), 0);
    EXPECT_LE(budget.allowance(), SpinBudget::kLimit);
    // Polls until the answer comes, and stops there (a long limit: a loaded machine may not run
    // the poller for a while).
    int looks = 0;
    EXPECT_TRUE(SpinBudget::pollUntil(std::chrono::steady_clock::now() + std::chrono::seconds(30),
                                      [&] { return ++looks == 3; }));
    EXPECT_EQ(looks, 3);
    looks = 0;
    EXPECT_TRUE(budget.poll([&] { return ++looks == 1; }));
    EXPECT_EQ(looks, 1);
    const auto started = std::chrono::steady_clock::now();
    looksOfAFruitlessPoll(budget);
    EXPECT_GE(std::chrono::steady_clock::now() - started, budget.allowance());

    // One slow wait or a time-out stops polling; a few quick ones bring it back.
    for (const bool timedOut : {false, true}) {
        SCOPED_TRACE(timedOut);
        if (timedOut) {
            budget.recordSlow();
        } else {
            budget.record(std::chrono::seconds(3));
        }
        EXPECT_EQ(budget.allowance().count(), 0);
        EXPECT_EQ(looksOfAFruitlessPoll(budget), 1);
        int quick = 0;
        while (budget.allowance().count() == 0 && quick < 100) {
            budget.record(microseconds(5));
            ++quick;
        }
        EXPECT_LE(quick, 8);
    }

    // Waits just over the limit never allow polling, however many.
    SpinBudget slow;
    for (int i = 0; i < 50; ++i) {
        slow.record(SpinBudget::kLimit + microseconds(50));
    }
    EXPECT_EQ(slow.allowance().count(), 0);
}

// A queue waited on through a budget: the waits it sees teach the budget.
TEST(SpinBudget, QueueWaitsTeachTheBudget) {
    MV::BlockingQueue<int> queue;
    SpinBudget budget;
    // Values that are there at once are quick waits, even on a loaded machine after a few.
    for (int i = 0; i < 100 && budget.allowance().count() == 0; ++i) {
        queue.push(i);
        EXPECT_EQ(queue.pop(1000, budget).get(), i);
    }
    EXPECT_GT(budget.allowance().count(), 0);

    // A value pushed while the waiter polls or sleeps still arrives.
    std::atomic<int> got{0};
    std::thread waiter([&] { got = queue.pop(10000, budget).get(); });
    std::this_thread::sleep_for(milliseconds(10));
    queue.push(42);
    waiter.join();
    EXPECT_EQ(got.load(), 42);

    // A time-out stops polling however short it was.
    for (const uint32_t timeoutMs : {0u, 20u}) {
        SCOPED_TRACE(timeoutMs);
        for (int i = 0; i < 100 && budget.allowance().count() == 0; ++i) {
            queue.push(i);
            queue.pop(1000, budget).ignoreError();
        }
        ASSERT_GT(budget.allowance().count(), 0);
        EXPECT_TRUE(queue.pop(timeoutMs, budget).failed());
        EXPECT_EQ(budget.allowance().count(), 0);
    }
}

}  // namespace
