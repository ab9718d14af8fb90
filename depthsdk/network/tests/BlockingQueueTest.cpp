/*
 * Checks that a blocking queue hands out values in push order, that a pop on an empty queue fails
 * with an error once its timeout has passed, and that a blocked pop is woken by a later push. The
 * single-threaded tests use pop(0) on values already queued, so they do not wait. The threaded
 * ones give pop a 10 s limit, which bounds a lost wake-up instead of letting the test hang.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "BlockingQueue.h"

namespace {

using MV::BlockingQueue;

TEST(BlockingQueue, ElementsLeaveInPushOrder) {
    BlockingQueue<int> queue;
    queue.push(1);
    queue.push(2);
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.pop(0).get(), 1);
    EXPECT_EQ(queue.size(), 1u);
    // Pushed while 2 is still queued, so the order is also checked across mixed pushes and pops.
    queue.push(3);
    EXPECT_EQ(queue.pop(0).get(), 2);
    EXPECT_EQ(queue.pop(0).get(), 3);
    queue.push(4);
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);
}

TEST(BlockingQueue, EmptyQueueTimesOutWithTheTimeoutError) {
    BlockingQueue<int> queue;
    MV::Return<int> result = queue.pop(20);
    ASSERT_TRUE(result.failed());
    EXPECT_STREQ(result.getError().getMessage().ptr(), "Timeout waiting for value");
    EXPECT_EQ(result.getErrorCode(), 256u);
}

TEST(BlockingQueue, AWaiterGetsAValuePushedLater) {
    {
        BlockingQueue<int> queue;
        std::atomic<int> got{0};
        std::thread waiter([&] { got = queue.pop(10000).get(); });
        // Gives the waiter time to block before the push. If it starts late, it finds 42 already
        // queued and the test still passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        queue.push(42);
        waiter.join();
        EXPECT_EQ(got.load(), 42);
        EXPECT_EQ(queue.size(), 0u);
    }
}

TEST(BlockingQueue, AWaiterTimesOutAfterItsTime) {
    {
        BlockingQueue<int> queue;
        const auto started = std::chrono::steady_clock::now();
        MV::Return<int> result = queue.pop(20);
        EXPECT_TRUE(result.failed());
        const auto waited = std::chrono::steady_clock::now() - started;
        // The lower bound catches a wait that ends early; the upper one is wide, so that a loaded
        // machine does not fail the test.
        EXPECT_GE(waited, std::chrono::milliseconds(20));
        EXPECT_LT(waited, std::chrono::seconds(5));
    }
}

TEST(BlockingQueue, ManyProducersAndConsumersDeliverEachValueOnce) {
    {
        BlockingQueue<int> queue;
        constexpr int kProducers = 4, kPerProducer = 500;
        std::vector<std::thread> threads;
        std::mutex lock;
        std::set<int> seen;
        for (int p = 0; p < kProducers; ++p) {
            threads.emplace_back([&, p] {
                for (int i = 0; i < kPerProducer; ++i) {
                    // Producer p pushes its own range, such as 500 to 999 for p = 1, so all 2000
                    // values differ and a failed insert below means one was delivered twice.
                    queue.push(p * kPerProducer + i);
                }
            });
            threads.emplace_back([&] {
                // Consumers pop as many values in total as the producers push, so no pop is left
                // waiting for a value that never comes.
                for (int i = 0; i < kPerProducer; ++i) {
                    const int value = queue.pop(10000).get();
                    std::lock_guard<std::mutex> guard(lock);
                    EXPECT_TRUE(seen.insert(value).second);
                }
            });
        }
        for (auto &t : threads) {
            t.join();
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(kProducers * kPerProducer));
    }
}

}  // namespace
