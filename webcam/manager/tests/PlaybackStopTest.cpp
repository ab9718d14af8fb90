// Stops that reach the service while the file source finds the end of its file: through the
// service's interface, a session lock and the recording tool's STOP_PLAYING and SET_SOURCE.
// In every other round the read that finds the end is held until the stop is under way, so
// the end-of-file completion and the stop always meet; in the others they race freely.
#include <gtest/gtest.h>
#include <unistd.h>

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

#include "RecordingWire.h"
#include "acquisition/CImageAcquisitionFileReader.h"
#include "acquisition/CImageAcquisitionFileWriter.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"

using namespace manager_test;
using namespace recording_test;
namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 200;
constexpr int kFrames = 3;

// Ends the process when nothing moved on for 20 s: a hung stop fails instead of blocking.
class Watchdog {
public:
    Watchdog() : m_last(std::chrono::steady_clock::now()), m_thread([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    void Tick(const std::string& where) {
        std::lock_guard lock(m_lock);
        m_where = where;
        m_last = std::chrono::steady_clock::now();
    }

private:
    void Watch() {
        std::unique_lock lock(m_lock);
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; })) {
            if (std::chrono::steady_clock::now() - m_last > std::chrono::seconds(20)) {
                std::fprintf(stderr, "watchdog: no progress for 20 s at %s\n", m_where.c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::string m_where;
    std::chrono::steady_clock::time_point m_last;
    std::thread m_thread;
};

std::atomic<bool> g_hold{false};    // hold the end-of-file read of this round
std::atomic<bool> g_atEnd{false};   // the end-of-file read was reached

// The platform reader, whose read that finds the end of the file waits (while the round asks
// for it) until the manager is stopping: the stop then holds the start/stop lock and is about
// to end the playback thread that reports the end.
class EndHeldUntilStop : public CWMFReader {
public:
    video::Result ReadSample(uint32_t* stream, uint32_t* flags, int64_t* time, video::SamplePtr* sample) override {
        const video::Result r = CWMFReader::ReadSample(stream, flags, time, sample);
        if (video::Succeeded(r) && *sample == nullptr) {
            g_atEnd = true;
            if (g_hold) {
                Eventually([] {
                    CVyr3dManager* manager = CVyr3dManager::GetInstance();
                    return manager == nullptr || !manager->IsStarted();
                });
            }
        }
        return r;
    }
};

std::shared_ptr<CImageAcquisitionFileReader> Reader() {
    return std::dynamic_pointer_cast<CImageAcquisitionFileReader>(CVyr3dManager::GetInstance()->GetImageAcquisition());
}

void WriteClip(const fs::path& path) {
    CImageAcquisitionFileWriter writer;
    const WriterConfig config{480, 640, 30, 1, 0, 0, 0, 3};
    ASSERT_EQ(writer.Init(path.wstring().c_str(), &config), VYR3D_SUCCESS);
    std::vector<uint8_t> frame(921600);
    for (int f = 0; f < kFrames; ++f) {
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(f * 31 + i * 7);
        const uint32_t timeCode = 1000 + 33 * f;
        std::memcpy(frame.data(), &timeCode, 4);
        ASSERT_EQ(writer.WriteSample(frame.data(), nullptr), 0);
    }
    writer.Close();
}

class PlaybackStop : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) / ("playback_stop_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        WriteClip(m_dir / "clip.avi");
        m_port = FreePort();
        m_service = std::make_unique<FileService>(FileServiceConfig((m_dir / "clip.avi").string(), m_port, m_dir.string()));
        ASSERT_TRUE(m_service->Initialized());
        HoldEnds();
    }
    void TearDown() override {
        m_tool.Close();
        m_service.reset();
        fs::remove_all(m_dir);
    }

    // The file source in use reads through the holding reader (installed while it is stopped).
    static void HoldEnds() {
        const auto reader = Reader();
        ASSERT_TRUE(reader);
        reader->SetWMFReader(new EndHeldUntilStop());
    }

    template <typename T>
    void Command(const T& message) {
        const int32_t type = reinterpret_cast<const SCommandBase*>(&message)->m_commandType;
        const size_t before = m_tool.Count(type);
        ASSERT_TRUE(m_tool.Send(message));
        ASSERT_TRUE(m_tool.ReadUntil([&](const std::vector<Message>&) { return m_tool.Count(type) > before; }));
    }

    // Rounds of start, then a stop once the end is reached (held rounds) or at once.
    void Rounds(const char* name, int rounds, const std::function<void()>& start, const std::function<void()>& stop) {
        Watchdog watchdog;
        for (int round = 0; round < rounds; ++round) {
            watchdog.Tick(std::string(name) + " round " + std::to_string(round));
            g_hold = round % 2 == 0;
            g_atEnd = false;
            start();
            if (g_hold) ASSERT_TRUE(Eventually([] { return g_atEnd.load(); })) << name << " round " << round;
            stop();
            ASSERT_FALSE(CVyr3dManager::GetInstance()->IsStarted()) << name << " round " << round;
            if (HasFatalFailure()) return;
        }
        g_hold = false;
    }

    fs::path m_dir;
    uint16_t m_port = 0;
    std::unique_ptr<FileService> m_service;
    ToolClient m_tool;
};

}  // namespace

TEST_F(PlaybackStop, ServiceStopAtTheEndOfTheFileReturns) {
    Rounds("service stop", kRounds, [] { ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS); },
           [] { EXPECT_EQ(VYR3D_SDK_SERVICE_Stop(), VYR3D_SUCCESS); });
    // A playback left to end by itself still stops the manager.
    g_atEnd = false;
    ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
    EXPECT_TRUE(Eventually([] { return !CVyr3dManager::GetInstance()->IsStarted(); }));
}

TEST_F(PlaybackStop, SessionLockAtTheEndOfTheFileReturns) {
    Rounds("session lock", kRounds, [] { ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS); },
           [] { CVyr3dManager::GetInstance()->OnLock(); });
}

TEST_F(PlaybackStop, StopPlayingAtTheEndOfTheFileReturns) {
    ASSERT_TRUE(m_tool.Connect(m_port));
    Rounds("STOP_PLAYING", kRounds, [&] { Command(SCommandBase{START_PLAYING, 8}); },
           [&] { Command(SCommandBase{STOP_PLAYING, 8}); });
}

TEST_F(PlaybackStop, SetSourceAtTheEndOfTheFileReturns) {
    ASSERT_TRUE(m_tool.Connect(m_port));
    Rounds("SET_SOURCE", kRounds / 2, [&] { Command(SCommandBase{START_PLAYING, 8}); },
           [&] {
               Command(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_CAMERA});
               ASSERT_FALSE(CVyr3dManager::GetInstance()->IsStarted());
               Command(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_FILE});
               HoldEnds();
           });
}
