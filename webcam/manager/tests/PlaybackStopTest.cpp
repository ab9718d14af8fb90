// Stops that reach the service while the file source finds the end of its file: through the
// service's interface, a session lock and the recording tool's STOP_PLAYING and SET_SOURCE.
// In every other round the playback that found the end is held until the stop is under way, so
// the end-of-file completion and the stop always meet; in the others they race freely.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "RecordingWire.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "vyr3d_manager_testing/PlaybackEndGate.h"

using namespace manager_test;
using namespace recording_test;
namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 200;
constexpr int kFrames = 3;

class PlaybackStop : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) / ("playback_stop_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        WriteClip(m_dir / "clip.avi", kFrames);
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

    static void HoldEnds() { ASSERT_TRUE(EndHeldUntilStop::Install()); }

    template <typename T>
    void Command(const T& message) {
        const int32_t type = reinterpret_cast<const SCommandBase*>(&message)->m_commandType;
        const size_t before = m_tool.Count(type);
        ASSERT_TRUE(m_tool.Send(message));
        ASSERT_TRUE(m_tool.ReadUntil([&](const std::vector<Message>&) { return m_tool.Count(type) > before; }));
    }

    fs::path m_dir;
    uint16_t m_port = 0;
    std::unique_ptr<FileService> m_service;
    ToolClient m_tool;
};

}  // namespace

TEST_F(PlaybackStop, ServiceStopAtTheEndOfTheFileReturns) {
    StopAtEndRounds("service stop", kRounds, [] { ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS); },
           [] { EXPECT_EQ(VYR3D_SDK_SERVICE_Stop(), VYR3D_SUCCESS); });
    // A playback left to end by itself still stops the manager.
    EndHeldUntilStop::atEnd = false;
    ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
    EXPECT_TRUE(Eventually([] { return !CVyr3dManager::GetInstance()->IsStarted(); }));
}

TEST_F(PlaybackStop, SessionLockAtTheEndOfTheFileReturns) {
    StopAtEndRounds("session lock", kRounds, [] { ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS); },
           [] { CVyr3dManager::GetInstance()->OnLock(); });
}

TEST_F(PlaybackStop, StopPlayingAtTheEndOfTheFileReturns) {
    ASSERT_TRUE(m_tool.Connect(m_port));
    StopAtEndRounds("STOP_PLAYING", kRounds, [&] { Command(SCommandBase{START_PLAYING, 8}); },
           [&] { Command(SCommandBase{STOP_PLAYING, 8}); });
}

TEST_F(PlaybackStop, SetSourceAtTheEndOfTheFileReturns) {
    ASSERT_TRUE(m_tool.Connect(m_port));
    StopAtEndRounds("SET_SOURCE", kRounds / 2, [&] { Command(SCommandBase{START_PLAYING, 8}); },
           [&] {
               Command(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_CAMERA});
               ASSERT_FALSE(CVyr3dManager::GetInstance()->IsStarted());
               Command(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_FILE});
               HoldEnds();
           });
}

// A playback that ends while its start is still under way leaves the stop to that start: the
// manager ends stopped in every round, also when the end comes just as the start finishes.
TEST_F(PlaybackStop, APlaybackEndingAsItsStartFinishesStopsTheManager) {
    Watchdog watchdog;
    EndHeldUntilStop::hold = false;
    for (int round = 0; round < 8; ++round) {
        watchdog.Tick("start round " + std::to_string(round));
        ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
        ASSERT_TRUE(Eventually([] { return !CVyr3dManager::GetInstance()->IsStarted(); })) << "round " << round;
    }
}
