/*
 * Checks how warnings, errors and debug text pass through replaceable global hooks, what the
 * default handlers print and show, and how a fatal error ends the process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ReportingHooks.h"

using namespace brisko;

namespace {
// Global because the replacement hooks and the message box function are lambdas without captures.
std::vector<std::string> g_reports;

// The hooks are process-wide variables, so each test saves them before changing any and restores
// them afterwards; otherwise the check for the default handlers would depend on test order.
class ReportingHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved[0] = WarningHook;
        m_saved[1] = ErrorHook;
        m_saved[2] = DebugOutputHook;
        g_reports.clear();
    }
    void TearDown() override {
        WarningHook = m_saved[0];
        ErrorHook = m_saved[1];
        DebugOutputHook = m_saved[2];
        SetMessageBoxFunction(nullptr);
    }
    ReportHook m_saved[3];
};

TEST_F(ReportingHookTest, HooksStartAtTheDefaultsAndCanBeReplaced) {
    EXPECT_EQ(WarningHook, &ReportWarning);
    EXPECT_EQ(ErrorHook, &ReportError);
    EXPECT_EQ(DebugOutputHook, &ReportDebugOutput);
    WarningHook = [](const char* t) { g_reports.push_back(std::string("W:") + t); };
    // With a null hook, Error must return quietly without calling through it.
    ErrorHook = nullptr;   // dropped
    Warn("one");
    Warn("two");
    Error("lost");
    EXPECT_EQ(g_reports, (std::vector<std::string>{"W:one", "W:two"}));
}

TEST_F(ReportingHookTest, DefaultsShowOneBoxPerReport) {
    // Stands in for the real message box, so nothing waits for a click, and records caption, text
    // and severity as one string.
    SetMessageBoxFunction([](const char* caption, const char* text, bool isError) {
        g_reports.push_back(std::string(caption) + "|" + text + (isError ? "|stop" : "|exclamation"));
        return true;
    });
    ::testing::internal::CaptureStderr();
    // Sent twice on purpose: equal reports are not merged, each gets its own box and its own line.
    ReportWarning("missing file");
    ReportWarning("missing file");
    ReportError("bad");
    ReportDebugOutput("dbg");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_reports, (std::vector<std::string>{"Warning|missing file|exclamation",
                                                   "Warning|missing file|exclamation", "Error|bad|stop"}));
    // Debug output goes to stderr without a prefix and, as the three recorded boxes show, opens no
    // box.
    EXPECT_EQ(err, "Warning: missing file\nWarning: missing file\nError: bad\ndbg\n");
}

// EXPECT_EXIT runs its block in a child process, so the changed hook does not reach other tests
// and no fixture is needed. An exit status of -1 is seen as 255, because only its low eight bits
// are kept.
TEST(FatalErrorExitTest, ExitsWithMinusOne) {
    EXPECT_EXIT(
        {
            ErrorHook = [](const char* t) { std::fprintf(stderr, "hooked:%s", t); };
            FatalErrorExit("boom");
        },
        ::testing::ExitedWithCode(255), "hooked:boom");
    // The process must still exit when no hook is set. The empty pattern matches whatever was
    // printed.
    EXPECT_EXIT(
        {
            ErrorHook = nullptr;
            FatalErrorExit("quiet");
        },
        ::testing::ExitedWithCode(255), "");
}

}  // namespace
