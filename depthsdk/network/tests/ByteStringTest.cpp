#include <gtest/gtest.h>

#include "ByteString.h"

namespace {

using MV::ByteString;
using MV::ByteStringPool;

TEST(ByteString, CopiesShareBytesAndCompareByContent) {
    ByteString a("abc", 3);
    ByteString b = a;
    EXPECT_EQ(a.data(), b.data());
    EXPECT_TRUE(a == ByteString("abc", 3));
    EXPECT_FALSE(a == ByteString("abd", 3));
    EXPECT_TRUE(ByteString() == ByteString(nullptr, 0));
}

TEST(ByteString, PoolRecyclesLargeBlocksThatFitAndOutlivesNothing) {
    auto pool = ByteStringPool::create();
    const uint8_t* first;
    {
        ByteString big = pool->take(100000);
        first = big.data();
        ByteString shared = big;  // the block returns only when the last copy goes
    }
    ByteString again = pool->take(90000);
    EXPECT_EQ(again.data(), first);
    EXPECT_EQ(again.size(), 90000u);
    // Too small to be pooled, or too small for a kept block to be worth it: fresh storage.
    EXPECT_NE(pool->take(1000).data(), first);
    ByteString tiny = pool->take(ByteStringPool::kMinPooled);
    EXPECT_NE(tiny.data(), first);
    // A string may outlive its pool.
    ByteString survivor = pool->take(200000);
    pool.reset();
    survivor.data()[199999] = 1;
}

TEST(ByteString, PoolHandsOutTheBlockGivenBackLast) {
    auto pool = ByteStringPool::create();
    ByteString a = pool->take(100000);
    ByteString b = pool->take(100000);
    const uint8_t* older = a.data();
    const uint8_t* newer = b.data();
    a = ByteString();
    b = ByteString();
    EXPECT_EQ(pool->take(100000).data(), newer);
    ByteString held = pool->take(100000);
    EXPECT_EQ(held.data(), newer);  // the one taken above came back before this take
    EXPECT_EQ(pool->take(100000).data(), older);
}

}  // namespace
