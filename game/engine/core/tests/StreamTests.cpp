/*
 * Checks the contract that the memory stream and the file stream share: a failed call stores its
 * error, and later calls answer kErrorPending until ClearError. The memory tests read fixed
 * literals, so each position and leftover byte can be counted by hand. The file tests write a
 * temporary file through one CFileStream and read it back through another, which must happen in
 * that order. Many checks depend on the position or error left by the line before, so statements
 * inside a test cannot be moved freely.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "brisko_core_testing/TestStreams.h"
#include "core/CFileStream.h"
#include "core/CMemoryStream.h"

using namespace brisko;
using brisko::test::MakeMemoryStream;

TEST(ErrorTextTest, KnownAndUnknownCodes) {
    // The last two rows show that kGenericFailure and kErrorPending have no wording of their own
    // and share the fallback text.
    struct Case {
        Result code;
        const char* text;
    } cases[] = {
        {kOk, "No error"},
        {kErrNotEnoughMemory, "Not enough memory"},
        {kErrBadArguments, "Bad arguments"},
        {kErrIncorrectUse, "Incorrect use"},
        {kErrOpenFile, "Could not open the file"},
        {kErrCloseFile, "Could not close the file"},
        {kErrReadFile, "Could not read from the file"},
        {kErrWriteFile, "Could not write to the file"},
        {kErrFileDoesNotExist, "File does not exist"},
        {kErrCreateFile, "Could not create file"},
        {kErrInvalidFile, "Invalid file"},
        {kErrEndOfFile, "End of file reached"},
        {kErrSeekFile, "Could not seek in the file"},
        {kGenericFailure, "Unknown error"},
        {kErrorPending, "Unknown error"},
    };
    CMemoryStream s;
    // GetErrorText takes the code as an argument, so one stream without data serves all rows.
    // EXPECT does not stop the loop, and the hex code tells which row failed.
    for (const Case& c : cases) EXPECT_STREQ(s.GetErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(MemoryStreamTest, ShortReadZeroFillsAndSticks) {
    auto s = MakeMemoryStream("abcdefg", true);
    char buf[4];
    ASSERT_EQ(s->Read(buf, 1, 4), kOk);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    // The 'x' fill makes the zero in the last byte visible as something Read wrote.
    char tail[4] = {'x', 'x', 'x', 'x'};
    // One item of four bytes is asked for, but 7 - 4 = 3 bytes remain. The three still arrive, the
    // fourth byte is zeroed and the call reports the end.
    EXPECT_EQ(s->Read(tail, 4, 1), kErrEndOfFile);
    EXPECT_EQ(std::string(tail, 3), "efg");
    EXPECT_EQ(tail[3], '\0');
    EXPECT_TRUE(s->IsEof());
    EXPECT_EQ(s->GetErrorCode(), kErrEndOfFile);
    char c;
    int64_t pos;
    // The stored end-of-file error now blocks reading, seeking and telling alike, so even a Seek
    // back to the start needs ClearError first.
    EXPECT_EQ(s->GetChar(c), kErrorPending);
    EXPECT_EQ(s->Seek(0, kSeekSet), kErrorPending);
    EXPECT_EQ(s->Tell(pos), kErrorPending);
    EXPECT_EQ(s->GetErrorCode(), kErrEndOfFile);   // the pending answer is not stored
    s->ClearError();
    EXPECT_EQ(s->Seek(0, kSeekSet), kOk);
    EXPECT_EQ(s->GetChar(c), kOk);
    EXPECT_EQ(c, 'a');
}

TEST(MemoryStreamTest, UngetOnlyTheByteJustRead) {
    auto s = MakeMemoryStream("xy", false);
    char c;
    EXPECT_EQ(s->UngetChar('x'), kErrIncorrectUse);   // at the start
    s->ClearError();
    ASSERT_EQ(s->GetChar(c), kOk);
    // The last byte read was 'x', so 'q' is refused. The refusal does not move the position, which
    // is why 'x' can still be put back below.
    EXPECT_EQ(s->UngetChar('q'), kErrIncorrectUse);
    s->ClearError();
    EXPECT_EQ(s->UngetChar('x'), kOk);
    ASSERT_EQ(s->GetChar(c), kOk);
    EXPECT_EQ(c, 'x');
}

TEST(MemoryStreamTest, WritesAreUseErrors) {
    auto s = MakeMemoryStream("a", false);
    EXPECT_EQ(s->PutChar('b'), kErrIncorrectUse);
    // This answers kErrorPending only because PutChar has just stored its error. The ClearError
    // calls below let each later write show its own kErrIncorrectUse.
    EXPECT_EQ(s->Write("b", 1, 1), kErrorPending);
    s->ClearError();
    EXPECT_EQ(s->WriteString("b"), kErrIncorrectUse);
    s->ClearError();
    EXPECT_EQ(s->Flush(), kErrIncorrectUse);
    // A stream with no block counts as being at its end, yet reading from it is a use error and
    // not kErrEndOfFile.
    CMemoryStream empty;
    char c;
    EXPECT_FALSE(empty.IsReady());
    EXPECT_TRUE(empty.IsEof());
    EXPECT_EQ(empty.GetChar(c), kErrIncorrectUse);
}

TEST(MemoryStreamTest, ReadAllLendsOwnBuffer) {
    auto s = MakeMemoryStream("hello", true);
    void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(s->ReadAll(data, size), kOk);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "hello");
    // FreeData takes the pointer by reference and nulls it. The GetChar below still gets 'h', so
    // the pair of calls leaves the position at the start.
    s->FreeData(data);
    EXPECT_EQ(data, nullptr);
    char c;
    EXPECT_EQ(s->GetChar(c), kOk);   // the buffer is still the stream's
    EXPECT_EQ(c, 'h');
}

TEST(MemoryStreamTest, SeekStaysInsideTheBlock) {
    auto s = MakeMemoryStream("abc", true);
    int64_t pos;
    char c;
    // The rows run in order on one stream, so the kSeekCur row builds on the first: 1 + 1 = 2.
    // From the end, 3 - 1 = 2. Targets outside the block are clamped: -10 gives 0, and 3 + 10
    // gives 3.
    struct Case {
        int64_t offset;
        SeekOrigin origin;
        int64_t expected;
    } cases[] = {{1, kSeekSet, 1}, {1, kSeekCur, 2}, {-1, kSeekEnd, 2}, {-10, kSeekSet, 0}, {10, kSeekEnd, 3}};
    for (const Case& k : cases) {
        EXPECT_EQ(s->Seek(k.offset, k.origin), kOk);
        ASSERT_EQ(s->Tell(pos), kOk);
        EXPECT_EQ(pos, k.expected);
    }
    // The last row left the position at 3, the size of the block, so no byte is left.
    EXPECT_EQ(s->GetChar(c), kErrEndOfFile);
}

TEST(MemoryStreamTest, ReadLineNeverPassesTheEnd) {
    auto s = MakeMemoryStream("one\ntwo", false);
    char line[16];
    ASSERT_EQ(s->ReadLine(line, sizeof line), kOk);
    EXPECT_STREQ(line, "one\n");
    // A size of 3 holds two characters and the terminator, so "two" is cut to "tw" and the "o"
    // waits for the next call.
    ASSERT_EQ(s->ReadLine(line, 3), kOk);
    EXPECT_STREQ(line, "tw");
    // A last line without a newline is still a success. Only the next call, which finds no byte at
    // all, reports the end.
    ASSERT_EQ(s->ReadLine(line, sizeof line), kOk);
    EXPECT_STREQ(line, "o");
    EXPECT_EQ(s->ReadLine(line, sizeof line), kErrEndOfFile);
}

// Gives each file test its own path and removes the file once the test body, with its local
// streams, has finished.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run side by side from sharing a file.
        m_path = (std::filesystem::temp_directory_path() /
                  ("brisko_fs_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                     .string();
    }
    void TearDown() override { std::remove(m_path.c_str()); }
    std::string m_path;
};

TEST_F(FileStreamTest, WriteThenReadBack) {
    {
        // The inner block destroys the writer before the reader opens the same path.
        CFileStream w;
        ASSERT_EQ(w.Open(m_path, CFileStream::kWrite, false), kOk);
        EXPECT_FALSE(w.IsBinary());
        EXPECT_EQ(w.WriteString("line one\n"), kOk);
        EXPECT_EQ(w.PutChar('Z'), kOk);
        EXPECT_EQ(w.Flush(), kOk);
    }
    CFileStream r;
    ASSERT_EQ(r.Open(m_path, CFileStream::kRead, true), kOk);
    int64_t size = 0;
    ASSERT_EQ(r.GetSize(size), kOk);
    // Nine bytes for "line one" with its newline, plus one for 'Z'.
    EXPECT_EQ(size, 10);
    char line[32];
    ASSERT_EQ(r.ReadLine(line, sizeof line), kOk);
    EXPECT_STREQ(line, "line one\n");
    char c;
    ASSERT_EQ(r.GetChar(c), kOk);
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(r.UngetChar('Z'), kOk);
    ASSERT_EQ(r.GetChar(c), kOk);
    EXPECT_EQ(r.GetChar(c), kErrEndOfFile);
    EXPECT_TRUE(r.IsEof());
}

TEST_F(FileStreamTest, OpenTwiceAndBadModesAreUseErrors) {
    CFileStream w;
    ASSERT_EQ(w.Open(m_path, CFileStream::kWrite, true), kOk);
    // The refused second Open leaves the first file open but stores an error, so ClearError must
    // come before PutChar can work.
    EXPECT_EQ(w.Open(m_path, CFileStream::kRead, true), kErrIncorrectUse);
    w.ClearError();
    EXPECT_EQ(w.PutChar('a'), kOk);   // the first file stays open
    CFileStream bad;
    EXPECT_EQ(bad.Open(m_path, 6, true), kErrIncorrectUse);
    CFileStream missing;
    // A missing file gives kErrOpenFile, unlike the misuse of a mode that Open does not accept.
    EXPECT_EQ(missing.Open(m_path + ".none", CFileStream::kRead, true), kErrOpenFile);
    CFileStream closed;
    char c;
    EXPECT_TRUE(closed.IsEof());
    EXPECT_EQ(closed.GetChar(c), kErrIncorrectUse);
}

TEST_F(FileStreamTest, ReadAllAndShortRead) {
    {
        CFileStream w;
        ASSERT_EQ(w.Open(m_path, CFileStream::kWrite, true), kOk);
        ASSERT_EQ(w.Write("0123456789", 1, 10), kOk);
    }
    CFileStream r;
    ASSERT_EQ(r.Open(m_path, CFileStream::kRead, true), kOk);
    void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(r.ReadAll(data, size), kOk);
    ASSERT_EQ(size, 10u);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "0123456789");
    r.FreeData(data);
    EXPECT_EQ(data, nullptr);
    char buf[4];
    // ReadAll has moved the file position to the end, unlike in the memory test above, so this
    // Read finds nothing and the next one meets the stored error.
    EXPECT_EQ(r.Read(buf, 1, 4), kErrEndOfFile);
    EXPECT_EQ(r.Read(buf, 1, 4), kErrorPending);
}
