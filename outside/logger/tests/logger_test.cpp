/*
 * Checks the logger from the name cut out of a function signature up to the configured log file.
 * Most tests write through the VYR_ macros and read the lines back from a LogCapture; the
 * InitLogger test reads the file instead. Loggers and their levels are shared by the whole process
 * through LoggerLauncher, so each test uses its own logger names, and the one that loads a
 * configuration puts a default back at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "Vyr3dLogger/Logger.h"

// Both come from probe_library.cpp, built with different values of PROBE_FN and PROBE_NAME. C
// linkage keeps the names unmangled so that they match.
extern "C" void probe_a_log(int value);
extern "C" void probe_b_log(int value);

namespace {

// The process id keeps test runs going on at the same time out of each other's files.
std::string TempPath(const std::string& leaf) {
    return testing::TempDir() + "/" + std::to_string(getpid()) + "_" + leaf;
}

// The temporary stream closes at the end of the statement, so the text is in the file before a
// caller loads it.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

struct NameCase {
    const char* pretty;
    const char* expected;
};

// The cases cover what the scan must step over: blanks and brackets in return types and arguments,
// operators whose symbols look like brackets, and the "[with T = ...]" tail, which falls away
// because it follows the parameter list. A string without a parameter list comes back whole.
TEST(QualifiedName, StripsReturnTypeArgumentsAndQualifiers) {
    const NameCase cases[] = {
        {"int CConfig::GetInteger(const std::wstring&)", "CConfig::GetInteger"},
        {"CConfig::CConfig()", "CConfig::CConfig"},
        {"virtual CImage::~CImage()", "CImage::~CImage"},
        {"std::vector<std::__cxx11::basic_string<wchar_t> > CConfig::GetWstringVector(const std::wstring&)",
         "CConfig::GetWstringVector"},
        {"EReturnCode CProcessor::ProcessFrame(std::shared_ptr<CFrameData>) const", "CProcessor::ProcessFrame"},
        {"int VYR3D_SDK_ENGINE_Open(void*)", "VYR3D_SDK_ENGINE_Open"},
        {"bool CPoint::operator==(int) const", "CPoint::operator=="},
        {"bool CPoint::operator<(const CPoint&) const", "CPoint::operator<"},
        {"void Functor::operator()(int)", "Functor::operator()"},
        {"static void os::Thread::Run(std::map<int, int>)", "os::Thread::Run"},
        {"void CCyclicProcessor<T>::DoProcess() [with T = COutput]", "CCyclicProcessor<T>::DoProcess"},
        {"void {anonymous}::Helper::Run()", "Helper::Run"},
        {"no parentheses", "no parentheses"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(vyrlog::QualifiedName(c.pretty), c.expected) << c.pretty;
}

struct Sample {
    static ILoggerPointer s_logger;
    static int s_built;
    // Counts how often the message expression is evaluated, which shows whether a filtered line
    // was built at all.
    static int Built() { return ++s_built; }
    void Report(LogLevel level) { VYR_LOG(s_logger, level, "built " << Built()); }
};
// Runs during static initialisation, before main, so the launcher must already work at that point.
ILoggerPointer Sample::s_logger = LoggerLauncher::GetInstance().CreateLogger("Test.Sample");
int Sample::s_built = 0;

TEST(LogMacros, LineCarriesMethodNameAndLevelAndIsBuiltOnlyWhenOn) {
    LogCapture capture(LogLevel::Warning);
    Sample sample;
    // Starting from zero keeps the numbers in the expected texts right when the test is repeated
    // in one process.
    Sample::s_built = 0;
    const LogLevel levels[] = {LogLevel::Trace, LogLevel::Debug, LogLevel::Info,
                               LogLevel::Warning, LogLevel::Error, LogLevel::Fatal};
    for (LogLevel level : levels) sample.Report(level);
    EXPECT_EQ(Sample::s_built, 3) << "lines below the threshold must not be built";
    auto records = capture.Records();
    // Must stop the test on a mismatch, since the loop below indexes expected[] by record number.
    ASSERT_EQ(records.size(), 3u);
    const LogLevel expected[] = {LogLevel::Warning, LogLevel::Error, LogLevel::Fatal};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].logger, "Test.Sample");
        EXPECT_EQ(records[i].level, expected[i]);
        // Built() runs only for lines that are on, so the Warning line carries 1, Error 2 and
        // Fatal 3, although three calls came before them.
        EXPECT_EQ(records[i].text, "Sample::Report: built " + std::to_string(i + 1));
    }
}

TEST(LoggerLauncher, SameNameGivesSameLoggerAndNullHolderIsSilent) {
    auto& launcher = LoggerLauncher::GetInstance();
    EXPECT_EQ(launcher.CreateLogger("Test.Same"), launcher.CreateLogger("Test.Same"));
    EXPECT_NE(launcher.CreateLogger("Test.Same"), launcher.CreateLogger("Test.Other"));
    ILoggerPointer empty;
    VYR_ERROR(empty, "never written");   // must not crash
    ILoggerPointer copy;
    {
        ILoggerPointer temp(launcher.CreateLogger("Test.Temp"));
        // The copied holder must go on working after the one it was copied from is gone.
        copy = temp;
    }
    ASSERT_TRUE(copy);
    LogCapture capture;
    VYR_INFO(copy, "after the temporary");
    EXPECT_TRUE(capture.Contains("after the temporary"));
}

// Both libraries define a ProbeClass in an anonymous namespace, so only the logger name tells
// their lines apart. The text starts at "ProbeClass::" because QualifiedName strips the namespace.
TEST(LoggerLauncher, LibrariesCreateTheirLoggersWhileLoading) {
    LogCapture capture(LogLevel::Info);
    probe_a_log(1);
    probe_b_log(2);
    auto records = capture.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].logger, "Probe_a.ProbeClass");
    EXPECT_EQ(records[0].text, "ProbeClass::Log: value 1");
    EXPECT_EQ(records[1].logger, "Probe_b.ProbeClass");
}

TEST(InitLogger, AppliesLevelsByNamePrefixAndWritesTheFile) {
    const std::string log = TempPath("out.log");
    const std::string cfg = TempPath("logcfg.xml");
    // A leftover file from a run with the same process id could otherwise satisfy the searches at
    // the end.
    std::remove(log.c_str());
    WriteFile(cfg, "<logging level=\"error\" output=\"" + log +
                       "\">\n"
                       "  <logger name=\"Cfg\" level=\"info\"/>\n"
                       "  <logger name=\"Cfg.Loud\" level=\"trace\"/>\n"
                       "  <logger name=\"Cfg.Quiet\" level=\"off\"/>\n"
                       "</logging>\n");
    auto& launcher = LoggerLauncher::GetInstance();
    // These four exist before the configuration is loaded, so they show that it reaches loggers
    // already created.
    ILogger* plain = launcher.CreateLogger("Cfg.Plain");
    ILogger* loud = launcher.CreateLogger("Cfg.Loud");
    ILogger* quiet = launcher.CreateLogger("Cfg.Quiet");
    ILogger* other = launcher.CreateLogger("CfgOther.X");
    ASSERT_TRUE(InitLogger(cfg));
    ILogger* later = launcher.CreateLogger("Cfg.Later");   // created after the file applies

    // The longest matching name wins: Cfg.Loud takes its own trace level rather than the info of
    // Cfg. A prefix counts only up to a dot, so CfgOther.X does not match Cfg and falls back to
    // the root level, error.
    struct LevelCase {
        ILogger* logger;
        bool trace, debug, info, warning, error, fatal;
    } cases[] = {
        {plain, false, false, true, true, true, true},
        {loud, true, true, true, true, true, true},
        {quiet, false, false, false, false, false, false},
        {other, false, false, false, false, true, true},
        {later, false, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.logger->IsTraceEnabled(), c.trace);
        EXPECT_EQ(c.logger->IsDebugEnabled(), c.debug);
        EXPECT_EQ(c.logger->IsInfoEnabled(), c.info);
        EXPECT_EQ(c.logger->IsWarningEnabled(), c.warning);
        EXPECT_EQ(c.logger->IsErrorEnabled(), c.error);
        EXPECT_EQ(c.logger->IsFatalEnabled(), c.fatal);
    }
    ILoggerPointer holder(plain);
    VYR_INFO(holder, "to the file");
    VYR_DEBUG(holder, "filtered");
    ILoggerPointer loudHolder(loud);
    // Fatal is only a level: the call returns and the test goes on.
    VYR_FATAL(loudHolder, "stop");
    VYR_WARNING(loudHolder, "careful");

    // A malformed file is refused and the configuration stays.
    const std::string bad = TempPath("bad.xml");
    // "loud" is not a level name, which is enough for the whole file to be refused.
    WriteFile(bad, "<logging level=\"loud\"/>");
    EXPECT_FALSE(InitLogger(bad));
    EXPECT_FALSE(InitLogger(TempPath("missing.xml")));
    // Info on and Debug off is what the first configuration gave this logger, so neither failed
    // load changed it.
    EXPECT_TRUE(plain->IsInfoEnabled());
    EXPECT_FALSE(plain->IsDebugEnabled());

    // Back to the default so the other tests are unaffected.
    WriteFile(cfg, "<logging level=\"warning\" output=\"stderr\"/>");
    ASSERT_TRUE(InitLogger(cfg));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // The TEST macro makes a class named after suite and test, with the body in TestBody. Renaming
    // this test therefore changes the expected text.
    EXPECT_NE(text.str().find("[info] [Cfg.Plain] InitLogger_AppliesLevelsByNamePrefixAndWritesTheFile_Test::TestBody: to the file"),
              std::string::npos)
        << text.str();
    // The file uses this logger's own level names, not spdlog's "critical" and the like.
    EXPECT_NE(text.str().find("[fatal] [Cfg.Loud]"), std::string::npos);
    EXPECT_NE(text.str().find("[warning] [Cfg.Loud]"), std::string::npos);
    EXPECT_NE(text.str().find("to the file"), std::string::npos);
    EXPECT_EQ(text.str().find("filtered"), std::string::npos);
}

TEST(LoggerThreads, ConcurrentLoggingAndLoggerCreationLoseNoLine) {
    LogCapture capture(LogLevel::Debug);
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // t % 2 gives two names for four threads, so two threads may ask for the same new
            // logger at once.
            ILoggerPointer holder(LoggerLauncher::GetInstance().CreateLogger("Test.Thread" + std::to_string(t % 2)));
            for (int i = 0; i < kLines; ++i) VYR_DEBUG(holder, "line " << i);
        });
    }
    // All threads must be joined before the count, which expects 4 * 200 = 800 lines, and before
    // the vector goes, as destroying a joinable thread ends the process.
    for (auto& th : threads) th.join();
    EXPECT_EQ(capture.Count("line "), size_t(kThreads * kLines));
}

}  // namespace
