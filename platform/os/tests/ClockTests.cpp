#include "platform/os/Clock.h"

#include <gtest/gtest.h>

using namespace os;

TEST(Clock, CounterRunsAtTenMegahertzAndTicksAreItsLow32BitMilliseconds) {
    EXPECT_EQ(CounterFrequency(), 10'000'000);
    const int64_t c0 = QueryCounter();
    const uint64_t t64 = TickCount64();
    const uint32_t t32 = TickCount();
    SleepMs(20);
    const int64_t c1 = QueryCounter();
    EXPECT_GE(c1 - c0, 20 * 10'000);
    EXPECT_LT(c1 - c0, 5 * 10'000'000);   // sleeping 20 ms never takes seconds
    // the 32-bit count is the 64-bit one wrapped
    EXPECT_LE(static_cast<uint32_t>(t32 - static_cast<uint32_t>(t64)), 2u);
    EXPECT_EQ(static_cast<uint32_t>(TickCount() - t32) >= 20u, true);
}
