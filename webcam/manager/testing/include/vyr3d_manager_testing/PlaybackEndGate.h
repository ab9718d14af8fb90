#pragma once
// Test support for stops that meet the end of a played file: a file source whose playback,
// having found the end, waits until the manager is stopping, and a watchdog that ends a process whose
// rounds stopped making progress (a hung stop fails instead of blocking).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/CImageAcquisitionFileReader.h"
#include "acquisition/CImageAcquisitionFileWriter.h"
#include "Vyr3dLogger/LogCapture.h"
#include "manager/CVyr3dManager.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"

namespace manager_test {

// A 640 x 480 recording of `frames` frames, each of its own pixels, 33 ms apart in its time words.
inline void WriteClip(const std::filesystem::path& path, int frames) {
    CImageAcquisitionFileWriter writer;
    const WriterConfig config{480, 640, 30, 1, 0, 0, 0, 3};
    ASSERT_EQ(writer.Init(path.wstring().c_str(), &config), VYR3D_SUCCESS);
    std::vector<uint8_t> frame(921600);
    for (int f = 0; f < frames; ++f) {
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(f * 31 + i * 7);
        const uint32_t timeCode = 1000 + 33 * f;
        std::memcpy(frame.data(), &timeCode, 4);
        ASSERT_EQ(writer.WriteSample(frame.data(), nullptr), 0);
    }
    writer.Close();
}

class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(20))
        : m_limit(limit), m_last(std::chrono::steady_clock::now()), m_thread([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    void Tick(const std::string& where) {
        std::lock_guard lock(m_lock);
        m_where = where;
        m_last = std::chrono::steady_clock::now();
    }

private:
    void Watch() {
        std::unique_lock lock(m_lock);
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; })) {
            if (std::chrono::steady_clock::now() - m_last > m_limit) {
                std::fprintf(stderr, "watchdog: no progress for %lld s at %s\n",
                             static_cast<long long>(m_limit.count()), m_where.c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::chrono::seconds m_limit;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::string m_where;
    std::chrono::steady_clock::time_point m_last;
    std::thread m_thread;
};

// The file source's playback, held (while `hold` is set) once its read has found the end of
// the file and before it ends the run and calls its completion, until a stop is under way: the
// stop then holds the start/stop lock and waits for the playback thread, whose completion meets
// that lock and hands the stop over. A held end lets go at the latest when its round ends, so
// that a start in the next round never finds it still under way.
struct EndHeldUntilStop {
    static inline std::atomic<bool> hold{false};    // hold the end of the file
    static inline std::atomic<bool> atEnd{false};   // the end of the file was reached
    static inline std::atomic<int> round{0};        // counted by the rounds below

    // The manager's file source holds its ends from now on (call it while the source is
    // stopped); false when the manager plays no file.
    static bool Install() {
        CVyr3dManager* manager = CVyr3dManager::GetInstance();
        const auto reader = manager != nullptr ? std::dynamic_pointer_cast<CImageAcquisitionFileReader>(
                                                     manager->GetImageAcquisition())
                                               : nullptr;
        if (!reader) return false;
        reader->SetEndOfFileHook([](const std::function<bool()>& stopping) {
            atEnd = true;
            if (!hold) return;
            const int mine = round.load();
            Eventually([&stopping, mine] { return stopping() || round.load() != mine; });
        });
        return true;
    }
};

// The line of a playback completion that meets a start or stop holding the lock.
inline constexpr char kEndHandedOver[] = "Playback ended while the manager is being started or stopped";

// Rounds of start, then stop: in every other round the stop comes once the end of the file
// was reached (and holds it), in the others at once; the manager is stopped after each.
inline void StopAtEndRounds(const char* name, int rounds, const std::function<void()>& start,
                            const std::function<void()>& stop) {
    Watchdog watchdog;
    LogCapture capture(LogLevel::Info);
    int held = 0;
    for (int round = 0; round < rounds; ++round) {
        watchdog.Tick(std::string(name) + " round " + std::to_string(round));
        EndHeldUntilStop::hold = round % 2 == 0;
        EndHeldUntilStop::atEnd = false;
        held += EndHeldUntilStop::hold ? 1 : 0;
        start();
        if (EndHeldUntilStop::hold) {
            ASSERT_TRUE(Eventually([] { return EndHeldUntilStop::atEnd.load(); })) << name << " round " << round;
        }
        stop();
        ++EndHeldUntilStop::round;
        ASSERT_FALSE(CVyr3dManager::GetInstance()->IsStarted()) << name << " round " << round;
        if (testing::Test::HasFatalFailure()) break;
    }
    EndHeldUntilStop::hold = false;
    // Every held end met its stop holding the lock.
    EXPECT_GE(capture.Count(kEndHandedOver), static_cast<size_t>(held)) << name;
}

}  // namespace manager_test
