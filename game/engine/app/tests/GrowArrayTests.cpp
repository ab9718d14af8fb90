/*
 * Fills small CGrowArray objects through Add and checks what GetAt, Contains, GetCount and
 * GetCapacity then report, including the error codes for a zero element size and for a failed
 * growth.
 */
#include <gtest/gtest.h>

#include "app/CGrowArray.h"

namespace brisko {
namespace {

TEST(CGrowArrayTest, GrowsFromSixteenByDoublingAndKeepsElements) {
  CGrowArray a(false, sizeof(uint32_t));
  EXPECT_EQ(a.GetCapacity(), 0u);
  for (uint32_t i = 0; i < 40; ++i) {
    ASSERT_EQ(a.Add(&i), 0);
    // Sixteen slots hold i = 0 to 15, so i = 16 forces 32 and i = 32 forces 64.
    const uint32_t want = i < 16 ? 16 : i < 32 ? 32 : 64;
    EXPECT_EQ(a.GetCapacity(), want) << i;
  }
  EXPECT_EQ(a.GetCount(), 40u);
  EXPECT_EQ(*static_cast<uint32_t*>(a.GetAt(0)), 0u);
  EXPECT_EQ(*static_cast<uint32_t*>(a.GetAt(39)), 39u);
  EXPECT_EQ(a.GetAt(40), nullptr);
  const uint32_t present = 17, absent = 99;
  EXPECT_TRUE(a.Contains(&present));
  EXPECT_FALSE(a.Contains(&absent));
}

TEST(CGrowArrayTest, PointerArraysCompareIdentityAndZeroSizeFails) {
  int x = 1, y = 1;
  CGrowArray p(true, 0);
  ASSERT_EQ(p.Add(&x), 0);
  EXPECT_EQ(p.GetAt(0), &x);
  EXPECT_TRUE(p.Contains(&x));
  EXPECT_FALSE(p.Contains(&y));  // equal value, other object
  CGrowArray zero(false, 0);
  EXPECT_EQ(zero.Add(&x), gfx::E_FAIL);
  EXPECT_EQ(zero.GetCount(), 0u);
}

TEST(CGrowArrayTest, FailedGrowthReportsOutOfMemoryAndKeepsTheArray) {
  CGrowArray a(false, sizeof(int));
  for (int i = 0; i < 16; ++i) ASSERT_EQ(a.Add(&i), 0);
  // All 16 slots are full, so the next Add has to grow. That Add uses up the forced failure, which
  // lets the same value go in afterwards.
  CGrowArray::FailNextGrowth();
  const int v = 16;
  EXPECT_EQ(a.Add(&v), gfx::E_OUTOFMEMORY);
  EXPECT_EQ(a.GetCount(), 16u);
  EXPECT_EQ(*static_cast<int*>(a.GetAt(15)), 15);
  EXPECT_EQ(a.Add(&v), 0);
}

}  // namespace
}  // namespace brisko
