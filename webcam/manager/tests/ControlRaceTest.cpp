// Callers of start and stop that race each other: the recording tool's commands against the
// service's shutdown, sleep and wake against the service's start and stop, and an unlock
// against a stop that follows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RecordingWire.h"
#include "manager/VYR3D_SDK_Service.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "vyr3d_manager_testing/PlaybackEndGate.h"

using namespace manager_test;
using namespace recording_test;
namespace fs = std::filesystem;

namespace {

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
    for (int round = 0; round < 120; ++round) {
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

// Sleep and wake from the power events' thread while the application starts and stops the
// service, at the end of a short video and in the middle of it.
TEST_F(ControlRace, SleepAndWakeRacingStartAndStopNeitherCrashNorHang) {
    WriteClip(m_dir / "short.avi", 3);
    for (const char* clip : {"short.avi", "clip.avi"}) {
        FileService service(FileServiceConfig((m_dir / clip).string(), FreePort(), m_dir.string()));
        ASSERT_TRUE(service.Initialized());
        CVyr3dManager* manager = CVyr3dManager::GetInstance();
        Watchdog watchdog;
        watchdog.Tick(clip);
        std::atomic<bool> done{false};
        std::thread power([&] {
            while (!done) {
                manager->OnSuspend();
                manager->OnResume();
            }
        });
        for (int round = 0; round < 80; ++round) {
            watchdog.Tick(std::string(clip) + " round " + std::to_string(round));
            VYR3D_SDK_SERVICE_Start();
            if (round % 2 == 0) std::this_thread::yield();
            VYR3D_SDK_SERVICE_Stop();
        }
        done = true;
        power.join();
        EXPECT_FALSE(manager->IsStarted()) << clip;
        // The manager still plays after all of it.
        ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS) << clip;
        EXPECT_EQ(VYR3D_SDK_SERVICE_Stop(), VYR3D_SUCCESS) << clip;
    }
}

namespace {

// The worker's pause before it starts the manager after an unlock, held until the test lets go.
struct UnlockPause {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;

    void Pause() {
        std::unique_lock guard(lock);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [this] { return release; });
        entered = false;
        release = false;
    }
    bool WaitEntered() {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [this] { return entered; });
    }
    void Release() {
        std::lock_guard guard(lock);
        release = true;
        changed.notify_all();
    }
};

class UnlockRace : public testing::Test {
protected:
    void SetUp() override {
        SManagerTimings timings;
        timings.sleep = [pause = m_pause](uint32_t ms) {
            if (ms == 250) pause->Pause();
        };
        CVyr3dManager::SetTimings(timings);
        m_config = std::make_unique<ConfigFolder>(std::map<std::string, std::string>{});
        m_manager = std::make_unique<CMultiClientManager>(m_source, &m_engine);
        SImageInfo info;
        ASSERT_EQ(m_manager->Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
        ASSERT_EQ(m_manager->Start(), VYR3D_SUCCESS);
    }
    void TearDown() override {
        m_pause->Release();
        m_manager.reset();
        m_config.reset();
        CVyr3dManager::SetTimings(SManagerTimings{});
    }
    // The worker handles its events in turn: once it has reset the engine, the unlock is done.
    void WaitForWorker() {
        const size_t before = ResetCount();
        ASSERT_EQ(m_manager->ResetEngine(), VYR3D_SUCCESS);
        ASSERT_TRUE(Eventually([&] { return ResetCount() > before; }));
    }
    size_t ResetCount() {
        const std::vector<std::string> calls = m_engine.Calls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), "Reset"));
    }

    std::shared_ptr<UnlockPause> m_pause = std::make_shared<UnlockPause>();
    std::unique_ptr<ConfigFolder> m_config;
    std::shared_ptr<ScriptedSource> m_source = std::make_shared<ScriptedSource>();
    ScriptedEngine m_engine;
    std::unique_ptr<CMultiClientManager> m_manager;
};

}  // namespace

// What comes after an unlock, while the worker waits to start the manager, has the last word.
TEST_F(UnlockRace, AStopOrLockAfterAnUnlockCancelsItsStart) {
    struct Case {
        const char* name;
        bool stopAfterUnlock;
        bool lockAgain;
    };
    const Case cases[] = {
        {"nothing after the unlock", false, false},
        {"a stop after the unlock", true, false},
        {"a lock after the unlock", false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_manager->IsStarted()) << c.name;
        m_manager->OnLock();
        ASSERT_FALSE(m_manager->IsStarted()) << c.name;
        m_manager->OnUnLock();
        ASSERT_TRUE(m_pause->WaitEntered()) << c.name;
        if (c.stopAfterUnlock) {
            EXPECT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
        }
        if (c.lockAgain) m_manager->OnLock();
        m_pause->Release();
        WaitForWorker();
        EXPECT_EQ(m_manager->IsStarted(), !c.stopAfterUnlock && !c.lockAgain) << c.name;
        if (c.lockAgain) {
            // The second unlock starts what the first lock stopped.
            m_manager->OnUnLock();
            ASSERT_TRUE(m_pause->WaitEntered()) << c.name;
            m_pause->Release();
            WaitForWorker();
            EXPECT_TRUE(m_manager->IsStarted()) << c.name;
        }
        if (!m_manager->IsStarted()) {
            ASSERT_EQ(m_manager->Start(), VYR3D_SUCCESS);
        }
    }
}

namespace {

// A platform reader on a folder that stops answering: while `stallOpen` or `stallRead` is set,
// its open or its reads after the first frame wait until `Release`.
class StallingReader : public CWMFReader {
public:
    static inline std::atomic<bool> stallOpen{false};
    static inline std::atomic<bool> stallRead{false};
    static inline std::atomic<int> stalled{0};   // calls waiting now
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> openMs{0};    // how long an open takes

    StallingReader() { ++alive; }
    ~StallingReader() override { --alive; }
    video::Result CreateSourceReader(const wchar_t* url) override {
        if (stallOpen) Stall();
        std::this_thread::sleep_for(std::chrono::milliseconds(openMs.load()));   // a slow folder
        m_reads = 0;
        return CWMFReader::CreateSourceReader(url);
    }
    video::Result ReadSample(uint32_t* stream, uint32_t* flags, int64_t* time, video::SamplePtr* sample) override {
        if (stallRead && m_reads++ > 0) Stall();
        return CWMFReader::ReadSample(stream, flags, time, sample);
    }

    static void Release() {
        std::lock_guard guard(s_lock);
        s_released = true;
        s_changed.notify_all();
    }
    static void Reset() {
        std::lock_guard guard(s_lock);
        s_released = false;
        stallOpen = false;
        stallRead = false;
        openMs = 0;
    }

private:
    static void Stall() {
        std::unique_lock guard(s_lock);
        ++stalled;
        s_changed.wait(guard, [] { return s_released; });
        --stalled;
    }

    int m_reads = 0;
    static inline std::mutex s_lock;
    static inline std::condition_variable s_changed;
    static inline bool s_released = false;
};

// Runs `call` on a thread of its own: whether it returned within `limit`. A call that did not
// return is waited for after `unstall`, so that the test ends either way.
bool ReturnsWithin(const std::function<void()>& call, const std::function<void()>& unstall,
                   std::chrono::seconds limit = std::chrono::seconds(5)) {
    std::mutex lock;
    std::condition_variable changed;
    bool returned = false;
    std::thread caller([&] {
        call();
        std::lock_guard guard(lock);
        returned = true;
        changed.notify_all();
    });
    bool inTime;
    {
        std::unique_lock guard(lock);
        inTime = changed.wait_for(guard, limit, [&] { return returned; });
    }
    if (!inTime) unstall();
    caller.join();
    return inTime;
}

std::shared_ptr<CImageAcquisitionFileReader> FileSource() {
    return std::dynamic_pointer_cast<CImageAcquisitionFileReader>(CVyr3dManager::GetInstance()->GetImageAcquisition());
}

}  // namespace

// A file whose reads stall, while it opens or while it plays: no start or stop waits on it,
// and the reader left behind is freed once its call returns.
TEST_F(ControlRace, AStalledFileHoldsNeitherStartNorStop) {
    StallingReader::Reset();
    {
        FileService service(FileServiceConfig((m_dir / "clip.avi").string(), FreePort(), m_dir.string()));
        ASSERT_TRUE(service.Initialized());
        FileSource()->SetOpenLimitMs(300);

        // A stall during playback: the stop returns, and so does the next start's wait for it.
        FileSource()->SetWMFReader(new StallingReader());
        StallingReader::stallRead = true;
        ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
        ASSERT_TRUE(Eventually([] { return StallingReader::stalled.load() == 1; }));
        EXPECT_TRUE(ReturnsWithin([] { EXPECT_EQ(VYR3D_SDK_SERVICE_Stop(), VYR3D_SUCCESS); }, StallingReader::Release))
            << "stop during a stalled read";
        EXPECT_TRUE(ReturnsWithin([] { VYR3D_SDK_SERVICE_Start(); }, StallingReader::Release)) << "start after it";
        VYR3D_SDK_SERVICE_Stop();

        // A stall while the file opens: the start fails within the open limit, the stop returns.
        FileSource()->SetWMFReader(new StallingReader());
        StallingReader::stallOpen = true;
        EXPECT_TRUE(ReturnsWithin([] { EXPECT_NE(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS); }, StallingReader::Release))
            << "start on a stalled open";
        EXPECT_TRUE(ReturnsWithin([] { EXPECT_EQ(VYR3D_SDK_SERVICE_Stop(), VYR3D_SUCCESS); }, StallingReader::Release))
            << "stop after it";
        EXPECT_FALSE(CVyr3dManager::GetInstance()->IsStarted());

        // Once the folder answers again, the file plays.
        StallingReader::Release();
        ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
        EXPECT_EQ(VYR3D_SDK_SERVICE_Stop(), VYR3D_SUCCESS);
    }
    EXPECT_TRUE(Eventually([] { return StallingReader::alive.load() == 0; }));
    StallingReader::Reset();
}

// A read given up on by a stop that returns only late in the next start's wait leaves that
// start's open its own time: a slow but healthy file still plays.
TEST_F(ControlRace, AnOpenAfterALateReadHasItsOwnTime) {
    StallingReader::Reset();
    {
        FileService service(FileServiceConfig((m_dir / "clip.avi").string(), FreePort(), m_dir.string()));
        ASSERT_TRUE(service.Initialized());
        constexpr int kLimitMs = 400;
        FileSource()->SetOpenLimitMs(kLimitMs);
        FileSource()->SetWMFReader(new StallingReader());
        StallingReader::stallRead = true;
        ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
        ASSERT_TRUE(Eventually([] { return StallingReader::stalled.load() == 1; }));
        ASSERT_EQ(VYR3D_SDK_SERVICE_Stop(), VYR3D_SUCCESS);
        StallingReader::stallRead = false;
        StallingReader::openMs = kLimitMs / 4;
        // The stalled read returns when the next start has waited most of its limit for it.
        std::thread late([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kLimitMs - 20));
            StallingReader::Release();
        });
        EXPECT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
        late.join();
        EXPECT_TRUE(CVyr3dManager::GetInstance()->IsStarted());
        EXPECT_EQ(VYR3D_SDK_SERVICE_Stop(), VYR3D_SUCCESS);
    }
    EXPECT_TRUE(Eventually([] { return StallingReader::alive.load() == 0; }));
    StallingReader::Reset();
}
