/*
 * Pins down the storage rules of Array, the conversions of Enum and the lookups of EnumMapper. The
 * Array tests watch capacity, element values and addresses to tell reuse of storage from
 * reallocation, and the EnumMapper tests read results through Return, checking success before the
 * value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mv/Array.h"
#include "mv/Color4c.h"
#include "mv/Enum.h"
#include "mv/EnumMapper.h"

using namespace MV;

// Capacity grows by half, rounded up: 27 becomes 41 because 40.5 is rounded up, and 8 becomes 12.
TEST(Array, AppendGrowthSequence) {
    const unsigned expected[] = {1, 2, 3, 5, 8, 12, 18, 27, 41, 62, 93, 140, 210, 315};
    Array<int> a;
    unsigned step = 0;
    unsigned last = 0;
    // Runs until all the expected capacities have been seen. The last one, 315, appears on the
    // push that makes the size 211, so the check below also covers elements moved through all the
    // reallocations.
    for (int i = 0; step < sizeof expected / sizeof expected[0]; ++i) {
        a.pushBack(i);
        if (a.capacity() != last) {
            last = a.capacity();
            EXPECT_EQ(last, expected[step]) << "growth " << step;
            ++step;
        }
    }
    for (unsigned i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i], static_cast<int>(i));
    }
    Array<int> b;
    for (int i = 0; i < 8; ++i) {
        b.pushBack(i);
    }
    EXPECT_EQ(b.size(), 8u);
    EXPECT_EQ(b.capacity(), 8u);
    b.pushBack(8);
    EXPECT_EQ(b.capacity(), 12u);
}

TEST(Array, ResizeNeverShrinksStorage) {
    Array<int> a;
    a.resize(10);
    EXPECT_EQ(a.size(), 10u);
    EXPECT_EQ(a.capacity(), 10u);
    for (unsigned i = 0; i < 10; ++i) {
        a[i] = static_cast<int>(i) * 3;
    }
    // Remembered to show that shrinking and growing again within the capacity neither moves nor
    // resets the elements.
    const int* storage = &a[0];
    a.resize(4);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a.capacity(), 10u);
    a.resize(7);
    EXPECT_EQ(&a[0], storage);
    EXPECT_EQ(a[5], 15);  // left-over values come back
}

TEST(Array, CopyHasSourceCapacityAndDefaultTail) {
    Array<Color4c> a;
    a.pushBack(Color4c(1, 2, 3, 4));
    a.pushBack(Color4c(5, 6, 7, 8));
    a.pushBack(Color4c(9, 9, 9, 9));
    // Leaves the third colour in the source's storage beyond its size. Reading copy[2] below is
    // past the size but within the capacity, and shows that copying stops at the size.
    a.resize(2);
    EXPECT_EQ(a.capacity(), 3u);
    const Array<Color4c> copy(a);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.capacity(), 3u);
    EXPECT_EQ(copy[1].r, 5);
    EXPECT_EQ(copy[2].r, 255);  // default-constructed, not the source's 9
    EXPECT_EQ(copy[2].a, 255);
}

TEST(Array, ColourElementsDefaultToOpaqueWhite) {
    Array<Color4c> a;
    a.resize(3);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i].r, 255);
        EXPECT_EQ(a[i].g, 255);
        EXPECT_EQ(a[i].b, 255);
        EXPECT_EQ(a[i].a, 255);
    }
}

TEST(Array, SelfAssignmentAndVector) {
    Array<String> a(std::vector<String>{String("x"), String("y")});
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(a.capacity(), 2u);
    // Going through a reference makes source and destination the same object, so an assignment
    // that released its storage before copying would lose the strings.
    Array<String>& self = a;
    a = self;
    EXPECT_EQ(a.size(), 2u);
    EXPECT_STREQ(a[1].ptr(), "y");
    Array<String> b;
    b = a;
    b[0] = String("changed");
    EXPECT_STREQ(a[0].ptr(), "x");
    // The braces matter: with empty parentheses instead, the line would declare a function.
    const Array<int> empty(std::vector<int>{});
    EXPECT_EQ(empty.capacity(), 0u);
}

TEST(Array, PushBackOfOwnElementWhileGrowing) {
    Array<String> a;
    a.pushBack(String("first"));
    // Size equals capacity, so the next push has to reallocate while its argument still refers
    // into the old storage. The element must be copied before that storage goes away.
    EXPECT_EQ(a.size(), a.capacity());
    a.pushBack(a[0]);
    EXPECT_STREQ(a[1].ptr(), "first");
}

TEST(Array, OversizedStorageFailsAsOutOfMemory) {
    Array<double> a;
    // 0x20000000 elements of 8 bytes make exactly 2^32, which would wrap to 0 in 32 bits. The
    // failed call must leave the array as it was.
    EXPECT_THROW(a.resize(0x20000000u), std::bad_alloc);  // 4 GiB of bytes does not fit 32 bits
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
}

TEST(Enum, ConvertsAndWrites) {
    Enum e;
    EXPECT_EQ(static_cast<unsigned int>(e), 0u);
    // Writes through the reference conversion, so the Enum itself changes.
    static_cast<unsigned int&>(e) = 9;
    EXPECT_EQ(static_cast<unsigned int>(e), 9u);
    e = 4u;
    EXPECT_EQ(static_cast<unsigned int>(Enum(e)), 4u);
    Array<Enum> arr;
    arr.resize(2);
    EXPECT_EQ(static_cast<unsigned int>(arr[1]), 0u);
}

TEST(EnumMapper, AddRenamesExistingIds) {
    EnumMapper m;
    m.add(3, "A");
    m.add(5, "B");
    // Renames id 3 in place: the count stays 2 and the entry keeps position 0.
    m.add(3, "C");
    ASSERT_EQ(m.numID(), 2u);
    EXPECT_EQ(m.getEnum(0).id, 3u);
    EXPECT_STREQ(m.getEnum(0).name.ptr(), "C");
    EXPECT_EQ(m.getEnum(1).id, 5u);

    Return<String> name = m[5u];
    ASSERT_TRUE(name.succeeded());
    EXPECT_STREQ(name.get().ptr(), "B");
    Return<String> missing = m[4u];
    EXPECT_TRUE(missing.failed());
    EXPECT_EQ(missing.getErrorCode(), 258u);
    EXPECT_EQ(missing.getModuleID(), 0u);
    EXPECT_STREQ(missing.getError().getMessage().ptr(), "Id not found");

    Return<unsigned int> id = m[String("B")];
    ASSERT_TRUE(id.succeeded());
    EXPECT_EQ(id.get(), 5u);
    // Name lookup is case-sensitive. It fails with the same code as a missing id, so only the
    // message tells the two apart.
    Return<unsigned int> lower = m[String("b")];
    EXPECT_TRUE(lower.failed());
    EXPECT_EQ(lower.getErrorCode(), 258u);
    EXPECT_STREQ(lower.getError().getMessage().ptr(), "Name not found");
}

TEST(EnumMapper, FirstNameWinsAndCopiesAreIndependent) {
    EnumMapper m;
    m.add(7, "X");
    m.add(2, "X");
    // Two ids may share a name. The entry added first wins, hence 7 and not the smaller id 2.
    Return<unsigned int> id = m[String("X")];
    ASSERT_TRUE(id.succeeded());
    EXPECT_EQ(id.get(), 7u);

    EnumMapper copy(m);
    copy.add(7, "Y");
    EXPECT_STREQ(m.getEnum(0).name.ptr(), "X");
    EXPECT_STREQ(copy.getEnum(0).name.ptr(), "Y");
    m = copy;
    EXPECT_STREQ(m.getEnum(0).name.ptr(), "Y");
}
