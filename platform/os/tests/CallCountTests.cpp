// Counts the sleeping, yielding and renaming calls this program makes, to check what a zero
// sleep and a settings write do without timing them. The counting versions replace the C
// library's in this executable only.
#include "platform/os/Clock.h"
#include "platform/os/Settings.h"

#include <fcntl.h>

#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

namespace {
std::atomic<int> g_sleeps{0};
std::atomic<int> g_yields{0};
std::atomic<int> g_renames{0};
}  // namespace

extern "C" int rename(const char* from, const char* to) {
    ++g_renames;
    return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

extern "C" int nanosleep(const struct timespec* req, struct timespec* rem) {
    ++g_sleeps;
    return static_cast<int>(syscall(SYS_nanosleep, req, rem));
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req, struct timespec* rem) {
    ++g_sleeps;
    const long r = syscall(SYS_clock_nanosleep, clock, flags, req, rem);
    return r == -1 ? errno : 0;
}

extern "C" int sched_yield() {
    ++g_yields;
    return static_cast<int>(syscall(SYS_sched_yield));
}

TEST(Sleep, ZeroYieldsInsteadOfSleeping) {
    g_sleeps = 0;
    g_yields = 0;
    for (int i = 0; i < 10; ++i)
        os::SleepMs(0);
    EXPECT_EQ(g_sleeps.load(), 0);
    EXPECT_EQ(g_yields.load(), 10);

    os::SleepMs(1);
    EXPECT_GE(g_sleeps.load(), 1);
}

// A window placement of five values is one rewrite of the store, not five.
TEST(SettingsWrite, SeveralValuesAreOneRewrite) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("os_settings_calls_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    os::SettingsStore store((dir / "settings.ini").string());
    g_renames = 0;
    ASSERT_EQ(store.WriteDwords("HKEY_CURRENT_USER", "Software\\Game\\Window",
                                {{"Left", 1}, {"Top", 2}, {"Width", 3}, {"Height", 4}, {"Maximized", 0}}),
              os::SettingResult::Ok);
    EXPECT_EQ(g_renames.load(), 1);
    fs::remove_all(dir);
}
