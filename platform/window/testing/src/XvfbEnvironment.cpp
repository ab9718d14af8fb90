// Every test of this executable runs against a private X server.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

#include "platform_window_testing/XvfbServer.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Mesa's software driver is unloaded with the last GL context while blocks it allocated stay
// referenced from other libraries; LeakSanitizer then reports them from an unknown module. Held
// loaded, they stay reachable, and a real leak in it would name the driver.
void HoldSoftwareGlDriver() {
    const char* folder = std::getenv("LIBGL_DRIVERS_PATH");
    const std::string path = std::string(folder ? folder : "/usr/lib/" BRISKO_LIBRARY_ARCHITECTURE "/dri") + "/swrast_dri.so";
    dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
}
#endif

int g_server = -1;

// A lost connection to the server ends the program through exit(): the server's own end and
// output are then said before it goes.
void SayHowTheServerEnded() {
    const std::string end = win::test::XvfbEnd(g_server);
    if (!end.empty()) std::fprintf(stderr, "the tests' %s\n", end.c_str());
}

class XvfbEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        HoldSoftwareGlDriver();
#endif
        const std::string display = win::test::StartXvfb(g_server);
        ASSERT_FALSE(display.empty()) << "the X server did not start";
        std::atexit(&SayHowTheServerEnded);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    void TearDown() override {
        const std::string end = win::test::XvfbEnd(g_server);
        EXPECT_TRUE(end.empty()) << "the tests' " << end;
        win::test::StopXvfb(g_server);
        g_server = -1;
    }
};

[[maybe_unused]] ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace
