/*
 * Checks the string's buffer handling: when memory is reused, copied or handed over, and how the
 * stored size relates to the text. The size counts stored bytes without the terminator, while
 * comparison and appending stop at the first zero, so the two can differ after growing or after
 * copying raw bytes. Further cases cover aliasing, lengths that would overflow and storage that no
 * constructor has touched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "mv/String.h"

using MV::String;

TEST(String, EmptyFormsHoldOneZeroByte) {
    const String a;
    const String b(static_cast<const char*>(nullptr));
    for (const String* s : {&a, &b}) {
        EXPECT_EQ(s->size(), 0u);
        ASSERT_NE(s->ptr(), nullptr);
        EXPECT_EQ(s->ptr()[0], 0);
    }
}

TEST(String, FromCStringCopiesTerminator) {
    const String s("abc");
    EXPECT_EQ(s.size(), 3u);
    // Four bytes are compared so that the terminator is included.
    EXPECT_EQ(std::memcmp(s.ptr(), "abc", 4), 0);
}

TEST(String, LengthConstructorTerminates) {
    const String s(5u);
    EXPECT_EQ(s.size(), 5u);
    // The index equal to the size is readable and holds the terminator.
    EXPECT_EQ(s[5], 0);
}

TEST(String, ShrinkKeepsBufferGrowReallocatesAndKeepsText) {
    String s("abc");
    const char* before = s.ptr();
    s.resize(1);
    // Shrinking writes a new terminator into the same buffer, so earlier pointers stay valid.
    EXPECT_EQ(s.ptr(), before);
    EXPECT_STREQ(s.ptr(), "a");
    EXPECT_EQ(s.size(), 1u);
    // The size becomes 6 although the text is still "a"; it is the requested length, not the text
    // length.
    s.resize(6);
    EXPECT_STREQ(s.ptr(), "a");
    EXPECT_EQ(s.size(), 6u);
    EXPECT_EQ(s[6], 0);
}

TEST(String, CopyFromTakesExactlyLengthBytes) {
    String s;
    s.copyFrom("hello world", 5);
    EXPECT_STREQ(s.ptr(), "hello");
    EXPECT_EQ(s.size(), 5u);

    // Zeros inside the copied bytes are kept; the text reads up to the first one.
    s.copyFrom("a\0b", 3);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_STREQ(s.ptr(), "a");
    EXPECT_EQ(s[2], 'b');
}

TEST(String, Concatenation) {
    const String ab("ab");
    EXPECT_STREQ((ab + "cd").ptr(), "abcd");
    EXPECT_STREQ((ab + String("cd")).ptr(), "abcd");
    // A null left operand counts as empty text.
    EXPECT_STREQ((static_cast<const char*>(nullptr) + String("x")).ptr(), "x");
    EXPECT_EQ((ab + "cd").size(), 4u);

    String s("ab");
    const char* before = s.ptr();
    // Appending nothing leaves the buffer in place.
    s += "";
    EXPECT_EQ(s.ptr(), before);
    EXPECT_EQ(s.size(), 2u);
    EXPECT_STREQ(s.ptr(), "ab");
}

TEST(String, CopyIsDeepAndKeepsBytesAfterEarlyZero) {
    String s;
    s.copyFrom("a\0c", 3);
    String copy(s);
    EXPECT_NE(copy.ptr(), s.ptr());
    EXPECT_EQ(copy.size(), 3u);
    // The copy goes by size; copying up to the first zero would lose the 'c'.
    EXPECT_EQ(copy[2], 'c');
    copy[0] = 'z';
    EXPECT_EQ(s[0], 'a');
}

// A move hands the buffer over, bytes after an early zero included, and leaves the empty text;
// moving onto itself keeps the text.
TEST(String, MoveTakesTheBufferAndLeavesTheEmptyText) {
    String s;
    s.copyFrom("a\0c", 3);
    const char* buffer = s.ptr();
    String moved(static_cast<String&&>(s));
    EXPECT_EQ(moved.ptr(), buffer);
    EXPECT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[2], 'c');
    EXPECT_STREQ(s.ptr(), "");
    EXPECT_EQ(s.size(), 0u);

    String target("old");
    target = static_cast<String&&>(moved);
    EXPECT_EQ(target.ptr(), buffer);
    EXPECT_EQ(target.size(), 3u);
    EXPECT_STREQ(moved.ptr(), "");
    String& self = target;
    target = static_cast<String&&>(self);
    EXPECT_EQ(target.size(), 3u);
    EXPECT_EQ(target[2], 'c');
}

TEST(String, SelfAssignmentChangesNothing) {
    String s("hello");
    String& ref = s;
    s = ref;
    EXPECT_STREQ(s.ptr(), "hello");
    EXPECT_EQ(s.size(), 5u);
}

TEST(String, EqualityComparesTextNotSize) {
    String grown("ab");
    grown.resize(4);
    // The sizes are 4 and 2, but both texts end after "ab".
    EXPECT_TRUE(grown == String("ab"));
    EXPECT_FALSE(String("ab") == String("abc"));
    EXPECT_FALSE(String("ab") == String("Ab"));
}

TEST(String, AppendAfterGrowthKeepsStoredLength) {
    String s("ab");
    s.resize(4);
    // The text goes in at the first zero, index 2, while the size grows from the stored length: 4
    // + 1 = 5.
    s += "x";
    EXPECT_STREQ(s.ptr(), "abx");
    EXPECT_EQ(s.size(), 5u);
}

TEST(String, AppendingOwnTextReadsLiveMemory) {
    String s("abc");
    // Source and target share one buffer, so the old one must stay alive until its bytes are
    // copied.
    s += s;
    EXPECT_STREQ(s.ptr(), "abcabc");
    EXPECT_EQ(s.size(), 6u);
    // Offset 4 in "abcabc" is "bc", which gives "abcabcbc".
    s += s.ptr() + 4;  // a pointer into its own buffer
    EXPECT_STREQ(s.ptr(), "abcabcbc");
}

TEST(String, SizesCannotWrap) {
    // One more byte for the terminator would wrap a 32-bit length to 0, so the length is refused.
    EXPECT_THROW(String(0xFFFFFFFFu), std::length_error);
    String s("abc");
    // The check comes before any change: text and size are intact after the throw.
    EXPECT_THROW(s.resize(0xFFFFFFFFu), std::length_error);
    EXPECT_STREQ(s.ptr(), "abc");
    EXPECT_EQ(s.size(), 3u);
    EXPECT_THROW(s.copyFrom("x", -1), std::length_error);
    EXPECT_STREQ(s.ptr(), "abc");
}

TEST(String, AllZeroStorageReadsAsTheEmptyText) {
    // The layout a C client may hand in: size 0 and no buffer.
    alignas(String) unsigned char storage[sizeof(String)] = {};
    String& zero = *reinterpret_cast<String*>(storage);
    const String& reader = zero;
    EXPECT_EQ(zero.size(), 0u);
    EXPECT_STREQ(reader.ptr(), "");
    const String copy(zero);
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_STREQ(copy.ptr(), "");
    EXPECT_TRUE(copy == zero);
    String appended("ab");
    appended += zero;
    EXPECT_STREQ(appended.ptr(), "ab");
    zero += "xy";
    EXPECT_STREQ(zero.ptr(), "xy");
    // The compiler does not destroy an object in raw storage, so the destructor is called by hand.
    // It must run before the memset, which would otherwise wipe the only pointer to the buffer.
    zero.~String();
    std::memset(storage, 0, sizeof storage);
    // Growing from no buffer at all must allocate one and terminate it at index 3.
    zero.resize(3);
    EXPECT_EQ(zero.size(), 3u);
    EXPECT_EQ(zero.ptr()[3], 0);
    zero.~String();
}
