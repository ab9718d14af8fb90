/*
 * Checks how CStreamHelper writes and reads single tokens, in text and in binary form. The writing
 * tests compare the exact output of a StringWriteStream; the reading tests run over both a memory
 * and a file stream. Errors are sticky: after the first failure later calls return kErrorPending
 * until the error is cleared, so many tests end with one more call to prove it. The scramble key
 * for binary strings is shared by all helpers and must be restored after a change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <string>

#include "brisko_core_testing/TestStreams.h"
#include "core/CStreamHelper.h"
#include "core/StorageScrambleKey.h"

using namespace brisko;
using brisko::test::MakeReadStream;
using brisko::test::StreamKind;
using brisko::test::StringWriteStream;

namespace {

// Builds a string from byte values. Taking them as int allows values above 127 and embedded zeros,
// which a plain literal would make awkward or cut short.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int x : b) s.push_back(static_cast<char>(x));
    return s;
}

}  // namespace

// Numbers are little-endian in binary: 4000000000 is 0xEE6B2800 and is stored as 00 28 6B EE. Text
// floats use six digits when these are enough, so 0.123457 keeps six while 0.1234567 needs seven.
TEST(StreamHelperWriteTest, TextAndBinaryForms) {
    struct Case {
        const char* what;
        std::function<Result(CStreamHelper&)> write;
        std::string text;
        // Left empty, it means that the binary form is not checked, except for the comment case,
        // where writing nothing is the expected result.
        std::string binary;
    } cases[] = {
        {"u32", [](CStreamHelper& h) { return h.WriteUInt32(4000000000u); }, "4000000000", Bytes({0x00, 0x28, 0x6B, 0xEE})},
        {"u16", [](CStreamHelper& h) { return h.WriteUInt16(65535); }, "65535", Bytes({0xFF, 0xFF})},
        {"u8", [](CStreamHelper& h) { return h.WriteUInt8(200); }, "200", Bytes({200})},
        {"i32", [](CStreamHelper& h) { return h.WriteInt32(-3); }, "-3", Bytes({0xFD, 0xFF, 0xFF, 0xFF})},
        {"i16", [](CStreamHelper& h) { return h.WriteInt16(-1); }, "-1", Bytes({0xFF, 0xFF})},
        {"i8", [](CStreamHelper& h) { return h.WriteInt8(-128); }, "-128", Bytes({0x80})},
        {"bool", [](CStreamHelper& h) { return h.WriteBool(false); }, "false", Bytes({0})},
        {"float", [](CStreamHelper& h) { return h.WriteFloat(1.5f); }, "1.5", Bytes({0, 0, 0xC0, 0x3F})},
        {"float6", [](CStreamHelper& h) { return h.WriteFloat(0.123457f); }, "0.123457", ""},
        {"float7", [](CStreamHelper& h) { return h.WriteFloat(0.1234567f); }, "0.1234567", ""},
        {"floatexp", [](CStreamHelper& h) { return h.WriteFloat(1e-5f); }, "1e-05", ""},
        {"char", [](CStreamHelper& h) { return h.WriteChar('{'); }, "{", "{"},
        {"quoted", [](CStreamHelper& h) { return h.WriteQuotedString("a b"); }, "\"a b\"", ""},
        {"empty", [](CStreamHelper& h) { return h.WriteQuotedString(""); }, "\"\"", Bytes({0, 0})},
        {"bare", [](CStreamHelper& h) { return h.WriteString("Ident"); }, "Ident", ""},
        {"comment", [](CStreamHelper& h) { return h.WriteComment("note"); }, "@ note\n", ""},
    };
    for (const Case& c : cases) {
        // Each form gets its own stream and helper, so an error in one case cannot carry over into
        // the next.
        StringWriteStream text(false);
        CStreamHelper th(&text);
        EXPECT_EQ(c.write(th), kOk) << c.what;
        EXPECT_EQ(text.Data(), c.text) << c.what;
        if (c.binary.empty() && std::string(c.what) != "comment") continue;
        StringWriteStream bin(true);
        CStreamHelper bh(&bin);
        EXPECT_EQ(c.write(bh), kOk) << c.what;
        EXPECT_EQ(bin.Data(), c.binary) << c.what;
    }
}

// Every float written as text reads back bit for bit; a number six digits hold is written as
// six digits wrote it, so files written before are written again alike.
TEST(StreamHelperWriteTest, FloatsWrittenAsTextReadBackBitForBit) {
    // The values cover both zeros, the smallest and largest magnitudes, and neighbours one step
    // away from 1 and 0.1, which six digits cannot tell apart from these.
    const float table[] = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 65.45455f, 65.4546f, -2.5e-7f, 123456.7f, 16777217.0f,
                           1e-5f, 1e-4f, 7e22f, std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(), std::nextafter(1.0f, 2.0f), std::nextafter(0.1f, 0.0f)};
    for (const float value : table) {
        StringWriteStream text(false);
        CStreamHelper writer(&text);
        ASSERT_EQ(writer.WriteFloat(value), kOk);
        const std::string written = text.Data();
        const auto in = MakeMemoryStream(written, false);
        CStreamHelper reader(in.get());
        // Starts at a value that is not in the table, so a read that reports success without
        // storing anything is noticed.
        float back = 1.0f;
        ASSERT_EQ(reader.ReadFloat(back), kOk) << written;
        // Compares bits, because == would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << written << " read back as " << back;
    }
    // These six must keep their short form, including the switch to an exponent at 1e-5 and at
    // 1e6.
    const std::pair<float, const char*> six[] = {{65.4546f, "65.4546"}, {1e-4f, "0.0001"}, {1e-5f, "1e-05"},
                                                 {1e6f, "1e+06"},       {123456.0f, "123456"}, {0.1f, "0.1"}};
    for (const auto& [value, form] : six) {
        StringWriteStream text(false);
        CStreamHelper writer(&text);
        ASSERT_EQ(writer.WriteFloat(value), kOk);
        EXPECT_EQ(text.Data(), form);
    }
}

// NewLine writes the line break and then one tab per current indent level: two tabs at level two,
// one after Unindent.
TEST(StreamHelperWriteTest, NewLineIndents) {
    StringWriteStream text(false);
    CStreamHelper h(&text);
    h.Indent();
    h.Indent();
    ASSERT_EQ(h.NewLine(), kOk);
    h.Unindent();
    ASSERT_EQ(h.NewLine(), kOk);
    EXPECT_EQ(text.Data(), "\n\t\t\n\t");
    // Binary data has no layout, so NewLine succeeds and writes nothing, even when indented.
    StringWriteStream bin(true);
    CStreamHelper b(&bin);
    b.Indent();
    EXPECT_EQ(b.NewLine(), kOk);
    EXPECT_EQ(bin.Data(), "");
}

TEST(StreamHelperWriteTest, BinaryStringIsScrambled) {
    StringWriteStream bin(true);
    CStreamHelper h(&bin);
    ASSERT_EQ(h.WriteQuotedString("abc"), kOk);
    // A scrambled string is marked by a negative 16-bit length: -3 is stored as FD FF. Each
    // character is then combined by XOR with the key byte at its own position.
    std::string expected = Bytes({0xFD, 0xFF});
    for (int i = 0; i < 3; ++i) expected.push_back(static_cast<char>("abc"[i] ^ kDefaultScrambleKey[i]));
    EXPECT_EQ(bin.Data(), expected);

    // The key restarts for each string and wraps after 24 bytes.
    std::string longText(30, 'x');
    StringWriteStream bin2(true);
    CStreamHelper h2(&bin2);
    ASSERT_EQ(h2.WriteQuotedString(longText), kOk);
    ASSERT_EQ(bin2.Data().size(), 32u);
    // Two length bytes come first, so this is character 25. The key has 24 bytes, so 25 wraps
    // round to key byte 1.
    EXPECT_EQ(static_cast<uint8_t>(bin2.Data()[2 + 25]), static_cast<uint8_t>('x' ^ kDefaultScrambleKey[1]));

    // Another key in force: written and read with it, unreadable with the default.
    uint8_t other[kScrambleKeyLength];
    // The formula makes byte 0 equal to 1, which is why 'a' ^ 1 is expected below. The largest
    // value, 23 * 11 + 1 = 254, still fits in a byte.
    for (size_t i = 0; i < kScrambleKeyLength; ++i) other[i] = static_cast<uint8_t>(i * 11 + 1);
    SetScrambleKey(other);
    StringWriteStream bin3(true);
    CStreamHelper h3(&bin3);
    ASSERT_EQ(h3.WriteQuotedString("abc"), kOk);
    EXPECT_EQ(static_cast<uint8_t>(bin3.Data()[2]), static_cast<uint8_t>('a' ^ 1));
    // Null selects the default key again. Without this, the later tests that build their data from
    // kDefaultScrambleKey would fail.
    SetScrambleKey(nullptr);
    EXPECT_EQ(GetScrambleKey(), kDefaultScrambleKey);
}

TEST(StreamHelperWriteTest, RefusesStringsTheReaderCouldNotTakeBack) {
    StringWriteStream text(false);
    CStreamHelper th(&text);
    // A quote inside the text would end the string early when read back, so it is refused before
    // even the opening quote is written.
    EXPECT_EQ(th.WriteQuotedString("say \"hi\""), kErrBadArguments);
    EXPECT_EQ(text.Data(), "");
    EXPECT_STREQ(th.GetErrorText(th.GetErrorCode()), "Bad arguments");
    EXPECT_EQ(th.WriteInt32(1), kErrorPending);

    StringWriteStream bin(true);
    CStreamHelper bh(&bin);
    // The length is stored negated in 16 bits, and 32767 is the longest accepted. One character
    // more is refused, and the size check below shows that nothing of it was written.
    EXPECT_EQ(bh.WriteQuotedString(std::string(32767, 'a')), kOk);
    EXPECT_EQ(bh.WriteQuotedString(std::string(32768, 'a')), kErrBadArguments);
    EXPECT_EQ(bin.Data().size(), 2u + 32767u);
}

TEST(StreamHelperWriteTest, StreamFailureIsWriteError) {
    // This stream takes three bytes. "12" uses two of them, so "345" no longer fits and the write
    // fails.
    StringWriteStream text(false, 3);
    CStreamHelper h(&text);
    EXPECT_EQ(h.WriteInt32(12), kOk);
    EXPECT_EQ(h.WriteInt32(345), kErrStreamWrite);
    EXPECT_STREQ(h.GetErrorText(kErrStreamWrite), "Error while writing to the stream");
    EXPECT_EQ(h.WriteInt32(1), kErrorPending);
}

// Runs each reading test once per stream kind, since reading ahead and reaching the end must look
// the same to the helper on both.
class StreamHelperReadTest : public ::testing::TestWithParam<StreamKind> {};
// The last argument turns the stream kind into a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Streams, StreamHelperReadTest, ::testing::Values(StreamKind::kMemory, StreamKind::kFile),
                         [](const auto& info) { return info.param == StreamKind::kMemory ? "Memory" : "File"; });

TEST_P(StreamHelperReadTest, TextTokens) {
    // Blanks, tabs, line ends and the @ comment between tokens are skipped. The tokens must be
    // read below in exactly this order.
    auto s = MakeReadStream(GetParam(), "  @ a comment\n 42 -7 +9\t255 3.25 -.5 1e3 true false \"a@b\" ident_1 = 4294967297",
                              false);
    CStreamHelper h(s.get());
    int32_t i;
    int8_t i8;
    uint8_t u8;
    float f;
    bool b;
    std::string str;
    char c;
    uint32_t u32;
    ASSERT_EQ(h.ReadInt32(i), kOk);
    EXPECT_EQ(i, 42);
    ASSERT_EQ(h.ReadInt32(i), kOk);
    EXPECT_EQ(i, -7);
    ASSERT_EQ(h.ReadInt8(i8), kOk);
    EXPECT_EQ(i8, 9);
    ASSERT_EQ(h.ReadUInt8(u8), kOk);
    EXPECT_EQ(u8, 255);
    ASSERT_EQ(h.ReadFloat(f), kOk);
    EXPECT_EQ(f, 3.25f);
    ASSERT_EQ(h.ReadFloat(f), kOk);
    EXPECT_EQ(f, -0.5f);
    ASSERT_EQ(h.ReadFloat(f), kOk);
    EXPECT_EQ(f, 1000.0f);
    ASSERT_EQ(h.ReadBool(b), kOk);
    EXPECT_TRUE(b);
    ASSERT_EQ(h.ReadBool(b), kOk);
    EXPECT_FALSE(b);
    ASSERT_EQ(h.ReadString(str), kOk);
    EXPECT_EQ(str, "a@b");   // '@' starts a comment only between tokens
    ASSERT_EQ(h.ReadIdentifier(str), kOk);
    EXPECT_EQ(str, "ident_1");
    ASSERT_EQ(h.ReadChar(c), kOk);
    EXPECT_EQ(c, '=');
    // 4294967297 is 2^32 + 1, so 1 remains.
    ASSERT_EQ(h.ReadUInt32(u32), kOk);   // the number runs into the end of the stream
    EXPECT_EQ(u32, 1u);                  // low 32 bits kept
    EXPECT_FALSE(h.HasError());
    // The last number ended only because the data did. That must not leave an error behind on the
    // stream either.
    EXPECT_FALSE(s->HasError());
}

TEST_P(StreamHelperReadTest, IncorrectDataCases) {
    // What fails decides the code: "falsy" has a wrong character and is incorrect data, while
    // "tru" runs out of input and is a read error. Blanks alone are incorrect data for a number
    // but a read error for a character after a comment. "-0" is accepted for an unsigned type, as
    // its value is 0.
    struct Case {
        const char* text;
        std::function<Result(CStreamHelper&)> read;
        // The float limit lies just above the largest float: its nine-digit text 3.40282347e+38
        // must be accepted so that written values can be read back, while 3.4028236e38 is already
        // refused.
        Result expected;
    } cases[] = {
        {"256", [](CStreamHelper& h) { uint8_t v; return h.ReadUInt8(v); }, kErrIncorrectData},
        {"-1", [](CStreamHelper& h) { uint8_t v; return h.ReadUInt8(v); }, kErrIncorrectData},
        {"-0", [](CStreamHelper& h) { uint8_t v; return h.ReadUInt8(v); }, kOk},
        {"65536", [](CStreamHelper& h) { uint16_t v; return h.ReadUInt16(v); }, kErrIncorrectData},
        {"-129", [](CStreamHelper& h) { int8_t v; return h.ReadInt8(v); }, kErrIncorrectData},
        {"-", [](CStreamHelper& h) { int32_t v; return h.ReadInt32(v); }, kErrIncorrectData},
        {"x1", [](CStreamHelper& h) { int32_t v; return h.ReadInt32(v); }, kErrIncorrectData},
        {"-5", [](CStreamHelper& h) { uint32_t v; return h.ReadUInt32(v); }, kErrIncorrectData},
        {"+", [](CStreamHelper& h) { float v; return h.ReadFloat(v); }, kErrIncorrectData},
        {"3.5e38", [](CStreamHelper& h) { float v; return h.ReadFloat(v); }, kErrIncorrectData},
        {"-3.4e38", [](CStreamHelper& h) { float v; return h.ReadFloat(v); }, kOk},
        {"3.40282347e+38", [](CStreamHelper& h) { float v; return h.ReadFloat(v); }, kOk},
        {"3.4028236e38", [](CStreamHelper& h) { float v; return h.ReadFloat(v); }, kErrIncorrectData},
        {"falsy", [](CStreamHelper& h) { bool v; return h.ReadBool(v); }, kErrIncorrectData},
        {"TRUE", [](CStreamHelper& h) { bool v; return h.ReadBool(v); }, kErrIncorrectData},
        {"tru", [](CStreamHelper& h) { bool v; return h.ReadBool(v); }, kErrStreamRead},
        {"abc", [](CStreamHelper& h) { std::string v; return h.ReadString(v); }, kErrIncorrectData},
        {"\"abc", [](CStreamHelper& h) { std::string v; return h.ReadString(v); }, kErrStreamRead},
        {"   ", [](CStreamHelper& h) { int32_t v; return h.ReadInt32(v); }, kErrIncorrectData},
        {"  @ only a comment", [](CStreamHelper& h) { char v; return h.ReadChar(v); }, kErrStreamRead},
        {"", [](CStreamHelper& h) { std::string v; return h.ReadIdentifier(v); }, kErrStreamRead},
    };
    for (const Case& c : cases) {
        auto s = MakeReadStream(GetParam(), c.text, false);
        CStreamHelper h(s.get());
        EXPECT_EQ(c.read(h), c.expected) << c.text;
        if (c.expected != kOk) {
            EXPECT_EQ(h.GetErrorCode(), c.expected) << c.text;
            int32_t v;
            // The input no longer matters here; the helper refuses because the earlier error was
            // not cleared.
            EXPECT_EQ(h.ReadInt32(v), kErrorPending) << c.text;   // sticky
        }
    }
}

TEST_P(StreamHelperReadTest, NumberStopsAtTheFirstForeignCharacter) {
    // No blanks between the tokens: each read must stop before the character that ends it and
    // leave that character for the next ReadChar.
    auto s = MakeReadStream(GetParam(), "true,12}1.5E3", false);
    CStreamHelper h(s.get());
    bool b;
    char c;
    int32_t i;
    float f;
    ASSERT_EQ(h.ReadBool(b), kOk);
    ASSERT_EQ(h.ReadChar(c), kOk);
    EXPECT_EQ(c, ',');   // "true" left the comma unread
    ASSERT_EQ(h.ReadInt32(i), kOk);
    EXPECT_EQ(i, 12);
    ASSERT_EQ(h.ReadChar(c), kOk);
    EXPECT_EQ(c, '}');
    ASSERT_EQ(h.ReadFloat(f), kOk);   // only a lowercase e starts an exponent
    EXPECT_EQ(f, 1.5f);
    ASSERT_EQ(h.ReadChar(c), kOk);
    EXPECT_EQ(c, 'E');
}

TEST_P(StreamHelperReadTest, NumbersAreBoundedByTheScratchBuffer) {
    // A number may have 79 characters; with 80 it is refused and not cut short.
    std::string ok(79, '1');
    std::string tooLong(80, '1');
    {
        // The limit counts characters, not digits: "0." and 77 fives make 79 and pass.
        auto s = MakeReadStream(GetParam(), "0." + std::string(77, '5'), false);
        CStreamHelper h(s.get());
        float f;
        EXPECT_EQ(h.ReadFloat(f), kOk);
    }
    {
        auto s = MakeReadStream(GetParam(), ok, false);
        CStreamHelper h(s.get());
        int32_t v;
        EXPECT_EQ(h.ReadInt32(v), kOk);
        // Signed values are clamped, unlike ReadUInt32, which keeps the low 32 bits.
        EXPECT_EQ(v, INT32_MAX);   // converted like the 32-bit runtime: clamped
    }
    {
        auto s = MakeReadStream(GetParam(), tooLong, false);
        CStreamHelper h(s.get());
        int32_t v;
        EXPECT_EQ(h.ReadInt32(v), kErrIncorrectData);
    }
}

TEST_P(StreamHelperReadTest, BinaryTokensAndStrings) {
    // In order: 42 in four bytes, 65535 in two, true in one, 1.5 in four. Binary data has no
    // separators or type marks, so the reads below must use the same types in the same order.
    std::string data = Bytes({0x2A, 0, 0, 0, 0xFF, 0xFF, 1, 0, 0, 0xC0, 0x3F});
    data += Bytes({0xFD, 0xFF});
    for (int i = 0; i < 3; ++i) data.push_back(static_cast<char>("abc"[i] ^ kDefaultScrambleKey[i]));
    // A plain "hi" with positive length 2, an empty string with length 0, and a final byte 2 for
    // the bool check.
    data += Bytes({2, 0}) + "hi" + Bytes({0, 0}) + Bytes({2});
    auto s = MakeReadStream(GetParam(), data, true);
    CStreamHelper h(s.get());
    int32_t i;
    uint16_t u16;
    bool b;
    float f;
    std::string str;
    ASSERT_EQ(h.ReadInt32(i), kOk);
    EXPECT_EQ(i, 42);
    ASSERT_EQ(h.ReadUInt16(u16), kOk);
    EXPECT_EQ(u16, 65535);
    ASSERT_EQ(h.ReadBool(b), kOk);
    EXPECT_TRUE(b);
    ASSERT_EQ(h.ReadFloat(f), kOk);
    EXPECT_EQ(f, 1.5f);
    ASSERT_EQ(h.ReadString(str), kOk);
    EXPECT_EQ(str, "abc");
    ASSERT_EQ(h.ReadString(str), kOk);   // a non-negative length is read as it is
    EXPECT_EQ(str, "hi");
    ASSERT_EQ(h.ReadString(str), kOk);
    EXPECT_EQ(str, "");
    // The byte 2 is refused and not taken as true.
    EXPECT_EQ(h.ReadBool(b), kErrIncorrectData);
}

TEST_P(StreamHelperReadTest, BinaryShortReadIsReadErrorAndSticks) {
    // Two bytes where a 32-bit number needs four.
    auto s = MakeReadStream(GetParam(), Bytes({1, 2}), true);
    CStreamHelper h(s.get());
    int32_t v;
    EXPECT_EQ(h.ReadInt32(v), kErrStreamRead);
    EXPECT_STREQ(h.GetErrorText(h.GetErrorCode()), "Error while reading from the stream");
    uint8_t u;
    EXPECT_EQ(h.ReadUInt8(u), kErrorPending);
    // The helper and the stream each hold their own error state, so both have to be cleared before
    // reading can be tried again.
    h.ClearError();
    s->ClearError();
    // The two bytes used up by the failed read are not given back.
    EXPECT_EQ(h.ReadUInt8(u), kErrStreamRead);   // the stream is at its end
}

TEST_P(StreamHelperReadTest, RoundTripBothForms) {
    for (bool binary : {false, true}) {
        StringWriteStream w(binary);
        CStreamHelper wh(&w);
        // The results of the writes are not checked one by one: an error would stick, so the
        // single HasError check after the last write covers them all.
        wh.WriteUInt32(123456789u);
        // In text the blank keeps neighbouring tokens apart. In binary it is an ordinary data
        // byte.
        wh.WriteChar(' ');
        wh.WriteInt16(-300);
        wh.WriteChar(' ');
        wh.WriteFloat(-2.5e-3f);
        wh.WriteChar(' ');
        wh.WriteQuotedString("with space and @ sign");
        wh.WriteChar(' ');
        wh.WriteBool(true);
        wh.WriteChar(' ');
        wh.WriteString("name_2");
        ASSERT_FALSE(wh.HasError());
        auto r = MakeReadStream(GetParam(), w.Data(), binary);
        CStreamHelper rh(r.get());
        uint32_t u;
        int16_t i16;
        float f;
        std::string s, id;
        bool b;
        char c;
        ASSERT_EQ(rh.ReadUInt32(u), kOk);
        // The text reader skips the blank by itself, but in binary it must be read explicitly, or
        // the next value would start one byte early.
        if (binary) rh.ReadChar(c);
        ASSERT_EQ(rh.ReadInt16(i16), kOk);
        if (binary) rh.ReadChar(c);
        ASSERT_EQ(rh.ReadFloat(f), kOk);
        if (binary) rh.ReadChar(c);
        ASSERT_EQ(rh.ReadString(s), kOk);
        if (binary) rh.ReadChar(c);
        ASSERT_EQ(rh.ReadBool(b), kOk);
        if (binary) rh.ReadChar(c);
        // Written without quotes by WriteString, so the text form is read as an identifier;
        // ReadString would refuse it for lacking an opening quote.
        ASSERT_EQ(rh.ReadIdentifier(id), kOk);
        EXPECT_EQ(u, 123456789u);
        EXPECT_EQ(i16, -300);
        EXPECT_EQ(f, -2.5e-3f);
        EXPECT_EQ(s, "with space and @ sign");
        EXPECT_TRUE(b);
        EXPECT_EQ(id, "name_2");
    }
}
