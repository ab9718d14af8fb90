// RawData ownership: empty, unmanaged and managed content, sharing, cloning and the checks
// that keep a value from being read as another type.
#include <gtest/gtest.h>

#include <stdexcept>

#include "AllocationCounter.h"
#include "mv/MetaInfo.h"
#include "mv/RawData.h"
#include "mv/RawDataFactory.h"
#include "mv/String.h"

namespace {

using MV::RawData;

// Pins down when a RawData frees its content and when it refuses to hand it out. Managed values
// share one counted block that the last owner frees, unmanaged ones just point at memory owned
// elsewhere, and a clone is a separately owned copy if the type has a factory. Several tests work
// in an inner scope and compare the live block count around it, so the wrappers must be gone
// before the second count. expectEmpty holds the common definition of empty: null content, type id
// 1 and, although nothing is owned, unique.
void expectEmpty(const RawData& r) {
    EXPECT_FALSE(r.isValid());
    EXPECT_FALSE(r.hasManagedContent());
    EXPECT_TRUE(r.isUnique());
    EXPECT_EQ(r.getData(), nullptr);
    EXPECT_EQ(r.getType().typeID(), 1u);
    EXPECT_STREQ(r.getType().name(), "Unknown Type");
}

TEST(RawData, EmptyValue) {
    const RawData r;
    expectEmpty(r);
    expectEmpty(r.clone());
    EXPECT_EQ(r.copyContent(), nullptr);
    // Copying from an empty value writes nothing and does not throw, so the 5 must still be there
    // afterwards.
    int destination = 5;
    r.copyTo(&destination);
    EXPECT_EQ(destination, 5);
}

TEST(RawData, ManagedContentIsSharedAndFreedOnce) {
    const int64_t before = test::liveAllocations();
    {
        // The first owner is itself on the heap so that it can be deleted while second still
        // shares the string.
        auto* first = new RawData(new MV::String("abc"), true);
        EXPECT_TRUE(first->hasManagedContent());
        EXPECT_TRUE(first->isUnique());
        RawData second(*first);
        EXPECT_FALSE(first->isUnique());
        EXPECT_FALSE(second.isUnique());
        EXPECT_EQ(second.getData(), first->getData());
        delete first;
        EXPECT_TRUE(second.isUnique());
        EXPECT_STREQ(static_cast<MV::String*>(second.getData())->ptr(), "abc");

        RawData third;
        // The string now has two owners, second and third, and the self-assignment below must
        // leave it at two.
        third = second;
        third = third;  // self-assignment keeps content and count
        EXPECT_FALSE(third.isUnique());
        third = RawData();  // releases its share, the content lives on in second
        expectEmpty(third);
        EXPECT_TRUE(second.isUnique());

        second.release();  // the last owner: content destroyed, value emptied
        expectEmpty(second);
    }
    EXPECT_EQ(test::liveAllocations(), before);
}

TEST(RawData, ReleaseWithOtherOwnersDetaches) {
    const int64_t before = test::liveAllocations();
    {
        RawData a(new int(4), true);
        RawData b(a);
        a.release();
        expectEmpty(a);
        a.release();  // nothing left to release: must not lower b's count again
        EXPECT_TRUE(b.hasManagedContent());
        EXPECT_TRUE(b.isUnique());
        EXPECT_EQ(*static_cast<int*>(b.getData()), 4);
    }
    EXPECT_EQ(test::liveAllocations(), before);
}

TEST(RawData, UnmanagedContentIsNeverFreed) {
    int value = 3;
    {
        RawData r(&value, false);
        EXPECT_FALSE(r.hasManagedContent());
        // Releasing an unmanaged value changes nothing, whereas releasing a managed one empties
        // it.
        r.release();
        EXPECT_EQ(r.getData(), &value);
        RawData copy(r);
        EXPECT_FALSE(copy.hasManagedContent());

        // Unlike the copy above, a clone owns a new heap block even when its source owns nothing.
        RawData cloned = r.clone();
        EXPECT_TRUE(cloned.hasManagedContent());
        EXPECT_TRUE(cloned.isUnique());
        EXPECT_NE(cloned.getData(), &value);
        EXPECT_EQ(*static_cast<int*>(cloned.getData()), 3);
    }
    EXPECT_EQ(value, 3);
}

TEST(RawData, AcquireTakesOwnershipOnce) {
    const int64_t before = test::liveAllocations();
    {
        RawData r(new float(1.5f), false);
        // Made before ownership is taken, earlier stays a bare pointer to the same float. It is
        // not counted as an owner, which is why r is still unique below.
        RawData earlier(r);
        r.acquire();
        EXPECT_TRUE(r.hasManagedContent());
        // A second acquire must not raise the count again, or the float would never reach its last
        // release.
        r.acquire();
        EXPECT_TRUE(r.isUnique());
        EXPECT_FALSE(earlier.hasManagedContent());
    }
    EXPECT_EQ(test::liveAllocations(), before);
}

TEST(RawData, NullPointerWithManageIsReleasedQuietly) {
    const int64_t before = test::liveAllocations();
    {
        RawData r(static_cast<MV::String*>(nullptr), true);
        // Managed and valid are independent: a null pointer can be managed, and then there is no
        // content to free, clone or copy.
        EXPECT_TRUE(r.hasManagedContent());
        EXPECT_FALSE(r.isValid());
        expectEmpty(r.clone());
        EXPECT_EQ(r.copyContent(), nullptr);
    }
    EXPECT_EQ(test::liveAllocations(), before);
}

TEST(RawData, ContentWithoutFactory) {
    const int64_t before = test::liveAllocations();
    {
        // An event has no factory: the last release frees the count, not the content.
        int standIn = 0;
        // A stack variable can be managed here only because type 3000000 has no factory; with one,
        // the last release would try to destroy it. Clone and copyContent need a factory too, so
        // they come back empty and null.
        RawData r(&standIn, MV::TypeInfo::createFromID(3000000), true);
        expectEmpty(r.clone());
        EXPECT_EQ(r.copyContent(), nullptr);
        r.release();
        expectEmpty(r);

        // Meta-information without a factory of its own is still released.
        RawData placeholder(new MV::MetaInfo<MV::UnknownType>(MV::String("x")), true);
        EXPECT_EQ(placeholder.getType().typeID(), 3u);
        EXPECT_EQ(MV::createRawDataFactory(placeholder.getType()), nullptr);
    }
    EXPECT_EQ(test::liveAllocations(), before);
}

TEST(RawData, GetValueChecksTypeAndPresence) {
    MV::String text("abc");
    const RawData r(&text, false);
    EXPECT_STREQ(r.getValue<MV::String>().ptr(), "abc");
    EXPECT_THROW(r.getValue<int>(), std::invalid_argument);

    // Id 1000191 is the const-reference form of 1000190, and getValue accepts it when the plain
    // type is asked for.
    const RawData byReference(&text, MV::TypeInfo::createFromID(1000191), false);
    EXPECT_STREQ(byReference.getValue<MV::String>().ptr(), "abc");

    // The type matches here, so it is the missing content alone that makes getValue throw.
    const RawData absent(static_cast<MV::String*>(nullptr), false);
    EXPECT_THROW(absent.getValue<MV::String>(), std::invalid_argument);
    EXPECT_THROW(RawData().getValue<MV::String>(), std::invalid_argument);
}

TEST(RawData, CopyRefusesAnotherType) {
    int number = 9;
    MV::String text("keep");
    const RawData source(&number, false);
    auto factory = MV::createRawDataFactory(MV::TypeInfo::createFromID(1000190));
    ASSERT_TRUE(factory);
    // The type check comes before any write: the int source is refused and text still reads
    // "keep".
    EXPECT_THROW(factory->copy(source, &text), std::invalid_argument);
    EXPECT_STREQ(text.ptr(), "keep");
    EXPECT_THROW(factory->copy(RawData(static_cast<MV::String*>(nullptr), false), &text), std::invalid_argument);
    // clone and destroy accept null, while copy throws when the source content is null.
    EXPECT_EQ(factory->clone(nullptr), nullptr);
    factory->destroy(nullptr);

    MV::String other("new");
    RawData(&other, false).copyTo(&text);
    EXPECT_STREQ(text.ptr(), "new");
    EXPECT_STREQ(other.ptr(), "new");
}

}  // namespace
