/*
 * Checks the exact bytes that CStructuredStorage writes in text and binary form, and how it reads
 * keys, separators, group ends and file headers back. Values pass from the storage through its
 * stream helper to the stream, and each of these layers keeps its own error. The helper's error
 * sticks until it is cleared, while the storage's result is replaced by the next call. The
 * parameterised tests feed the same input from memory and from a file.
 */
#include <gtest/gtest.h>

#include <string>

#include "brisko_core_testing/TestStreams.h"
#include <cstdio>
#include <unistd.h>

#include "core/CFileStream.h"
#include "core/CStructuredStorage.h"

using namespace brisko;
using brisko::test::MakeReadStream;
using brisko::test::StreamKind;
using brisko::test::StringWriteStream;

TEST(StructuredStorageTest, KeyedValuesTextAndBinary) {
    // One lambda drives both forms, so the two expected strings differ only through the stream's
    // mode.
    auto writeSize = [](CStructuredStorage& s) {
        s.Helper().Indent();
        s.BeginKey("Size");
        s.WriteInt32(7);
        s.WriteInt32(-3);
        return s.WriteFloat(1.5f);
    };
    StringWriteStream text(false);
    CStructuredStorage ts(&text);
    ASSERT_EQ(writeSize(ts), kOk);
    // The indent level shows as one tab after the newline. The key writes " = " itself, so
    // separators appear only between values.
    EXPECT_EQ(text.Data(), "\n\tSize = 7 -3 1.5");

    StringWriteStream bin(true);
    CStructuredStorage bs(&bin);
    ASSERT_EQ(writeSize(bs), kOk);
    // Binary output has no trace of the key or the indent, just three four-byte values with the
    // low byte first: 7, then -3 as FD FF FF FF, then 1.5f (0x3FC00000) as 00 00 C0 3F. The length
    // 12 is passed because the literal contains zero bytes.
    EXPECT_EQ(bin.Data(), std::string("\x07\0\0\0\xFD\xFF\xFF\xFF\0\0\xC0\x3F", 12));
}

TEST(StructuredStorageTest, KeyResetsTheSeparatorAndWriteKeyIndexesBinary) {
    StringWriteStream text(false);
    CStructuredStorage ts(&text);
    ts.WriteString("a");
    ts.WriteBool(true);
    // Text output uses the name and drops the 5, while binary output stores the index and drops
    // the name.
    ts.WriteKey("B", 5);
    ts.WriteUInt8(9);
    ts.WriteIdentifier("Left");
    ts.WriteInt8(-1);
    // No space stands before the newline of the key or doubled after its "=", because a key clears
    // the pending separator.
    EXPECT_EQ(text.Data(), "\"a\" true\nB = 9 Left -1");

    StringWriteStream bin(true);
    CStructuredStorage bs(&bin);
    bs.WriteKey("B", 5);
    bs.WriteIdentifier("L");
    // The index 5 takes two bytes, low byte first. The letter is stored XORed with 0x5A, so 'L'
    // (0x4C) becomes 0x16.
    EXPECT_EQ(bin.Data(), std::string("\x05\0\xFF\xFF", 4) + static_cast<char>('L' ^ 0x5A));
}

TEST(StructuredStorageTest, ResultFieldIsNotSticky) {
    StringWriteStream text(false);
    CStructuredStorage s(&text);
    EXPECT_EQ(s.WriteString("bad \" quote"), kErrBadArguments);
    EXPECT_EQ(s.GetErrorCode(), kErrBadArguments);
    EXPECT_EQ(s.WriteInt32(1), kErrorPending);   // the helper's error sticks
    EXPECT_EQ(s.GetErrorCode(), kErrorPending);
    // The sticky error lives in the helper, so it is cleared there. The storage's own field needs
    // no clearing, since the next write replaces it.
    s.Helper().ClearError();
    EXPECT_EQ(s.WriteInt32(1), kOk);
    EXPECT_EQ(s.GetErrorCode(), kOk);            // success is stored too
    EXPECT_STREQ(s.GetErrorText(kErrIncorrectData), "Incorrect data in the stream");
}

// Runs each test below once per stream kind, so both sources must behave alike.
class StructuredStorageReadTest : public ::testing::TestWithParam<StreamKind> {};
INSTANTIATE_TEST_SUITE_P(Streams, StructuredStorageReadTest, ::testing::Values(StreamKind::kMemory, StreamKind::kFile),
                         [](const auto& info) { return info.param == StreamKind::kMemory ? "Memory" : "File"; });

TEST_P(StructuredStorageReadTest, ReadKeysSeparatorsAndGroupEnds) {
    auto in = MakeReadStream(GetParam(), "\n\tSize = 7 , 8 }\n Items 3 = )", false);
    CStructuredStorage s(in.get());
    int32_t v;
    // Starting from true proves that the first IsEndOfGroup call really stores false.
    bool end = true;
    EXPECT_EQ(s.ReadKey("Ignored"), kOk);   // the name read is not compared
    ASSERT_EQ(s.Helper().ReadInt32(v), kOk);
    EXPECT_EQ(v, 7);
    ASSERT_EQ(s.ReadSeparator(), kOk);
    ASSERT_EQ(s.IsEndOfGroup(end), kOk);
    EXPECT_FALSE(end);
    ASSERT_EQ(s.Helper().ReadInt32(v), kOk);   // IsEndOfGroup left the 8 in place
    EXPECT_EQ(v, 8);
    ASSERT_EQ(s.IsEndOfGroup(end), kOk);
    EXPECT_TRUE(end);
    char c;
    // IsEndOfGroup only looks ahead, so the '}' must be read explicitly before going on.
    ASSERT_EQ(s.Helper().ReadChar(c), kOk);
    EXPECT_EQ(c, '}');
    // Passes over "Items 3 =" as a whole. The ')' after it then counts as a group end just as '}'
    // did.
    EXPECT_EQ(s.SkipIndexedKey(), kOk);
    ASSERT_EQ(s.IsEndOfGroup(end), kOk);
    EXPECT_TRUE(end);
    EXPECT_FALSE(s.Helper().HasError());
}

TEST_P(StructuredStorageReadTest, KeyReadFailuresStayInTheHelper) {
    auto in = MakeReadStream(GetParam(), "   ", false);
    CStructuredStorage s(in.get());
    // ReadKey returns kOk even when only blanks are left, so a caller has to ask the helper
    // whether a key was really read.
    EXPECT_EQ(s.ReadKey("X"), kOk);
    EXPECT_EQ(s.Helper().GetErrorCode(), kErrStreamRead);
}

TEST_P(StructuredStorageReadTest, FileHeaderBothForms) {
    {
        // The version is two whole numbers around a dot and not a decimal fraction, so 2.10 gives
        // minor 10 and not 1.
        auto in = MakeReadStream(GetParam(), "@ Persistence File Format v1.0\nFileType = \"Package\"\nVersion = 2.10\n", false);
        CStructuredStorage s(in.get());
        std::string type;
        uint8_t major = 0, minor = 0;
        ASSERT_EQ(s.ReadFileHeader(type, major, minor), kOk);
        EXPECT_EQ(type, "Package");
        EXPECT_EQ(major, 2);
        EXPECT_EQ(minor, 10);
    }
    {
        // The binary header is a zero byte, the quoted type name, then one byte each for major and
        // minor.
        StringWriteStream w(true);
        CStreamHelper h(&w);
        h.WriteUInt8(0);
        h.WriteQuotedString("Mesh");
        h.WriteUInt8(1);
        h.WriteUInt8(3);
        auto in = MakeReadStream(GetParam(), w.Data(), true);
        CStructuredStorage s(in.get());
        std::string type;
        uint8_t major = 0, minor = 0;
        ASSERT_EQ(s.ReadFileHeader(type, major, minor), kOk);
        EXPECT_EQ(type, "Mesh");
        EXPECT_EQ(major, 1);
        EXPECT_EQ(minor, 3);
    }
}

TEST(StructuredStorageFileTest, WrittenFileReadsBack) {
    std::string path = ::testing::TempDir() + "brisko_storage_" + std::to_string(::getpid()) + ".txt";
    {
        CFileStream out;
        ASSERT_EQ(out.Open(path, CFileStream::kWriteUpdate, false), kOk);
        CStructuredStorage s(&out);
        s.Helper().WriteComment("Persistence File Format v1.0");
        s.BeginKey("FileType");
        s.WriteString("Package");
        s.BeginKey("Version");
        s.WriteUInt8(1);
        // The dot goes through the helper, behind the storage's back, so the storage would still
        // put a space before the next value. ClearSeparator drops it, giving "1.0" and not "1. 0".
        s.Helper().WriteChar('.');
        s.ClearSeparator();
        s.WriteUInt8(0);
        s.BeginKey("Scale");
        s.WriteFloat(0.1234567f);
        s.WriteInt32(-9);
        ASSERT_FALSE(s.Helper().HasError());
    }
    CFileStream in;
    ASSERT_EQ(in.Open(path, CFileStream::kRead, false), kOk);
    CStructuredStorage s(&in);
    std::string type;
    // Starting minor at 9 shows that the 0 really came from the file.
    uint8_t major = 0, minor = 9;
    ASSERT_EQ(s.ReadFileHeader(type, major, minor), kOk);
    EXPECT_EQ(type, "Package");
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    float f;
    int32_t i;
    s.ReadKey("Scale");
    ASSERT_EQ(s.Helper().ReadFloat(f), kOk);
    ASSERT_EQ(s.Helper().ReadInt32(i), kOk);
    // Exact equality is intended: the text must carry enough digits to restore the same float.
    EXPECT_EQ(f, 0.1234567f);
    EXPECT_EQ(i, -9);
    char c;
    EXPECT_EQ(s.Helper().ReadChar(c), kErrStreamRead);   // the end of the file
    std::remove(path.c_str());
}

TEST(StructuredStorageFileTest, WritingToAMemoryStreamFails) {
    auto in = brisko::test::MakeMemoryStream("x", false);
    CStructuredStorage s(in.get());
    // The storage reports a general write failure, while the precise cause, kErrIncorrectUse,
    // stays in the stream.
    EXPECT_EQ(s.WriteInt32(1), kErrStreamWrite);
    EXPECT_EQ(in->GetErrorCode(), kErrIncorrectUse);
}
