// Shared values cross the SDK's threads: their counts must survive concurrent copies.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "mv/Return.h"
#include "mv/SharedPtr.h"
#include "mv/String.h"

using namespace MV;

namespace {

struct Counted {
    static std::atomic<int> alive;
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    ~Counted() { --alive; }
};
std::atomic<int> Counted::alive{0};

template <typename F>
void onThreads(int count, F body) {
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back(body);
    }
    for (auto& t : threads) {
        t.join();
    }
}

}  // namespace

TEST(SharedPtrThreads, CountSurvivesConcurrentCopies) {
    Counted::alive = 0;
    SharedPtr<Counted> root(new Counted);
    onThreads(4, [&root] {
        for (int i = 0; i < 20000; ++i) {
            SharedPtr<Counted> copy(root);
            SharedPtr<Counted> other;
            other = copy;
        }
    });
    EXPECT_EQ(root.useCount(), 1);
    root.reset();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ReturnThreads, ResultsCopiedOnManyThreadsShareOneValue) {
    Counted::alive = 0;
    {
        const Return<Counted> shared{Counted()};
        const Return<String> text(String("value"));
        onThreads(4, [&] {
            for (int i = 0; i < 5000; ++i) {
                Return<Counted> copy(shared);
                Return<String> t(text);
                ASSERT_STREQ(t.get().ptr(), "value");
                copy.ignoreError();
            }
        });
        EXPECT_TRUE(shared.isChecked());
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}
