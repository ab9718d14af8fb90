// File names, limits, the queue, the received-bytes parser and the recorded image copy.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>
#include <condition_variable>
#include <future>
#include <mutex>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "RecordingWire.h"
#include "acquisition/CImageAcquisitionFileReader.h"
#include "manager/CFileRecorder.h"
#include "manager/CRecorder.h"
#include "manager/CTcpServer.h"
#include "Vyr3dLogger/LogCapture.h"
#include "platform/video/SourceReader.h"
#include "platform_video_testing/SmallDisk.h"

using namespace manager_test;
using namespace recording_test;
namespace fs = std::filesystem;

TEST(NextRecordingFileName, CountsUpOrAppendsANumber) {
    const struct {
        const wchar_t* path;
        const wchar_t* next;
    } cases[] = {
        {L"rec.avi", L"rec_001.avi"},
        {L"rec_001.avi", L"rec_002.avi"},
        {L"take09.avi", L"take10.avi"},
        {L"take99.avi", L"take100.avi"},
        {L"rec.AVI", L"rec.AVI_001.avi"},
        {L"/clips.avi/rec.avi", L"/clips_001.avi"},
        {L"/data/run7", L"/data/run8.avi"},
    };
    for (const auto& c : cases) EXPECT_EQ(NextRecordingFileName(c.path), c.next) << c.path;
}

TEST(ResolveRecordingFile, KeepsNamesInsideTheFolder) {
    const struct {
        const wchar_t* name;
        bool accepted;
        const wchar_t* resolved;
    } cases[] = {
        {L"rec.avi", true, L"/rec/dir/rec.avi"},
        {L"sub/take.AVI", true, L"/rec/dir/sub/take.AVI"},
        {L"/rec/dir/abs.avi", true, L"/rec/dir/abs.avi"},
        {L"../rec.avi", false, nullptr},
        {L"sub/../../rec.avi", false, nullptr},
        {L"/rec/dirx/rec.avi", false, nullptr},
        {L"/etc/passwd.avi", false, nullptr},
        {L"rec.txt", false, nullptr},
        {L"rec.avi.sh", false, nullptr},
        {L"", false, nullptr},
        {L"/rec/dir", false, nullptr},
        {L"\xD800x.avi", false, nullptr},   // no valid text
    };
    for (const auto& c : cases) {
        std::wstring resolved;
        EXPECT_EQ(ResolveRecordingFile(L"/rec/dir/", c.name, resolved), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(resolved, c.resolved) << c.name;
        }
    }
}

namespace {
std::vector<uint8_t> Bytes(std::initializer_list<SCommandBase> headers) {
    std::vector<uint8_t> out;
    for (const SCommandBase& h : headers) {
        const auto* p = reinterpret_cast<const uint8_t*>(&h);
        out.insert(out.end(), p, p + sizeof h);
    }
    return out;
}

std::vector<int32_t> FeedTypes(CCommandAssembler& assembler, const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> types;
    assembler.Feed(bytes.data(), static_cast<int32_t>(bytes.size()),
                   [&](const SCommandBase* c) { types.push_back(c->m_commandType); });
    return types;
}
}  // namespace

TEST(CommandAssembler, HandsOnWholeMessagesAndEndsAtBadSizes) {
    {
        CCommandAssembler a;
        EXPECT_EQ(FeedTypes(a, Bytes({{1, 8}, {4, 8}})), (std::vector<int32_t>{1, 4}));
        EXPECT_EQ(a.Held(), 0);
    }
    {
        // Sizes 0, negative, below the layout and past the buffer end the parse.
        for (int32_t size : {0, -8, 7, 4097}) {
            CCommandAssembler a;
            EXPECT_EQ(FeedTypes(a, Bytes({{1, 8}, {5, size}, {4, 8}})), (std::vector<int32_t>{1})) << size;
            EXPECT_EQ(a.Held(), 0) << size;
        }
        CCommandAssembler a;
        const std::vector<uint8_t> shortRecord = Bytes({{START_RECORDING, 12}, {0, 0}});
        EXPECT_TRUE(FeedTypes(a, shortRecord).empty());
    }
    {
        // A START_RECORDING split over three receives is joined; a size beyond the layout
        // advances the parse by the announced size.
        SRecordCommand record = RecordCommand("rec.avi", 1);
        std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&record), reinterpret_cast<uint8_t*>(&record) + sizeof record);
        const std::vector<uint8_t> tail = Bytes({{STOP_RECORDING, 12}, {0, 0}});
        bytes.insert(bytes.end(), tail.begin(), tail.end() - 4);
        const std::vector<uint8_t> last = Bytes({{START_PLAYING, 8}});
        bytes.insert(bytes.end(), last.begin(), last.end());
        CCommandAssembler a;
        std::vector<int32_t> types;
        std::u16string name;
        auto handle = [&](const SCommandBase* c) {
            types.push_back(c->m_commandType);
            if (c->m_commandType == START_RECORDING) name = reinterpret_cast<const SRecordCommand*>(c)->m_fileName;
        };
        a.Feed(bytes.data(), 5, handle);
        a.Feed(bytes.data() + 5, 300, handle);
        EXPECT_TRUE(types.empty());
        a.Feed(bytes.data() + 305, static_cast<int32_t>(bytes.size() - 305), handle);
        EXPECT_EQ(types, (std::vector<int32_t>{START_RECORDING, STOP_RECORDING, START_PLAYING}));
        EXPECT_EQ(name, u"rec.avi");
    }
    {
        // A name that fills its field is cut, not read past.
        SFileCommand file{};
        file.m_commandType = SET_PLAYBACK_FILE;
        file.m_commandSize = sizeof file;
        std::fill(std::begin(file.m_fileName), std::end(file.m_fileName), u'x');
        CCommandAssembler a;
        size_t length = 0;
        a.Feed(reinterpret_cast<uint8_t*>(&file), sizeof file, [&](const SCommandBase* c) {
            length = std::u16string_view(reinterpret_cast<const SFileCommand*>(c)->m_fileName,
                                         kWireNameUnits).find(u'\0');
        });
        EXPECT_EQ(length, std::u16string_view::npos);   // the raw field; the handlers bound it
    }
}

// ---- the file recorder's limits with the real writer

namespace {

class LimitListener : public IFileRecorderListener {
public:
    VYR3D_ERROR_e OnRecordingStopped() override {
        if (onStopped) onStopped();
        ++stopped;
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e OnStartedRecordingToNewFile(const wchar_t* fileName) override {
        std::lock_guard lock(m_lock);
        files.push_back(fileName);
        return VYR3D_SUCCESS;
    }
    std::vector<std::wstring> Files() {
        std::lock_guard lock(m_lock);
        return files;
    }
    std::atomic<int> stopped{0};
    std::function<void()> onStopped;   // runs on the recorder's thread as the client is told

private:
    std::mutex m_lock;
    std::vector<std::wstring> files;
};

RecordedImage Image(uint32_t frameId, int64_t timeMs) {
    RecordedImage image(new SImageHeader{}, CImageHeaderDeleter());
    image->m_headerSize = kImageHeaderSize;
    image->m_width = 640;
    image->m_height = 480;
    image->m_stride = 1920;
    image->m_bitsPerPixel = 24;
    image->m_sizeImage = 921600;
    image->m_timeStamp = timeMs;
    image->m_frameId = frameId;
    image->m_imageData = new uint8_t[921600]();
    std::memcpy(image->m_imageData, &frameId, 4);
    return image;
}

class FileRecorderLimits : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) / ("recorder_limits_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_config =
            std::make_unique<ConfigFolder>(std::map<std::string, std::string>{{kRecordingFolderLimitKey, kNoFolderBound}});
        ASSERT_EQ(m_recorder.Init(&m_listener, &m_queue), VYR3D_SUCCESS);
    }
    void TearDown() override {
        EXPECT_EQ(m_recorder.Close(), VYR3D_SUCCESS);
        m_config.reset();
        fs::remove_all(m_dir);
    }
    // Pushes the images one at a time, each once the writer took the one before.
    void Record(uint32_t count, int64_t firstMs, int64_t stepMs) {
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_TRUE(m_queue.Push(Image(i + 1, firstMs + stepMs * i)));
            ASSERT_TRUE(Eventually([&] { return m_queue.GetSize() == 0; }));
        }
        ASSERT_TRUE(Eventually([&] { return true; }));
    }
    size_t Frames(const std::wstring& name) { return FrameTimeWords((m_dir / name).string()).size(); }

    fs::path m_dir;
    std::unique_ptr<ConfigFolder> m_config;
    LimitListener m_listener;
    CImagesQueue m_queue;
    CFileRecorder m_recorder;
};

}  // namespace

TEST_F(FileRecorderLimits, FrameLimitEndsAFileAtTheNextImage) {
    const std::wstring first = (m_dir / "rec.avi").wstring();
    ASSERT_EQ(m_recorder.StartRecording(first.c_str(), SRecordingLimits{0, 0, 100, 1, {}}), VYR3D_SUCCESS);
    Record(102, 0, 33);
    ASSERT_TRUE(Eventually([&] { return m_listener.Files().size() == 1; }));
    ASSERT_EQ(m_recorder.StopRecording(), VYR3D_SUCCESS);
    EXPECT_EQ(m_listener.Files()[0], (m_dir / "rec_001.avi").wstring());
    EXPECT_EQ(Frames(L"rec.avi"), 100u);
    EXPECT_EQ(Frames(L"rec_001.avi"), 1u);   // image 101 ended the first file and was dropped
}

TEST_F(FileRecorderLimits, SizeLimitOfOneMegabyteHoldsTwoImagesAFile) {
    const std::wstring first = (m_dir / "size.avi").wstring();
    ASSERT_EQ(m_recorder.StartRecording(first.c_str(), SRecordingLimits{0, 1, 0, 1, {}}), VYR3D_SUCCESS);
    Record(6, 0, 33);
    ASSERT_EQ(m_recorder.StopRecording(), VYR3D_SUCCESS);
    EXPECT_EQ(m_listener.Files().size(), 2u);
    EXPECT_EQ(Frames(L"size.avi"), 2u);
    EXPECT_EQ(Frames(L"size_001.avi"), 2u);
}

TEST_F(FileRecorderLimits, TimeLimitCountsFromTheFirstImageAndStopsWithoutANextFile) {
    const std::wstring first = (m_dir / "time.avi").wstring();
    ASSERT_EQ(m_recorder.StartRecording(first.c_str(), SRecordingLimits{10, 0, 0, 0, {}}), VYR3D_SUCCESS);
    Record(7, 5000, 2000);   // 5000 .. 15000 are within; 17000 ends the recording
    ASSERT_TRUE(Eventually([&] { return m_listener.stopped == 1; }));
    EXPECT_FALSE(m_recorder.IsRecording());
    EXPECT_EQ(Frames(L"time.avi"), 6u);
    EXPECT_TRUE(m_listener.Files().empty());
}

TEST_F(FileRecorderLimits, StartingOverAnOpenFileFinishesItFirst) {
    const std::wstring first = (m_dir / "one.avi").wstring();
    const std::wstring second = (m_dir / "two.avi").wstring();
    ASSERT_EQ(m_recorder.StartRecording(first.c_str(), SRecordingLimits{0, 0, 0, 0, {}}), VYR3D_SUCCESS);
    Record(2, 0, 33);
    ASSERT_EQ(m_recorder.StartRecording(second.c_str(), SRecordingLimits{0, 0, 0, 0, {}}), VYR3D_SUCCESS);
    EXPECT_EQ(Frames(L"one.avi"), 2u);   // finished: its index is readable
    Record(1, 0, 33);
    ASSERT_EQ(m_recorder.StopRecording(), VYR3D_SUCCESS);
    EXPECT_EQ(Frames(L"two.avi"), 1u);
    EXPECT_EQ(m_recorder.StartRecording(L"/nonexistent/dir/x.avi", SRecordingLimits{}), VYR3D_ERROR_GENERAL);
    EXPECT_FALSE(m_recorder.IsRecording());
}

TEST_F(FileRecorderLimits, NextFilesAreMadeNewInsideTheFolderAndNeverThroughALink) {
    const fs::path outside = m_dir.parent_path() / ("recorder_victim_" + std::to_string(getpid()));
    std::ofstream(outside) << "kept";
    fs::create_symlink(outside, m_dir / "roll_001.avi");
    std::ofstream(m_dir / "taken_001.avi") << "kept";
    for (const char* name : {"roll.avi", "taken.avi"}) {
        const int before = m_listener.stopped;
        const std::wstring first = (m_dir / name).wstring();
        ASSERT_EQ(m_recorder.StartRecording(first.c_str(), SRecordingLimits{0, 0, 1, 1, {}}), VYR3D_SUCCESS);
        Record(2, 0, 33);
        // The next file cannot be made: the recording stops as at a limit.
        ASSERT_TRUE(Eventually([&] { return m_listener.stopped == before + 1; })) << name;
        EXPECT_FALSE(m_recorder.IsRecording());
        EXPECT_TRUE(m_listener.Files().empty());
    }
    std::string text;
    std::ifstream(outside) >> text;
    EXPECT_EQ(text, "kept");
    std::ifstream(m_dir / "taken_001.avi") >> text;
    EXPECT_EQ(text, "kept");
    // An existing first file is refused too, and a name longer than 259 characters is not cut.
    EXPECT_NE(m_recorder.StartRecording((m_dir / "taken_001.avi").wstring().c_str(), SRecordingLimits{}), VYR3D_SUCCESS);
    const std::wstring longName = (m_dir / (std::string(300, 'n') + ".avi")).wstring();
    EXPECT_NE(m_recorder.StartRecording(longName.c_str(), SRecordingLimits{}), VYR3D_SUCCESS);
    EXPECT_FALSE(m_recorder.IsRecording());
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 4);   // two of each recording
    fs::remove(outside);
}

TEST_F(FileRecorderLimits, AFullRecordingFolderStopsTheRecording) {
    ConfigFolder config(std::map<std::string, std::string>{{"/Manager/AdditionalServices/RecordingFolderLimitMB", "3"}});
    const std::wstring first = (m_dir / "many.avi").wstring();
    // The file begun when the cap is reached holds no image: it is gone when the client is told.
    bool lastExistedWhenTold = true;
    m_listener.onStopped = [&] {
        const std::vector<std::wstring> files = m_listener.Files();
        lastExistedWhenTold = fs::exists(files.empty() ? fs::path(first) : fs::path(files.back()));
    };
    ASSERT_EQ(m_recorder.StartRecording(first.c_str(), SRecordingLimits{0, -1, 1, 1, {}}), VYR3D_SUCCESS);
    // One image a file, numbered files without end: only the folder's cap ends the recording.
    for (uint32_t i = 0; i < 10 && m_listener.stopped == 0; ++i) {
        ASSERT_TRUE(m_queue.Push(Image(i + 1, 33 * i)));
        ASSERT_TRUE(Eventually([&] { return m_queue.GetSize() == 0 || m_listener.stopped == 1; }));
    }
    ASSERT_TRUE(Eventually([&] { return m_listener.stopped == 1; }));
    m_listener.onStopped = nullptr;
    EXPECT_FALSE(lastExistedWhenTold);
    EXPECT_FALSE(m_recorder.IsRecording());
    uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(m_dir)) bytes += entry.file_size();
    EXPECT_LE(bytes, (3u << 20) + 1000000u);   // at most one image past the cap
}

namespace {
// The frame ids (first words) of every frame the project's reader plays from a file.
std::vector<uint32_t> PlayedIds(const fs::path& path) {
    std::vector<uint32_t> ids;
    video::SourceReaderPtr reader;
    if (video::Failed(video::CreateSourceReaderFromURL(path.wstring(), &reader))) return ids;
    for (;;) {
        uint32_t flags = 0;
        int64_t time = 0;
        video::SamplePtr sample;
        if (video::Failed(reader->ReadSample(video::kFirstVideoStream, 0, nullptr, &flags, &time, &sample)) ||
            sample == nullptr) {
            return ids;
        }
        video::MediaBufferPtr buffer;
        sample->GetBufferByIndex(0, &buffer);
        uint8_t* data = nullptr;
        uint32_t length = 0;
        buffer->Lock(&data, nullptr, &length);
        uint32_t id = 0;
        if (length >= 4) std::memcpy(&id, data, 4);
        buffer->Unlock();
        ids.push_back(id);
    }
}

// Pushes images one at a time while the recorder records, until the client is told of the stop;
// the number pushed. A stop empties the queue before the client is told: a pusher that waited for
// the client alone could keep pace with that emptying and push any number more.
uint32_t RecordUntilStopped(CImagesQueue& queue, LimitListener& listener, const CFileRecorder& recorder,
                            uint32_t most) {
    const int before = listener.stopped;
    uint32_t pushed = 0;
    while (pushed < most && listener.stopped == before && recorder.IsRecording()) {
        ++pushed;
        EXPECT_TRUE(queue.Push(Image(pushed, 33 * pushed)));
        EXPECT_TRUE(Eventually([&] { return queue.GetSize() == 0 || listener.stopped != before; }));
    }
    EXPECT_TRUE(Eventually([&] { return listener.stopped == before + 1; }));
    return pushed;
}
}  // namespace

// A disk that fills up: the first failed write stops the recording as a limit does (the
// listener tells the client), once in the log, and the file plays every image written before.
// A recording that could not write its first image leaves no file.
TEST_F(FileRecorderLimits, AFullDiskStopsTheRecordingAndKeepsWhatWasWritten) {
    ConfigFolder config(std::map<std::string, std::string>{{"/Manager/AdditionalServices/RecordingFolderLimitMB", "-1"}});
    for (const size_t diskBytes : {size_t{3} << 20, size_t{256} << 10}) {
        SCOPED_TRACE(diskBytes);
        video_testing::SmallDisk disk(diskBytes);
        if (!disk.Ready()) GTEST_SKIP() << "no rights to mount a small file system here";
        LogCapture capture(LogLevel::Info);
        const fs::path file = disk.Dir() / "full.avi";
        // What a client told of the stop finds on disk at that moment.
        bool existedWhenTold = false;
        std::vector<uint32_t> playedWhenTold;
        m_listener.onStopped = [&] {
            existedWhenTold = fs::exists(file);
            if (existedWhenTold) playedWhenTold = PlayedIds(file);
        };
        ASSERT_EQ(m_recorder.StartRecording(file.wstring().c_str(), SRecordingLimits{0, -1, 0, 1, {}}), VYR3D_SUCCESS);
        const uint32_t pushed = RecordUntilStopped(m_queue, m_listener, m_recorder, 20);
        m_listener.onStopped = nullptr;
        EXPECT_FALSE(m_recorder.IsRecording());
        EXPECT_TRUE(m_listener.Files().empty());   // no next file on a full disk
        // One error line, naming the file and the cause.
        EXPECT_EQ(capture.Count("", LogLevel::Error), 1u);
        EXPECT_EQ(capture.Count("Error writing image to file " + file.string() + ": the disk is full", LogLevel::Error), 1u);
        // The file plays every image the writer wrote: the first ones, in order (an image pushed
        // while the failing one was being written is dropped).
        const std::vector<uint32_t> played = fs::exists(file) ? PlayedIds(file) : std::vector<uint32_t>{};
        EXPECT_TRUE(capture.Contains("failed after " + std::to_string(played.size()) + " images"));
        EXPECT_GE(played.size() + 2, pushed);
        for (size_t i = 0; i < played.size(); ++i) EXPECT_EQ(played[i], i + 1) << i;
        if (played.empty()) {
            EXPECT_FALSE(fs::exists(file));   // no empty file stays
        }
        // The client is told once the file is whole: the same file as after the stop.
        EXPECT_EQ(existedWhenTold, !played.empty());
        EXPECT_EQ(playedWhenTold, played);
        if (diskBytes > (size_t{1} << 20)) {
            EXPECT_GE(played.size(), 2u);
        }
    }
}

// A file refused for its size on a disk with room (here: the process's file size limit) is not
// reported as a full disk.
TEST_F(FileRecorderLimits, AFileAtItsLargestSizeIsNotCalledAFullDisk) {
    ConfigFolder config(std::map<std::string, std::string>{{"/Manager/AdditionalServices/RecordingFolderLimitMB", "-1"}});
    std::error_code error;
    if (fs::space(m_dir, error).available < (uint64_t{64} << 20)) GTEST_SKIP() << "too little free space here";
    LogCapture capture(LogLevel::Info);
    const fs::path file = m_dir / "largest.avi";
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 3u << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_EQ(m_recorder.StartRecording(file.wstring().c_str(), SRecordingLimits{0, -1, 0, 1, {}}), VYR3D_SUCCESS);
    RecordUntilStopped(m_queue, m_listener, m_recorder, 20);
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(m_recorder.IsRecording());
    EXPECT_EQ(capture.Count("Error writing image to file " + file.string() + ": the file reached its largest size",
                            LogLevel::Error),
              1u);
    EXPECT_FALSE(capture.Contains("the disk is full"));
}

// Images that keep coming while a limit closes the file (the camera does not wait) are not left
// queued for the next recording: once the client is told, the queue is empty.
TEST_F(FileRecorderLimits, ImagesArrivingWhileALimitClosesTheFileAreNotKept) {
    for (int round = 0; round < 30; ++round) {
        const int before = m_listener.stopped;
        std::mutex lock;
        bool told = false;
        m_listener.onStopped = [&] {
            std::lock_guard held(lock);
            told = true;
        };
        const fs::path file = m_dir / ("burst" + std::to_string(round) + ".avi");
        ASSERT_EQ(m_recorder.StartRecording(file.wstring().c_str(), SRecordingLimits{0, -1, 2, 0, {}}), VYR3D_SUCCESS);
        std::thread camera([&] {
            for (uint32_t id = 1;; ++id) {
                {
                    std::lock_guard held(lock);
                    if (told) return;
                    if (m_queue.GetSize() < 8) m_queue.Push(Image(id, 33 * id));   // a bounded backlog, as the camera's
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        const bool stopped = Eventually([&] { return m_listener.stopped == before + 1; });
        {
            std::lock_guard held(lock);
            told = true;   // ends the camera if the recording never stopped
        }
        camera.join();
        m_listener.onStopped = nullptr;
        ASSERT_TRUE(stopped) << round;
        ASSERT_TRUE(Eventually([&] { return m_queue.GetSize() == 0; })) << round;
    }
}

// The default cap (no RecordingFolderLimitMB) is taken once: recordings one after another stop
// within it instead of each taking half of what is left until the disk is full.
TEST_F(FileRecorderLimits, TheDefaultFolderCapHoldsForEveryRecording) {
    ConfigFolder config(std::map<std::string, std::string>{{kRecordingFolderLimitKey, "0"}});
    video_testing::SmallDisk disk(size_t{5} << 20);
    if (!disk.Ready()) GTEST_SKIP() << "no rights to mount a small file system here";
    LogCapture capture(LogLevel::Error);
    int refused = 0;
    for (int r = 0; r < 4; ++r) {
        const fs::path file = disk.Dir() / ("take" + std::to_string(r) + ".avi");
        if (m_recorder.StartRecording(file.wstring().c_str(), SRecordingLimits{0, -1, 0, 1, {}}) != VYR3D_SUCCESS) {
            ++refused;
            EXPECT_FALSE(fs::exists(file)) << r;   // a refused start leaves no empty file
            continue;
        }
        RecordUntilStopped(m_queue, m_listener, m_recorder, 20);
    }
    EXPECT_GE(refused, 1);
    EXPECT_EQ(capture.Count("Error writing image to file"), 0u);   // the disk never filled up
    uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(disk.Dir())) bytes += entry.file_size();
    EXPECT_LE(bytes, (size_t{5} << 20) / 2 + 1000000u);   // half the disk, and at most one image past it
}

// The default bound holds for the file system, not per folder or per life of the service:
// recordings into eight folders, each by a recorder of its own (as each launch of the host has),
// leave 1/20 of the disk free, at most one image past it.
TEST_F(FileRecorderLimits, TheDefaultBoundHoldsAcrossFoldersAndLaunches) {
    ConfigFolder config(std::map<std::string, std::string>{{kRecordingFolderLimitKey, "0"}});
    video_testing::SmallDisk disk(size_t{40} << 20);
    if (!disk.Ready()) GTEST_SKIP() << "no rights to mount a small file system here";
    int refused = 0;
    for (int r = 0; r < 8; ++r) {
        const fs::path folder = disk.Dir() / ("take" + std::to_string(r));
        fs::create_directories(folder);
        CImagesQueue queue(64);
        CFileRecorder recorder;
        ASSERT_EQ(recorder.Init(&m_listener, &queue), VYR3D_SUCCESS);
        if (recorder.StartRecording((folder / "take.avi").wstring().c_str(), SRecordingLimits{0, -1, 0, 1, {}}) !=
            VYR3D_SUCCESS) {
            ++refused;
            EXPECT_FALSE(fs::exists(folder / "take.avi")) << r;
        } else {
            RecordUntilStopped(queue, m_listener, recorder, 60);
        }
        EXPECT_EQ(recorder.Close(), VYR3D_SUCCESS);
    }
    EXPECT_GE(refused, 1);
    const fs::space_info space = fs::space(disk.Dir());
    EXPECT_GE(space.available + 1000000u, space.capacity / CFileRecorder::kKeepFreeShare);
}

TEST(ImagesQueue, RefusesPushesAtItsMaximumAndAWakeUpFindsNothingAfterAFlush) {
    CImagesQueue queue(2);
    EXPECT_TRUE(queue.Push(Image(1, 0)));
    EXPECT_TRUE(queue.Push(Image(2, 0)));
    EXPECT_FALSE(queue.Push(Image(3, 0)));
    queue.Flush();
    EXPECT_EQ(queue.GetSize(), 0u);
    EXPECT_EQ(queue.WaitPendingOrInterrupt(), 1);   // the count stays; the image is gone
    EXPECT_FALSE(queue.Pop());
    queue.Interrupt();
    EXPECT_EQ(queue.WaitPendingOrInterrupt(), 0);   // the interrupt goes first
}

// ---- the recording controller against a manager

namespace {

class RecorderProbe : public CRecorder {
public:
    using CRecorder::PrepareRecordedPixels;
};

SImageHeader Received(uint32_t frameId, std::vector<uint8_t>& pixels) {
    SImageHeader header{};
    header.m_headerSize = kImageHeaderSize;
    header.m_width = 640;
    header.m_height = 480;
    header.m_stride = 1920;
    header.m_bitsPerPixel = 24;
    header.m_sizeImage = 921600;
    header.m_frameId = frameId;
    header.m_timeStamp = frameId * 33;
    header.m_imageData = pixels.data();
    return header;
}

class RecorderWithManager : public testing::Test {
protected:
    void SetUp() override {
        m_dir = Folder();
        fs::create_directories(m_dir);
        m_port = FreePort();
        std::map<std::string, std::string> entries = m_extraConfig;
        entries["/Manager/AdditionalServices/ServerPort"] = std::to_string(m_port);
        entries.emplace(kRecordingFolderLimitKey, kNoFolderBound);
        m_config = std::make_unique<ConfigFolder>(entries);
        m_source = std::make_shared<ScriptedSource>();
        CMultiClientManager::CreateInstance(m_source, &m_engine);
        SImageInfo info;
        ASSERT_EQ(CVyr3dManager::GetInstance()->Init(1, VYR3D_RANGE_NEAR, &info), VYR3D_SUCCESS);
        ASSERT_EQ(m_recorder.Init(CVyr3dManager::GetInstance()), VYR3D_SUCCESS);
        m_pixels.assign(921600, 7);
    }
    void TearDown() override {
        EXPECT_EQ(m_recorder.Close(), VYR3D_SUCCESS);
        CVyr3dManager::GetInstance()->Close();
        CVyr3dManager::DeleteInstance();
        m_config.reset();
        fs::remove_all(m_dir);
    }

    static fs::path Folder() { return fs::path(testing::TempDir()) / ("recorder_manager_" + std::to_string(getpid())); }

    // Records played images of the given times (ms since their playback started), one at a time,
    // into `name`, and returns the recording's time words.
    std::vector<uint32_t> RecordPlayed(const std::string& name, const std::vector<int64_t>& times) {
        m_recorder.OnSetImageAcquisitionSource(IMAGE_ACQUISITION_TYPE_FILE);   // no file set: its start is not needed
        const std::wstring file = (m_dir / name).wstring();
        EXPECT_EQ(m_recorder.OnStartRecording(file.c_str(), RECORDER_SOURCE_CAMERA, SRecordingLimits{}), VYR3D_SUCCESS);
        uint32_t id = 0;
        for (int64_t time : times) {
            SImageHeader header = Received(id++, m_pixels);
            header.m_timeStamp = time;
            EXPECT_EQ(m_recorder.OnImageReceived(&header), VYR3D_SUCCESS) << time;
            EXPECT_TRUE(Eventually([&] { return m_recorder.GetQueuedImages() == 0; }));
        }
        EXPECT_EQ(m_recorder.OnStopRecording(), VYR3D_SUCCESS);
        return FrameTimeWords((m_dir / name).string());
    }

    std::map<std::string, std::string> m_extraConfig;
    fs::path m_dir;
    uint16_t m_port = 0;
    std::unique_ptr<ConfigFolder> m_config;
    std::shared_ptr<ScriptedSource> m_source;
    ScriptedEngine m_engine;
    RecorderProbe m_recorder;
    std::vector<uint8_t> m_pixels;
};

}  // namespace

TEST_F(RecorderWithManager, ReportsLostCameraFramesWhileRecording) {
    ToolClient tool;
    ASSERT_TRUE(tool.Connect(m_port));
    const std::wstring file = (m_dir / "lost.avi").wstring();
    ASSERT_EQ(m_recorder.OnStartRecording(file.c_str(), RECORDER_SOURCE_CAMERA, SRecordingLimits{}), VYR3D_SUCCESS);
    // An echo shows the tool is served.
    ASSERT_TRUE(tool.Send(SCommandBase{9, 8}));
    ASSERT_TRUE(tool.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); }));
    for (uint32_t id : {5u, 6u, 9u}) {
        SImageHeader header = Received(id, m_pixels);
        EXPECT_EQ(m_recorder.OnImageReceived(&header), VYR3D_SUCCESS) << id;
    }
    ASSERT_TRUE(tool.ReadUntil([](const std::vector<Message>& m) { return m.size() >= 2; }));
    EXPECT_EQ(tool.Count(RECORDER_FRAME_LOST), 1u);
    EXPECT_EQ(m_recorder.OnStopRecording(), VYR3D_SUCCESS);
    EXPECT_EQ(m_recorder.OnStopRecording(), VYR3D_SUCCESS);   // nothing records: nothing to do
    EXPECT_LE(FrameTimeWords((m_dir / "lost.avi").string()).size(), 3u);   // image 9 was queued too
}

// Quiet logs: a camera that restarts counts from 0 again, which is no loss; a recording with no
// client connected sends no frame rates and logs nothing about it.
TEST_F(RecorderWithManager, ARestartIsNoLossAndNobodyConnectedIsNoError) {
    LogCapture capture(LogLevel::Warning);
    const std::wstring file = (m_dir / "quiet.avi").wstring();
    ASSERT_EQ(m_recorder.OnStartRecording(file.c_str(), RECORDER_SOURCE_CAMERA, SRecordingLimits{}), VYR3D_SUCCESS);
    for (uint32_t id : {453u, 454u, 0u, 1u, 2u}) {
        SImageHeader header = Received(id, m_pixels);
        EXPECT_EQ(m_recorder.OnImageReceived(&header), VYR3D_SUCCESS) << id;
    }
    for (uint32_t id = 3; id < 3 + 2 * CRecorder::kFrameRateEvery; ++id) {
        SImageHeader header = Received(id, m_pixels);
        EXPECT_EQ(m_recorder.OnImageReceived(&header), VYR3D_SUCCESS) << id;
    }
    EXPECT_EQ(m_recorder.OnStopRecording(), VYR3D_SUCCESS);
    EXPECT_FALSE(capture.Contains("Missing frames"));
    EXPECT_FALSE(capture.Contains("frame lost"));
    EXPECT_FALSE(capture.Contains("frame rate"));
    EXPECT_FALSE(capture.Contains("m_tcpConnection is null"));
}

// With no client connected, a playback that completes, lost frames and a recording that goes on
// in its next file have nobody to tell: no error and no warning about it.
TEST_F(RecorderWithManager, NobodyToTellIsNoError) {
    LogCapture capture(LogLevel::Info);
    EXPECT_EQ(m_recorder.PlaybackCompleted(), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_TRUE(capture.Contains("no client is connected", LogLevel::Info));
    SRecordingLimits limits{};
    limits.frameLimit = 2;
    limits.recordToNextFile = 1;
    const std::wstring file = (m_dir / "told.avi").wstring();
    ASSERT_EQ(m_recorder.OnStartRecording(file.c_str(), RECORDER_SOURCE_CAMERA, limits), VYR3D_SUCCESS);
    for (uint32_t id : {1u, 2u, 5u, 6u, 7u}) {
        SImageHeader header = Received(id, m_pixels);
        EXPECT_EQ(m_recorder.OnImageReceived(&header), VYR3D_SUCCESS) << id;
        ASSERT_TRUE(Eventually([&] { return m_recorder.GetQueuedImages() == 0; }));
    }
    EXPECT_EQ(m_recorder.OnStopRecording(), VYR3D_SUCCESS);
    EXPECT_TRUE(fs::exists(m_dir / "told_001.avi"));
    EXPECT_TRUE(capture.Contains("Missing frames", LogLevel::Warning));   // the loss itself is worth a warning
    EXPECT_EQ(capture.Count("", LogLevel::Error), 0u);
    EXPECT_EQ(capture.Count("", LogLevel::Warning), 1u);
}

TEST_F(RecorderWithManager, AFullQueueLatchesUntilTheNextStart) {
    // Queued while not recording: the writer takes none of them.
    m_recorder.SetRecordingBackEnabled(true);
    for (uint32_t id = 1; id <= 50; ++id) {
        SImageHeader header = Received(id, m_pixels);
        ASSERT_EQ(m_recorder.OnImageReceived(&header), VYR3D_SUCCESS) << id;
    }
    EXPECT_EQ(m_recorder.GetQueuedImages(), 50u);
    SImageHeader header = Received(51, m_pixels);
    EXPECT_EQ(m_recorder.OnImageReceived(&header), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(m_recorder.HasRecordingError());
    header = Received(52, m_pixels);
    EXPECT_EQ(m_recorder.OnImageReceived(&header), VYR3D_ERROR_GENERAL);
    const std::wstring file = (m_dir / "latched.avi").wstring();
    ASSERT_EQ(m_recorder.OnStartRecording(file.c_str(), RECORDER_SOURCE_CAMERA, SRecordingLimits{}), VYR3D_SUCCESS);
    EXPECT_FALSE(m_recorder.HasRecordingError());
    m_recorder.SetRecordingBackEnabled(false);
}

TEST_F(RecorderWithManager, SourceOperationsRefuseWhatDoesNotFit) {
    EXPECT_EQ(m_recorder.OnSetImageAcquisitionSource(IMAGE_ACQUISITION_TYPE_CAMERA), VYR3D_SUCCESS);
    EXPECT_EQ(m_recorder.OnSetImageAcquisitionSource(static_cast<EImageAcquisitionType>(2)), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(m_recorder.OnSetSourcePlaybackFile(L"x.avi"), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(m_recorder.PlaybackCompleted(), VYR3D_ERROR_NULL_ARGUMENT);   // no tool connected
}

TEST_F(RecorderWithManager, ASourceSwitchKeepsThePlaybackRateTheClientSet) {
    const auto reader = [] {
        return std::dynamic_pointer_cast<CImageAcquisitionFileReader>(CVyr3dManager::GetInstance()->GetImageAcquisition());
    };
    ASSERT_EQ(m_recorder.OnSetImageAcquisitionSource(IMAGE_ACQUISITION_TYPE_FILE), VYR3D_SUCCESS);
    ASSERT_TRUE(reader());
    EXPECT_EQ(reader()->GetPlaybackFrameRate(), 0);
    ASSERT_EQ(reader()->SetPlaybackFrameRate(30), VYR3D_SUCCESS);
    m_recorder.OnSetImageAcquisitionSource(IMAGE_ACQUISITION_TYPE_CAMERA);   // no camera here: the source changes all the same
    ASSERT_EQ(m_recorder.OnSetImageAcquisitionSource(IMAGE_ACQUISITION_TYPE_FILE), VYR3D_SUCCESS);
    ASSERT_TRUE(reader());
    EXPECT_EQ(reader()->GetPlaybackFrameRate(), 30);
}

namespace {
// Recording on launch into a file that an earlier launch left.
class RecordingOnLaunch : public RecorderWithManager {
protected:
    RecordingOnLaunch() {
        fs::create_directories(Folder());
        std::ofstream(Folder() / "launch.avi") << "kept";
        m_extraConfig = {{"/Manager/AdditionalServices/RecordingOnLaunch/EnableRecordingOnLaunch", "true"},
                         {"/Manager/AdditionalServices/RecordingOnLaunch/VideoFileName", (Folder() / "launch.avi").string()}};
    }
};
}  // namespace

TEST_F(RecordingOnLaunch, KeepsAFileOfAnEarlierLaunchAndRecordsToTheNextFreeName) {
    EXPECT_TRUE(m_recorder.IsRecording());
    EXPECT_TRUE(fs::exists(m_dir / "launch_001.avi"));
    std::string text;
    std::ifstream(m_dir / "launch.avi") >> text;
    EXPECT_EQ(text, "kept");
}

namespace {
// A recording folder capped at 2 MB.
class RecorderWithCappedFolder : public RecorderWithManager {
protected:
    RecorderWithCappedFolder() { m_extraConfig = {{"/Manager/AdditionalServices/RecordingFolderLimitMB", "2"}}; }
};
}  // namespace

// A recording whose client leaves (here: closes its connection) goes on, says so in the log, and
// stops at the folder's cap, logging that nobody is left to be told.
TEST_F(RecorderWithCappedFolder, ARecordingWhoseClientLeftStopsAtTheCap) {
    LogCapture capture(LogLevel::Info);
    {
        ToolClient tool;
        ASSERT_TRUE(tool.Connect(m_port));
        ASSERT_TRUE(tool.Send(SCommandBase{9, 8}));
        ASSERT_TRUE(tool.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); }));
        const std::wstring file = (m_dir / "left.avi").wstring();
        ASSERT_EQ(m_recorder.OnStartRecording(file.c_str(), RECORDER_SOURCE_CAMERA, SRecordingLimits{0, -1, 0, 0, {}}),
                  VYR3D_SUCCESS);
    }
    ASSERT_TRUE(Eventually([&] { return capture.Contains("The client left while recording"); }));
    EXPECT_TRUE(m_recorder.IsRecording());
    for (uint32_t id = 1; id <= 10 && m_recorder.IsRecording(); ++id) {
        SImageHeader header = Received(id, m_pixels);
        EXPECT_EQ(m_recorder.OnImageReceived(&header), VYR3D_SUCCESS) << id;
        ASSERT_TRUE(Eventually([&] { return m_recorder.GetQueuedImages() == 0 || !m_recorder.IsRecording(); }));
    }
    ASSERT_TRUE(Eventually([&] { return !m_recorder.IsRecording(); }));
    EXPECT_TRUE(capture.Contains("Recording folder limit of 2097152 bytes reached"));
    EXPECT_TRUE(capture.Contains("no client is connected to be told"));
    EXPECT_TRUE(capture.Contains("the folder's cap of 2097152 bytes"));
    EXPECT_LE(fs::file_size(m_dir / "left.avi"), (size_t{2} << 20) + 1000000u);
}

TEST(RecordedImage, TurnsUpsideDownReversesPixelsAndKeepsTheTimeWord) {
    uint8_t image[12] = {0xa0, 0xa1, 0xa2, 0xb0, 0xb1, 0xb2, 0xc0, 0xc1, 0xc2, 0xd0, 0xd1, 0xd2};
    RecorderProbe::PrepareRecordedPixels(image, 2, 2);
    const uint8_t expected[12] = {0xa0, 0xa1, 0xa2, 0xb0, 0xd1, 0xd0, 0xa2, 0xa1, 0xa0, 0xb2, 0xb1, 0xb0};
    EXPECT_EQ(std::memcmp(image, expected, 12), 0);
}

TEST(FileRecorderCloseOnLimit, AsksTheHostToCloseAndEndsTheThreadWithoutTellingTheListener) {
    const fs::path dir = fs::path(testing::TempDir()) / ("recorder_close_" + std::to_string(getpid()));
    fs::create_directories(dir);
    ConfigFolder config(std::map<std::string, std::string>{
        {"/Manager/AdditionalServices/RecordingOnLaunch/CloseOnLimitReached", "true"},
        {kRecordingFolderLimitKey, kNoFolderBound}});
    std::atomic<int> asked{0};
    CFileRecorder::SetCloseApplicationHook([&] { return ++asked; });
    LimitListener listener;
    CImagesQueue queue;
    {
        CFileRecorder recorder;
        ASSERT_EQ(recorder.Init(&listener, &queue), VYR3D_SUCCESS);
        const std::wstring file = (dir / "close.avi").wstring();
        ASSERT_EQ(recorder.StartRecording(file.c_str(), SRecordingLimits{0, 0, 1, 1, {}}), VYR3D_SUCCESS);
        ASSERT_TRUE(queue.Push(Image(1, 0)));
        ASSERT_TRUE(queue.Push(Image(2, 33)));
        ASSERT_TRUE(Eventually([&] { return !recorder.IsThreadRunning(); }));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(listener.stopped, 0);
        EXPECT_TRUE(listener.Files().empty());
        EXPECT_TRUE(recorder.IsRecording());
        EXPECT_EQ(recorder.Close(), VYR3D_SUCCESS);
    }
    EXPECT_EQ(FrameTimeWords((dir / "close.avi").string()).size(), 1u);
    CFileRecorder::SetCloseApplicationHook({});
    fs::remove_all(dir);
}

// ---- the server's threads together

namespace {

class CountingListener : public ITcpConnectionListener {
public:
    VYR3D_ERROR_e OnStartRecording(const wchar_t*, ERecorderSource, SRecordingLimits) override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnStopRecording() override {
        ++stops;
        if (slowStops.count() > 0) {   // a slow handler: waits for the test, then takes its time
            std::unique_lock lock(gateLock);
            gate.wait(lock, [this] { return open; });
            std::this_thread::sleep_for(slowStops);
        }
        return VYR3D_SUCCESS;
    }
    void Open() {
        {
            std::lock_guard lock(gateLock);
            open = true;
        }
        gate.notify_all();
    }
    VYR3D_ERROR_e OnStartPlayback() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnStopPlayback() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnSetSourcePlaybackFile(const wchar_t*) override { return VYR3D_SUCCESS; }
    void SetRecordingBackEnabled(bool) override {}
    VYR3D_ERROR_e OnPausePlayback() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnResumePlayback() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e OnSetImageAcquisitionSource(EImageAcquisitionType) override { return VYR3D_SUCCESS; }
    std::atomic<int> stops{0};
    std::chrono::milliseconds slowStops{0};
    std::mutex gateLock;
    std::condition_variable gate;
    bool open = false;
};

// A server on a free loopback port, with more configuration where a test needs it.
struct ServerOnPort {
    explicit ServerOnPort(std::map<std::string, std::string> extra = {})
        : port(FreePort()), config(WithPort(std::move(extra), port)) {
        EXPECT_EQ(server.StartServer(&listener), VYR3D_SUCCESS);
    }
    static std::map<std::string, std::string> WithPort(std::map<std::string, std::string> entries, uint16_t port) {
        entries["/Manager/AdditionalServices/ServerPort"] = std::to_string(port);
        return entries;
    }
    uint16_t port;
    ConfigFolder config;
    CountingListener listener;
    CTcpServer server;
};

}  // namespace

// A client that goes away with its echo unread (its close resets the connection) or with a
// reset is information, as an orderly close is: no error, no warning.
TEST(TcpServer, AClientThatGoesAwayWithAResetIsInformation) {
    ServerOnPort served;
    for (const bool explicitReset : {false, true}) {
        LogCapture capture(LogLevel::Info);
        {
            ToolClient tool;
            ASSERT_TRUE(tool.Connect(served.port));
            ASSERT_TRUE(Eventually([&] { return served.server.IsServing(); }));
            ASSERT_TRUE(tool.Send(SCommandBase{STOP_RECORDING, 8}));
            ASSERT_TRUE(tool.WaitReadable());   // the echo has come, and stays unread
            if (explicitReset) tool.Reset();
        }
        ASSERT_TRUE(Eventually([&] { return !served.server.IsServing(); })) << explicitReset;
        ASSERT_TRUE(Eventually([&] { return capture.Contains("Exiting SingleTcpConnectionProc"); }));
        EXPECT_TRUE(capture.Contains("the client reset the connection", LogLevel::Info)) << explicitReset;
        EXPECT_EQ(capture.Count("", LogLevel::Error), 0u) << explicitReset;
        EXPECT_EQ(capture.Count("", LogLevel::Warning), 0u) << explicitReset;
    }
    EXPECT_EQ(served.server.StopServer(), VYR3D_SUCCESS);
}

// A flood of unknown messages is echoed as ever but logged once per connection.
TEST(TcpServer, UnknownMessagesAreLoggedOncePerConnection) {
    ServerOnPort served;
    LogCapture capture(LogLevel::Error);
    for (int connection = 0; connection < 2; ++connection) {
        ToolClient tool;
        ASSERT_TRUE(tool.Connect(served.port));
        std::vector<uint8_t> unknown(CCommandAssembler::kMaxMessage, 0);
        const SCommandBase header{99, CCommandAssembler::kMaxMessage};
        std::memcpy(unknown.data(), &header, sizeof header);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(tool.Send(unknown.data(), unknown.size()));
        ASSERT_TRUE(tool.ReadUntil([](const std::vector<Message>& m) { return m.size() >= 20; }));
        tool.Close();
        ASSERT_TRUE(Eventually([&] { return !served.server.IsServing(); }));
    }
    EXPECT_EQ(capture.Count("Unknown command 99"), 2u);
    EXPECT_FALSE(capture.Contains("Error handling command"));
    EXPECT_EQ(served.server.StopServer(), VYR3D_SUCCESS);
}

TEST(TcpServer, NotificationsNeverLandInsideAnEchoAndStopServerEndsEverything) {
    const uint16_t port = FreePort();
    ConfigFolder config(std::map<std::string, std::string>{{"/Manager/AdditionalServices/ServerPort", std::to_string(port)}});
    CountingListener listener;
    CTcpServer server;
    ASSERT_EQ(server.StartServer(&listener), VYR3D_SUCCESS);
    EXPECT_EQ(server.SendFrameLost(), VYR3D_ERROR_NULL_ARGUMENT);   // nobody served yet
    ToolClient tool;
    ASSERT_TRUE(tool.Connect(port));
    ASSERT_TRUE(Eventually([&] { return server.IsServing(); }));

    // Many stops in one send make a long echo; frame rates go out from another thread meanwhile.
    std::vector<SCommandBase> burst(400, SCommandBase{STOP_RECORDING, 8});
    std::atomic<bool> sending{true};
    std::atomic<int> sent{0};
    std::thread notifier([&] {
        while (sending) {
            if (server.SendFrameRate(29) == VYR3D_SUCCESS) ++sent;
        }
    });
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(tool.Send(burst.data(), burst.size() * sizeof(SCommandBase)));
    ASSERT_TRUE(tool.ReadUntil([&](const std::vector<Message>& m) {
        return static_cast<size_t>(std::count_if(m.begin(), m.end(), [](const Message& x) {
                   return x.type == STOP_RECORDING;
               })) >= 2000u;
    }));
    sending = false;
    notifier.join();
    // Every message read back is whole: stops of 8 bytes and frame rates of 12.
    for (const Message& m : tool.Messages()) {
        ASSERT_TRUE((m.type == STOP_RECORDING && m.bytes.size() == 8) || (m.type == FRAME_RATE && m.bytes.size() == 12))
            << m.type;
    }
    EXPECT_EQ(listener.stops.load(), 2000);

    // Stopping while a notifier still sends: the connection lives while it is used.
    std::thread late([&] {
        for (int i = 0; i < 200; ++i) server.SendFrameRate(30);
    });
    EXPECT_EQ(server.StopServer(), VYR3D_SUCCESS);
    late.join();
    EXPECT_FALSE(server.IsServing());
    EXPECT_TRUE(tool.Closed());
    EXPECT_EQ(server.SendFrameRate(1), VYR3D_ERROR_NULL_ARGUMENT);
}

TEST(TcpServer, StopServerDoesNotWaitForAClientThatNeverReads) {
    ServerOnPort served;
    CTcpServer& server = served.server;
    ToolClient client;
    ASSERT_TRUE(client.Connect(served.port, 4096));
    ASSERT_TRUE(Eventually([&] { return server.IsServing(); }));
    ASSERT_TRUE(client.FloodUntilStuck(SCommandBase{STOP_RECORDING, 8}));

    auto stopped = std::async(std::launch::async, [&] { return server.StopServer(); });
    const bool ended = stopped.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    client.Close();   // frees a server that waits for the client, so the test ends either way
    EXPECT_TRUE(ended);
    EXPECT_EQ(stopped.get(), VYR3D_SUCCESS);
    EXPECT_FALSE(server.IsServing());
}

namespace {
// Every descriptor of the process taken but `spare` under a lowered soft limit; both given back
// when the object goes.
class DescriptorsTaken {
public:
    explicit DescriptorsTaken(int spare) {
        getrlimit(RLIMIT_NOFILE, &m_before);
        int highest = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
        rlimit low = m_before;
        low.rlim_cur = std::min<rlim_t>(m_before.rlim_cur, static_cast<rlim_t>(highest) + 64);
        m_lowered = setrlimit(RLIMIT_NOFILE, &low) == 0;
        for (int fd; m_lowered && (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) m_taken.push_back(fd);
        for (int i = 0; i < spare && !m_taken.empty(); ++i) {
            close(m_taken.back());
            m_taken.pop_back();
        }
    }
    ~DescriptorsTaken() { GiveBack(); }
    bool Ready() const { return m_lowered && !m_taken.empty(); }
    void GiveBack() {
        for (const int fd : m_taken) close(fd);
        m_taken.clear();
        if (m_lowered) setrlimit(RLIMIT_NOFILE, &m_before);
        m_lowered = false;
    }

private:
    rlimit m_before{};
    bool m_lowered = false;
    std::vector<int> m_taken;
};

// True while a thread of this process is blocked in accept4 (its system call, as the kernel shows it).
bool AThreadWaitsInAccept() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream call(task.path() / "syscall");
        long number = -1;
        if (call >> number && number == SYS_accept4) return true;
    }
    return false;
}
}  // namespace

// A server started with no descriptor left for its clients: a client that arrives waits in the
// queue; the server says so once, does not spin meanwhile, and serves it once descriptors are free
// again. A stop while it waits ends it as ever.
TEST(TcpServer, AClientArrivingWithoutADescriptorLeftIsServedOnceTheyAreFree) {
    for (const bool stopWhileShort : {false, true}) {
        SCOPED_TRACE(stopWhileShort ? "stopped while short" : "served");
        const uint16_t port = FreePort();
        ConfigFolder config(
            std::map<std::string, std::string>{{"/Manager/AdditionalServices/ServerPort", std::to_string(port)}});
        CountingListener listener;
        CTcpServer server;
        LogCapture capture(LogLevel::Error);
        ToolClient tool;
        ASSERT_TRUE(tool.Open());
        // The last descriptor for the listening socket.
        DescriptorsTaken taken(1);
        ASSERT_TRUE(taken.Ready());
        ASSERT_EQ(server.StartServer(&listener), VYR3D_SUCCESS);
        ASSERT_TRUE(tool.Connect(port));
        ASSERT_TRUE(Eventually([&] { return capture.Count("accept() failed") >= 1; }));
        if (stopWhileShort) {
            EXPECT_EQ(server.StopServer(), VYR3D_SUCCESS);
            EXPECT_FALSE(server.IsServing());
            continue;
        }
        // A server that tried again at once would log thousands of failures in this time.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(capture.Count("accept() failed"), 1u);
        EXPECT_FALSE(server.IsServing());
        taken.GiveBack();
        ASSERT_TRUE(tool.Send(SCommandBase{STOP_RECORDING, 8}));
        ASSERT_TRUE(tool.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); }));
        EXPECT_EQ(listener.stops.load(), 1);
        EXPECT_EQ(server.StopServer(), VYR3D_SUCCESS);
    }
}

// A client taken when no descriptor is left for its connection is closed; the server goes on and
// serves the next client once descriptors are free. (Other users allowed: the check of the client's
// user needs a descriptor of its own and refuses it sooner.)
TEST(TcpServer, AConnectionThatCannotStartCostsOnlyItsClient) {
    ServerOnPort served(
        std::map<std::string, std::string>{{"/Manager/AdditionalServices/ServerAllowOtherUsers", "true"}});
    LogCapture capture(LogLevel::Error);
    ToolClient first, second;
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(Eventually(AThreadWaitsInAccept));
    {
        DescriptorsTaken taken(0);   // the accept waiting already holds the descriptor it returns
        ASSERT_TRUE(taken.Ready());
        ASSERT_TRUE(first.Connect(served.port));
        ASSERT_TRUE(Eventually([&] { return capture.Contains("Error starting TcpConnection"); }));
    }
    EXPECT_TRUE(first.Closed());
    ASSERT_TRUE(second.Connect(served.port));
    ASSERT_TRUE(second.Send(SCommandBase{STOP_RECORDING, 8}));
    ASSERT_TRUE(second.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); }));
    EXPECT_EQ(served.listener.stops.load(), 1);
    EXPECT_EQ(served.server.StopServer(), VYR3D_SUCCESS);
}

TEST(ResolveRecordingFile, RefusesLinksThatLeadOutOfTheFolder) {
    const fs::path root = fs::path(testing::TempDir()) / ("recording_links_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "recordings" / "inside");
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", root / "recordings" / "out");
    fs::create_directory_symlink(root / "recordings" / "inside", root / "recordings" / "in");
    fs::create_symlink(root / "elsewhere" / "x.avi", root / "recordings" / "file.avi");
    const std::wstring folder = (root / "recordings").wstring();
    std::wstring resolved;
    EXPECT_FALSE(ResolveRecordingFile(folder, L"out/take.avi", resolved));
    EXPECT_FALSE(ResolveRecordingFile(folder, L"file.avi", resolved));
    fs::create_directory_symlink(root / "gone", root / "recordings" / "dangling");
    EXPECT_FALSE(ResolveRecordingFile(folder, L"dangling/take.avi", resolved));
    fs::create_directories(root / "elsewhere" / "y.avi");   // a folder named like a file, reached through a link
    EXPECT_FALSE(ResolveRecordingFile(folder, L"out/y.avi", resolved));
    EXPECT_TRUE(ResolveRecordingFile(folder, L"in/take.avi", resolved));
    EXPECT_TRUE(ResolveRecordingFile(folder, L"new/take.avi", resolved));
    EXPECT_EQ(resolved, (root / "recordings" / "new" / "take.avi").wstring());
    fs::remove_all(root);
}

TEST(TcpServer, NotificationsToAClientThatNeverReadsNeitherWaitNorPileUp) {
    // A long send time-out shows that no notification waits for the stuck echo; a short one
    // that the stuck connection is closed.
    for (const int32_t sendMs : {60000, 300}) {
        ServerOnPort served(std::map<std::string, std::string>{
            {"/Manager/AdditionalServices/ServerSendTimeoutMs", std::to_string(sendMs)}});
        CTcpServer& server = served.server;
        ToolClient client;
        ASSERT_TRUE(client.Connect(served.port, 4096));
        ASSERT_TRUE(Eventually([&] { return server.IsServing(); }));
        ASSERT_TRUE(client.FloodUntilStuck(SCommandBase{STOP_RECORDING, 8}));

        // The image thread's notifications while the echo is stuck: none of them waits for the client.
        auto notified = std::async(std::launch::async, [&] {
            for (int i = 0; i < 1000; ++i) {
                server.SendFrameRate(30);
                server.SendFrameLost();
            }
        });
        const bool returned = notified.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!returned) client.Close();   // frees a notifier that waits for the client
        notified.wait();
        EXPECT_TRUE(returned) << "send time-out " << sendMs;
        if (sendMs < 1000) {
            // The stuck send gives up and the connection is closed, once the flood has been
            // handled (slow in the sanitizer builds).
            EXPECT_TRUE(Eventually([&] { return !server.IsServing(); }, std::chrono::minutes(2)));
        }
        EXPECT_EQ(server.StopServer(), VYR3D_SUCCESS);
    }
}

TEST(TcpConnection, QueuedNotificationsDropTheOldestWhenFull) {
    auto connection = std::make_shared<CTcpConnection>();
    for (int32_t i = 0; i < 100; ++i) {
        const SFrameRateCommand rate{FRAME_RATE, 12, i};
        ASSERT_EQ(connection->Post(reinterpret_cast<const SCommandBase*>(&rate)), VYR3D_SUCCESS);
    }
    EXPECT_EQ(connection->DroppedNotifications(), 100 - CTcpConnection::kOutboxMessages);
    const SCommandBase tooLong{FRAME_RATE, 4000};
    EXPECT_EQ(connection->Post(&tooLong), VYR3D_ERROR_GENERAL);
}

TEST(TcpServer, IdleClientsAreClosedAndAReturningClientIsServedAtOnce) {
    // Long enough that a client descheduled between its connect and its send on a busy machine
    // is not taken for an idle one.
    ServerOnPort served(std::map<std::string, std::string>{{"/Manager/AdditionalServices/ServerIdleTimeoutMs", "1000"}});
    const uint16_t port = served.port;
    {
        ToolClient idle;
        ASSERT_TRUE(idle.Connect(port));
        EXPECT_TRUE(idle.Closed());
    }
    // Each client leaves cleanly and the next one connects at once: every one is served (a
    // connection released late shows in a few of a hundred).
    constexpr int kClients = 200;
    for (int i = 0; i < kClients; ++i) {
        ToolClient tool;
        ASSERT_TRUE(tool.Connect(port));
        ASSERT_TRUE(tool.Send(SCommandBase{STOP_RECORDING, 8}));
        ASSERT_TRUE(tool.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); })) << "client " << i;
    }
    EXPECT_EQ(served.listener.stops.load(), kClients);
    EXPECT_EQ(served.server.StopServer(), VYR3D_SUCCESS);
}

// Time the server spends on a command is not the client's idle time, and bytes already waiting
// are read whenever the connection's thread gets to them.
TEST(TcpServer, ACommandSlowerThanTheIdleLimitKeepsItsConnection) {
    ServerOnPort served(std::map<std::string, std::string>{{"/Manager/AdditionalServices/ServerIdleTimeoutMs", "200"}});
    served.listener.slowStops = std::chrono::milliseconds(500);
    ToolClient tool;
    ASSERT_TRUE(tool.Connect(served.port));
    ASSERT_TRUE(tool.Send(SCommandBase{STOP_RECORDING, 8}));
    ASSERT_TRUE(Eventually([&] { return served.listener.stops.load() == 1; }));
    // The next command waits in the socket while the first is handled.
    ASSERT_TRUE(tool.Send(SCommandBase{STOP_RECORDING, 8}));
    served.listener.Open();
    EXPECT_TRUE(tool.ReadUntil([](const std::vector<Message>& m) { return m.size() == 2; }));
    EXPECT_EQ(served.listener.stops.load(), 2);
    EXPECT_EQ(served.server.StopServer(), VYR3D_SUCCESS);
}

TEST(TcpServer, AClientThatOnlyTakesNotificationsIsNotIdle) {
    ServerOnPort served(std::map<std::string, std::string>{{"/Manager/AdditionalServices/ServerIdleTimeoutMs", "1000"}});
    ToolClient listening;
    ASSERT_TRUE(listening.Connect(served.port));
    ASSERT_TRUE(Eventually([&] { return served.server.IsServing(); }));
    // A long recording's frame rates: one every 100 ms for twice the idle limit.
    for (size_t i = 1; i <= 20; ++i) {
        ASSERT_EQ(served.server.SendFrameRate(30), VYR3D_SUCCESS) << i;
        ASSERT_TRUE(listening.ReadUntil([&](const std::vector<Message>& m) { return m.size() == i; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Then nothing either way: closed.
    EXPECT_TRUE(listening.Closed());
}

// Notifications that the client leaves unread do not keep it: only what it sends, or
// notifications it took, count as activity.
TEST(TcpServer, AClientThatNeverReadsIsIdleDespiteNotifications) {
    ServerOnPort served(std::map<std::string, std::string>{{"/Manager/AdditionalServices/ServerIdleTimeoutMs", "1000"}});
    ToolClient silent;
    ASSERT_TRUE(silent.Connect(served.port));
    ASSERT_TRUE(Eventually([&] { return served.server.IsServing(); }));
    // Frame rates every 100 ms until the server lets the client go, for at most 10 s.
    const bool dropped = Eventually(
        [&] {
            served.server.SendFrameRate(30);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return !served.server.IsServing();
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(dropped);
    EXPECT_EQ(served.server.StopServer(), VYR3D_SUCCESS);
}

TEST(TcpServer, ServesTheServiceUsersClientsFromIPv4AndIPv6Sockets) {
    ServerOnPort served;
    const int probe = socket(AF_INET6, SOCK_STREAM, 0);
    const bool ipv6 = probe >= 0;
    if (ipv6) ::close(probe);
    for (const bool mapped : {false, true}) {
        if (mapped && !ipv6) GTEST_SKIP() << "no IPv6 sockets here";
        ToolClient own;
        ASSERT_TRUE(mapped ? own.ConnectMapped(served.port) : own.Connect(served.port)) << "IPv6 " << mapped;
        ASSERT_TRUE(own.Send(SCommandBase{STOP_RECORDING, 8}));
        EXPECT_TRUE(own.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); })) << "IPv6 " << mapped;
    }
    EXPECT_EQ(served.listener.stops.load(), 2);
    EXPECT_EQ(served.server.StopServer(), VYR3D_SUCCESS);
}

TEST(LoopbackSocketOwner, IsTheUserOfAnOpenClientSocketAndNoneOnceTheClientHasClosed) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof server;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&server), &length), 0);
    for (const bool closedFirst : {false, true}) {
        ToolClient client;
        ASSERT_TRUE(client.Connect(ntohs(server.sin_port)));
        ASSERT_TRUE(client.Send(SCommandBase{STOP_RECORDING, 8}));
        // A client that sends and leaves at once: its socket may be closed before it is looked up.
        if (closedFirst) client.Close();
        sockaddr_in peer{};
        length = sizeof peer;
        const int accepted = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
        ASSERT_GE(accepted, 0);
        uid_t owner = 12345;
        if (closedFirst) {
            // The kernel lists it as user 0 for a while: that is nobody's socket.
            EXPECT_FALSE(LoopbackSocketOwner(peer, server, owner)) << owner;
        } else {
            ASSERT_TRUE(LoopbackSocketOwner(peer, server, owner));
            EXPECT_EQ(owner, geteuid());
        }
        ::close(accepted);
    }
    ::close(listener);
}

TEST(TcpServer, ServesOnlyClientsOfTheServiceUserUnlessWidened) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
    constexpr uid_t kNobody = 65534;
    for (const bool widened : {false, true}) {
        ServerOnPort served(std::map<std::string, std::string>{{"/Manager/AdditionalServices/ServerAllowOtherUsers", widened ? "true" : "false"}});
        const uint16_t port = served.port;
        CTcpServer& server = served.server;
        // The other user's client: 0 when closed without an answer, 1 when answered.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setuid(kNobody) != 0) _exit(10);
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(11);
            const SCommandBase stop{STOP_RECORDING, 8};
            send(s, &stop, sizeof stop, MSG_NOSIGNAL);
            pollfd fd{s, POLLIN, 0};
            if (poll(&fd, 1, 20000) <= 0) _exit(12);
            uint8_t answer[8];
            const ssize_t n = recv(s, answer, sizeof answer, 0);
            _exit(n > 0 ? 1 : (n == 0 || errno == ECONNRESET) ? 0 : 13);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), widened ? 1 : 0) << "widened " << widened;
        EXPECT_EQ(served.listener.stops.load(), widened ? 1 : 0);
        // The service's own user is served either way.
        ASSERT_TRUE(Eventually([&] { return !server.IsServing(); }));
        ToolClient own;
        ASSERT_TRUE(own.Connect(port));
        ASSERT_TRUE(own.Send(SCommandBase{STOP_RECORDING, 8}));
        EXPECT_TRUE(own.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); }));
        EXPECT_EQ(server.StopServer(), VYR3D_SUCCESS);
    }
}

// A playback that starts again while it is recorded counts its time from 0 again: the
// recording's time words go on from where they were, so that its replay plays every frame.
// Every other step is the real one (a stall, a slower camera, a dropped frame, a gap), but a
// pause longer than the longest kept is shortened to it.
TEST_F(RecorderWithManager, TimeWordsOfARecordingNeverGoBack) {
    struct Case {
        const char* name;
        std::vector<int64_t> times;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {"restarted", {0, 33, 66, 99, 0, 33, 66, 20, 53, 153, 353}, {0, 33, 66, 99, 132, 165, 198, 231, 264, 364, 564}},
        {"stalled", {1000, 1033, 1066, 1366, 1399}, {1000, 1033, 1066, 1366, 1399}},
        {"slow", {0, 333, 666, 1000, 1333}, {0, 333, 666, 1000, 1333}},
        {"dropped", {0, 200, 400, 801, 1001}, {0, 200, 400, 801, 1001}},
        {"gapthenrestart", {0, 33, 66, 5066, 0, 33}, {0, 33, 66, 5066, 5099, 5132}},
        {"twogaps", {0, 33, 66, 5066, 8066, 8099}, {0, 33, 66, 5066, 8066, 8099}},
        {"longgap", {0, 33, 66, 60066, 60099}, {0, 33, 66, 5066, 5099}},
        {"longgapthenrestart", {0, 33, 200033, 0, 33}, {0, 33, 5033, 5066, 5099}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordPlayed(std::string(c.name) + ".avi", c.times), c.words) << c.name;
    }
}

namespace {

// A recording played at a fixed rate on a clock that moves only by the player's own waits: the
// time stamps handed over, in order, and the status the playback completed with.
struct PacedReplay {
    std::mutex mutex;
    std::condition_variable completed;
    CImageAcquisitionFileReader source;
    std::vector<int64_t> times;
    int32_t status = -1;
    std::atomic<uint64_t> now{1000};
    static PacedReplay* s_current;

    static int32_t OnImage(SImageHeader* header, void* user) {
        auto* self = static_cast<PacedReplay*>(user);
        {
            std::lock_guard lock(self->mutex);
            self->times.push_back(header->m_timeStamp);
        }
        self->source.ReadASample(header);
        return 0;
    }
    static VYR3D_ERROR_e OnCompletion(SPlaybackCompletionParams* params) {
        std::lock_guard lock(s_current->mutex);
        s_current->status = params->m_status;
        s_current->completed.notify_all();
        return VYR3D_SUCCESS;
    }

    bool Play(const std::wstring& file, int rate) {
        s_current = this;
        std::vector<uint8_t> pixels(921600);
        SImageHeader buffer{};
        buffer.m_imageData = pixels.data();
        EXPECT_EQ(source.Init(), VYR3D_SUCCESS);
        EXPECT_EQ(source.SetSourceFileName(file.c_str()), VYR3D_SUCCESS);
        source.SetPlaybackFrameRate(rate);
        CImageAcquisitionFileReader::PlaybackClock clock;
        clock.now = [this] { return now.load(); };
        clock.sleep = [this](uint32_t ms) { now += ms; };
        source.SetPlaybackClock(clock);
        source.SetImageAcquisitionCallback(OnImage, this);
        source.SetCompletionCallback(OnCompletion);
        if (source.Start() != VYR3D_SUCCESS) return false;
        source.ReadASample(&buffer);
        std::unique_lock lock(mutex);
        const bool done = completed.wait_for(lock, std::chrono::seconds(60), [this] { return status != -1; });
        lock.unlock();
        source.Close();
        s_current = nullptr;
        return done;
    }
};
PacedReplay* PacedReplay::s_current = nullptr;

}  // namespace

// A playback restarted twice while it is recorded, its player late by ten frames after the
// first restart and paused for almost four seconds: the recording goes on one frame step after
// its last word at each restart and keeps the real steps else, and played at the game's 30 frames a second it replays every frame,
// in order, to its end.
TEST_F(RecorderWithManager, ARecordingAcrossRestartsAndAPauseReplaysEveryFrame) {
    const auto at = [](int frame) { return static_cast<int64_t>((frame * 1000 + 15) / 30); };   // ms at 30 fps
    std::vector<int64_t> times;
    for (int f = 0; f < 12; ++f) times.push_back(at(f));
    times.push_back(0);                                     // restarted
    for (int f = 11; f < 20; ++f) times.push_back(at(f));   // its player late by ten frames
    for (int f = 0; f < 8; ++f) times.push_back(at(f));     // restarted again
    for (int f = 120; f < 128; ++f) times.push_back(at(f)); // paused for almost four seconds
    times.push_back(at(127) + 32);                          // the last just before its target
    const std::vector<uint32_t> words = RecordPlayed("across.avi", times);
    ASSERT_EQ(words.size(), times.size());
    for (size_t i = 1; i < words.size(); ++i) {
        // One frame step on at each restart; the late player and the pause keep their real time.
        const uint32_t step = words[i] - words[i - 1];
        const int64_t real = times[i] - times[i - 1];
        if (real < 0) {
            EXPECT_TRUE(step == 33u || step == 34u) << i;
        } else {
            EXPECT_EQ(step, static_cast<uint32_t>(real)) << i;
        }
    }
    PacedReplay replay;
    ASSERT_TRUE(replay.Play((m_dir / "across.avi").wstring(), 30));
    EXPECT_EQ(replay.status, 0);
    std::vector<int64_t> handed = replay.times;
    handed.erase(std::unique(handed.begin(), handed.end()), handed.end());
    std::vector<int64_t> recorded;
    for (uint32_t word : words) recorded.push_back(static_cast<int64_t>(word - words[0]) * 10000);
    EXPECT_EQ(handed, recorded);
}

// A slower video played, restarted and paused for two seconds while it is recorded (its time
// words in whole milliseconds, steps of 66 and 67 ms at 15 a second), replayed at twice its rate:
// every frame of the recording is handed over in order, the pause held, to the recording's end.
TEST_F(RecorderWithManager, ARecordingOfASlowerVideoReplaysWholeAtTwiceItsRate) {
    struct Case {
        int rate;
        size_t pauseAfter;   // the frame the pause follows, in the first run or after the restart
    };
    const Case cases[] = {{15, 2}, {15, 9}, {10, 3}};
    for (const Case& c : cases) {
        const auto at = [&c](int frame) { return static_cast<int64_t>(frame * 1000 / c.rate); };
        std::vector<int64_t> times;
        for (int f = 0; f < 6; ++f) times.push_back(at(f));
        for (int f = 0; f < 8; ++f) times.push_back(at(f));   // the playback restarted
        const size_t runEnd = c.pauseAfter < 6 ? 6 : times.size();
        for (size_t i = c.pauseAfter + 1; i < runEnd; ++i) times[i] += 2000;
        const std::string name = "slower" + std::to_string(c.rate) + "_" + std::to_string(c.pauseAfter) + ".avi";
        const std::vector<uint32_t> words = RecordPlayed(name, times);
        ASSERT_EQ(words.size(), times.size()) << name;
        PacedReplay replay;
        ASSERT_TRUE(replay.Play((m_dir / name).wstring(), 2 * c.rate)) << name;
        EXPECT_EQ(replay.status, 0) << name;
        std::vector<int64_t> handed = replay.times;
        handed.erase(std::unique(handed.begin(), handed.end()), handed.end());
        std::vector<int64_t> recorded;
        for (uint32_t word : words) recorded.push_back(static_cast<int64_t>(word - words[0]) * 10000);
        EXPECT_EQ(handed, recorded) << name;
    }
}

// A client that closes its connection is a normal end: information, no error.
TEST_F(RecorderWithManager, AClientLeavingIsNoError) {
    LogCapture capture(LogLevel::Info);
    {
        ToolClient tool;
        ASSERT_TRUE(tool.Connect(m_port));
        ASSERT_TRUE(tool.Send(SCommandBase{STOP_PLAYING, 8}));
        ASSERT_TRUE(tool.ReadUntil([](const std::vector<Message>& m) { return !m.empty(); }));
    }
    ASSERT_TRUE(Eventually([&] { return capture.Contains("received 0 bytes"); }));
    EXPECT_EQ(capture.Count("", LogLevel::Error), 0u);
}
