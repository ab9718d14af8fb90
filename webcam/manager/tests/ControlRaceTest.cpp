// Callers of start and stop that race each other: the recording tool's commands against the
// service's shutdown, sleep and wake against the service's start and stop, and an unlock
// against a stop that follows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RecordingWire.h"
#include "acquisition/CImageAcquisitionFileWriter.h"
#include "manager/VYR3D_SDK_Service.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "vyr3d_manager_testing/PlaybackEndGate.h"

using namespace manager_test;
using namespace recording_test;
namespace fs = std::filesystem;

namespace {

void WriteClip(const fs::path& path, int frames) {
    CImageAcquisitionFileWriter writer;
    const WriterConfig config{480, 640, 30, 1, 0, 0, 0, 3};
    ASSERT_EQ(writer.Init(path.wstring().c_str(), &config), VYR3D_SUCCESS);
    std::vector<uint8_t> frame(921600);
    for (int f = 0; f < frames; ++f) {
        std::memset(frame.data(), f * 13, frame.size());
        const uint32_t timeCode = 1000 + 33 * f;
        std::memcpy(frame.data(), &timeCode, 4);
        ASSERT_EQ(writer.WriteSample(frame.data(), nullptr), 0);
    }
    writer.Close();
}

class ControlRace : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) / ("control_race_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        WriteClip(m_dir / "clip.avi", 40);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::unique_ptr<FileService> StartService(uint16_t port) {
        auto service = std::make_unique<FileService>(FileServiceConfig((m_dir / "clip.avi").string(), port, m_dir.string()));
        EXPECT_TRUE(service->Initialized());
        return service;
    }

    fs::path m_dir;
};

}  // namespace

// The tool's START_PLAYING and SET_SOURCE reach the service as it shuts down: each is answered
// (a failure reply, its echo) or the connection closes; the process never crashes.
TEST_F(ControlRace, CommandsArrivingDuringShutdownNeverUseATornDownSource) {
    Watchdog watchdog;
    for (int round = 0; round < 24; ++round) {
        watchdog.Tick("shutdown round " + std::to_string(round));
        const uint16_t port = FreePort();
        std::unique_ptr<FileService> service = StartService(port);
        ASSERT_TRUE(service->Initialized());
        ToolClient tool;
        ASSERT_TRUE(tool.Connect(port));
        // A connection is served once the service has accepted it: the echo of a first command says so.
        ASSERT_TRUE(tool.Send(SCommandBase{STOP_PLAYING, 8}));
        ASSERT_TRUE(tool.ReadUntil([&](const std::vector<Message>&) { return tool.Count(STOP_PLAYING) > 0; }));
        if (round % 3 == 2) {
            ASSERT_TRUE(tool.Send(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_CAMERA}));
        }
        ASSERT_TRUE(tool.Send(SCommandBase{START_PLAYING, 8}));
        // From at once to well into the start.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds((round % 8) * 2500);
        while (std::chrono::steady_clock::now() < until) {
        }
        service.reset();
        EXPECT_TRUE(tool.Closed()) << "round " << round;
    }
}
