#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <sstream>

#include "ulvo_context_testing/TempFolder.h"
#include "mv/StandardLogger.h"
#include "mv/System.h"

namespace {

// Captures what is written to standard output while it lives.
class CapturedOutput {
public:
    CapturedOutput() : old(std::cout.rdbuf(buffer.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(old); }
    std::string text() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* old;
};

const char* kLevelFiles[] = {"ulvo_error.txt", "ulvo_debug.txt", "ulvo_info.txt",
                             "ulvo_app.txt",   "ulvo_trace.txt", "ulvo_perf.txt"};

}  // namespace

TEST(StandardLogger, WritesEveryLevelToItsFileTheAllFileAndTheConsole) {
    TempFolder folder;
    const std::string logs = folder.file("logs");
    CapturedOutput console;
    {
        MV::StandardLogger logger;
        logger.log(MV::LogLevel::kInfo, "before init\n");
        ASSERT_TRUE(logger.init(logs));
        EXPECT_FALSE(logger.init(folder.file("other")));
        const char* texts[] = {"e\n", "d\n", "Client connected.\n", "a\n", "t\n", "p\n"};
        for (int level = 0; level < 6; ++level) {
            logger.log(level, texts[level]);
        }
        logger.log(9, "dropped\n");
        logger.log(-1, "dropped\n");
        logger.flush();
        EXPECT_EQ(TempFolder::read(logs + "/ulvo_info.txt"), "Client connected.\n");
        logger.close();
        logger.log(MV::LogLevel::kError, "after close\n");
        for (int level = 0; level < 6; ++level) {
            EXPECT_EQ(TempFolder::read(logs + "/" + kLevelFiles[level]), texts[level]) << kLevelFiles[level];
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("other")));
    const std::string all = TempFolder::read(logs + "/ulvo_all.txt");
    const std::regex line(R"(\[\d\d:\d\d:\d\d:\d\d\d\]\[([a-z ]{5})\] (.*)\n)");
    std::vector<std::pair<std::string, std::string>> lines;
    for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it) {
        lines.emplace_back((*it)[1], (*it)[2]);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"error", "e"}, {"debug", "d"}, {"info ", "Client connected."}, {"app  ", "a"}, {"trace", "t"}, {"perf ", "p"}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(console.text(), "[error] e\n[debug] d\n[info] Client connected.\n[app] a\n[trace] t\n[perf] p\n");
}

TEST(StandardLogger, ConsoleCopyOffBeforeInit) {
    TempFolder folder;
    CapturedOutput console;
    MV::StandardLogger logger;
    logger.setLogToStandardOutput(false);
    ASSERT_TRUE(logger.init(folder.path));
    logger.log(MV::LogLevel::kApp, "quiet\n");
    logger.setLogToStandardOutput(true);  // acts at the next init only
    logger.log(MV::LogLevel::kApp, "still quiet\n");
    logger.close();
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(TempFolder::read(folder.file("ulvo_app.txt")), "quiet\nstill quiet\n");
}

TEST(SystemImpl, InitCreatesTheLoggerAndShutdownDeletesIt) {
    MV::SystemImpl system;
    EXPECT_EQ(system.getLogger(), nullptr);
    EXPECT_TRUE(system.init());
    EXPECT_NE(system.getLogger(), nullptr);
    system.shutdown();
    EXPECT_EQ(system.getLogger(), nullptr);
}
