// Every test of this executable runs against a private X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform_window_testing/XvfbServer.h"

namespace {

class XvfbEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string display = win::test::StartXvfb(m_pid);
        ASSERT_FALSE(display.empty()) << "the X server did not start";
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    void TearDown() override { win::test::StopXvfb(m_pid); }

private:
    int m_pid = -1;
};

[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace
