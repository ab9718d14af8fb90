// Writers of one settings store on several threads, each through its own store object (each
// takes the file lock through its own open file, as separate processes do): every value each
// wrote is there afterwards and no lock file stays behind.
#include "platform/os/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(SettingsLock, WritersThatRemoveTheLockFileLoseNothing) {
    const fs::path dir = fs::temp_directory_path() / ("os_settings_lock_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string path = (dir / "settings.ini").string();
    constexpr int kWriters = 6;
    constexpr int kEach = 40;
    std::vector<std::thread> writers;
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            os::SettingsStore s(path);
            for (int i = 0; i < kEach; ++i)
                if (s.WriteDword("HKEY_CURRENT_USER", "Software\\Game",
                                 "w" + std::to_string(w) + "_" + std::to_string(i),
                                 static_cast<uint32_t>(i)) != os::SettingResult::Ok)
                    ++failures[w];
        });
    // A writer that never gets the lock must fail the test, not hang it.
    auto joined = std::async(std::launch::async, [&] {
        for (std::thread& t : writers) t.join();
    });
    if (joined.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "settings writers still running after 60 s\n");
        std::_Exit(1);
    }
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(failures[w], 0) << "writer " << w;
    os::SettingsStore s(path);
    int lost = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kEach; ++i) {
            uint32_t d = 999;
            if (s.ReadDword("HKEY_CURRENT_USER", "Software\\Game", "w" + std::to_string(w) + "_" + std::to_string(i),
                            d) != os::SettingResult::Ok ||
                d != static_cast<uint32_t>(i))
                ++lost;
        }
    EXPECT_EQ(lost, 0) << "values lost by writers that held the lock at the same time";
    EXPECT_FALSE(fs::exists(path + ".lock"));
    fs::remove_all(dir);
}

}  // namespace
