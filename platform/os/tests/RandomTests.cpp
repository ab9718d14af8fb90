/*
 * Checks the random generator against a known sequence, through the per-thread functions and
 * through a generator object, and checks that reseeding repeats it.
 */
#include "platform/os/Random.h"
#include "platform/os/Thread.h"

#include <gtest/gtest.h>

#include <vector>

using namespace os;

// First values of the original runtime's sequence; unseeded threads start from seed 1.
TEST(Random, KnownSequences) {
    const int seed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    Srand(1);
    for (int v : seed1)
        EXPECT_EQ(Rand(), v);
    Rand15 r(1);
    for (int v : seed1)
        EXPECT_EQ(r.Next(), v);

    std::vector<int> fresh;
    Thread t;
    // This thread never calls Srand. The calling thread has already drawn ten values, so a state
    // shared between threads would not give 41 first.
    ASSERT_TRUE(t.Start([&] {
        for (int i = 0; i < 3; ++i)
            fresh.push_back(Rand());
    }, "rand"));
    t.Join(kInfinite);
    EXPECT_EQ(fresh, (std::vector<int>{41, 18467, 6334}));
}

TEST(Random, ReseedingRepeatsAndValuesStayIn15Bits) {
    Srand(12345);
    std::vector<int> a;
    for (int i = 0; i < 1000; ++i) {
        a.push_back(Rand());
        ASSERT_GE(a.back(), 0);
        ASSERT_LE(a.back(), kRandMax);
    }
    Srand(12345);
    for (int v : a)
        ASSERT_EQ(Rand(), v);
}
