// The colour camera end to end: found by the manager in the device listing, streaming from a
// scripted V4L2 node, read through the exports with colour events on and off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "CDeviceManager.h"
#include "CDriverThread.h"
#include "CUVC.h"
#include "CameraFakes.h"
#include "LogCapture.h"
#include "ManagerFakes.h"
#include "RepeatingThreads.h"
#include "UVCDevice.h"
#include "Watchdog.h"
#include "celdra/celdra.h"
#include "platform/devices/FixedDeviceInterfaces.h"
#include "platform_video_testing/ScriptedUvcDevice.h"

using namespace celdra;
using namespace celdra::test;

namespace {

constexpr const char* kNode = "/dev/video2";

struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<uint8_t>> samples;
    int results = 0;
    bool Wait(size_t n) {
        std::unique_lock<std::mutex> g(mutex);
        return changed.wait_for(g, std::chrono::seconds(30), [&] { return samples.size() >= n; });
    }
};
Seen* g_seen = nullptr;

void OnColourFrame() {
    void* data = nullptr;
    int length = -1;
    const int r = celdra_get_rgb_data(&data, &length);
    std::lock_guard<std::mutex> g(g_seen->mutex);
    g_seen->results += r;
    auto* bytes = static_cast<uint8_t*>(data);
    g_seen->samples.emplace_back(bytes, bytes + (data ? length : 0));
    g_seen->changed.notify_all();
}

// A manager whose only device is the colour sensor of a model-61 camera behind a V4L2 node.
class ColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& item = listing.AddCapture(0x3C5A, 0x7C00, "0001", "SN61", devices::DeviceInterface::kVideoCapture, "video2");
        item.node = kNode;
        video_testing::ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, width, height}}};
        camera.pushedFrames = pushedFrames;
        camera.scene = scene;
        node->Add(kNode, camera);
        auto v4l2 = node;
        UVCDevice::SetPlatform([v4l2](const devices::DeviceInterface& d) { return video::OpenV4l2Capture(d.node, v4l2); },
                               nullptr);
        CDeviceManager::SetSystemDeviceEvents(false);
        CDeviceManager::SetSleep([](uint32_t) {});
        CDeviceManager::SetBackendFactory([this] {
            auto b = backends.Make();
            b[1] = std::make_unique<CUVC>(kBackendUvcColour);
            return b;
        });
    }
    void TearDown() override {
        celdra_exit();
        // The colour enable outlives the driver; the next test starts without it.
        celdra_disable_camera_rgb();
        CDeviceManager::SetBackendFactory(nullptr);
        CDeviceManager::SetSleep(nullptr);
        CDeviceManager::SetSystemDeviceEvents(true);
        UVCDevice::SetPlatform(nullptr, nullptr);
        g_seen = nullptr;
    }
    std::shared_ptr<CDeviceManager> Init() {
        celdra_init();
        auto manager = CDeviceManager::Instance();
        EXPECT_TRUE(Barrier(*manager, backends.Audio()));
        EXPECT_EQ(manager->CurrentColour(), 1 << 16);
        return manager;
    }
    // Starts the driver with `handler` called on every colour frame (colour events on).
    std::shared_ptr<CDeviceManager> InitWithColourHandler(void (*handler)()) {
        auto manager = Init();
        if (celdra_addhandler_newframe_rgb(handler) != 0 || !Barrier(*manager, backends.Audio()))
            ADD_FAILURE() << "the colour handler was not registered";
        return manager;
    }
    // Hands one frame to the streaming node and waits until the driver gave its buffer back.
    void Push(const std::vector<uint8_t>& bytes) {
        bool pushed = false;
        for (int i = 0; i < 2000 && !(pushed = node->PushFrame(kNode, bytes)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(pushed);
        for (int i = 0; i < 2000 && node->QueuedBuffers(kNode) < 4; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(node->QueuedBuffers(kNode), 4u);
    }

    bool pushedFrames = true;   // else the node streams on its own, as fast as it is read
    video_testing::Scene scene = video_testing::Scene::Pattern;
    uint32_t width = 640, height = 480;
    devices::FixedDeviceInterfaces listing;
    std::shared_ptr<video_testing::ScriptedUvcDevice> node = std::make_shared<video_testing::ScriptedUvcDevice>();
    ScriptedBackends backends;
};

std::vector<uint8_t> Bytes(const void* data, int length) {
    auto* b = static_cast<const uint8_t*>(data);
    return data ? std::vector<uint8_t>(b, b + length) : std::vector<uint8_t>{};
}

}  // namespace

TEST_F(ColourTest, WithoutColourEventsTheLastFrameIsCopiedForAnyThread) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 0);
    auto manager = Init();
    void* data = reinterpret_cast<void*>(1);
    int length = -1;
    EXPECT_EQ(celdra_get_rgb_data(&data, &length), CELDRA_ERR_NOT_ENABLED);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(celdra_addhandler_connect_rgb(&OnColourFrame), CELDRA_ERR_NOT_ENABLED);
    EXPECT_EQ(celdra_removehandler_connect_rgb(&OnColourFrame), CELDRA_ERR_NOT_ENABLED);
    EXPECT_EQ(celdra_addhandler_disconnect_rgb(&OnColourFrame), CELDRA_ERR_NOT_ENABLED);
    EXPECT_EQ(celdra_removehandler_disconnect_rgb(&OnColourFrame), CELDRA_ERR_NOT_ENABLED);

    ASSERT_EQ(celdra_enable_camera_rgb(), 0);
    Push({1, 2, 3, 4});
    void* first = nullptr;
    ASSERT_EQ(celdra_get_rgb_data(&first, &length), 0);
    EXPECT_EQ(Bytes(first, length), (std::vector<uint8_t>{1, 2, 3, 4}));

    // A new frame goes to the other buffer: what the caller holds stays as it was.
    Push({5, 6, 7, 8, 9, 10});
    Push({11, 12, 13, 14, 15, 16});
    EXPECT_EQ(Bytes(first, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    void* second = nullptr;
    std::thread other([&] { EXPECT_EQ(celdra_get_rgb_data(&second, &length), 0); });
    other.join();
    EXPECT_NE(second, first);
    EXPECT_EQ(Bytes(second, length), (std::vector<uint8_t>{11, 12, 13, 14, 15, 16}));
    // A longer frame grows the buffer it lands in.
    std::vector<uint8_t> big(1000, 0x5A);
    Push(big);
    EXPECT_EQ(Bytes(second, 6), (std::vector<uint8_t>{11, 12, 13, 14, 15, 16}));
    void* third = nullptr;
    ASSERT_EQ(celdra_get_rgb_data(&third, &length), 0);
    EXPECT_NE(third, second);
    EXPECT_EQ(Bytes(third, length), big);

    // The colour sensor takes 50 or 60 Hz; the region keeps any positive value.
    EXPECT_EQ(celdra_set_power_line_frequency(55), CELDRA_ERR_SETTING_OUT_OF_RANGE);
    EXPECT_EQ(celdra_set_power_line_frequency(60), 0);
    EXPECT_EQ(node->ControlValue(kNode, V4L2_CID_POWER_LINE_FREQUENCY), 2);
    // The frequency reported is the mains frequency, which only the region sets.
    int hertz = 0;
    EXPECT_EQ(celdra_get_power_line_frequency(&hertz), 0);
    EXPECT_EQ(hertz, 50);
    EXPECT_EQ(celdra_set_region(60), 60);
    EXPECT_EQ(celdra_get_region(), 60);
    EXPECT_EQ(celdra_get_power_line_frequency(&hertz), 0);
    EXPECT_EQ(hertz, 60);
    EXPECT_EQ(celdra_set_region(0), 0);
    EXPECT_EQ(celdra_get_region(), 60);
    EXPECT_EQ(celdra_set_region(50), 50);
    EXPECT_EQ(celdra_disable_camera_rgb(), 0);
}

// A program may end the driver with the colour camera on and start it again: the new run's
// camera is not streaming, has no frame of the old run, and copies frames once enabled.
TEST_F(ColourTest, AStartAfterAnEndBeginsWithTheColourCameraNotStreaming) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 0);
    Init();
    ASSERT_EQ(celdra_enable_camera_rgb(), 0);
    Push({1, 2, 3});
    void* data = nullptr;
    int length = -1;
    ASSERT_EQ(celdra_get_rgb_data(&data, &length), 0);
    EXPECT_EQ(Bytes(data, length), (std::vector<uint8_t>{1, 2, 3}));
    celdra_exit();

    Init();
    ASSERT_EQ(celdra_enable_camera_rgb(), 0);
    data = reinterpret_cast<void*>(1);
    EXPECT_EQ(celdra_get_rgb_data(&data, &length), CELDRA_ERR_COMMUNICATION);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    Push({4, 5});
    ASSERT_EQ(celdra_get_rgb_data(&data, &length), 0);
    EXPECT_EQ(Bytes(data, length), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(celdra_disable_camera_rgb(), 0);
}

TEST_F(ColourTest, WithColourEventsTheHandlerReadsTheSample) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 1);
    Seen seen;
    g_seen = &seen;
    LogCapture log(4);
    auto manager = Init();
    ASSERT_EQ(celdra_addhandler_newframe_rgb(&OnColourFrame), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    ASSERT_EQ(celdra_enable_camera_rgb(), 0);
    Push({21, 22, 23});
    ASSERT_TRUE(seen.Wait(1));
    Push({24, 25});
    ASSERT_TRUE(seen.Wait(2));
    {
        std::lock_guard<std::mutex> g(seen.mutex);
        EXPECT_EQ(seen.results, 0);
        EXPECT_EQ(seen.samples[0], (std::vector<uint8_t>{21, 22, 23}));
        EXPECT_EQ(seen.samples[1], (std::vector<uint8_t>{24, 25}));
    }
    // Outside the handler the sample is refused.
    void* data = reinterpret_cast<void*>(1);
    int length = -1;
    EXPECT_EQ(celdra_get_rgb_data(&data, &length), CELDRA_ERR_OTHER);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(celdra_disable_camera_rgb(), 0);
    const auto messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "WARNING: celdra_get_rgb_data can not be called outside the OnNewFrameRGB callback"),
              messages.end());
}

namespace {

std::atomic<int> g_colourFrames{0};
void CountColourFrame() { ++g_colourFrames; }
// Keeps the dispatcher's lock a little longer, as a handler doing real work would.
void BusyColourHandler() {
    volatile int spin = 0;
    while (spin < 20000)
        spin = spin + 1;
}

class ColourStreamTest : public ColourTest {
protected:
    ColourStreamTest() { pushedFrames = false; }
};

}  // namespace

// The dispatcher holds its lock while it gives each frame back through the manager and the
// camera, so a caller adding or removing a colour handler must not hold the camera meanwhile.
TEST_F(ColourStreamTest, ColourHandlersComeAndGoWhileFramesStream) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 0);
    auto manager = Init();
    g_colourFrames = 0;
    RunWithWatchdog("colour handlers added and removed while frames stream", [] {
        ASSERT_EQ(celdra_enable_camera_rgb(), 0);
        ASSERT_EQ(celdra_addhandler_newframe_rgb(&CountColourFrame), 0);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        int rounds = 0;
        // Two seconds and a few dozen frames, whichever is later; the watchdog bounds both.
        while (Clock::now() - start < std::chrono::seconds(2) || g_colourFrames.load() < 30) {
            ASSERT_EQ(celdra_addhandler_newframe_rgb(&BusyColourHandler), 0);
            ASSERT_EQ(celdra_removehandler_newframe_rgb(&BusyColourHandler), 0);
            ++rounds;
        }
        EXPECT_GT(rounds, 0);
        EXPECT_EQ(celdra_removehandler_newframe_rgb(&CountColourFrame), 0);
        EXPECT_EQ(celdra_disable_camera_rgb(), 0);
    });
    void* data = nullptr;
    int length = 0;
    EXPECT_EQ(celdra_get_rgb_data(&data, &length), CELDRA_ERR_NOT_ENABLED);
}

// The age of the last frame is asked for while the capture thread starts the frame timers.
TEST_F(ColourStreamTest, TimeSinceTheLastFrameWhileFramesStream) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 0);
    auto manager = Init();
    RunWithWatchdog("the age of the last colour frame while frames stream", [&] {
        ASSERT_EQ(celdra_enable_camera_rgb(), 0);
        // Before the first frame the age counts from the clock's origin.
        void* data = nullptr;
        int length = 0;
        for (int i = 0; i < 3000 && celdra_get_rgb_data(&data, &length) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(data, nullptr);
        const auto start = std::chrono::steady_clock::now();
        int asked = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1) || asked < 1000) {
            int microseconds = -1;
            ASSERT_EQ(celdra_get_time_since_last_measurement_rgb(&microseconds), 0);
            EXPECT_GE(microseconds, 0);
            ++asked;
        }
        EXPECT_EQ(celdra_disable_camera_rgb(), 0);
    });
}

namespace {

// Gives its frame back, then holds the dispatcher until the test lets go.
struct HeldHandler {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false, letGo = false;
} g_held;

void HoldingColourHandler() {
    // The next frame is handed over at once, and posted while this handler runs.
    celdra_unlock_buffers_rgb();
    std::unique_lock<std::mutex> g(g_held.mutex);
    g_held.inside = true;
    g_held.changed.notify_all();
    g_held.changed.wait_for(g, std::chrono::seconds(60), [] { return g_held.letGo; });
}

}  // namespace

// A handler gives its frame back and goes on; the capture thread, with the next frame, waits for
// the dispatcher.
// The stop lets it go before the device's stop waits for the capture thread to read the
// stopped event, so the stop does not wait out the device's time-out.
TEST_F(ColourStreamTest, AStopReleasesTheCaptureBeforeTheDeviceWaitsForIt) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 1);
    auto manager = Init();
    auto* device = dynamic_cast<UVCDevice*>(manager->Backend(kBackendUvcColour)->getDevice(1 << 16));
    ASSERT_NE(device, nullptr);
    device->SetStopWaitMs(30000);
    {
        std::lock_guard<std::mutex> g(g_held.mutex);
        g_held.inside = g_held.letGo = false;
    }
    ASSERT_EQ(celdra_addhandler_newframe_rgb(&HoldingColourHandler), 0);
    ASSERT_TRUE(Barrier(*manager, backends.Audio()));
    RunWithWatchdog("a colour stop while the capture waits for the dispatcher", [&] {
        ASSERT_EQ(celdra_enable_camera_rgb(), 0);
        {
            std::unique_lock<std::mutex> g(g_held.mutex);
            ASSERT_TRUE(g_held.changed.wait_for(g, std::chrono::seconds(30), [] { return g_held.inside; }));
        }
        // Room for the capture thread to take the next frame and post it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = std::chrono::steady_clock::now();
        const int stopped = celdra_disable_camera_rgb();
        const auto took = std::chrono::steady_clock::now() - start;
        {
            std::lock_guard<std::mutex> g(g_held.mutex);
            g_held.letGo = true;
            g_held.changed.notify_all();
        }
        EXPECT_EQ(stopped, 0);
        // Far below the device's time-out, whatever the load.
        EXPECT_LT(took, std::chrono::seconds(10));
    });
    EXPECT_EQ(celdra_removehandler_newframe_rgb(&HoldingColourHandler), 0);
}

namespace {

// Colour handlers that added and removed a handler from inside the dispatcher.
struct SelfEdits {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
} g_selfEdits;

void SelfEditingColourHandler() {
    if (celdra_addhandler_newframe_rgb(&BusyColourHandler) != 0 || celdra_removehandler_newframe_rgb(&BusyColourHandler) != 0)
        return;
    std::lock_guard<std::mutex> g(g_selfEdits.mutex);
    ++g_selfEdits.count;
    g_selfEdits.changed.notify_all();
}

}  // namespace

// Closing the colour camera waits for every caller still adding or removing one of its
// handlers, another thread's or the camera's own dispatch thread's, and none of them waits
// for the close.
TEST_F(ColourStreamTest, ColourHandlersComeAndGoWhileTheDriverRestarts) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 0);
    RunWithWatchdog("colour handlers added and removed while the driver restarts", [this] {
        std::atomic<bool> stop{false};
        std::thread caller([&] {
            while (!stop.load()) {
                celdra_addhandler_newframe_rgb(&BusyColourHandler);
                celdra_removehandler_newframe_rgb(&BusyColourHandler);
            }
        });
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        int rounds = 0;
        // Five restarts, and more for two seconds; the watchdog bounds both.
        for (; rounds < 5 || Clock::now() - start < std::chrono::seconds(2); ++rounds) {
            Init();
            if (celdra_enable_camera_rgb() != 0 || celdra_addhandler_newframe_rgb(&SelfEditingColourHandler) != 0) {
                ADD_FAILURE() << "no colour camera in round " << rounds;
                break;
            }
            {
                // The driver goes while the handler is at work.
                std::unique_lock<std::mutex> g(g_selfEdits.mutex);
                const int before = g_selfEdits.count;
                g_selfEdits.changed.wait(g, [&] { return g_selfEdits.count > before; });
            }
            celdra_exit();
        }
        stop = true;
        caller.join();
        EXPECT_GE(rounds, 5);
    });
}

namespace {

// Small frames whose every word is their sequence number, streamed as fast as they are read.
class ColourSequenceTest : public ColourStreamTest {
protected:
    ColourSequenceTest() {
        scene = video_testing::Scene::Sequence;
        width = 160;
        height = 120;
    }
};

constexpr uint32_t kGivenBack = 0xFFFFFFFF;   // the node fills a buffer given back with it

// The sequence number of a whole frame; false when its words disagree (a torn copy) or when
// it was read from a buffer given back.
bool WholeFrame(const void* data, int length, uint32_t* sequence) {
    if (data == nullptr || length < 4 || length % 4 != 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::memcpy(sequence, bytes, 4);
    for (int i = 4; i < length; i += 4)
        if (std::memcmp(bytes + i, sequence, 4) != 0)
            return false;
    return *sequence != kGivenBack;
}

// Gives the colour buffers back from its own threads, as fast as it can, while it lives.
class Unlockers : public RepeatingThreads {
public:
    explicit Unlockers(int count) : RepeatingThreads(count, [](int) { celdra_unlock_buffers_rgb(); }) {}
};

// What the colour handler saw: frames whole and new, and frames read from a given-back buffer.
struct HandlerReads {
    std::atomic<int> frames{0};
    std::atomic<int> spoilt{0};
    std::atomic<int> failures{0};
} g_reads;

// The colour handler's frame; false when it has none, counting a failed call in `failures`.
bool HandlersFrame(std::atomic<int>& failures, void** data, int* length) {
    if (celdra_get_rgb_data(data, length) != 0) {
        ++failures;
        return false;
    }
    return *data != nullptr;
}

// Removes the colour handler and ends the driver under the watchdog: after a failed case the
// driver may be deadlocked, and both wait for handlers still running.
void RemoveHandlerAndExit(void (*handler)()) {
    RunWithWatchdog("removing the colour handler and ending the driver", [handler] {
        EXPECT_EQ(celdra_removehandler_newframe_rgb(handler), 0);
        celdra_exit();
    });
}

// Reads its frame twice over, as a handler working on it would, and checks it each time.
void CheckingColourHandler() {
    void* data = nullptr;
    int length = 0;
    if (!HandlersFrame(g_reads.failures, &data, &length))
        return;
    uint32_t first = 0, second = 0;
    if (!WholeFrame(data, length, &first) || !WholeFrame(data, length, &second) || first != second)
        ++g_reads.spoilt;
    else
        ++g_reads.frames;
}

}  // namespace

// Any caller may give the colour buffers back while the colour camera streams, as often as it
// likes: a sample given back is never copied, so every copy is of one whole frame, and the
// stream goes on.
TEST_F(ColourSequenceTest, UnlocksFromOtherThreadsNeitherTearAFrameNorStopTheStream) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 0);
    auto manager = Init();
    RunWithWatchdog("colour buffers given back by other threads while frames stream", [this] {
        ASSERT_EQ(celdra_enable_camera_rgb(), 0);
        Unlockers unlockers(4);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        int frames = 0, torn = 0;
        uint32_t last = 0;
        bool any = false;
        // Three seconds and a few dozen new frames, whichever is later; the watchdog bounds both.
        while ((Clock::now() - start < std::chrono::seconds(3) || frames < 30) && torn == 0) {
            void* data = nullptr;
            int length = 0;
            if (celdra_get_rgb_data(&data, &length) != 0)
                continue;
            EXPECT_EQ(length, static_cast<int>(width * height * 2));
            uint32_t sequence = 0;
            if (!WholeFrame(data, length, &sequence)) {
                ++torn;
            } else if (!any || sequence != last) {
                any = true;
                last = sequence;
                ++frames;
            }
        }
        unlockers.Stop();
        EXPECT_EQ(torn, 0) << "a copy mixes two frames or was made of a buffer given back";
        // With nobody else giving buffers back, new frames still come.
        int later = 0;
        const auto quiet = Clock::now();
        while (later < 5 && Clock::now() - quiet < std::chrono::seconds(30)) {
            void* data = nullptr;
            int length = 0;
            uint32_t sequence = 0;
            if (celdra_get_rgb_data(&data, &length) == 0 && WholeFrame(data, length, &sequence) && sequence != last) {
                last = sequence;
                ++later;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        EXPECT_EQ(later, 5) << "the colour stream stopped";
        EXPECT_EQ(celdra_disable_camera_rgb(), 0);
    });
}

// With colour events on, the handler reads the sample itself, through the pointer it was given:
// a give-back from any other thread meanwhile leaves the sample with the handler until it is
// done, and the stream goes on.
TEST_F(ColourSequenceTest, WithColourEventsUnlocksFromOtherThreadsLeaveTheHandlersFrameWhole) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 1);
    g_reads.frames = g_reads.spoilt = g_reads.failures = 0;
    auto manager = InitWithColourHandler(&CheckingColourHandler);
    ASSERT_FALSE(HasFailure());
    RunWithWatchdog("colour buffers given back by other threads while the handler reads", [] {
        ASSERT_EQ(celdra_enable_camera_rgb(), 0);
        Unlockers unlockers(4);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        // Two seconds and a few hundred frames, whichever is later; the watchdog bounds both.
        while ((Clock::now() - start < std::chrono::seconds(2) || g_reads.frames.load() < 200) &&
               g_reads.spoilt.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        unlockers.Stop();
        EXPECT_EQ(g_reads.spoilt.load(), 0) << "the handler read a buffer given back";
        EXPECT_EQ(g_reads.failures.load(), 0);
        // With nobody else giving buffers back, new frames still come.
        const int before = g_reads.frames.load();
        const auto quiet = Clock::now();
        while (g_reads.frames.load() < before + 5 && Clock::now() - quiet < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GE(g_reads.frames.load(), before + 5) << "the colour stream stopped";
        // The stop waits for the handler still reading its frame.
        EXPECT_EQ(celdra_disable_camera_rgb(), 0);
        EXPECT_EQ(g_reads.spoilt.load(), 0) << "the handler read a frame the stop gave back";
        EXPECT_EQ(celdra_removehandler_newframe_rgb(&CheckingColourHandler), 0);
    });
}

// A stop gives the sample back for good: no sample taken during the stop is copied once the
// device has it back, however often the colour camera starts and stops while it is read.
TEST_F(ColourSequenceTest, StopsWhileTheLastFrameIsReadNeverCopyABufferGivenBack) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 0);
    auto manager = Init();
    RunWithWatchdog("colour starts and stops while the last frame is read", [] {
        std::atomic<bool> stop{false};
        std::atomic<int> spoilt{0}, read{0};
        std::thread reader([&] {
            while (!stop.load()) {
                void* data = nullptr;
                int length = 0;
                uint32_t sequence = 0;
                if (celdra_get_rgb_data(&data, &length) != 0)
                    continue;
                if (WholeFrame(data, length, &sequence))
                    ++read;
                else
                    ++spoilt;
            }
        });
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        bool started = true;
        // Four seconds at most; a start and stop and the frames between them in each round.
        while (Clock::now() - start < std::chrono::seconds(4) && spoilt.load() == 0 && started) {
            started = celdra_enable_camera_rgb() == 0;
            // Until a first frame was read, each run waits for one (a slow build may not read any
            // in runs this short).
            const auto run = Clock::now();
            while (started && read.load() == 0 && Clock::now() - run < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            started = celdra_disable_camera_rgb() == 0 && started;
        }
        stop = true;
        reader.join();
        EXPECT_TRUE(started);
        EXPECT_EQ(spoilt.load(), 0) << "a copy was made of a buffer given back";
        EXPECT_GT(read.load(), 0);
    });
}

namespace {

// A colour handler at work on its frame: it reads the frame over and over for a while and checks
// it each time.
struct SlowReads {
    std::atomic<int> started{0};   // frames whose reading began
    std::atomic<int> spoilt{0};
    std::atomic<int> failures{0};
} g_slow;

constexpr auto kSlowRead = std::chrono::milliseconds(30);

void SlowColourHandler() {
    void* data = nullptr;
    int length = 0;
    if (!HandlersFrame(g_slow.failures, &data, &length))
        return;
    uint32_t first = 0, again = 0;
    if (!WholeFrame(data, length, &first)) {
        ++g_slow.spoilt;
        return;
    }
    ++g_slow.started;
    const auto until = std::chrono::steady_clock::now() + kSlowRead;
    while (std::chrono::steady_clock::now() < until)
        if (!WholeFrame(data, length, &again) || again != first) {
            ++g_slow.spoilt;
            return;
        }
}

}  // namespace

// A stop from another thread waits for the colour handler still reading its frame: the frame
// stays whole until the handler returns, however often the camera stops and starts again.
TEST_F(ColourSequenceTest, AStopWaitsForTheHandlerStillReadingItsFrame) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 1);
    g_slow.started = g_slow.spoilt = g_slow.failures = 0;
    auto manager = InitWithColourHandler(&SlowColourHandler);
    ASSERT_FALSE(HasFailure());
    RunWithWatchdog("colour stops while the handler reads its frame", [] {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        int rounds = 0;
        // Two seconds and ten rounds, whichever is later; the watchdog bounds both.
        while ((Clock::now() - start < std::chrono::seconds(2) || rounds < 10) && g_slow.spoilt.load() == 0) {
            const int before = g_slow.started.load();
            ASSERT_EQ(celdra_enable_camera_rgb(), 0);
            // The stop comes while the handler is at work on a frame of this run.
            const auto run = Clock::now();
            while (g_slow.started.load() == before && Clock::now() - run < std::chrono::seconds(30))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_GT(g_slow.started.load(), before) << "no colour frame in round " << rounds;
            ASSERT_EQ(celdra_disable_camera_rgb(), 0);
            ++rounds;
        }
        EXPECT_EQ(g_slow.spoilt.load(), 0) << "the handler read a frame the stop gave back";
        EXPECT_EQ(g_slow.failures.load(), 0);
    });
    RemoveHandlerAndExit(&SlowColourHandler);
}

namespace {

// A colour handler that stops the colour camera itself on the first frame after it is armed,
// once it has worked on that frame for a while; with `afterOther` only once another thread has
// begun a stop of its own.
struct SelfStop {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false, afterOther = false;
    bool inside = false, otherStopping = false, done = false;
    int result = -1;
    int frames = 0;   // calls with a frame
} g_selfStop;

void SelfStoppingColourHandler() {
    void* data = nullptr;
    int length = 0;
    const bool frame = celdra_get_rgb_data(&data, &length) == 0 && data != nullptr;
    std::unique_lock<std::mutex> g(g_selfStop.mutex);
    g_selfStop.frames += frame ? 1 : 0;
    g_selfStop.changed.notify_all();
    if (!g_selfStop.armed || !frame)
        return;
    g_selfStop.armed = false;
    g_selfStop.inside = true;
    g_selfStop.changed.notify_all();
    if (g_selfStop.afterOther)
        g_selfStop.changed.wait_for(g, std::chrono::seconds(30), [] { return g_selfStop.otherStopping; });
    g.unlock();
    // At work on the frame meanwhile; the other stop is held until this handler is done.
    uint32_t sequence = 0;
    const auto until = std::chrono::steady_clock::now() + kSlowRead;
    while (std::chrono::steady_clock::now() < until)
        WholeFrame(data, length, &sequence);
    const int r = celdra_disable_camera_rgb();
    g.lock();
    g_selfStop.result = r;
    g_selfStop.done = true;
    g_selfStop.changed.notify_all();
}

}  // namespace

// A handler may stop the colour camera itself, alone or while another thread's stop waits for
// it: the stop does not wait for the handler that makes it, both stops return, and the camera
// streams again once enabled.
TEST_F(ColourSequenceTest, AStopFromInsideTheHandlerReturns) {
    ScopedConfig events(ConfigKey::EnableRgbEventHandlers, 1);
    auto manager = InitWithColourHandler(&SelfStoppingColourHandler);
    ASSERT_FALSE(HasFailure());
    const struct {
        const char* name;
        bool afterOther;
    } cases[] = {{"the handler's stop alone", false}, {"while another thread stops", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunWithWatchdog(c.name, [&] {
            {
                std::lock_guard<std::mutex> g(g_selfStop.mutex);
                g_selfStop.armed = true;
                g_selfStop.afterOther = c.afterOther;
                g_selfStop.inside = g_selfStop.otherStopping = g_selfStop.done = false;
                g_selfStop.result = -1;
            }
            ASSERT_EQ(celdra_enable_camera_rgb(), 0);
            std::unique_lock<std::mutex> g(g_selfStop.mutex);
            ASSERT_TRUE(g_selfStop.changed.wait_for(g, std::chrono::seconds(30), [] { return g_selfStop.inside; }));
            if (c.afterOther) {
                g_selfStop.otherStopping = true;
                g_selfStop.changed.notify_all();
                g.unlock();
                EXPECT_EQ(celdra_disable_camera_rgb(), 0);
                g.lock();
            }
            ASSERT_TRUE(g_selfStop.changed.wait_for(g, std::chrono::seconds(30), [] { return g_selfStop.done; }));
            EXPECT_EQ(g_selfStop.result, 0);
            // Enabled again, the camera streams.
            const int before = g_selfStop.frames;
            g.unlock();
            ASSERT_EQ(celdra_enable_camera_rgb(), 0);
            g.lock();
            EXPECT_TRUE(g_selfStop.changed.wait_for(g, std::chrono::seconds(30),
                                                    [&] { return g_selfStop.frames >= before + 3; }));
            g.unlock();
            EXPECT_EQ(celdra_disable_camera_rgb(), 0);
        });
    }
    RemoveHandlerAndExit(&SelfStoppingColourHandler);
}
