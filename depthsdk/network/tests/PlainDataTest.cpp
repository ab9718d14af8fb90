// The plain-data forms: golden bytes of scalars and compound values, and how the reader
// rebuilds errors, descriptors and sizers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "WireTestUtil.h"

namespace {

using MV::NetworkPODDeserializer;
using MV::UNE_PODSerializer;
using test::Bytes;
using test::bytesOf;
using test::hex;

// Pairs a call that writes one value with the hex text of the bytes it must produce.
struct WriteCase {
    const char* name;
    std::function<void(UNE_PODSerializer&)> write;
    const char* expected;
};

TEST(PlainData, GoldenBytesOfEachForm) {
    // Each element holds its own index, so the expected bytes show the order in which they are
    // written: 0, 4, 8, 12, then 1, 5, 9, 13. Row r, column c is therefore m[c * 4 + r]. The
    // lambda below captures storage by reference, so it must live until the loop has run.
    MV::Matrix4 storage;
    for (int i = 0; i < 16; ++i) {
        storage.m[i] = static_cast<float>(i);
    }
    // Several forms do not follow the order of their constructor arguments. Vector4(1, 2, 3, 4) is
    // written 4, 1, 2, 3. Frame takes its rotation first but writes the translation 2, 3, 4 first,
    // and then the quaternion with its first argument, 1, at the end. Error("x", 5, 2) writes
    // module 2 before code 5, then the success flag and the has-cause flag.
    const WriteCase cases[] = {
        {"String abc", [](UNE_PODSerializer& o) { o.write(MV::String("abc")); }, "00 00 00 03 61 62 63"},
        {"empty String", [](UNE_PODSerializer& o) { o.write(MV::String()); }, "00 00 00 00"},
        {"float 1", [](UNE_PODSerializer& o) { o.write(1.0f); }, "3F 80 00 00"},
        {"double 1", [](UNE_PODSerializer& o) { o.write(1.0); }, "3F F0 00 00 00 00 00 00"},
        {"int32 -2", [](UNE_PODSerializer& o) { o.write(-2); }, "FF FF FF FE"},
        {"int16 -1", [](UNE_PODSerializer& o) { o.write(static_cast<short>(-1)); }, "FF FF"},
        {"uint64", [](UNE_PODSerializer& o) { o.write(0x0102030405060708ull); }, "01 02 03 04 05 06 07 08"},
        {"bools", [](UNE_PODSerializer& o) { o.write(true), o.write(false); }, "01 00"},
        {"Vector4 components 0..3 = 1..4", [](UNE_PODSerializer& o) { o.write(MV::Vector4(1, 2, 3, 4)); },
         "40 80 00 00 3F 80 00 00 40 00 00 00 40 40 00 00"},
        {"Color4c", [](UNE_PODSerializer& o) { o.write(MV::Color4c(0x11, 0x22, 0x33, 0x44)); }, "11 22 33 44"},
        {"Matrix4 by rows", [&](UNE_PODSerializer& o) { o.write(storage); },
         "00000000 40800000 41000000 41400000 3F800000 40A00000 41100000 41500000 "
         "40000000 40C00000 41200000 41600000 40400000 40E00000 41300000 41700000"},
        {"Frame translation first",
         [](UNE_PODSerializer& o) { o.write(MV::Frame(MV::Quaternion(1, 0, 0, 0), MV::Vector3(2, 3, 4))); },
         "40000000 40400000 40800000 00000000 00000000 00000000 3F800000"},
        {"Vertex", [](UNE_PODSerializer& o) {
             // The colour goes out before the position although it is set after it here. The two
             // fields take two bytes each, which makes 4 + 12 + 4 = 20 bytes.
             MV::Vertex v;
             v.position = MV::Vector3(1, 0, 0);
             v.color = MV::Color4c(1, 2, 3, 4);
             v.field1 = 5;
             v.field2 = 6;
             o.write(v);
         },
         "01 02 03 04 3F800000 00000000 00000000 0005 0006"},
        {"Enum", [](UNE_PODSerializer& o) { o.write(MV::Enum(258)); }, "00 00 01 02"},
        {"TypeInfo id only", [](UNE_PODSerializer& o) { o.write(MV::TypeInfo::createFromID(1000220)); }, "00 0F 43 1C"},
        {"ImageSizer id", [](UNE_PODSerializer& o) { o.write(MV::ImageSizer(4)); }, "00 00 00 04"},
        {"EnumMapper", [](UNE_PODSerializer& o) {
             // Written as the entry count, then for each entry its number and its name as a
             // length-prefixed text.
             MV::EnumMapper m;
             m.add(7, "a");
             o.write(m);
         },
         "00 00 00 01 00 00 00 07 00 00 00 01 61"},
        {"Error without cause", [](UNE_PODSerializer& o) { o.write(MV::Error("x", 5, 2)); },
         "00 00 00 01 78 00 00 00 02 00 00 00 05 00 00"},
        {"Error with a cause", [](UNE_PODSerializer& o) { o.write(MV::Error(MV::Error("c", 9, 1), "x", 5, 2)); },
         "00 00 00 01 78 00 00 00 01 00 00 00 09 00 01 00 00 00 01 63 00 00 00 01 00 00 00 09 00 00"},
        {"UShort image 2x1",
         [](UNE_PODSerializer& o) {
             // Five 32-bit numbers come first: width 2, height 1, channels 1, depth 3, pixel type
             // 0. The pixels follow.
             MV::Image image(MV::ImageInfos(2, 1, 1, MV::IMAGE_DEPTH_USHORT, MV::PIXEL_TYPE_GRAY), 16);
             // Stored through a uint16_t pointer in the machine's own byte order. The expected 01
             // 02 shows that the writer puts the high byte of each pixel first.
             reinterpret_cast<uint16_t*>(image.getRAW())[0] = 0x0102;
             reinterpret_cast<uint16_t*>(image.getRAW())[1] = 0xA0B0;
             o.write(image);
         },
         "00000002 00000001 00000001 00000003 00000000 0102 A0B0"},
        {"Float image 1x1",
         [](UNE_PODSerializer& o) {
             MV::Image image(MV::ImageInfos(1, 1, 1, MV::IMAGE_DEPTH_FLOAT, MV::PIXEL_TYPE_GRAY), 16);
             reinterpret_cast<float*>(image.getRAW())[0] = 1.0f;
             o.write(image);
         },
         "00000001 00000001 00000001 00000006 00000000 3F800000"},
        {"empty image: its description alone", [](UNE_PODSerializer& o) { o.write(MV::Image()); },
         "00000000 00000000 00000000 00000007 00000007"},
    };
    for (const WriteCase& c : cases) {
        UNE_PODSerializer out;
        c.write(out);
        // The expected text goes through hex and back, so its spacing does not matter.
        EXPECT_EQ(test::toHex(bytesOf(out)), test::toHex(hex(c.expected))) << c.name;
    }
}

TEST(PlainData, BoolImageCarriesItsRawBytes) {
    MV::Image image(MV::ImageInfos(3, 2, 3, MV::IMAGE_DEPTH_BOOL, MV::PIXEL_TYPE_RGB), 16);
    // The values run from 0 to 17 * 13 = 221, which fits a byte. Most are neither 0 nor 1, so a
    // writer or reader that reduced them to true and false would be noticed.
    for (int i = 0; i < 18; ++i) {
        image.getRAW()[i] = static_cast<uint8_t>(i * 13);
    }
    UNE_PODSerializer out;
    out.write(image);
    // The 20 bytes are the five 32-bit numbers of the description, and 3 * 2 * 3 = 18 bytes of
    // pixels follow, one for each channel.
    ASSERT_EQ(out.size(), 20u + 18u);
    NetworkPODDeserializer in;
    test::load(in, bytesOf(out));
    MV::Image back;
    in.read(back);
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(back.getImageInfos().channels, 3u);
    EXPECT_EQ(std::memcmp(back.getRAW(), image.getRAW(), 18), 0);
    // The wire says nothing of alignment; the reader's own image must still start on a 16-byte
    // boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back.getRAW()) % 16, 0u);
}

TEST(PlainData, ReaderTakesOnlyOneAsTrue) {
    NetworkPODDeserializer in;
    test::load(in, hex("02 01 00 FF"));
    for (bool expected : {false, true, false, false}) {
        // Starts as the opposite of what is expected, so a read that left the target alone would
        // fail.
        bool value = !expected;
        in.read(value);
        EXPECT_EQ(value, expected);
    }
}

TEST(PlainData, ErrorReadBack) {
    // What is sent and what must come back; code and module are the values after a cause has had
    // its say.
    struct Case {
        const char* name;
        MV::Error sent;
        bool failure;
        const char* message;
        unsigned int code;
        unsigned int module;
        bool hasCause;
    };
    // In the second row the cause's 9 and 1 replace the 5 and 2 given. In the third its code 256
    // does not, so code 5 stays, but its module 3 still replaces 2.
    const Case cases[] = {
        {"plain failure", MV::Error("x", 5, 2), true, "x", 5, 2, false},
        // A cause lends its code (unless 0 or 256) and always its module id.
        {"with a cause", MV::Error(MV::Error("c", 9, 1), "x", 5, 2), true, "x", 9, 1, true},
        {"cause with the general code", MV::Error(MV::Error("c", 256, 3), "x", 5, 2), true, "x", 5, 3, true},
        {"success", MV::Error(), false, "Success", 0, 0, false},
    };
    for (const Case& c : cases) {
        UNE_PODSerializer out;
        out.write(c.sent);
        NetworkPODDeserializer in;
        test::load(in, bytesOf(out));
        // A placeholder unlike all the cases, so text, code and module must all be overwritten,
        // also when a success is read.
        MV::Error back("placeholder", 77, 77);
        in.read(back);
        EXPECT_FALSE(in.failed()) << c.name;
        EXPECT_EQ(back.hasError(), c.failure) << c.name;
        EXPECT_STREQ(back.getMessage().ptr(), c.message) << c.name;
        EXPECT_EQ(back.getCode(), c.code) << c.name;
        EXPECT_EQ(back.getModuleID(), c.module) << c.name;
        EXPECT_EQ(back.getChild() != nullptr, c.hasCause) << c.name;
    }
    // Read from bytes: a success flag wins over whatever message and code came with it; the
    // flag clear with code 0 and no cause keeps the text and module (no failure still).
    const struct {
        // The fields in order are text, module, code, success flag and has-cause flag. The first
        // row sets the success flag beside code 5 and loses its "x" and module 2; the second has
        // code 0 and keeps "z" and module 6.
        const char* bytes;
        const char* message;
        unsigned int module;
    } raw[] = {{"00000001 78 00000002 00000005 01 00", "Success", 0},
               {"00000001 7A 00000006 00000000 00 00", "z", 6}};
    for (const auto& r : raw) {
        NetworkPODDeserializer in;
        test::load(in, hex(r.bytes));
        MV::Error back("placeholder", 77, 77);
        in.read(back);
        EXPECT_FALSE(back.hasError()) << r.bytes;
        EXPECT_STREQ(back.getMessage().ptr(), r.message) << r.bytes;
        EXPECT_EQ(back.getCode(), 0u) << r.bytes;
        EXPECT_EQ(back.getModuleID(), r.module) << r.bytes;
    }
}

TEST(PlainData, DescriptorsAndSizersAreRebuiltFromTheirIds) {
    NetworkPODDeserializer in;
    // Eight 32-bit ids, read in turn by two TypeInfo, two FunctionTypeInfo and four ImageSizer
    // reads. Reordering the reads below would hand an id to the wrong kind.
    test::load(in, hex("000F431C 004C4B40 00000040 000003E7 00000001 00000002 00000004 00000000"));
    MV::TypeInfo known, unknown;
    MV::FunctionTypeInfo function, unknownFunction;
    in.read(known);
    in.read(unknown);
    in.read(function);
    in.read(unknownFunction);
    EXPECT_EQ(known.typeID(), 1000220u);
    // Only the number 000F431C was in the payload, so the name comes from this side's own table.
    EXPECT_STREQ(known.name(), "ULVO DATA TYPE : Vector3");
    // The unlisted id 004C4B40 becomes 1 instead of being kept; an unlisted function id, 000003E7,
    // becomes 0.
    EXPECT_EQ(unknown.typeID(), 1u);
    EXPECT_EQ(function.typeID(), 64u);
    EXPECT_STREQ(function.name(), "FUNCTION : void(const String&, const Error&, bool)");
    EXPECT_EQ(unknownFunction.typeID(), 0u);
    // The sizer ids sent are 1, 2, 4 and 0: the whole 640 by 480, each side halved, each side
    // quartered, and no size at all.
    const uint32_t expectedSizes[] = {640u * 480u, 320u * 240u, 160u * 120u, 0u};
    for (uint32_t expected : expectedSizes) {
        MV::ImageSizer sizer;
        in.read(sizer);
        EXPECT_EQ(sizer.size(640, 480), expected);
    }
    // Unlisted type and function ids are replaced and do not fail the message.
    EXPECT_FALSE(in.failed());
}

TEST(PlainData, ReusedReaderAndWriterStartOver) {
    UNE_PODSerializer out;
    out.write(1);
    // Drops the int written before, so the expected bytes start with the length of "z".
    out.clear();
    out.write(MV::String("z"));
    EXPECT_EQ(bytesOf(out), hex("00 00 00 01 7A"));
    NetworkPODDeserializer in;
    // One byte is too few for an int, which puts the reader into its failed state before it is
    // used again.
    test::load(in, hex("01"));
    int n = 0;
    in.read(n);
    EXPECT_TRUE(in.failed());
    // New data clears both the fault and the old position, so the String is read from the first
    // byte.
    in.setData(out.toByteString());
    MV::String s;
    in.read(s);
    EXPECT_FALSE(in.failed());
    EXPECT_STREQ(s.ptr(), "z");
}

}  // namespace
