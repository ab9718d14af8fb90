// Arrays, results and images: golden forms and how readers fill existing values.
#include <gtest/gtest.h>

#include "ReportRecorder.h"
#include "WireTestUtil.h"

namespace {

using MV::Array;
using MV::NetworkPODDeserializer;
using MV::Return;
using MV::UNE_PODSerializer;
using test::bytesOf;
using test::hex;

// Writes a value with a fresh serializer and renders its bytes through test::toHex. Expected
// values take the same path, toHex(hex(...)), so the way digits are grouped in a literal does not
// matter.
template <typename T>
std::string formOf(const T& value) {
    UNE_PODSerializer out;
    out.writeValue(value);
    return test::toHex(bytesOf(out));
}

TEST(ArrayForms, GoldenBytes) {
    // The form is the element count in four bytes, high byte first, then the elements: two bools
    // give 00 00 00 02, then 01 and 00. An empty array is its count alone.
    Array<bool> flags;
    flags.pushBack(true);
    flags.pushBack(false);
    EXPECT_EQ(formOf(flags), test::toHex(hex("00 00 00 02 01 00")));
    EXPECT_EQ(formOf(Array<int>()), test::toHex(hex("00 00 00 00")));

    Array<MV::Vector4> vectors;
    // The fourth component goes first: Vector4(1, 2, 3, 4) is written as 4.0 (40800000), then 1.0,
    // 2.0, 3.0. A reader that takes the floats in argument order would rotate the vector.
    vectors.pushBack(MV::Vector4(1, 2, 3, 4));
    EXPECT_EQ(formOf(vectors), test::toHex(hex("00000001 40800000 3F800000 40000000 40400000")));

    Array<MV::Color4c> colours;
    colours.pushBack(MV::Color4c(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(formOf(colours), test::toHex(hex("00 00 00 01 11 22 33 44")));

    // Matrices travel in the argument order of their element constructors.
    Array<MV::Matrix3> m3;
    m3.pushBack(MV::Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(formOf(m3), test::toHex(hex("00000001 3F800000 40000000 40400000 40800000 40A00000 40C00000 "
                                          "40E00000 41000000 41100000")));
    Array<MV::Matrix4> m4;
    m4.pushBack(MV::Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
    UNE_PODSerializer out;
    out.writeArray(m4);
    NetworkPODDeserializer in;
    test::load(in, bytesOf(out));
    float f = 0;
    unsigned int count = 0;
    // The count has to be consumed first, so that the float reads begin at the first matrix
    // element.
    in.read(count);
    for (int i = 1; i <= 16; ++i) {
        in.read(f);
        EXPECT_EQ(f, static_cast<float>(i));
    }
}

TEST(ArrayForms, ReadingSizesTheArrayAndAFreshEmptyArrayStaysWithoutStorage) {
    NetworkPODDeserializer in;
    test::load(in, hex("00 00 00 00"));
    Array<int> empty;
    in.readArray(empty);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.capacity(), 0u);

    // A smaller count keeps the storage and lowers the size; elements are overwritten.
    Array<int> reused;
    for (int i = 0; i < 5; ++i) {
        reused.pushBack(i);
    }
    // Taken after the five pushes, so the storage already has room for the two elements read next
    // and no growth is due.
    const unsigned int capacity = reused.capacity();
    test::load(in, hex("00000002 00000009 00000008"));
    in.readArray(reused);
    EXPECT_EQ(reused.size(), 2u);
    EXPECT_EQ(reused.capacity(), capacity);
    EXPECT_EQ(reused[0], 9);
    EXPECT_EQ(reused[1], 8);

    // A mapper that names one id twice keeps the later name.
    test::load(in, hex("00000001 00000002 00000001 00000001 61 00000001 00000001 62"));
    // The bytes hold one mapper with two entries, both of id 1, named 61 ("a") and then 62 ("b").
    // They collapse into one entry, hence numID() is 1.
    Array<MV::EnumMapper> mappers;
    in.readArray(mappers);
    ASSERT_FALSE(in.failed());
    ASSERT_EQ(mappers[0].numID(), 1u);
    EXPECT_STREQ(mappers[0].getEnum(0).name.ptr(), "b");
}

TEST(ResultForms, GoldenBytes) {
    // A success is the flag 01 followed by the value's own form; a Return<void> has no value, so
    // the flag stands alone.
    EXPECT_EQ(formOf(Return<int>(7)), test::toHex(hex("01 00 00 00 07")));
    EXPECT_EQ(formOf(Return<bool>(false)), test::toHex(hex("01 00")));
    EXPECT_EQ(formOf(Return<void>::NoError), test::toHex(hex("01")));
    EXPECT_EQ(formOf(Return<MV::TypeInfo>(MV::TypeInfo::createFromID(1000220))),
              formOf(Return<MV::Attributes>(MV::Attributes(1000220))));

    Array<Return<int>> mixed;
    // Each element carries its own flag, so successes and failures mix in one array. The failure
    // is 00, the message length 2 with 6E6F ("no"), and further error fields, among them the code
    // 300 as 0000012C.
    mixed.pushBack(Return<int>(1));
    mixed.pushBack(Return<int>(Return<void>("no", 300, 0)));
    EXPECT_EQ(formOf(mixed),
              test::toHex(hex("00000002 01 00000001 00 00000002 6E6F 00000000 0000012C 00 00")));

    // Writing looks at the result.
    Return<int> looked(3);
    // Called only for its side effect: serializing marks the result as checked.
    formOf(looked);
    EXPECT_TRUE(looked.isChecked());
}

TEST(ResultForms, ReadingResults) {
    NetworkPODDeserializer in;
    // 02 is a failure flag like 00.
    test::load(in, hex("02 00000001 78 00000000 00000105 00 00"));
    // Starts as a success holding 5, so a read that left the target untouched would not pass as a
    // failure.
    Return<int> failed(5);
    in.readReturn(failed);
    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(failed.getErrorCode(), 0x105u);

    // A failure whose error says success cannot make a typed result.
    test::load(in, hex("00 00000000 00000000 00000000 01 00"));
    // The bytes loaded here and for the Return<void> below are identical. Only the void result can
    // take them as a success; the typed one has no value to hold and becomes a failure with code
    // 256.
    Return<int> typed(5);
    in.readReturn(typed);
    EXPECT_TRUE(typed.failed());
    EXPECT_STREQ(typed.getError().getMessage().ptr(), "Return<X> constructed from non-failed Result");
    EXPECT_EQ(typed.getErrorCode(), 256u);
    test::load(in, hex("00 00000000 00000000 00000000 01 00"));
    // Starts as a failure, so succeeded() shows that reading replaced the old error.
    Return<void> plain("old", 1, 0);
    in.readReturn(plain);
    EXPECT_TRUE(plain.succeeded());

    test::load(in, hex("01 00000003 616263"));
    Return<MV::String> text;
    in.readReturn(text);
    ASSERT_TRUE(text.succeeded());
    EXPECT_STREQ(text.get().ptr(), "abc");

    // A Return<RawData> whose value has an unknown id is a success holding nothing.
    test::ReportRecorder reports;
    test::load(in, hex("01 004C4B40"));
    Return<MV::RawData> raw;
    in.readReturn(raw);
    // The unknown id 004C4B40 (5000000) is reported through the recorder and does not turn the
    // result into a failure, so callers have to test isValid() on the value as well.
    ASSERT_TRUE(raw.succeeded());
    EXPECT_FALSE(raw.get().isValid());
    EXPECT_EQ(reports.count("Couldn't deserialize data of unknown type"), 1u);
}

}  // namespace
