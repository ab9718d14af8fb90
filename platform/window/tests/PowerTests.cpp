// Suspend and resume reach the windows from logind: a private bus with a mocked logind, and a
// private X server.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform_session_testing/LogindMock.h"
#include "WindowFixture.h"
#include "platform/session/SessionEvents.h"

namespace win {
namespace {

class PowerTest : public test::WindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(logind.Start());
        session::SetWarningSink([this](const std::string& text) {
            std::lock_guard lock(warningsLock);
            warnings.push_back(text);
        });
        WindowFixture::SetUp();
    }
    void TearDown() override {
        WindowFixture::TearDown();
        session::SetWarningSink({});
    }

    std::vector<Message> PowerMessagesWithin(size_t count) {
        std::vector<Message> power;
        session_test::Eventually([&] {
            for (const Message& m : Only(Drain(), {kMsgPowerBroadcast})) power.push_back(m);
            return power.size() >= count;
        });
        return power;
    }

    session_test::MockLogind logind;
    std::mutex warningsLock;
    std::vector<std::string> warnings;
};

TEST_F(PowerTest, SleepAndWakeReachEveryWindowWhileTheInhibitorIsHeld) {
    // Held while a window lives, released around the sleep and taken again on waking.
    ASSERT_TRUE(session_test::Eventually([&] { return logind.Inhibitors() == 1; }));
    WindowDesc desc;
    desc.style = kStyleOverlappedWindow;
    auto second = Window::Create(desc, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(logind.Inhibitors(), 1);   // one watch for the process, not one per window

    ASSERT_TRUE(logind.PrepareForSleep(true));
    const auto suspend = PowerMessagesWithin(2);
    ASSERT_EQ(suspend.size(), 2u);
    for (const Message& m : suspend) EXPECT_EQ(m.wParam, kPowerQuerySuspend);
    EXPECT_NE(suspend[0].window, suspend[1].window);
    EXPECT_TRUE(session_test::Eventually([&] { return logind.Inhibitors() == 0; }));

    ASSERT_TRUE(logind.PrepareForSleep(false));
    const auto resume = PowerMessagesWithin(2);
    ASSERT_EQ(resume.size(), 2u);
    for (const Message& m : resume) EXPECT_EQ(m.wParam, kPowerResumeSuspend);
    EXPECT_TRUE(session_test::Eventually([&] { return logind.Inhibitors() == 1; }));

    // The last window gone, the process follows the machine's sleep no more.
    second.reset();
    EXPECT_EQ(logind.Inhibitors(), 1);
    window.reset();
    EXPECT_TRUE(session_test::Eventually([&] { return logind.Inhibitors() == 0; }));
    std::lock_guard lock(warningsLock);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace win
