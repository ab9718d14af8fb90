/*
 * Checks the driver log through its exported calls and its internal writers, mostly by reading
 * back what reached a temporary file or standard output. There is one log for the whole process
 * and no handle to it, so the tests depend on order: an open takes effect only when no log is
 * open, and each test must leave the log closed. celdra_log writes at any level once a log is
 * open, while LogError, LogWarning and LogInfo obey the threshold given at opening. The later
 * tests tie exceptions to log lines and result codes, then open and close the log while four
 * threads write.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <regex>
#include <thread>
#include <vector>

#include "CDriverLog.h"
#include "DriverExceptions.h"
#include "ExportSupport.h"
#include "RepeatingThreads.h"
#include "TestFiles.h"
#include "celdra/celdra.h"

using namespace celdra;
using celdra::test::TempFile;

namespace {

// Closing in TearDown covers a test that an ASSERT left early. A log still open would make the
// next test's celdra_open_log return 0 yet keep writing to the old target.
class DriverLogTest : public ::testing::Test {
protected:
    void TearDown() override { celdra_close_log(); }
};

// getline drops the newline and yields no extra empty line after a final one, so "a\nb\n" gives
// two entries. The line counts below rely on that.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line))
        lines.push_back(line);
    return lines;
}

// The message lines of a log file, banners left out.
std::vector<std::string> MessageLines(const std::string& text) {
    // The "]: " that ends the bracketed thread id marks a message line.
    std::vector<std::string> out;
    for (const std::string& line : Lines(text))
        if (line.find("]: ") != std::string::npos)
            out.push_back(line);
    return out;
}

// Group 1 is the level word with its colon, padded to ten characters: "ERROR:" is six and takes
// four spaces, "CRITICAL:" is nine and takes one. Group 2 is the message.
const std::regex kLine(".+: \\[[0-9a-f]{8}\\]: (.{10})(.*)");

// Four threads logging errors until stopped (at the latest when the object goes).
class Writers : public celdra::test::RepeatingThreads {
public:
    Writers()
        : RepeatingThreads(4, [](int t) {
              // t tells the four threads apart; the patterns further down accept writer 0 to 3.
              celdra::LogError("writer %d says something fairly long to widen the window\n", t);
          }) {}
};

}  // namespace

TEST_F(DriverLogTest, BannersAndLineFormat) {
    TempFile file;
    ASSERT_EQ(celdra_open_log(4, file.Path()), 0);
    // Taken after the start banner is in the file, so the difference is the one message. Reading
    // while the log is open also requires each write to reach the file at once.
    const size_t before = file.Read().size();
    const int written = celdra_log(2, "hello %d\n", 42);
    EXPECT_EQ(static_cast<size_t>(written), file.Read().size() - before);
    celdra_close_log();

    const std::vector<std::string> lines = Lines(file.Read());
    // Three lines of start banner, one message, three lines of end banner.
    ASSERT_EQ(lines.size(), 7u);
    const std::string separator(65, '=');
    EXPECT_EQ(lines[0], separator);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("libCeldra log started .+")));
    EXPECT_EQ(lines[2], separator);
    // Ten characters and the terminator: two brackets around eight hex digits. The id is the
    // kernel's from gettid, not the pthread handle.
    char tid[16];
    std::snprintf(tid, sizeof tid, "[%08lx]", static_cast<unsigned long>(gettid()));
    EXPECT_NE(lines[3].find(std::string(tid) + ": ERROR:    hello 42"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], separator);
    EXPECT_TRUE(std::regex_match(lines[5], std::regex("libCeldra log ended .+")));
    EXPECT_EQ(lines[6], separator);
}

TEST_F(DriverLogTest, LevelWordsOfUnfilteredLines) {
    TempFile file;
    // The lowest threshold, yet each level below is written, even 0 and 9, because celdra_log does
    // not filter.
    ASSERT_EQ(celdra_open_log(1, file.Path()), 0);
    const struct {
        int level;
        const char* word;
    } cases[] = {{1, "CRITICAL: "}, {2, "ERROR:    "}, {3, "WARNING:  "}, {4, "INFO:     "},
                 {5, "DEBUG:    "}, {6, "VERBOSE:  "}, {0, "UNKNOWN:  "}, {9, "UNKNOWN:  "}};
    for (const auto& c : cases)
        EXPECT_GT(celdra_log(c.level, "m\n"), 0);
    const std::vector<std::string> lines = MessageLines(file.Read());
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, kLine)) << lines[i];
        EXPECT_EQ(m[1].str(), cases[i].word);
        EXPECT_EQ(m[2].str(), "m");
    }
}

TEST_F(DriverLogTest, FilteredWritesFollowTheThreshold) {
    for (int threshold = 1; threshold <= 4; ++threshold) {
        TempFile file;
        ASSERT_EQ(celdra_open_log(threshold, file.Path()), 0);
        const int error = LogError("e\n");
        const int warning = LogWarning("w\n");
        const int info = LogInfo("i\n");
        celdra_close_log();
        EXPECT_EQ(error > 0, threshold >= 2) << threshold;
        EXPECT_EQ(warning > 0, threshold >= 3) << threshold;
        EXPECT_EQ(info > 0, threshold >= 4) << threshold;
        // Zero means filtered out; a failed write gives -1, which the "> 0" checks above could not
        // tell apart.
        if (threshold < 2) {
            EXPECT_EQ(error, 0);
        }
        // Threshold 3 lets the error and the warning through, so two lines; threshold 1 lets none
        // through.
        EXPECT_EQ(MessageLines(file.Read()).size(), static_cast<size_t>(threshold > 1 ? threshold - 1 : 0));
    }
}

TEST_F(DriverLogTest, OpenRejectsLevelsAndKeepsTheFirstLog) {
    TempFile first, second;
    EXPECT_EQ(celdra_open_log(5, first.Path()), -5);
    EXPECT_EQ(celdra_open_log(0, first.Path()), -5);
    // The rejected opens left no log behind. With none open, celdra_log reports -1 but LogError
    // returns 0.
    EXPECT_EQ(celdra_log(2, "dropped\n"), -1);
    EXPECT_EQ(LogError("dropped\n"), 0);

    ASSERT_EQ(celdra_open_log(2, first.Path()), 0);
    EXPECT_EQ(celdra_open_log(4, second.Path()), 0);
    EXPECT_EQ(LogInfo("info\n"), 0);   // the first log's threshold still holds
    // Level 4 passes a threshold of 2 here, so this line shows which file is in use. It is the
    // single message counted below.
    EXPECT_GT(celdra_log(4, "to first\n"), 0);
    celdra_close_log();
    EXPECT_EQ(MessageLines(first.Read()).size(), 1u);
    EXPECT_EQ(second.Read(), "");
}

TEST_F(DriverLogTest, UnopenableFileWritesNothingUntilClosed) {
    // Opening reports success even though the file cannot be created. The log then counts as open:
    // writes give -1, and a second open with a good path changes nothing until the close.
    ASSERT_EQ(celdra_open_log(4, "/nonexistent-dir/celdra.log"), 0);
    EXPECT_EQ(celdra_log(2, "x\n"), -1);
    EXPECT_EQ(LogError("x\n"), -1);
    TempFile file;
    EXPECT_EQ(celdra_open_log(4, file.Path()), 0);
    EXPECT_EQ(celdra_log(2, "x\n"), -1);
    EXPECT_EQ(celdra_close_log(), 0);
    ASSERT_EQ(celdra_open_log(4, file.Path()), 0);
    EXPECT_GT(celdra_log(2, "x\n"), 0);
}

TEST_F(DriverLogTest, StandardOutputNamesAndLowerCaseFileName) {
    char dir[] = "/tmp/celdra_logdir_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The last case opens a relative name, so the working directory decides where the file lands.
    // It is process-wide and must be put back before the directory is removed.
    ASSERT_EQ(chdir(dir), 0);

    // The match is case-sensitive: "STDOUT" is the stream, while "stdout" further down is an
    // ordinary file.
    for (const char* path : {static_cast<const char*>(nullptr), "", "-", "STDOUT"}) {
        testing::internal::CaptureStdout();
        ASSERT_EQ(celdra_open_log(4, path), 0);
        celdra_log(4, "on stdout\n");
        celdra_close_log();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("INFO:     on stdout"), std::string::npos) << (path ? path : "null");
        EXPECT_NE(out.find("log ended"), std::string::npos);
    }
    // Closing flushed standard output but left it open.
    EXPECT_NE(std::fputs("", stdout), EOF);

    ASSERT_EQ(celdra_open_log(4, "stdout"), 0);
    celdra_log(4, "in a file\n");
    celdra_close_log();
    std::ifstream in(std::string(dir) + "/stdout");
    EXPECT_TRUE(in.good());
    // rmdir removes only an empty directory, so the file goes first.
    std::remove((std::string(dir) + "/stdout").c_str());
    ASSERT_EQ(chdir(previous), 0);
    rmdir(dir);
}

TEST_F(DriverLogTest, RaisedExceptionsAreLoggedAtTheirLevel) {
    TempFile file;
    // Threshold 3 admits both errors and warnings. The test logs nothing itself, so both lines
    // come from raising the exceptions.
    ASSERT_EQ(celdra_open_log(3, file.Path()), 0);
    try {
        throw CommunicationException();
    } catch (const CDriverException& e) {
        EXPECT_EQ(e.ResultCode(), -3);
    }
    try {
        throw NotImplementedException();
    } catch (const CDriverException& e) {
        EXPECT_EQ(e.ResultCode(), -1);
        EXPECT_STREQ(e.what(), "This function is not supported by this camera version.");
    }
    celdra_close_log();
    const std::vector<std::string> lines = MessageLines(file.Read());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("ERROR:    Error communicating with the device."), std::string::npos);
    EXPECT_NE(lines[1].find("WARNING:  This function is not supported by this camera version."), std::string::npos);
}

TEST_F(DriverLogTest, DriverEndClosesOnlyTheLogItsStartOpened) {
    TempFile started, opened;
    CDriverLog::OpenForDriverStart(0, started.Path());   // level 0: no log
    EXPECT_EQ(celdra_log(2, "x\n"), -1);
    CDriverLog::OpenForDriverStart(9, started.Path());   // lowered to 4
    EXPECT_GT(LogInfo("started\n"), 0);
    CDriverLog::CloseForDriverEnd();
    EXPECT_EQ(celdra_log(2, "x\n"), -1);
    // Only "started" is there; both "x" writes were refused.
    EXPECT_EQ(MessageLines(started.Read()).size(), 1u);

    ASSERT_EQ(celdra_open_log(2, opened.Path()), 0);
    CDriverLog::OpenForDriverStart(4, started.Path());   // a log is open: unchanged
    CDriverLog::CloseForDriverEnd();
    // This log came from celdra_open_log, so the driver's end must leave it open.
    EXPECT_GT(celdra_log(2, "still open\n"), 0);
    EXPECT_EQ(MessageLines(opened.Read()).size(), 1u);
}

TEST(DriverExceptionCodes, EachClassMapsToItsCode) {
    const struct {
        std::exception_ptr error;
        int32_t code;
    } cases[] = {
        {std::make_exception_ptr(NotImplementedException()), -1},
        {std::make_exception_ptr(NoDeviceException()), -2},
        {std::make_exception_ptr(CommunicationException()), -3},
        {std::make_exception_ptr(SettingOutOfRangeException()), -4},
        {std::make_exception_ptr(FilterNotAvailableException()), -6},
        {std::make_exception_ptr(DataExpiredException()), -7},
        {std::make_exception_ptr(NotEnabledException()), -8},
        {std::make_exception_ptr(InvalidCaseException()), -5},
        {std::make_exception_ptr(ThreadJoinException()), -5},
        {std::make_exception_ptr(std::runtime_error("other")), -5},
    };
    // Each exception_ptr keeps the concrete class. An exception from outside the driver, such as
    // runtime_error, falls to -5.
    for (const auto& c : cases) {
        EXPECT_EQ(ResultCodeOf(c.error), c.code);
        // An export's body gives the same code.
        EXPECT_EQ(exports::Mapped([&]() -> int32_t { std::rethrow_exception(c.error); }), c.code);
    }
}

// Writers keep logging while the log is closed and opened again: no line is torn and no write
// goes through a released log.
TEST_F(DriverLogTest, CloseWhileOtherThreadsWrite) {
    TempFile file;
    Writers writers;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(celdra_open_log(2, file.Path()), 0);
        celdra_close_log();
    }
    // The threads must be finished before the file is read and judged.
    writers.Stop();
    for (const std::string& line : Lines(file.Read())) {
        if (line.find("]: ") == std::string::npos)
            continue;
        EXPECT_TRUE(std::regex_match(line, std::regex(".+: \\[[0-9a-f]{8}\\]: ERROR:    writer [0-3] says something fairly long to widen the window"))) << line;
    }
}

// Four writers on standard output while the log is closed and opened again: lines never
// interleave, every start banner follows the previous end banner, and nothing reaches the log
// after the close returned.
TEST_F(DriverLogTest, CloseOpenCyclesOnStandardOutputUnderFourWriters) {
    TempFile file;
    // Empties the stdio buffer first; text left in it would otherwise land in the capture file.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    FILE* capture = std::fopen(file.Path(), "w");
    // Checked before the redirection: an ASSERT leaves the test at once, and after dup2 standard
    // output would stay pointed at the file.
    ASSERT_NE(capture, nullptr);
    dup2(fileno(capture), STDOUT_FILENO);

    Writers writers;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(celdra_open_log(2, "STDOUT"), 0);
        celdra_close_log();
    }
    std::fflush(stdout);
    // Read while the writers still run, just after the last close. The size must not grow from
    // here on.
    const std::string atClose = file.Read();
    // The writers go on for a while against the closed log.
    for (int i = 0; i < 200; ++i)
        std::this_thread::yield();
    writers.Stop();
    // Flushed before the descriptor is restored, so that anything written late shows up in the
    // capture rather than on the real output.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(capture);

    const std::string text = file.Read();
    EXPECT_EQ(text.size(), atClose.size()) << "written after the close returned";
    const std::regex line(".+: \\[[0-9a-f]{8}\\]: ERROR:    writer [0-3] says something fairly long to widen the window");
    int starts = 0, ends = 0;
    size_t torn = 0;
    for (const std::string& l : Lines(text)) {
        if (l.find(" log started ") != std::string::npos) {
            // Starts and ends must alternate: before the third start both are 2, and before its
            // end they are 3 and 2.
            EXPECT_EQ(starts, ends) << "start banner before the previous end banner";
            ++starts;
        } else if (l.find(" log ended ") != std::string::npos) {
            EXPECT_EQ(starts, ends + 1) << "end banner without its start";
            ++ends;
        } else if (l != std::string(65, '=') && !std::regex_match(l, line)) {
            // Neither banner, separator nor one complete writer line, so pieces of different
            // writes were mixed.
            ++torn;
        }
    }
    EXPECT_EQ(torn, 0u);
    EXPECT_EQ(starts, 300);
    EXPECT_EQ(ends, 300);
}
