// Messages posted from another thread than the loop's: the queue is shared, and a post wakes a
// loop waiting for messages.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "WindowFixture.h"

namespace win {
namespace {

constexpr uint32_t kMsgFromWorker = 0x0400;   // a message of the application's own range

class PostTest : public test::WindowFixture {};

TEST_F(PostTest, PostFromAnotherThreadWakesAWaitingGet) {
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> taken{false};
        std::thread poster([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            window->Post(kMsgFromWorker, static_cast<WParam>(round), 0);
        });
        // Ends a wait that the post failed to end, so a fault fails the test instead of hanging it.
        std::thread watchdog([&] {
            for (int i = 0; i < 500 && !taken.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!taken.load()) {
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.windowID = window->NativeId();
                e.key.keysym.scancode = SDL_SCANCODE_G;
                e.key.keysym.sym = SDLK_g;
                SDL_PushEvent(&e);
            }
        });
        const auto start = std::chrono::steady_clock::now();
        Message m;
        do {
            ASSERT_TRUE(MessageQueue::Instance().Get(m));
        } while (m.id != kMsgFromWorker && m.id != kMsgKeyDown);
        const auto waited = std::chrono::steady_clock::now() - start;
        taken = true;
        poster.join();
        watchdog.join();
        EXPECT_EQ(m.id, kMsgFromWorker) << "round " << round;
        EXPECT_EQ(m.wParam, static_cast<WParam>(round));
        EXPECT_LT(waited, std::chrono::seconds(2)) << "round " << round;
        Drain();
    }
}

// Several threads post while the loop takes messages: every message arrives once, in the order
// of each thread's posts.
TEST_F(PostTest, ConcurrentPostsAreAllDelivered) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                window->Post(kMsgFromWorker, static_cast<WParam>(t), static_cast<LParam>(i));
        });
    int next[kThreads] = {};
    int total = 0;
    Message m;
    while (total < kThreads * kEach) {
        ASSERT_TRUE(MessageQueue::Instance().Get(m));
        if (m.id != kMsgFromWorker)
            continue;
        const int t = static_cast<int>(m.wParam);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(m.lParam, static_cast<LParam>(next[t])) << "thread " << t;
        next[t] = static_cast<int>(m.lParam) + 1;
        ++total;
    }
    for (std::thread& p : posters)
        p.join();
}

}  // namespace
}  // namespace win
