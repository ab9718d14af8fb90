// The frame road with a scripted source and engine on injected time.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <thread>
#include <utility>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

using namespace manager_test;

namespace {

struct Published {
    uint32_t serial;
    int32_t firstElement;
    bool withImage;
    bool ownImage;   // every pixel byte after the time word is the fill of the record's frame
};

uint8_t FillOf(uint32_t frameId) { return static_cast<uint8_t>(frameId % 251 + 1); }

bool CarriesImageOf(const uint8_t* pixels, uint32_t size, uint32_t frameId) {
    for (uint32_t i = 4; i < size; ++i) {
        if (pixels[i] != FillOf(frameId)) return false;
    }
    return true;
}

int64_t CameraTime(uint32_t frameId) { return 10000000 + int64_t{frameId} * 330000; }   // 30 a second

constexpr uint32_t kCheckedSize = 4096;   // small images whose every byte is checked

class ManagerTest : public testing::Test {
protected:
    void SetUp() override {
        SManagerTimings timings;
        timings.workerTimeoutMs = m_timeoutMs;
        timings.sleep = [this](uint32_t ms) {
            {
                std::lock_guard lock(m_lock);
                m_sleeps.push_back(ms);
            }
            if (m_inSleep) m_inSleep();
        };
        CVyr3dManager::SetTimings(timings);
        m_config = std::make_unique<ConfigFolder>(std::map<std::string, std::string>{
            {"/Manager/Warnings/FrameRateInterval", "0"},
            {"/Manager/Warnings/MinCameraFrameRate", "15"},
            {"/Manager/Warnings/MinEngineFrameRate", "10"},
            {"/Manager/CPUUsage/TrackingMaxCPU", "100"},
            {"/Manager/CPUUsage/IdleMaxCPU", "100"}});
        MakeManager();
    }
    // A manager of m_source and m_engineInUse with one client, on the timings set last.
    void MakeManager() {
        m_manager = std::make_unique<CMultiClientManager>(m_source, m_engineInUse);
        SImageInfo info;
        ASSERT_EQ(m_manager->Init(77, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
        {
            std::lock_guard lock(m_lock);
            m_records.clear();
        }
        ASSERT_EQ(m_manager->RegisterUnmanaged(OnRecord, this, &m_clientId), VYR3D_SUCCESS);
        const tagVYR3D_MD_GESTURE_e all = VYR3D_MD_ALL;
        ASSERT_EQ(m_manager->EnableGestures(m_clientId, 1, &all), VYR3D_SUCCESS);
    }
    void RemakeManager(const SManagerTimings& timings) {
        m_manager.reset();
        CVyr3dManager::SetTimings(timings);
        MakeManager();
    }
    void TearDown() override {
        m_engine.Unblock();
        m_manager.reset();
        m_config.reset();
        CVyr3dManager::SetTimings(SManagerTimings{});
    }
    static VYR3D_ERROR_e OnRecord(void* metadata, int32_t size, void* image, SImageInfo*, void* user) {
        auto* self = static_cast<ManagerTest*>(user);
        EXPECT_EQ(size, 4096);
        const auto* record = static_cast<const uint8_t*>(metadata);
        Published p{};
        VYR3D_SDK_METADATA_GetMetadataSerialNum(record, &p.serial);
        int32_t words = 0;
        VYR3D_SDK_METADATA_GetElementHeader(record, 0, &p.firstElement, &words);
        p.withImage = image != nullptr;
        const uint32_t checked = self->m_checkSize;
        p.ownImage = p.withImage && checked > 0 && CarriesImageOf(static_cast<const uint8_t*>(image), checked, p.serial);
        std::lock_guard lock(self->m_lock);
        self->m_records.push_back(p);
        return VYR3D_SUCCESS;
    }
    std::vector<Published> Records(int32_t element) {
        std::lock_guard lock(m_lock);
        std::vector<Published> out;
        for (const Published& p : m_records) {
            if (p.firstElement == element) out.push_back(p);
        }
        return out;
    }
    // Images of kCheckedSize bytes from `source`; OnRecord checks the pixels of every record.
    void UseCheckedImagesFrom(std::shared_ptr<ScriptedSource> source) {
        source->sizeImage = kCheckedSize;
        m_source = std::move(source);
        m_checkSize = kCheckedSize;
    }
    void StartAndDrainEmptyEntry() {
        ASSERT_EQ(static_cast<IManagerController*>(m_manager.get())->Start(), VYR3D_SUCCESS);
        ASSERT_TRUE(m_source->HasRequest());
    }

    uint32_t m_timeoutMs = 100000;
    std::mutex m_lock;
    std::vector<uint32_t> m_sleeps;
    std::function<void()> m_inSleep;   // what the manager's sleeps do, set before they can come
    std::vector<Published> m_records;
    std::unique_ptr<ConfigFolder> m_config;
    std::shared_ptr<ScriptedSource> m_source = std::make_shared<ScriptedSource>();
    ScriptedEngine m_engine;
    ScriptedEngine* m_engineInUse = &m_engine;
    std::atomic<uint32_t> m_checkSize{0};   // image bytes OnRecord compares with the frame's fill
    std::unique_ptr<CMultiClientManager> m_manager;
    int32_t m_clientId = -1;
};

TEST_F(ManagerTest, ImagesDeliveredWhileTheEngineIsBusyLeaveOnlyTheNewestQueued) {
    m_engine.blockProcess = true;
    StartAndDrainEmptyEntry();
    ASSERT_EQ(m_source->Deliver(1, 10, 10000000), 0);
    ASSERT_TRUE(m_engine.WaitBlocked());
    ASSERT_EQ(m_source->Deliver(2, 20, 10330000), 0);
    ASSERT_EQ(m_source->Deliver(3, 30, 10660000), 0);
    ASSERT_EQ(m_source->Deliver(4, 40, 11000000), 0);
    m_engine.Unblock();
    ASSERT_TRUE(Eventually([&] { return Records(VYR3D_MD_SKELETON).size() == 2; }));
    const auto processed = m_engine.Processed();
    ASSERT_EQ(processed.size(), 2u);
    EXPECT_EQ(processed[0].frameId, 1u);
    EXPECT_EQ(processed[1].frameId, 4u);
    // The engine gets milliseconds; the pixels it reads are the slot's own.
    EXPECT_EQ(processed[1].timeStamp, 1100);
    EXPECT_EQ(processed[1].firstPixels[5], 40);
    const auto previews = Records(VYR3D_MD_PREVIEW);
    ASSERT_EQ(previews.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(previews[i].serial, i + 1);
    const auto results = Records(VYR3D_MD_SKELETON);
    EXPECT_EQ(results[0].serial, 1u);
    EXPECT_EQ(results[1].serial, 4u);
    EXPECT_TRUE(results[1].withImage);
    std::vector<uint8_t> image(921600);
    for (uint32_t id : {2u, 3u}) {
        ASSERT_EQ(m_manager->GetImageById(id, image.data()), VYR3D_SUCCESS);
        EXPECT_EQ(image[100], id * 10);
    }
    EXPECT_EQ(m_manager->GetImageById(99, image.data()), VYR3D_ERROR_GENERAL);
    uint32_t frameId = 0, time = 0;
    ASSERT_EQ(m_manager->GetLastImageEx(image.data(), &frameId, &time), VYR3D_SUCCESS);
    EXPECT_EQ(frameId, 4u);
    EXPECT_EQ(time, 1100u);
}

// A file paced above its own rate repeats frames: each duplicate is read again, but the two
// warnings are written for the 1st and the 10th of them, not for every one; a start counts anew.
TEST_F(ManagerTest, RepeatedFramesAreWarnedOfByCountNotEachTime) {
    LogCapture capture(LogLevel::Warning);
    for (int run = 0; run < 2; ++run) {
        StartAndDrainEmptyEntry();
        uint32_t id = 1;
        ASSERT_EQ(m_source->Deliver(id++, 10, 10000000), 0);
        for (int i = 0; i < 30; ++i) {
            const int reads = m_source->reads;
            const int64_t time = 10000000 + 330000 * static_cast<int64_t>(id);
            ASSERT_EQ(m_source->Deliver(id++, 10, time), 0);
            ASSERT_EQ(m_source->reads, reads + 1) << i;   // asked for again
        }
        EXPECT_EQ(capture.Count("is a duplicate of the previous frame"), 2u * (run + 1)) << run;
        EXPECT_EQ(capture.Count("No new frame received in frame"), 2u * (run + 1)) << run;
        ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
    }
}

TEST_F(ManagerTest, DuplicatesAndNullPixelsAreReadAgainWithoutPublishing) {
    StartAndDrainEmptyEntry();
    ASSERT_EQ(m_source->Deliver(1, 10, 10000000), 0);
    ASSERT_TRUE(Eventually([&] { return Records(VYR3D_MD_SKELETON).size() == 1; }));
    const int readsBefore = m_source->reads;
    // Same pixels, another time word: a duplicate, asked for again.
    ASSERT_EQ(m_source->Deliver(2, 10, 10330000), 0);
    EXPECT_EQ(m_source->reads, readsBefore + 1);
    ASSERT_EQ(m_source->Deliver(3, 10, 10330000, /*nullPixels=*/true), 0);
    EXPECT_EQ(m_source->reads, readsBefore + 2);
    ASSERT_EQ(m_source->Deliver(4, 11, 10660000), 0);
    ASSERT_TRUE(Eventually([&] { return Records(VYR3D_MD_SKELETON).size() == 2; }));
    const auto previews = Records(VYR3D_MD_PREVIEW);
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].serial, 4u);
    // After Stop an image is ignored and nothing more is requested.
    ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
    const int readsStopped = m_source->reads;
    m_source->Deliver(5, 12, 11000000);
    EXPECT_EQ(m_source->reads, readsStopped);
}

TEST_F(ManagerTest, ResetAndImageTogetherResetFirst) {
    m_engine.blockProcess = true;
    StartAndDrainEmptyEntry();
    ASSERT_EQ(m_source->Deliver(1, 10, 10000000), 0);
    ASSERT_TRUE(m_engine.WaitBlocked());
    ASSERT_EQ(m_source->Deliver(2, 20, 10330000), 0);
    ASSERT_EQ(m_manager->ResetEngine(), VYR3D_SUCCESS);
    m_engine.Unblock();
    ASSERT_TRUE(Eventually([&] { return m_engine.Processed().size() == 2; }));
    std::vector<std::string> calls = m_engine.Calls();
    std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Process 1", "Reset", "Process 2"}));
}

TEST_F(ManagerTest, DoneAndImageTogetherEndTheWorkerWithoutProcessing) {
    m_engine.blockProcess = true;
    StartAndDrainEmptyEntry();
    ASSERT_EQ(m_source->Deliver(1, 10, 10000000), 0);
    ASSERT_TRUE(m_engine.WaitBlocked());
    ASSERT_EQ(m_source->Deliver(2, 20, 10330000), 0);
    LogCapture capture(LogLevel::Debug);
    std::thread closer([&] { m_manager->Close(); });
    ASSERT_TRUE(Eventually([&] { return capture.Contains("Waiting for worker thread to exit"); }));
    m_engine.Unblock();
    closer.join();
    ASSERT_EQ(m_engine.Processed().size(), 1u);
    EXPECT_FALSE(m_manager->IsInitialized());
}

TEST_F(ManagerTest, TrackingEventsSwitchTheCpuMode) {
    StartAndDrainEmptyEntry();
    auto& controller = m_manager->GetCpuUsageController();
    struct Case {
        std::vector<int32_t> elements;
        int32_t currentAfter;
        int32_t requestedAfter;
    };
    const Case cases[] = {{{VYR3D_MD_TRACKING_STARTED}, 0, 0},
                          {{VYR3D_MD_TRACKING_ENDED}, 0, 1},
                          {{VYR3D_MD_TRACKING_STARTED}, 0, 0},
                          {{VYR3D_MD_TRACKING_LOST}, 0, 1},
                          {{VYR3D_MD_TRACKING_STARTED, VYR3D_MD_TRACKING_LOST}, 0, 1}};
    uint32_t frame = 1;
    for (const Case& c : cases) {
        m_engine.SetElements(c.elements);
        const size_t before = m_engine.Processed().size();
        ASSERT_EQ(m_source->Deliver(frame, static_cast<uint8_t>(frame), 10000000 + frame * 330000), 0);
        ASSERT_TRUE(Eventually([&] { return m_engine.Processed().size() == before + 1; }));
        ASSERT_TRUE(Eventually([&] { return controller.GetRequestedMode() == c.requestedAfter; })) << frame;
        // The idle switch waits for the next processed frame after its delay.
        if (c.requestedAfter == 0) {
            EXPECT_EQ(controller.GetCurrentMode(), c.currentAfter) << frame;
        }
        ++frame;
    }
}

// Images that come while the worker takes the one before: the queue of one keeps the newest,
// and each image leaves one wake-up of the worker, never one for an image that is gone.
TEST_F(ManagerTest, AReplacedImageLeavesNoWakeUpForAnEmptyQueue) {
    m_source->sizeImage = 64;   // small images: many of them within the bound
    StartAndDrainEmptyEntry();
    LogCapture capture(LogLevel::Error);
    constexpr uint32_t kImages = 30000;
    constexpr uint32_t kAhead = 3;   // images the source may be ahead of the engine: within the ring
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (uint32_t id = 1; id <= kImages; ++id) {
        while (id > m_engine.lastProcessedId + kAhead) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << id;
            std::this_thread::yield();
        }
        ASSERT_EQ(m_source->Deliver(id, static_cast<uint8_t>(id % 250 + 1), 10000000 + int64_t{id} * 330000), 0) << id;
    }
    // The last image is the newest when it comes: it is processed whatever was dropped before.
    ASSERT_TRUE(Eventually([&] { return m_engine.lastProcessedId == kImages; }));
    EXPECT_EQ(capture.Count("Queue is empty"), 0u);
    EXPECT_EQ(capture.Count("", LogLevel::Error), 0u);
}

// The empty entry a start puts in the queue wakes the worker for no image: that is no warning.
TEST_F(ManagerTest, TheStartsEmptyEntryIsNoWarning) {
    LogCapture capture(LogLevel::Debug);
    StartAndDrainEmptyEntry();
    ASSERT_TRUE(Eventually([&] { return capture.Contains("empty entry: no image to process", LogLevel::Debug); }));
    EXPECT_EQ(capture.Count("capturedImageHeader is NULL"), 0u);
    EXPECT_EQ(capture.Count("", LogLevel::Warning), 0u);
}

// A second close of a closed manager (as at every exit) is nothing a user should be warned of.
TEST_F(ManagerTest, ASecondCloseIsNoWarning) {
    LogCapture capture(LogLevel::Debug);
    EXPECT_EQ(m_manager->Close(), VYR3D_SUCCESS);
    EXPECT_EQ(m_manager->Close(), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("Manager already closed", LogLevel::Debug));
    EXPECT_EQ(capture.Count("already closed", LogLevel::Warning), 0u);
    EXPECT_EQ(capture.Count("already closed", LogLevel::Error), 0u);
}

TEST_F(ManagerTest, SilenceRestartsTheSourceEveryTimeOut) {
    m_manager.reset();
    m_timeoutMs = 5;
    SManagerTimings timings;
    timings.workerTimeoutMs = 5;
    timings.sleep = [this](uint32_t ms) {
        std::lock_guard lock(m_lock);
        m_sleeps.push_back(ms);
    };
    CVyr3dManager::SetTimings(timings);
    m_source = std::make_shared<ScriptedSource>();
    m_manager = std::make_unique<CMultiClientManager>(m_source, &m_engine);
    SImageInfo info;
    ASSERT_EQ(m_manager->Init(77, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
    // Stopped: time-outs restart nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(m_source->starts, 0);
    ASSERT_EQ(m_manager->RegisterUnmanaged(OnRecord, this, &m_clientId), VYR3D_SUCCESS);
    ASSERT_EQ(static_cast<IManagerController*>(m_manager.get())->Start(), VYR3D_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return m_source->starts >= 3; }));
    std::lock_guard lock(m_lock);
    ASSERT_FALSE(m_sleeps.empty());
    EXPECT_EQ(m_sleeps[0], 1000u);
}

// Frame-rate warnings: none up to frame 500; the thresholds are divided by 3 while the
// engine calibrates (state 2 or below); a slow camera hides a slow engine.
// The engine's clock for the rate tests: while the engine handles the case's k-th frame it reads
// the k-th scripted time (the frame's completion, where the rate is counted, runs inside Process).
class FrameClock : public ISystemHelper {
public:
    explicit FrameClock(std::function<uint32_t()> now) : m_now(std::move(now)) {}
    bool GetSystemTimes(uint64_t*, uint64_t*, uint64_t*) override { return false; }
    bool GetProcessTimes(int32_t, uint64_t*, uint64_t*, uint64_t*, uint64_t*) override { return false; }
    uint64_t GetTickCount64() override { return m_now(); }
    uint32_t GetTickCount() override { return m_now(); }

private:
    std::function<uint32_t()> m_now;
};

// Three frames per case, camera and engine times spaced by their own gaps and counted from a
// clock 20 hours after boot; every frame closes a rate window (interval 0) once one is open. The
// first frame only opens the windows, so it never warns; the camera rate is known from the
// second frame, the engine rate (counted after each frame's check) from the third. Below the
// minimum (15 camera, 10 engine; a third of them while the engine calibrates) a frame after
// 500 warns, the camera first.
TEST_F(ManagerTest, FrameRateWarnings) {
    using W = std::vector<int32_t>;
    struct Case {
        const char* name;
        int32_t state;
        uint32_t cameraGapMs, engineGapMs;
        uint32_t firstId;
        W expected[3];
    };
    const Case cases[] = {
        {"good rates", 3, 33, 33, 601, {{}, {}, {}}},
        {"slow camera", 3, 200, 33, 601, {{}, {30}, {30}}},
        {"slow camera and engine", 3, 200, 200, 601, {{}, {30}, {30}}},
        {"slow engine", 3, 33, 200, 601, {{}, {}, {33}}},
        {"calibrating at a third of both minimums", 2, 200, 300, 601, {{}, {}, {}}},
        {"calibrating, engine below a third", 2, 33, 500, 601, {{}, {}, {33}}},
        {"calibrating, camera below a third", 2, 250, 33, 601, {{}, {30}, {30}}},
        {"up to frame 500", 3, 1000, 1000, 498, {{}, {}, {}}},
    };
    constexpr uint32_t kSinceBootMs = 72000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager.reset();
        m_source = std::make_shared<ScriptedSource>();
        const size_t base = m_engine.Processed().size();
        SManagerTimings timings;
        timings.sleep = [](uint32_t) {};
        timings.clock = std::make_shared<FrameClock>([this, base, gap = c.engineGapMs] {
            const size_t done = m_engine.Processed().size() - base;
            return kSinceBootMs + static_cast<uint32_t>(done > 0 ? done - 1 : 0) * gap;
        });
        RemakeManager(timings);
        ASSERT_FALSE(HasFatalFailure());
        m_engine.SetElements({VYR3D_MD_STATE}, c.state);
        StartAndDrainEmptyEntry();
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t id = c.firstId + k;
            ASSERT_TRUE(Eventually([&] { return m_source->HasRequest(); }));
            const int64_t cameraMs = kSinceBootMs + static_cast<int64_t>(k) * c.cameraGapMs;
            ASSERT_EQ(m_source->Deliver(id, static_cast<uint8_t>(10 + k), cameraMs * 10000), 0);
            // The frame's warnings are out before its record.
            ASSERT_TRUE(Eventually([&] {
                for (const Published& p : Records(VYR3D_MD_STATE))
                    if (p.serial == id) return true;
                return false;
            })) << id;
            std::vector<VYR3D_WARNING_e> warnings(8);
            int32_t count = 8;
            ASSERT_EQ(m_manager->GetLatestWarnings(warnings.data(), &count), VYR3D_SUCCESS);
            warnings.resize(static_cast<size_t>(count));
            EXPECT_EQ(std::vector<int32_t>(warnings.begin(), warnings.end()), c.expected[k]) << "frame " << id;
        }
    }
}

TEST_F(ManagerTest, ClientReadsRefuseNullOutputsAndBoundTheWarningsCopy) {
    uint8_t* address = nullptr;
    int32_t value = 0;
    EXPECT_EQ(m_manager->GetImageInfo(nullptr, &value, &value, &value, &value), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(m_manager->GetCameraResolution(&value, nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(m_manager->GetLatestWarnings(nullptr, nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(m_manager->GetImageAddressById(0, nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(m_manager->GetLastOutputImageAddress(nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    int32_t capacity = -5;
    EXPECT_EQ(m_manager->GetLatestWarnings(nullptr, &capacity), VYR3D_SUCCESS);
    EXPECT_EQ(capacity, 0);
    ASSERT_EQ(m_manager->GetLastOutputImageAddress(&address), VYR3D_SUCCESS);
    int32_t size = 0, width = 0, height = 0, format = 0, bits = 0;
    ASSERT_EQ(m_manager->GetImageInfo(&size, &width, &height, &format, &bits), VYR3D_SUCCESS);
    EXPECT_EQ(size, 921600);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(m_manager->GetAnalyzedResolution(&width, &height), VYR3D_ERROR_GENERAL);
    char version[32] = {};
    ASSERT_EQ(m_manager->GetVersion(version, sizeof version), VYR3D_SUCCESS);
    EXPECT_STREQ(version, "9.8.7.6");
}

TEST_F(ManagerTest, SetParamsReopensTheEngineOnTheWorkerAndRestarts) {
    StartAndDrainEmptyEntry();
    const char* names[] = {"a", "b"};
    const char* values[] = {"1", "2"};
    LogCapture capture(LogLevel::Trace);
    ASSERT_EQ(m_manager->SetParams(names, values, 2), VYR3D_SUCCESS);
    std::vector<std::string> calls = m_engine.Calls();
    std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Close", "Init", "SetPreInitParams 2"}));
    EXPECT_EQ(m_engine.accessValue, 77u);
    EXPECT_TRUE(m_manager->IsStarted());
    // The access value is never written to the log.
    for (const auto& record : capture.Records()) EXPECT_EQ(record.text.find("77"), std::string::npos) << record.text;
}

TEST_F(ManagerTest, BgrImagesReachTheEngineInRgbOrderWithTheTimeWordKept) {
    m_source->fourCC = CVyr3dManager::kFourCCBGR3;
    m_source->bgrPattern = true;
    StartAndDrainEmptyEntry();
    ASSERT_EQ(m_source->Deliver(1, 10, 10000000), 0);   // B 10, G 11, R 12
    ASSERT_TRUE(Eventually([&] { return m_engine.Processed().size() == 1; }));
    const auto frame = m_engine.Processed()[0];
    uint32_t time = 0;
    std::memcpy(&time, frame.firstPixels, 4);
    EXPECT_EQ(time, 1000u);
    // Pixel 2 (bytes 6..8) in R, G, B order; pixel 1 shares a byte with the time word.
    EXPECT_EQ(frame.firstPixels[4], 11);
    EXPECT_EQ(frame.firstPixels[6], 12);
    EXPECT_EQ(frame.firstPixels[7], 11);
    // Readers of the ring see the same converted slot, down to the last pixel.
    std::vector<uint8_t> image(921600);
    ASSERT_EQ(m_manager->GetImageById(1, image.data()), VYR3D_SUCCESS);
    EXPECT_EQ(image[300], 12);
    EXPECT_EQ(image[301], 11);
    EXPECT_EQ(image[302], 10);
    EXPECT_EQ(image[921597], 12);
    EXPECT_EQ(image[921599], 10);
    // The next frame converts its own slot; the first stays converted once.
    ASSERT_EQ(m_source->Deliver(2, 40, 10330000), 0);
    ASSERT_TRUE(Eventually([&] { return m_engine.Processed().size() == 2; }));
    ASSERT_EQ(m_manager->GetImageById(1, image.data()), VYR3D_SUCCESS);
    EXPECT_EQ(image[300], 12);
    ASSERT_EQ(m_manager->GetImageById(2, image.data()), VYR3D_SUCCESS);
    EXPECT_EQ(image[300], 42);
    EXPECT_EQ(image[302], 40);
}

TEST_F(ManagerTest, AnImageOfAnotherSizeIsNewEvenWithTheSamePixels) {
    StartAndDrainEmptyEntry();
    ASSERT_EQ(m_source->Deliver(1, 10, 10000000), 0);
    m_source->sizeImage = 640 * 240 * 3;
    ASSERT_EQ(m_source->Deliver(2, 10, 10330000), 0);
    ASSERT_EQ(m_source->Deliver(3, 10, 10660000), 0);   // same size, same pixels: a duplicate
    m_source->sizeImage = 2;                             // too small to compare
    ASSERT_EQ(m_source->Deliver(4, 10, 11000000), 0);
    ASSERT_EQ(m_source->Deliver(5, 10, 11330000), 0);
    const auto previews = Records(VYR3D_MD_PREVIEW);
    ASSERT_EQ(previews.size(), 4u);
    EXPECT_EQ(previews[0].serial, 1u);
    EXPECT_EQ(previews[1].serial, 2u);
    EXPECT_EQ(previews[2].serial, 4u);
    EXPECT_EQ(previews[3].serial, 5u);
}

CMultiClientManager* g_callbackManager = nullptr;
std::atomic<int> g_callbackSetParams{-1};

VYR3D_ERROR_e SetParamsFromCallback(void* metadata, int32_t, void*, SImageInfo*, void*) {
    int32_t words = 0, id = 0;
    VYR3D_SDK_METADATA_GetElementHeader(static_cast<const uint8_t*>(metadata), 0, &id, &words);
    if (id != VYR3D_MD_SKELETON || g_callbackSetParams != -1) return VYR3D_SUCCESS;
    const char* names[] = {"x"};
    const char* values[] = {"1"};
    g_callbackSetParams = g_callbackManager->SetParams(names, values, 1);
    return VYR3D_SUCCESS;
}

TEST_F(ManagerTest, SetParamsFromACallbackOnTheWorkerReopensAfterProcess) {
    // The scripted engine reports inside Process, on the worker thread.
    g_callbackManager = m_manager.get();
    g_callbackSetParams = -1;
    int32_t id = -1;
    ASSERT_EQ(m_manager->RegisterUnmanaged(SetParamsFromCallback, nullptr, &id), VYR3D_SUCCESS);
    const tagVYR3D_MD_GESTURE_e skeleton = VYR3D_MD_SKELETON;
    ASSERT_EQ(m_manager->EnableGestures(id, 1, &skeleton), VYR3D_SUCCESS);
    StartAndDrainEmptyEntry();
    const int startsBefore = m_source->starts;
    ASSERT_EQ(m_source->Deliver(1, 10, 10000000), 0);
    ASSERT_TRUE(Eventually([&] { return g_callbackSetParams != -1; }));
    EXPECT_EQ(g_callbackSetParams, VYR3D_SUCCESS);
    ASSERT_TRUE(Eventually([&] {
        const auto calls = m_engine.Calls();
        return !calls.empty() && calls.back() == "SetPreInitParams 1";
    }));
    const std::vector<std::string> calls = m_engine.Calls();
    const std::vector<std::string> tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Process 1", "Close", "Init", "SetPreInitParams 1"}));
    // Stopped inside the callback, started again by the worker afterwards.
    ASSERT_TRUE(Eventually([&] { return m_source->starts > startsBefore; }));
    EXPECT_TRUE(m_manager->IsStarted());
    EXPECT_GE(m_source->stops, 1);
    // The road goes on after the reopen.
    ASSERT_TRUE(Eventually([&] { return m_source->HasRequest(); }));
    ASSERT_EQ(m_source->Deliver(2, 20, 10330000), 0);
    ASSERT_TRUE(Eventually([&] { return Records(VYR3D_MD_SKELETON).size() == 2; }));
    g_callbackManager = nullptr;
}

// ---- an engine slower than the source runs round the images ring

// An image the engine has is not written over while a slower engine works on it or its result
// goes out: once the source comes round to that slot, nothing is asked for until the slot is free
// (the source drops what it captures meanwhile). What follows the hold-back, per case:
enum class AfterHoldBack { Nothing, Stop, StopAndStart, StopAndASlowStart, SuspendAndResume, EngineReset, Close };

struct HoldBackCase {
    const char* name;
    AfterHoldBack after;
    int requests;   // the source's requests from the hold-back to the end, image 11's included
};

void PrintTo(const HoldBackCase& c, std::ostream* os) { *os << c.name; }

// A helper thread joined however the test leaves, once `release` has let it finish.
class JoinedThread {
public:
    JoinedThread(std::function<void()> body, std::function<void()> release)
        : m_release(std::move(release)), m_thread(std::move(body)) {}
    ~JoinedThread() { Join(); }
    void Join() {
        if (!m_thread.joinable()) return;
        m_release();
        m_thread.join();
    }

private:
    std::function<void()> m_release;
    std::thread m_thread;
};

// A source whose start can be held, and which counts the requests it gets while not started.
class GatedSource : public ScriptedSource {
public:
    VYR3D_ERROR_e Start() override {
        {
            std::unique_lock lock(m_gateLock);
            m_starting = true;
            m_gateChanged.notify_all();
            m_gateChanged.wait(lock, [&] { return !m_holdStarts; });
        }
        return ScriptedSource::Start();
    }
    VYR3D_ERROR_e ReadASample(SImageHeader* header) override {
        if (GetImageAcquisitionState() != IMAGE_ACQUISITION_STATE_STARTED) ++requestsWhileStopped;
        return ScriptedSource::ReadASample(header);
    }
    void HoldStarts() {
        std::lock_guard lock(m_gateLock);
        m_holdStarts = true;
        m_starting = false;
    }
    bool WaitStarting() {
        std::unique_lock lock(m_gateLock);
        return m_gateChanged.wait_for(lock, std::chrono::seconds(10), [&] { return m_starting; });
    }
    void LetStart() {
        std::lock_guard lock(m_gateLock);
        m_holdStarts = false;
        m_gateChanged.notify_all();
    }

    std::atomic<int> requestsWhileStopped{0};

private:
    std::mutex m_gateLock;
    std::condition_variable m_gateChanged;
    bool m_holdStarts = false;
    bool m_starting = false;
};

// Images of checked pixels, each delivered with its frame's fill and camera time.
class CheckedImagesTest : public ManagerTest {
protected:
    int32_t Deliver(uint32_t id) { return m_source->Deliver(id, FillOf(id), CameraTime(id)); }
    bool Published(uint32_t serial) {
        for (const auto& p : Records(VYR3D_MD_SKELETON)) {
            if (p.serial == serial) return true;
        }
        return false;
    }
    void ExpectOwnImages() {
        for (const auto& p : Records(VYR3D_MD_SKELETON)) EXPECT_TRUE(p.ownImage) << "result of " << p.serial;
    }
};

class HeldBackRequest : public CheckedImagesTest, public testing::WithParamInterface<HoldBackCase> {
protected:
    HeldBackRequest() { UseCheckedImagesFrom(m_gatedSource); }
    void TearDown() override {
        m_gatedSource->LetStart();
        ManagerTest::TearDown();
    }
    std::shared_ptr<GatedSource> m_gatedSource = std::make_shared<GatedSource>();
};

TEST_P(HeldBackRequest, TheSlotOfAnImageTheEngineHasIsAskedForOnlyOnceItsResultIsOut) {
    const AfterHoldBack after = GetParam().after;
    LogCapture capture(LogLevel::Debug);
    StartAndDrainEmptyEntry();
    uint32_t next = 1;
    if (after == AfterHoldBack::EngineReset) {
        // Image 1 stays with the engine, which drops it when it is reset.
        m_engine.holdResults = true;
        ASSERT_EQ(Deliver(next++), 0);
        ASSERT_TRUE(Eventually([&] { return m_engine.Processed().size() == 1; }));
    }
    m_engine.blockProcess = true;
    ASSERT_EQ(Deliver(next++), 0);
    ASSERT_TRUE(m_engine.WaitBlocked());
    // Slots 2 to 9, then 0; the next one is image 1's.
    while (next <= 10) ASSERT_EQ(Deliver(next++), 0) << next - 1;
    EXPECT_FALSE(m_source->HasRequest());
    std::vector<uint8_t> image(921600);
    ASSERT_EQ(m_manager->GetImageById(1, image.data()), VYR3D_SUCCESS);
    EXPECT_TRUE(CarriesImageOf(image.data(), kCheckedSize, 1));
    const int reads = m_source->reads;
    switch (after) {
    case AfterHoldBack::Nothing:
        m_engine.Unblock();
        // Image 10 is taken before 11 comes, which would replace it while it waits.
        ASSERT_TRUE(Eventually([&] { return m_source->HasRequest() && Published(10); }));
        EXPECT_TRUE(Published(1));
        ASSERT_EQ(Deliver(11), 0);
        ASSERT_TRUE(Eventually([&] { return Published(11); }));
        break;
    case AfterHoldBack::Stop:
        ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
        m_engine.Unblock();
        ASSERT_TRUE(Eventually([&] { return Published(10); }));   // the worker is past image 1's result
        EXPECT_TRUE(Published(1));
        EXPECT_FALSE(m_source->HasRequest());
        break;
    case AfterHoldBack::StopAndStart:
        ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
        ASSERT_EQ(static_cast<IManagerController*>(m_manager.get())->Start(), VYR3D_SUCCESS);
        EXPECT_FALSE(m_source->HasRequest());   // the start's request waits for the slot as well
        m_engine.Unblock();
        ASSERT_TRUE(Eventually([&] { return m_source->HasRequest(); }));
        EXPECT_TRUE(Published(1));
        ASSERT_EQ(Deliver(11), 0);
        ASSERT_TRUE(Eventually([&] { return Published(11); }));
        break;
    case AfterHoldBack::StopAndASlowStart: {
        // The result goes out while a start waits for the source: the start alone asks for the
        // next image, once the source runs.
        ASSERT_EQ(m_manager->Stop(), VYR3D_SUCCESS);
        m_gatedSource->HoldStarts();
        JoinedThread starter([&] { static_cast<IManagerController*>(m_manager.get())->Start(); },
                             [&] { m_gatedSource->LetStart(); });
        ASSERT_TRUE(m_gatedSource->WaitStarting());
        m_engine.Unblock();
        ASSERT_TRUE(Eventually([&] { return Published(10); }));
        EXPECT_FALSE(m_source->HasRequest());
        starter.Join();
        EXPECT_EQ(m_gatedSource->requestsWhileStopped, 0);
        EXPECT_EQ(m_source->reads, reads + 1);
        ASSERT_EQ(Deliver(11), 0);
        ASSERT_TRUE(Eventually([&] { return Published(11); }));
        break;
    }
    case AfterHoldBack::SuspendAndResume:
        m_manager->OnSuspend();
        m_engine.Unblock();
        ASSERT_TRUE(Eventually([&] { return Published(10); }));
        EXPECT_TRUE(Published(1));
        EXPECT_FALSE(m_source->HasRequest());   // nothing is asked of a source stopped for the suspend
        m_manager->OnResume();
        EXPECT_TRUE(m_source->HasRequest());
        break;
    case AfterHoldBack::EngineReset:
        ASSERT_EQ(m_manager->ResetEngine(), VYR3D_SUCCESS);
        m_engine.Unblock();
        // The reset engine reports nothing more of images 1 and 2: their slots are free.
        ASSERT_TRUE(Eventually([&] { return m_source->HasRequest(); }));
        EXPECT_FALSE(Published(1));
        ASSERT_EQ(Deliver(11), 0);
        break;
    case AfterHoldBack::Close: {
        JoinedThread closer([&] { m_manager->Close(); }, [&] { m_engine.Unblock(); });
        ASSERT_TRUE(Eventually([&] { return capture.Contains("Waiting for worker thread to exit"); }));
        closer.Join();
        EXPECT_FALSE(m_manager->IsInitialized());
        EXPECT_TRUE(Published(1));
        EXPECT_FALSE(m_source->HasRequest());
        break;
    }
    }
    // Each image asked for once: no second chain of requests.
    EXPECT_EQ(m_source->reads, reads + GetParam().requests);
    ExpectOwnImages();
    EXPECT_EQ(capture.Count("Cannot find frame with id"), 0u);
    EXPECT_EQ(capture.Count("", LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldBackRequest,
    testing::Values(HoldBackCase{"Nothing", AfterHoldBack::Nothing, 2}, HoldBackCase{"Stop", AfterHoldBack::Stop, 0},
                    HoldBackCase{"StopAndStart", AfterHoldBack::StopAndStart, 2},
                    HoldBackCase{"StopAndASlowStart", AfterHoldBack::StopAndASlowStart, 2},
                    HoldBackCase{"SuspendAndResume", AfterHoldBack::SuspendAndResume, 1},
                    HoldBackCase{"EngineReset", AfterHoldBack::EngineReset, 2},
                    HoldBackCase{"Close", AfterHoldBack::Close, 0}),
    [](const testing::TestParamInfo<HoldBackCase>& info) { return std::string(info.param.name); });

// A source whose stop first delivers the sample on its way, as the camera's stop lets the
// sample being handled finish; it can refuse one request, and take a step once started.
class InFlightSource : public GatedSource {
public:
    VYR3D_ERROR_e Stop() override {
        if (auto step = std::exchange(inStop, nullptr)) step();
        return GatedSource::Stop();
    }
    VYR3D_ERROR_e Start() override {
        const VYR3D_ERROR_e result = GatedSource::Start();
        if (auto step = std::exchange(onceStarted, nullptr)) step();
        return result;
    }
    VYR3D_ERROR_e ReadASample(SImageHeader* header) override {
        const VYR3D_ERROR_e result = GatedSource::ReadASample(header);
        return failNextRead.exchange(false) ? VYR3D_ERROR_ACQUISITION : result;
    }

    // Set before the manager can call them.
    std::function<void()> inStop;
    std::function<void()> onceStarted;
    std::atomic<bool> failNextRead{false};
};

// An engine that keeps one frame's result until the test lets it out, fails another frame, and
// when gated takes each frame only once the test lets it in.
class OneFrameEngine : public ScriptedEngine {
public:
    VYR3D_ERROR_e Process(SImageHeader* image, uint8_t* metadata, int32_t* size, SEngineWarnings* warnings,
                          uint8_t* output) override {
        {
            std::unique_lock lock(m_lock);
            ++m_entered;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !m_gated || m_allowed >= m_entered; });
        }
        if (image->m_frameId == failId) {
            ++failed;
            return VYR3D_ERROR_GENERAL;
        }
        if (image->m_frameId != holdId) return ScriptedEngine::Process(image, metadata, size, warnings, output);
        Frame frame{image->m_frameId, image->m_timeStamp, {}, metadata, warnings, output};
        FillRecord(frame);
        std::lock_guard lock(m_lock);
        m_held = frame;
        m_holding = true;
        m_changed.notify_all();
        return VYR3D_SUCCESS;
    }
    bool WaitHolding() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_holding; });
    }
    void LetOut() {
        Frame frame{};
        {
            std::lock_guard lock(m_lock);
            if (!m_holding) return;
            frame = m_held;
            m_holding = false;
        }
        Report(frame);
    }
    void Gate() {
        std::lock_guard lock(m_lock);
        m_gated = true;
    }
    void LetOneIn() {
        std::lock_guard lock(m_lock);
        ++m_allowed;
        m_changed.notify_all();
    }
    void OpenGate() {
        std::lock_guard lock(m_lock);
        m_gated = false;
        m_changed.notify_all();
    }
    bool WaitEntered(int count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_entered >= count; });
    }

    std::atomic<uint32_t> holdId{0};
    std::atomic<uint32_t> failId{0};
    std::atomic<int> failed{0};

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    Frame m_held{};
    bool m_holding = false;
    bool m_gated = false;
    int m_entered = 0;
    int m_allowed = 0;
};

class OneFrameEngineRun : public CheckedImagesTest {
protected:
    OneFrameEngineRun() {
        UseCheckedImagesFrom(m_inFlight);
        m_engineInUse = &m_oneFrame;
    }
    void TearDown() override {
        m_oneFrame.OpenGate();
        m_inFlight->LetStart();
        ManagerTest::TearDown();
    }
    std::shared_ptr<InFlightSource> m_inFlight = std::make_shared<InFlightSource>();
    OneFrameEngine m_oneFrame;
};

// A frame the engine fails lets go of its slot: the source comes round to it, and on.
TEST_F(OneFrameEngineRun, AFrameTheEngineFailsLetsGoOfItsSlot) {
    LogCapture capture(LogLevel::Warning);
    m_oneFrame.failId = 2;
    StartAndDrainEmptyEntry();
    constexpr uint32_t kImages = 2 * CVyr3dManager::kImageSlots + 2;
    for (uint32_t id = 1; id <= kImages; ++id) {
        ASSERT_TRUE(Eventually([&] { return m_source->HasRequest(); })) << "no request for image " << id;
        ASSERT_EQ(Deliver(id), 0);
        // Each image reaches the engine before the next one can replace it in the queue.
        ASSERT_TRUE(Eventually([&] { return id == 2 ? m_oneFrame.failed == 1 : m_oneFrame.lastProcessedId == id; }))
            << id;
    }
    ASSERT_TRUE(Eventually([&] { return Published(kImages); }));
    EXPECT_FALSE(Published(2));
    ExpectOwnImages();
    EXPECT_EQ(capture.Count("Error processing image"), 1u);
    EXPECT_EQ(capture.Count("Cannot find frame with id"), 0u);
}

// The slot the source is filling still holds the oldest image, which is being written over: no
// reader gets it.
TEST_F(OneFrameEngineRun, TheSlotBeingFilledGivesNoImage) {
    StartAndDrainEmptyEntry();
    for (uint32_t id = 1; id <= CVyr3dManager::kImageSlots; ++id) {
        ASSERT_EQ(Deliver(id), 0);
        ASSERT_TRUE(Eventually([&] { return Published(id); })) << id;
    }
    ASSERT_TRUE(m_source->HasRequest());   // for image 1's slot
    LogCapture capture;
    std::vector<uint8_t> image(921600);
    EXPECT_NE(m_manager->GetImageById(1, image.data()), VYR3D_SUCCESS);
    EXPECT_EQ(capture.Count("Cannot find frame with id 1"), 1u);
    ASSERT_EQ(m_manager->GetImageById(2, image.data()), VYR3D_SUCCESS);
    EXPECT_TRUE(CarriesImageOf(image.data(), kCheckedSize, 2));
}

// A camera whose requests wait for the engine's slots delivers at the engine's pace: the slow
// engine is warned of, not the camera.
TEST_F(OneFrameEngineRun, ACameraHeldBackBySlowEngineIsNotWarnedOf) {
    constexpr uint32_t kSinceBootMs = 72000000;
    constexpr uint32_t kGapMs = 200;   // 5 a second, camera and engine
    constexpr uint32_t kFirstId = 601;
    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    timings.clock = std::make_shared<FrameClock>([this] {
        const size_t done = m_oneFrame.Processed().size();
        return kSinceBootMs + static_cast<uint32_t>(done > 0 ? done - 1 : 0) * kGapMs;
    });
    RemakeManager(timings);
    ASSERT_FALSE(HasFatalFailure());
    m_oneFrame.SetElements({VYR3D_MD_STATE});
    m_oneFrame.Gate();
    StartAndDrainEmptyEntry();
    uint32_t next = kFirstId;
    auto deliver = [&] {
        const uint32_t id = next++;
        return m_source->Deliver(id, FillOf(id), (int64_t{kSinceBootMs} + int64_t{id - kFirstId} * kGapMs) * 10000);
    };
    ASSERT_EQ(deliver(), 0);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_oneFrame.WaitEntered(round + 1));
        // The source comes round the ring to the engine's image and waits.
        for (int k = 0; k < 2 * CVyr3dManager::kImageSlots && m_source->HasRequest(); ++k) ASSERT_EQ(deliver(), 0);
        ASSERT_FALSE(m_source->HasRequest());
        m_oneFrame.LetOneIn();
        ASSERT_TRUE(Eventually([&] { return Records(VYR3D_MD_STATE).size() == static_cast<size_t>(round) + 1; }));
        std::vector<VYR3D_WARNING_e> warnings(8);
        int32_t count = 8;
        ASSERT_EQ(m_manager->GetLatestWarnings(warnings.data(), &count), VYR3D_SUCCESS);
        warnings.resize(static_cast<size_t>(count));
        // The engine's rate is known from its third frame.
        const std::vector<int32_t> expected = round >= 2 ? std::vector<int32_t>{VYR3D_WARNING_ENGINE_FRAME_RATE_TOO_LOW}
                                                         : std::vector<int32_t>{};
        EXPECT_EQ(std::vector<int32_t>(warnings.begin(), warnings.end()), expected);
    }
}

// The camera's stop lets the sample being handled finish: image 10 comes during the stop, while
// the slot after it is image 1's, with the engine. Neither that delivery nor the release of image
// 1's slot asks the stopped source for anything; the start that follows asks once.
enum class StopWith { Suspend, RestartLettingGoWhileStopped, RestartLettingGoOnceStarted };

struct InFlightCase {
    const char* name;
    StopWith stop;
    uint32_t inFlight;   // 10, or 9 once more: a duplicate, which is read again into its slot
};

void PrintTo(const InFlightCase& c, std::ostream* os) { *os << c.name; }

class SampleInFlightAtAStop : public OneFrameEngineRun, public testing::WithParamInterface<InFlightCase> {};

TEST_P(SampleInFlightAtAStop, AsksTheStoppedSourceForNothingAndTheStartOnce) {
    const StopWith stop = GetParam().stop;
    LogCapture capture;
    StartAndDrainEmptyEntry();
    m_oneFrame.holdId = 1;
    m_oneFrame.Gate();
    m_oneFrame.LetOneIn();
    ASSERT_EQ(Deliver(1), 0);
    ASSERT_TRUE(m_oneFrame.WaitHolding());
    // Image 2 waits to go into the engine while 3 to 8 come: the worker has a scratch pair left
    // for the images after it while image 1's pair is taken.
    ASSERT_EQ(Deliver(2), 0);
    ASSERT_TRUE(m_oneFrame.WaitEntered(2));
    for (uint32_t id = 3; id <= 8; ++id) ASSERT_EQ(Deliver(id), 0) << id;
    const uint32_t inFlight = GetParam().inFlight;
    m_inFlight->inStop = [this, inFlight] { std::thread([this, inFlight] { EXPECT_EQ(Deliver(inFlight), 0); }).join(); };
    const int reads = m_source->reads;
    const int starts = m_source->starts;
    if (stop == StopWith::Suspend) {
        ASSERT_EQ(Deliver(9), 0);   // and asks for image 10
        m_manager->OnSuspend();
        m_oneFrame.LetOut();   // while the worker waits at the gate: one result at a time
        m_oneFrame.OpenGate();
        ASSERT_TRUE(Eventually([&] { return Published(1) && Published(inFlight); }));
        EXPECT_FALSE(m_source->HasRequest());
        m_manager->OnResume();
    } else {
        // The source refuses the request for image 10, whose sample is on its way all the same:
        // the worker restarts the source.
        auto letOut = [this] { m_oneFrame.LetOut(); };
        if (stop == StopWith::RestartLettingGoWhileStopped) {
            m_inSleep = letOut;
        } else {
            m_inFlight->onceStarted = letOut;
        }
        m_inFlight->failNextRead = true;
        EXPECT_NE(Deliver(9), 0);
        m_oneFrame.OpenGate();
        ASSERT_TRUE(Eventually([&] {
            return m_source->starts == starts + 1 && m_source->HasRequest() && Published(1) && Published(inFlight);
        }));
    }
    EXPECT_TRUE(m_source->HasRequest());
    EXPECT_EQ(m_inFlight->requestsWhileStopped, 0);
    EXPECT_EQ(m_source->reads, reads + 2);   // image 10's, then the start's
    ExpectOwnImages();
    EXPECT_EQ(capture.Count("Cannot find frame with id"), 0u);
    EXPECT_EQ(capture.Count("Timeout/Read Error: Entered"), stop == StopWith::Suspend ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleInFlightAtAStop,
    testing::Values(InFlightCase{"Suspend", StopWith::Suspend, 10},
                    InFlightCase{"SuspendWithADuplicate", StopWith::Suspend, 9},
                    InFlightCase{"RestartLettingGoWhileStopped", StopWith::RestartLettingGoWhileStopped, 10},
                    InFlightCase{"RestartLettingGoOnceStarted", StopWith::RestartLettingGoOnceStarted, 10}),
    [](const testing::TestParamInfo<InFlightCase>& info) { return std::string(info.param.name); });

// How far a fast source has run ahead of a slow engine: the test's own progress, which the
// engine waits on instead of the clock.
class SourceRun {
public:
    void Requested() {
        std::lock_guard lock(m_lock);
        m_waiting = false;
        m_changed.notify_all();
    }
    // After a delivery: the source waits when the manager asked for nothing more.
    void Delivered(ScriptedSource& source) {
        std::lock_guard lock(m_lock);
        ++m_delivered;
        if (!source.HasRequest()) {
            m_waiting = true;
            ++m_heldBack;
        }
        m_changed.notify_all();
    }
    void Done() {
        std::lock_guard lock(m_lock);
        m_done = true;
        m_changed.notify_all();
    }
    bool WaitForRequest() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return !m_waiting; });
    }
    // Until the source is `ahead` images past `from`, is held back, or has delivered everything.
    bool WaitAhead(uint32_t from, uint32_t ahead) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_delivered >= from + ahead || m_waiting || m_done; });
    }
    uint32_t DeliveredCount() {
        std::lock_guard lock(m_lock);
        return m_delivered;
    }
    uint32_t HeldBackCount() {
        std::lock_guard lock(m_lock);
        return m_heldBack;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    uint32_t m_delivered = 0;
    uint32_t m_heldBack = 0;
    bool m_waiting = false;
    bool m_done = false;
};

class RunSource : public ScriptedSource {
public:
    explicit RunSource(SourceRun& run) : m_run(run) {}
    VYR3D_ERROR_e ReadASample(SImageHeader* header) override {
        const VYR3D_ERROR_e result = ScriptedSource::ReadASample(header);
        m_run.Requested();
        return result;
    }

private:
    SourceRun& m_run;
};

// Holds each frame until the source has gone more than once round the ring past it, or is held
// back, then checks the pixels it was given and reports. It reports inside Process (on the
// worker), or later on a thread of its own, as an engine with its own worker does.
class SlowEngine : public ScriptedEngine {
public:
    static constexpr uint32_t kAhead = CVyr3dManager::kImageSlots + 2;

    explicit SlowEngine(SourceRun& run) : m_run(run) {}
    ~SlowEngine() override { StopReporting(); }

    void ReportLater() {
        m_reportLater = true;
        m_reporter = std::thread([this] {
            for (;;) {
                Pending pending;
                {
                    std::unique_lock lock(m_pendingLock);
                    m_pendingChanged.wait(lock, [&] { return m_stop || !m_pending.empty(); });
                    if (m_pending.empty()) return;
                    pending = m_pending.front();
                    m_pending.erase(m_pending.begin());
                }
                Finish(pending);
            }
        });
    }
    void StopReporting() {
        {
            std::lock_guard lock(m_pendingLock);
            m_stop = true;
        }
        m_pendingChanged.notify_all();
        if (m_reporter.joinable()) m_reporter.join();
    }
    VYR3D_ERROR_e Process(SImageHeader* image, uint8_t* metadata, int32_t*, SEngineWarnings* warnings,
                          uint8_t* output) override {
        Pending pending{Frame{image->m_frameId, image->m_timeStamp, {}, metadata, warnings, output}, image->m_imageData,
                        image->m_sizeImage, m_run.DeliveredCount()};
        FillRecord(pending.frame);
        if (!m_reportLater) {
            Finish(pending);
            return VYR3D_SUCCESS;
        }
        {
            std::lock_guard lock(m_pendingLock);
            m_pending.push_back(pending);
        }
        m_pendingChanged.notify_all();
        return VYR3D_SUCCESS;
    }

    std::atomic<int> overwritten{0};   // frames whose pixels changed while the engine had them
    std::atomic<int> stalls{0};        // waits for the source that ran out of time
    std::atomic<int> finished{0};

private:
    struct Pending {
        Frame frame;
        const uint8_t* pixels;
        uint32_t size;
        uint32_t deliveredBefore;
    };
    void Finish(const Pending& pending) {
        if (!m_run.WaitAhead(pending.deliveredBefore, kAhead)) ++stalls;
        if (!CarriesImageOf(pending.pixels, pending.size, pending.frame.frameId)) ++overwritten;
        Report(pending.frame);
        ++finished;
    }

    SourceRun& m_run;
    std::mutex m_pendingLock;
    std::condition_variable m_pendingChanged;
    std::vector<Pending> m_pending;
    bool m_stop = false;
    std::atomic<bool> m_reportLater{false};
    std::thread m_reporter;
};

class SlowEngineRun : public ManagerTest, public testing::WithParamInterface<bool> {
protected:
    SlowEngineRun() {
        UseCheckedImagesFrom(m_runSource);
        m_engineInUse = &m_slowEngine;
    }
    void TearDown() override {
        m_slowEngine.StopReporting();
        ManagerTest::TearDown();
    }

    SourceRun m_run;
    std::shared_ptr<RunSource> m_runSource = std::make_shared<RunSource>(m_run);
    SlowEngine m_slowEngine{m_run};
};

// A source at full speed and an engine that takes more than a ring of images per frame: every
// image the engine reads and every result published carries its own frame's pixels.
TEST_P(SlowEngineRun, EveryResultCarriesItsOwnFramesImage) {
    if (GetParam()) m_slowEngine.ReportLater();
    LogCapture capture(LogLevel::Warning);
    StartAndDrainEmptyEntry();
    constexpr uint32_t kImages = 1000;
    std::atomic<uint32_t> stuckAt{0};
    std::thread source([&] {
        for (uint32_t id = 1; id <= kImages; ++id) {
            if (!m_run.WaitForRequest() || m_source->Deliver(id, FillOf(id), CameraTime(id)) != 0) {
                stuckAt = id;
                break;
            }
            m_run.Delivered(*m_source);
        }
        m_run.Done();
    });
    source.join();
    ASSERT_EQ(stuckAt, 0u);
    // The last image is the newest: it is processed whatever was dropped before it.
    ASSERT_TRUE(Eventually([&] {
        const auto results = Records(VYR3D_MD_SKELETON);
        return !results.empty() && results.back().serial == kImages;
    }));
    const auto results = Records(VYR3D_MD_SKELETON);
    EXPECT_GE(results.size(), 10u);
    for (const auto& p : results) EXPECT_TRUE(p.ownImage) << "result of " << p.serial;
    const auto previews = Records(VYR3D_MD_PREVIEW);
    EXPECT_EQ(previews.size(), kImages);
    for (const auto& p : previews) EXPECT_TRUE(p.ownImage) << "preview of " << p.serial;
    EXPECT_EQ(m_slowEngine.overwritten, 0);
    EXPECT_EQ(m_slowEngine.stalls, 0);
    EXPECT_GT(m_run.HeldBackCount(), 0u);
    EXPECT_EQ(capture.Count("Cannot find frame with id"), 0u);
    EXPECT_EQ(capture.Count("", LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Engines, SlowEngineRun, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ReportingFromItsOwnThread" : "ReportingInsideProcess");
                         });

// A recording controller that counts what the manager asks of it.
struct RecorderCounts {
    std::atomic<int> init{0}, close{0}, completed{0}, destroyed{0}, stopTaking{0};
    IManagerController* controller = nullptr;
    VYR3D_ERROR_e closeResult = VYR3D_SUCCESS;
    // At the first StopTakingCommands: the source's stops so far and the recorder's closes.
    int sourceStopsAtStopTaking = -1;
    int closesAtStopTaking = -1;
    std::function<int()> sourceStops;
};
class CountingRecorder : public IRecorder {
public:
    explicit CountingRecorder(RecorderCounts& counts) : m_counts(counts) {}
    ~CountingRecorder() override { ++m_counts.destroyed; }
    VYR3D_ERROR_e Init(IManagerController* controller) override {
        m_counts.controller = controller;
        ++m_counts.init;
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e Close() override {
        ++m_counts.close;
        return m_counts.closeResult;
    }
    VYR3D_ERROR_e StopTakingCommands() override {
        if (m_counts.stopTaking++ == 0) {
            m_counts.closesAtStopTaking = m_counts.close.load();
            if (m_counts.sourceStops) m_counts.sourceStopsAtStopTaking = m_counts.sourceStops();
        }
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e PlaybackCompleted() override {
        ++m_counts.completed;
        return VYR3D_SUCCESS;
    }

private:
    RecorderCounts& m_counts;
};

std::atomic<int> g_clientCompletions{0};
std::atomic<int> g_completedBeforeClient{-1};
RecorderCounts* g_counts = nullptr;

TEST(ManagerRecorder, CloseClosesTheRecorderAndPlaybackEndTellsIt) {
    std::vector<uint32_t> sleeps;
    SManagerTimings timings;
    timings.sleep = [&](uint32_t ms) { sleeps.push_back(ms); };
    CVyr3dManager::SetTimings(timings);
    ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/AdditionalServices/EnableRecording", "true"},
                                                            {"/Manager/ImageAcquisition/Source", "File"}});
    auto source = std::make_shared<ScriptedSource>(IMAGE_ACQUISITION_TYPE_FILE);
    ScriptedEngine engine;
    RecorderCounts counts;
    g_counts = &counts;
    g_clientCompletions = 0;
    g_completedBeforeClient = -1;
    {
        // The completion reaches the process's manager.
        ASSERT_EQ(CVyr3dManager::GetInstance(), nullptr);
        auto& manager = *static_cast<CMultiClientManager*>(CMultiClientManager::CreateInstance(source, &engine));
        manager.SetRecorder(new CountingRecorder(counts));
        SImageInfo info;
        ASSERT_EQ(manager.Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
        EXPECT_TRUE(manager.IsRecordingEnabled());
        EXPECT_EQ(counts.init, 1);
        EXPECT_EQ(counts.controller, static_cast<IManagerController*>(&manager));
        ASSERT_EQ(manager.SetClientCompletionCallback([](SPlaybackCompletionParams*) {
            g_completedBeforeClient = g_counts->completed.load();
            ++g_clientCompletions;
            return VYR3D_SUCCESS;
        }),
                  VYR3D_SUCCESS);
        ASSERT_EQ(static_cast<IManagerController*>(&manager)->Start(), VYR3D_SUCCESS);
        ASSERT_NE(source->completion, nullptr);
        wchar_t name[] = L"clip.avi";
        SPlaybackCompletionParams params{};
        params.m_filename = name;
        // The file source calls this on its playback thread at the end of the file.
        ASSERT_EQ(source->completion(&params), VYR3D_SUCCESS);
        EXPECT_FALSE(manager.IsStarted());
        EXPECT_EQ(counts.completed, 1);
        EXPECT_EQ(g_completedBeforeClient, 1);   // the recorder hears of it before the client
        EXPECT_EQ(g_clientCompletions, 1);
        EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 1000u), sleeps.end());
        EXPECT_EQ(counts.close, 0);
        EXPECT_EQ(manager.Close(), VYR3D_SUCCESS);
        EXPECT_EQ(counts.close, 1);
        EXPECT_EQ(counts.destroyed, 1);   // the concrete manager's Close destroys it
        CVyr3dManager::DeleteInstance();
    }
    EXPECT_EQ(counts.close, 1);
    g_counts = nullptr;
    CVyr3dManager::SetTimings(SManagerTimings{});
}

// The manager's close stops the recording controller's commands before its own close and
// before the source stops, also when that close then fails (as after a failed start-up).
TEST(ManagerRecorder, CloseStopsTheControllersCommandsFirst) {
    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    CVyr3dManager::SetTimings(timings);
    ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/AdditionalServices/EnableRecording", "true"}});
    for (const VYR3D_ERROR_e closeResult : {VYR3D_SUCCESS, VYR3D_ERROR_GENERAL}) {
        auto source = std::make_shared<ScriptedSource>();
        ScriptedEngine engine;
        RecorderCounts counts;
        counts.closeResult = closeResult;
        counts.sourceStops = [&source] { return source->stops.load(); };
        CMultiClientManager manager(source, &engine);
        manager.SetRecorder(new CountingRecorder(counts));
        SImageInfo info;
        ASSERT_EQ(manager.Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
        ASSERT_EQ(static_cast<IManagerController*>(&manager)->Start(), VYR3D_SUCCESS);
        const int stopsBefore = source->stops.load();
        EXPECT_EQ(manager.Close(), VYR3D_SUCCESS);
        EXPECT_EQ(counts.stopTaking, 1) << closeResult;
        EXPECT_EQ(counts.closesAtStopTaking, 0) << closeResult;
        EXPECT_EQ(counts.sourceStopsAtStopTaking, stopsBefore) << closeResult;
        EXPECT_GT(source->stops.load(), stopsBefore) << closeResult;
        EXPECT_EQ(counts.close, 1) << closeResult;
    }
    CVyr3dManager::SetTimings(SManagerTimings{});
}

}  // namespace
