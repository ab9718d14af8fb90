// The recording tool's control connection against a service on the file source: commands,
// echoes, failure replies and notifications on a loopback connection, and the recordings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "RecordingWire.h"
#include "manager/CRecorderClient.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "scenegen/SceneGen.h"

using namespace manager_test;
using namespace recording_test;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 45;
// On the wire 0 means the camera too: any value other than 1 selects the processed images.
constexpr int32_t kWireAlgorithm = 2;

bool Has(const std::vector<Message>& messages, int32_t type, size_t count = 1) {
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(),
                                             [&](const Message& m) { return m.type == type; })) >= count;
}

// Index of the n-th message of `type` (from 0), or -1.
long IndexOf(const std::vector<Message>& messages, int32_t type, int n = 0) {
    for (size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].type == type && n-- == 0) return static_cast<long>(i);
    }
    return -1;
}

class RecordingLoopback : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) / ("recording_loopback_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        scenegen::SceneSetup setup;
        setup.seed = 5;
        setup.person = scenegen::RandomAppearance(5);
        setup.segments = {{scenegen::Script::Enter, kFrames}};
        const scenegen::SceneGenerator generator(setup);
        m_source = m_dir / "played.avi";
        ASSERT_TRUE(scenegen::WriteRecording(generator, m_source.string(), m_source.string() + ".txt"));
        m_port = FreePort();
        std::map<std::string, std::string> config = FileServiceConfig(m_source.string(), m_port, m_dir.string());
        // A tool that stops reading holds a send for longer than any test runs.
        config["/Manager/AdditionalServices/ServerSendTimeoutMs"] = "600000";
        m_service = std::make_unique<FileService>(config);
        ASSERT_TRUE(m_service->Initialized());
        ASSERT_TRUE(m_tool.Connect(m_port));
    }

    void TearDown() override {
        m_tool.Close();
        m_service.reset();
        fs::remove_all(m_dir);
    }

    // Sends a message and waits for its echo (the n-th echo of that type).
    template <typename T>
    void SendAndAwaitEcho(const T& message) {
        const int32_t type = reinterpret_cast<const SCommandBase*>(&message)->m_commandType;
        const size_t before = m_tool.Count(type);
        ASSERT_TRUE(m_tool.Send(message));
        ASSERT_TRUE(m_tool.ReadUntil([&](const std::vector<Message>& m) { return Has(m, type, before + 1); }));
        const Message& echo = m_tool.Messages()[static_cast<size_t>(IndexOf(m_tool.Messages(), type, static_cast<int>(before)))];
        ASSERT_EQ(echo.bytes.size(), sizeof message);
        EXPECT_EQ(std::memcmp(echo.bytes.data(), &message, sizeof message), 0);
    }

    void PlayToEnd() {
        const size_t before = m_tool.Count(PLAYBACK_COMPLETED);
        SendAndAwaitEcho(SCommandBase{START_PLAYING, 8});
        ASSERT_TRUE(m_tool.ReadUntil(
            [&](const std::vector<Message>& m) { return Has(m, PLAYBACK_COMPLETED, before + 1); }));
    }

    fs::path m_dir;
    fs::path m_source;
    uint16_t m_port = 0;
    std::unique_ptr<FileService> m_service;
    ToolClient m_tool;
};

}  // namespace

TEST_F(RecordingLoopback, RecordsCameraAndAlgorithmImagesAndReportsLimits) {
    SendAndAwaitEcho(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_FILE});
    SendAndAwaitEcho(FileCommand("played.avi"));

    // Camera source, no limit: every played image, FRAME_RATE after the 20th and the 40th.
    SendAndAwaitEcho(RecordCommand("camera.avi", RECORDER_SOURCE_CAMERA));
    PlayToEnd();
    EXPECT_EQ(m_tool.Count(FRAME_RATE), 2u);
    SendAndAwaitEcho(SCommandBase{STOP_RECORDING, 8});
    // A recording of a played file carries each frame's time since the start of the playback as
    // its time word: it replays at the pace it was played.
    const std::vector<uint32_t> stored = FrameTimeWords(m_source.string());
    ASSERT_EQ(stored.size(), static_cast<size_t>(kFrames));
    std::vector<uint32_t> played;
    for (uint32_t word : stored) played.push_back(word - stored[0]);
    // A stop drops what the writer had not taken yet: the file holds the first images in order.
    const std::vector<uint32_t> recorded = FrameTimeWords((m_dir / "camera.avi").string());
    ASSERT_GE(recorded.size(), 20u);
    ASSERT_LE(recorded.size(), played.size());
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), played.begin())) << recorded.size();

    // Algorithm source with ten frames a file, continued in numbered files.
    SendAndAwaitEcho(RecordCommand("algorithm.avi", kWireAlgorithm, 10, true));
    PlayToEnd();
    ASSERT_TRUE(m_tool.ReadUntil([](const std::vector<Message>& m) { return Has(m, STARTED_RECORDING_NEW_FILE); }));
    SendAndAwaitEcho(SCommandBase{STOP_RECORDING, 8});
    std::vector<std::string> files{"algorithm.avi"};
    for (const Message& m : m_tool.Messages()) {
        if (m.type != STARTED_RECORDING_NEW_FILE) continue;
        SFileCommand moved;
        std::memcpy(&moved, m.bytes.data(), sizeof moved);
        const std::u16string units(moved.m_fileName);
        files.push_back(fs::path(std::string(units.begin(), units.end())).filename().string());
    }
    EXPECT_EQ(files[1], "algorithm_001.avi");
    if (files.size() > 2) {
        EXPECT_EQ(files[2], "algorithm_002.avi");
    }
    // Ten processed images a file, in order; the image that found the limit, and what was still
    // queued behind it, is dropped.
    long next = 0;
    for (const std::string& file : files) {
        const std::vector<uint32_t> words = FrameTimeWords((m_dir / file).string());
        if (words.empty()) continue;   // every image of that file was still queued at a switch
        ASSERT_LE(words.size(), 10u) << file;
        auto start = std::search(played.begin() + next, played.end(), words.begin(), words.end());
        ASSERT_NE(start, played.end()) << file;
        if (next == 0) {
            EXPECT_EQ(start, played.begin());
        }
        next = (start - played.begin()) + static_cast<long>(words.size()) + 1;
    }
    EXPECT_EQ(FrameTimeWords((m_dir / "algorithm.avi").string()).size(), 10u);

    // A frame limit without a next file stops the recording and tells the tool.
    SendAndAwaitEcho(RecordCommand("limited.avi", RECORDER_SOURCE_CAMERA, 3));
    PlayToEnd();
    ASSERT_TRUE(m_tool.ReadUntil([](const std::vector<Message>& m) { return Has(m, LIMIT_REACHED_RECORDING_STOPPED); }));
    EXPECT_EQ(FrameTimeWords((m_dir / "limited.avi").string()).size(), 3u);
}

TEST_F(RecordingLoopback, FailureRepliesComeBeforeTheEchoAndRefusedNamesStayOutside) {
    // A name outside the recording folder: START_RECORDING_FAILED, then the echo.
    const SRecordCommand outside = RecordCommand("../outside.avi", RECORDER_SOURCE_CAMERA);
    ASSERT_TRUE(m_tool.Send(outside));
    ASSERT_TRUE(m_tool.ReadUntil([](const std::vector<Message>& m) { return Has(m, START_RECORDING); }));
    const long failed = IndexOf(m_tool.Messages(), START_RECORDING_FAILED);
    ASSERT_GE(failed, 0);
    EXPECT_LT(failed, IndexOf(m_tool.Messages(), START_RECORDING));
    EXPECT_EQ(m_tool.Messages()[static_cast<size_t>(failed)].bytes, (std::vector<uint8_t>{11, 0, 0, 0, 8, 0, 0, 0}));
    EXPECT_FALSE(fs::exists(m_dir.parent_path() / "outside.avi"));

    // An existing file is not overwritten, and a name too long for a path is not cut.
    std::ofstream(m_dir / "kept.avi") << "kept";
    const std::string longName = std::string(244, 'n') + ".avi";
    for (const std::string& name : {std::string("kept.avi"), longName}) {
        const size_t failures = m_tool.Count(START_RECORDING_FAILED);
        SendAndAwaitEcho(RecordCommand(name, RECORDER_SOURCE_CAMERA));
        EXPECT_EQ(m_tool.Count(START_RECORDING_FAILED), failures + 1) << name;
    }
    std::string text;
    std::ifstream(m_dir / "kept.avi") >> text;
    EXPECT_EQ(text, "kept");
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        EXPECT_NE(entry.path().filename().string().substr(0, 200), longName.substr(0, 200));
    }

    // A camera source: START_PLAYING of a camera that is not there fails before its echo.
    SendAndAwaitEcho(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_CAMERA});
    ASSERT_TRUE(m_tool.Send(SCommandBase{START_PLAYING, 8}));
    ASSERT_TRUE(m_tool.ReadUntil([](const std::vector<Message>& m) { return Has(m, START_PLAYING); }));
    const long playFailed = IndexOf(m_tool.Messages(), START_PLAYING_FAILED);
    ASSERT_GE(playFailed, 0);
    EXPECT_LT(playFailed, IndexOf(m_tool.Messages(), START_PLAYING));

    // Two messages in one send, an unknown one between them: each handled, all echoed at once.
    uint8_t both[24];
    const SCommandBase first{STOP_RECORDING, 8}, unknown{9, 8}, last{STOP_PLAYING, 8};
    std::memcpy(both, &first, 8);
    std::memcpy(both + 8, &unknown, 8);
    std::memcpy(both + 16, &last, 8);
    ASSERT_TRUE(m_tool.Send(both, sizeof both));
    ASSERT_TRUE(m_tool.ReadUntil([](const std::vector<Message>& m) { return Has(m, STOP_PLAYING); }));
    EXPECT_EQ(m_tool.Count(9), 1u);

    // A second tool is closed at once; the first is still served.
    ToolClient second;
    ASSERT_TRUE(second.Connect(m_port));
    EXPECT_TRUE(second.Closed());
    SendAndAwaitEcho(SCommandBase{STOP_RECORDING, 8});
}

namespace {
std::atomic<int> g_framesSeen{0};
VYR3D_ERROR_e CountFrame(void*, int32_t, void*, SImageInfo*, void*) {
    ++g_framesSeen;
    return VYR3D_SUCCESS;
}
}  // namespace

TEST_F(RecordingLoopback, AToolThatNeverReadsDoesNotHoldTrackingOrItsStop) {
    SendAndAwaitEcho(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_FILE});
    SendAndAwaitEcho(FileCommand("played.avi"));
    SendAndAwaitEcho(RecordCommand("stalled.avi", RECORDER_SOURCE_CAMERA));
    // The tool comes back with a small receive buffer and stops reading.
    m_tool.Close();
    ToolClient stalled;
    ASSERT_TRUE(Eventually([&] {
        stalled.Close();
        return stalled.Connect(m_port, 4096) && stalled.Send(SCommandBase{9, 8}) &&
               stalled.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); });
    }));
    // A command that changes nothing: the source is a file already.
    ASSERT_TRUE(stalled.FloodUntilStuck(SSourceCommand{SET_SOURCE, 12, IMAGE_ACQUISITION_TYPE_FILE}));

    int32_t clientId = -1;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(CountFrame, nullptr, &clientId), VYR3D_SUCCESS);
    const tagVYR3D_MD_GESTURE_e preview = VYR3D_MD_PREVIEW;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_EnableGestures(clientId, 1, &preview), VYR3D_SUCCESS);
    g_framesSeen = 0;
    ASSERT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_SUCCESS);
    // Past the 20th recorded image, whose frame rate goes to the tool that does not read.
    const bool flowing = Eventually([] { return g_framesSeen >= 30; });
    auto stopped = std::async(std::launch::async, [] { return VYR3D_SDK_SERVICE_Stop(); });
    const bool quick = stopped.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    stalled.Close();   // frees a service that waits for the tool, so the test ends either way
    EXPECT_TRUE(flowing) << g_framesSeen;
    EXPECT_TRUE(quick);
    EXPECT_EQ(stopped.get(), VYR3D_SUCCESS);
    EXPECT_EQ(VYR3D_SDK_SERVICE_CLIENT_UnRegister(clientId), VYR3D_SUCCESS);
}

// A SET_PLAYBACK_FILE that is refused is answered with START_PLAYING_FAILED before its echo;
// one that is taken gets only its echo.
TEST_F(RecordingLoopback, ARefusedPlaybackFileIsAnsweredWithAFailure) {
    ASSERT_EQ(mkfifo((m_dir / "fifo.avi").c_str(), 0600), 0);
    std::ofstream(m_dir / "notes.txt") << "not a video";
    struct Case {
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"../outside.avi", true},   // outside the recording folder
        {"notes.txt", true},        // not an .avi file
        {"fifo.avi", true},         // not a regular file
        {"played.avi", false},
    };
    for (const Case& c : cases) {
        const size_t failures = m_tool.Count(START_PLAYING_FAILED);
        SendAndAwaitEcho(FileCommand(c.name));
        const long echo = IndexOf(m_tool.Messages(), SET_PLAYBACK_FILE, static_cast<int>(m_tool.Count(SET_PLAYBACK_FILE) - 1));
        EXPECT_EQ(m_tool.Count(START_PLAYING_FAILED), failures + (c.refused ? 1 : 0)) << c.name;
        if (c.refused) {
            EXPECT_EQ(m_tool.Messages()[static_cast<size_t>(echo - 1)].type, START_PLAYING_FAILED) << c.name;
        }
    }
}
