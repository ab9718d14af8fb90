/*
 * Drives the engine clock, the frame timer, the bounded text formatter and the registry string
 * reader with exact inputs. The clock tests read a scripted millisecond counter that moves only
 * when a test changes it, so every expected time is plain arithmetic. The registry tests write
 * through a settings store kept in a temporary file, then read back through a key that points at
 * the same store.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "FrameworkTestSupport.h"
#include "app/EngineClock.h"
#include "app/RegistryReader.h"

namespace brisko {
namespace {

class ClockTest : public ::testing::Test {
protected:
    // TearDown passes nullptr so that the global clock source does not keep pointing at the
    // fixture's clock after the fixture is gone.
    void SetUp() override { SetClockSource(&clock); }
    void TearDown() override { SetClockSource(nullptr); }
    test::ScriptedClock clock;
};

TEST_F(ClockTest, EngineClockCountsFromItsFirstStart) {
    clock.now = 7000;
    EXPECT_DOUBLE_EQ(GetRawSeconds(), 7.0);
    EXPECT_DOUBLE_EQ(GetEngineSeconds(), 7.0);  // not started: the raw seconds
    StartEngineClock();
    EXPECT_DOUBLE_EQ(GetEngineSeconds(), 0.0);
    // From here the raw time is 8500 ms, or 8.5 s, and the engine time is 8500 - 7000 = 1500 ms,
    // or 1.5 s.
    clock.now += 1500;
    StartEngineClock();  // a second start changes nothing
    EXPECT_DOUBLE_EQ(GetEngineSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(GetRawSeconds(), 8.5);
    EXPECT_DOUBLE_EQ(EngineClockInstance().Seconds(), 1.5);
}

TEST_F(ClockTest, FrameTimerStartsAtZeroAndStandsStillWhileStopped) {
    clock.now = 4000;
    EXPECT_TRUE(FrameTimer::IsStopped());
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 0.0f);
    FrameTimer::Start();
    clock.now += 500;
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 0.5f);
    // Each elapsed read measures from the previous one, so a second read at the same clock value
    // gives zero.
    EXPECT_FLOAT_EQ(FrameTimer::GetElapsedTime(), 0.5f);
    EXPECT_FLOAT_EQ(FrameTimer::GetElapsedTime(), 0.0f);
    clock.now += 200;
    FrameTimer::Stop();
    clock.now += 10000;
    // The 500 ms and 200 ms run before the stop give 0.7 s; the 10000 ms that pass while stopped
    // are not counted.
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 0.7f);
    EXPECT_FLOAT_EQ(FrameTimer::GetElapsedTime(), 0.0f);  // the stop was the last read
    FrameTimer::Start();
    clock.now += 100;
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 0.8f);
}

TEST(FormatTextTest, FormatsIntoTheBoundedBuffer) {
    char buffer[kFormatTextSize];
    EXPECT_EQ(FormatText(buffer, "%dx%d", 256, 128), 7);
    EXPECT_STREQ(buffer, "256x128");
    const std::string longText(300, 'a');
    // Text that does not fit returns -1, yet the buffer still holds a terminated string of
    // kFormatTextSize - 1 characters.
    EXPECT_EQ(FormatText(buffer, "%s", longText.c_str()), -1);
    EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(kFormatTextSize - 1));
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time from sharing
        // one file.
        path = std::filesystem::temp_directory_path() / ("brisko_registry_" + std::to_string(getpid()) + ".ini");
        store = os::SettingsStore(path.string());
        key.store = &store;
        key.path = "Software\\Morvane Studios\\Brisko";
    }
    void TearDown() override { std::filesystem::remove(path); }
    std::filesystem::path path;
    os::SettingsStore store{"unused"};
    RegistryKey key;
};

TEST_F(RegistryTest, ReadsStringsWithTheirTerminatingZero) {
    ASSERT_EQ(store.WriteString("HKEY_CURRENT_USER", key.path, "Language Installer", "fren"), os::SettingResult::Ok);
    ASSERT_EQ(store.WriteDword("HKEY_CURRENT_USER", key.path, "Number", 7), os::SettingResult::Ok);
    // With the terminating zero, 511 characters make 512, the largest size accepted here; one more
    // character is refused.
    ASSERT_EQ(store.WriteString("HKEY_CURRENT_USER", key.path, "Fits", std::string(511, 'x')), os::SettingResult::Ok);
    ASSERT_EQ(store.WriteString("HKEY_CURRENT_USER", key.path, "TooLong", std::string(512, 'x')), os::SettingResult::Ok);

    std::string value = "unchanged";
    ASSERT_EQ(ReadRegistryString(key, "Language Installer", &value), kOk);
    ASSERT_EQ(value.size(), 5u);
    EXPECT_EQ(value.substr(0, 4), "fren");
    EXPECT_EQ(value[4], '\0');

    ASSERT_EQ(ReadRegistryString(key, "Fits", &value), kOk);
    EXPECT_EQ(value.size(), 512u);

    const char* refused[] = {"Number", "Missing", "TooLong"};
    for (const char* name : refused) {
        value = "unchanged";
        EXPECT_EQ(ReadRegistryString(key, name, &value), kGenericFailure) << name;
        EXPECT_EQ(value, "unchanged") << name;
    }
    // Same store and value name but another path, so the lookup must depend on the key's path.
    RegistryKey other = key;
    other.path = "Software\\Elsewhere";
    EXPECT_EQ(ReadRegistryString(other, "Language Installer", &value), kGenericFailure);
}

}  // namespace
}  // namespace brisko
