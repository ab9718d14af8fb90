#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "acquisition/CImageAcquisitionFileReader.h"
#include "acquisition/CImageAcquisitionFileWriter.h"
#include "platform/video/AviWriter.h"
#include "platform/video/LosslessWriter.h"

namespace {

constexpr int kW = 8;
constexpr int kH = 6;
constexpr size_t kFrameBytes = kW * kH * 3;

std::filesystem::path Folder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() / (std::string("reader_") + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Stored frame f: its time code in the first four bytes, a pattern after.
std::vector<uint8_t> StoredFrame(int f, uint32_t timeCode) {
    std::vector<uint8_t> frame(kFrameBytes);
    for (size_t i = 0; i < kFrameBytes; ++i) frame[i] = static_cast<uint8_t>(f * 17 + i * 3);
    std::memcpy(frame.data(), &timeCode, 4);
    return frame;
}

// A bottom-up recording as the recorders write it.
std::wstring Record(const std::filesystem::path& path, const std::vector<uint32_t>& timeCodes) {
    CImageAcquisitionFileWriter writer;
    WriterConfig config{kH, kW, 30, 1, 0, 0, 0, 3};
    EXPECT_EQ(writer.Init(path.wstring().c_str(), &config), VYR3D_SUCCESS);
    for (size_t f = 0; f < timeCodes.size(); ++f) {
        EXPECT_EQ(writer.WriteSample(StoredFrame(static_cast<int>(f), timeCodes[f]).data(), nullptr), 0);
    }
    writer.Close();
    return path.wstring();
}

// Frames stored as given, with the height's sign choosing the row order (negative: top-down).
std::wstring WriteAvi(const std::filesystem::path& path, int height, uint16_t bits,
                      const std::vector<std::vector<uint8_t>>& frames, uint32_t framesPerSecond = 30) {
    video::AviFileWriter writer;
    writer.Open(path.wstring());
    video::AviStreamInfo info;
    info.fccType = video::FourCC('v', 'i', 'd', 's');
    info.rate = framesPerSecond;
    writer.CreateStream(info);
    const auto bytes = static_cast<uint32_t>(frames.empty() ? 0 : frames[0].size());
    writer.SetFormat(video::BitmapInfoHeader{40, kW, height, 1, bits, 0, bytes, 0, 0, 0, 0});
    for (size_t f = 0; f < frames.size(); ++f) writer.Write(static_cast<uint32_t>(f), frames[f].data(), bytes, 0, nullptr);
    writer.Close();
    return path.wstring();
}

// The same frames stored top-down.
std::wstring RecordTopDown(const std::filesystem::path& path, const std::vector<uint32_t>& timeCodes) {
    std::vector<std::vector<uint8_t>> frames;
    for (size_t f = 0; f < timeCodes.size(); ++f) frames.push_back(StoredFrame(static_cast<int>(f), timeCodes[f]));
    return WriteAvi(path, -kH, 24, frames);
}

// Polls a condition that no callback announces (log lines of the worker's last steps).
bool Eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<uint32_t> Codes(int count, uint32_t first, uint32_t step) {
    std::vector<uint32_t> codes;
    for (int i = 0; i < count; ++i) codes.push_back(first + step * i);
    return codes;
}

// The manager's side: one buffer, the next request made from inside the image callback.
struct Client {
    CImageAcquisitionFileReader source;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480 * 3);
    SImageHeader buffer{};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SImageHeader> headers;
    std::vector<std::vector<uint8_t>> images;
    std::vector<std::chrono::steady_clock::time_point> times;
    std::vector<SPlaybackCompletionParams> completions;
    int refuseAt = -1;
    std::function<void(size_t)> afterImage;        // on the worker, after image n was recorded
    std::function<void()> onCompletion;            // on the worker, inside the completion callback

    static Client* s_current;

    Client() {
        s_current = this;
        buffer.m_imageData = pixels.data();
    }
    // The worker may still be finishing with our buffer: end it before the buffer goes.
    ~Client() {
        source.Close();
        s_current = nullptr;
    }

    static int32_t OnImage(SImageHeader* header, void* user) {
        auto* self = static_cast<Client*>(user);
        {
            std::lock_guard lock(self->mutex);
            self->headers.push_back(*header);
            self->images.emplace_back(header->m_imageData, header->m_imageData + header->m_sizeImage);
            self->times.push_back(std::chrono::steady_clock::now());
            if (static_cast<int>(self->headers.size()) - 1 == self->refuseAt) {
                self->changed.notify_all();
                return -1;
            }
        }
        self->changed.notify_all();
        if (self->afterImage) self->afterImage(self->headers.size() - 1);
        self->source.ReadASample(header);
        return 0;
    }
    static VYR3D_ERROR_e OnCompletion(SPlaybackCompletionParams* params) {
        Client* self = s_current;
        {
            std::lock_guard lock(self->mutex);
            self->completions.push_back(*params);
        }
        if (self->onCompletion) self->onCompletion();
        self->changed.notify_all();
        return VYR3D_SUCCESS;
    }

    VYR3D_ERROR_e Open(const std::wstring& file, int rate = 0, int skip = 1,
                       const std::function<void(CImageAcquisitionFileReader&)>& beforeStart = {}) {
        EXPECT_EQ(source.SetSourceFileName(file.c_str()), VYR3D_SUCCESS);
        EXPECT_EQ(source.Init(), VYR3D_SUCCESS);
        // Init took the configured name; ours is set again after it.
        EXPECT_EQ(source.SetSourceFileName(file.c_str()), VYR3D_SUCCESS);
        source.SetPlaybackFrameRate(rate);
        source.SetPlaybackFrameSkip(skip);
        EXPECT_EQ(source.SetImageAcquisitionCallback(OnImage, this), VYR3D_SUCCESS);
        EXPECT_EQ(source.SetCompletionCallback(OnCompletion), VYR3D_SUCCESS);
        if (beforeStart) beforeStart(source);
        return source.Start();
    }
    bool WaitFor(const std::function<bool()>& done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), done);
    }
    bool WaitForCompletion() {
        return WaitFor([this] { return !completions.empty(); });
    }
};
Client* Client::s_current = nullptr;

// Expected client pixels of a bottom-up stored frame: turned upright, bytes 0 and 2 exchanged.
std::vector<uint8_t> Upright(const std::vector<uint8_t>& stored) {
    std::vector<uint8_t> out(stored.size());
    for (int r = 0; r < kH; ++r) {
        for (int c = 0; c < kW; ++c) {
            const uint8_t* in = stored.data() + ((kH - 1 - r) * kW + c) * 3;
            uint8_t* o = out.data() + (r * kW + c) * 3;
            o[0] = in[2];
            o[1] = in[1];
            o[2] = in[0];
        }
    }
    return out;
}

TEST(FileReader, PlaysARecordingToItsEnd) {
    const auto folder = Folder("end");
    const auto codes = std::vector<uint32_t>{1000, 1033, 1066, 1100, 1133};
    const auto file = Record(folder / "five.avi", codes);
    LogCapture capture(LogLevel::Info);
    Client client;
    ASSERT_EQ(client.Open(file), VYR3D_SUCCESS);
    EXPECT_EQ(client.source.Start(), VYR3D_SUCCESS);   // already running: nothing more
    EXPECT_EQ(client.source.GetWidth(), kW);
    EXPECT_EQ(client.source.GetHeight(), kH);
    EXPECT_EQ(client.source.GetBitsPerPixel(), 24);
    EXPECT_EQ(client.source.GetImageSize(), static_cast<int>(kFrameBytes));
    EXPECT_EQ(client.source.GetFourCC(), 0u);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    ASSERT_TRUE(Eventually([&] { return capture.Contains("Worker thread completed successfully"); }));

    std::lock_guard lock(client.mutex);
    ASSERT_EQ(client.headers.size(), 5u);
    for (size_t f = 0; f < 5; ++f) {
        const SImageHeader& h = client.headers[f];
        EXPECT_EQ(h.m_frameId, f);
        EXPECT_EQ(h.m_timeStamp, static_cast<int64_t>(codes[f] - 1000) * 10000);
        EXPECT_NEAR(h.m_duration, 333333, 1);
        EXPECT_EQ(h.m_stride, -kW * 3);
        EXPECT_EQ(h.m_headerSize, 64u);
        EXPECT_EQ(client.images[f], Upright(StoredFrame(static_cast<int>(f), codes[f]))) << f;
    }
    ASSERT_EQ(client.completions.size(), 1u);
    EXPECT_EQ(client.completions[0].m_status, 0);
    EXPECT_EQ(client.completions[0].m_frameId, 5u);
    EXPECT_EQ(std::wstring(client.completions[0].m_filename), file);
    EXPECT_TRUE(capture.Contains("OnReceivedNewImage called with spSample NULL"));
    // Lines carry the names of the methods that own the steps.
    EXPECT_TRUE(capture.Contains("CImageAcquisitionFileReader::ReadASampleAndCallback: End of file "));
    EXPECT_TRUE(capture.Contains("CImageAcquisitionFileReader::ReadASampleAndCallback: Calling completion callback"));
    EXPECT_TRUE(capture.Contains(
        "CImageAcquisitionFileReader::OnReceivedNewImage: OnReceivedNewImage called with spSample NULL"));
    EXPECT_TRUE(capture.Contains("CImageAcquisitionFileReader::OnReadSample: OnReceivedNewImage failed. Error code: "));
    EXPECT_EQ(capture.Count("OnReceivedNewImage", LogLevel::Error), 0u);   // the end of a file is no error
    EXPECT_EQ(client.source.Stop(), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("Already stopped."));
    EXPECT_EQ(client.source.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_INITIALIZED);
}

TEST(FileReader, SkippedFramesUseUpTheirNumbers) {
    const auto folder = Folder("skip");
    const auto codes = Codes(10, 5000, 33);
    Client client;
    ASSERT_EQ(client.Open(Record(folder / "ten.avi", codes), 0, 3), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    ASSERT_EQ(client.headers.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(client.headers[i].m_frameId, 3 * i);
        EXPECT_EQ(client.headers[i].m_timeStamp, static_cast<int64_t>(3 * i * 33) * 10000);
    }
    EXPECT_EQ(client.completions[0].m_frameId, 10u);
}

TEST(FileReader, TopDownFramesAreHandedOverAsStored) {
    const auto folder = Folder("topdown");
    const auto codes = Codes(2, 7, 40);
    Client client;
    ASSERT_EQ(client.Open(RecordTopDown(folder / "td.avi", codes)), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    ASSERT_EQ(client.headers.size(), 2u);
    EXPECT_EQ(client.headers[1].m_stride, kW * 3);
    EXPECT_EQ(client.images[1], StoredFrame(1, codes[1]));
    EXPECT_EQ(client.headers[1].m_timeStamp, 400000);
}

TEST(FileReader, PacedPlaybackDeliversTheNearestFrame) {
    const auto folder = Folder("paced");
    Client client;
    // Frames every 33 ms, played at 5 per second: 0 ms, the frame nearest 200 ms (198), and the
    // last one (363), nearest 400 ms, read past to the end of the file on the way there.
    ASSERT_EQ(client.Open(Record(folder / "paced.avi", Codes(12, 100, 33)), 5), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    EXPECT_EQ(client.completions[0].m_status, 0);
    ASSERT_GE(client.headers.size(), 1u);
    EXPECT_EQ(client.headers[0].m_timeStamp, 0);
    if (client.headers.size() == 3) {   // unless the machine fell a whole interval behind
        EXPECT_EQ(client.headers[1].m_timeStamp, 1980000);
        EXPECT_EQ(client.headers[1].m_frameId, 1u);
        EXPECT_GE(client.times[1] - client.times[0], std::chrono::milliseconds(150));
        EXPECT_EQ(client.headers[2].m_timeStamp, 3630000);
        EXPECT_GE(client.times[2] - client.times[1], std::chrono::milliseconds(150));
    }
    EXPECT_LE(client.headers.size(), 3u);
}

// A rate set before Init is cleared by it: the file plays at its own pace, every frame.
TEST(FileReader, InitClearsAnEarlierPlaybackFrameRate) {
    const auto folder = Folder("init_rate");
    const auto file = Record(folder / "twelve.avi", Codes(12, 100, 33));
    Client client;
    EXPECT_EQ(client.source.SetPlaybackFrameRate(5), VYR3D_SUCCESS);
    ASSERT_EQ(client.source.Init(), VYR3D_SUCCESS);
    EXPECT_EQ(client.source.SetSourceFileName(file.c_str()), VYR3D_SUCCESS);
    EXPECT_EQ(client.source.SetImageAcquisitionCallback(Client::OnImage, &client), VYR3D_SUCCESS);
    EXPECT_EQ(client.source.SetCompletionCallback(Client::OnCompletion), VYR3D_SUCCESS);
    ASSERT_EQ(client.source.Start(), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    EXPECT_EQ(client.headers.size(), 12u);
}

// A platform reader whose reads fail from the given read on.
class ReaderFailingAt : public CWMFReader {
public:
    explicit ReaderFailingAt(int failAt) : m_failAt(failAt) {}
    video::Result ReadSample(uint32_t* streamIndex, uint32_t* streamFlags, int64_t* timeStamp,
                             video::SamplePtr* sample) override {
        if (++m_reads >= m_failAt) return video::kFail;
        return CWMFReader::ReadSample(streamIndex, streamFlags, timeStamp, sample);
    }

private:
    int m_failAt;
    int m_reads = 0;
};

// A clock that moves only when told to, or by the sleeps it is asked for.
struct SteppedClock {
    std::atomic<uint64_t> now{1000};
    CImageAcquisitionFileReader::PlaybackClock Clock() {
        CImageAcquisitionFileReader::PlaybackClock c;
        c.now = [this] { return now.load(); };
        c.sleep = [this](uint32_t ms) { now += ms; };
        return c;
    }
};

// Plays the file paced at `rate` on the clock, from the first request to its completion.
bool PlayPacedToEnd(Client& client, const std::wstring& file, int rate, SteppedClock& clock) {
    if (client.Open(file, rate, 1, [&](CImageAcquisitionFileReader& s) { s.SetPlaybackClock(clock.Clock()); }) !=
        VYR3D_SUCCESS) {
        return false;
    }
    client.source.ReadASample(&client.buffer);
    return client.WaitForCompletion();
}

TEST(FileReader, PacedPlayerLateByWholeIntervalsSkipsThem) {
    const auto folder = Folder("late");
    SteppedClock clock;
    Client client;
    // Frames every 10 ms, played at 10 per second (100 ms). Past the replay's first second, after
    // image 11, the client takes 350 ms: at the next request the player is two whole intervals
    // late and skips them.
    client.afterImage = [&](size_t n) {
        if (n == 11) clock.now += 350;
    };
    ASSERT_EQ(client.Open(Record(folder / "late.avi", Codes(200, 0, 10)), 10, 1,
                          [&](CImageAcquisitionFileReader& s) { s.SetPlaybackClock(clock.Clock()); }),
              VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitFor([&] { return client.headers.size() >= 15; }));
    client.source.Stop();
    std::lock_guard lock(client.mutex);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(client.headers[i].m_timeStamp, static_cast<int64_t>(i < 12 ? i : i + 2) * 1000000) << i;
    }
}

// A video not recorded here has no time word in its pixels (here: the same word in every
// frame): its frames are timed by their presentation times, at the file's 30 frames a second,
// on their own and paced.
TEST(FileReader, FramesWithoutAnAdvancingTimeWordPlayAtTheFilesRate) {
    const auto folder = Folder("notimeword");
    const std::wstring file = Record(folder / "constant.avi", Codes(9, 500, 0));
    {
        Client client;
        ASSERT_EQ(client.Open(file), VYR3D_SUCCESS);
        client.source.ReadASample(&client.buffer);
        ASSERT_TRUE(client.WaitForCompletion());
        std::lock_guard lock(client.mutex);
        ASSERT_EQ(client.headers.size(), 9u);
        for (size_t f = 0; f < 9; ++f) EXPECT_NEAR(client.headers[f].m_timeStamp, static_cast<int64_t>(f) * 10000000 / 30, 1) << f;
    }
    SteppedClock clock;
    Client client;
    ASSERT_EQ(client.Open(file, 10, 1, [&](CImageAcquisitionFileReader& s) { s.SetPlaybackClock(clock.Clock()); }),
              VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    // Every 100 ms the nearest frame: 0, 100 and 200 ms, and at 300 the last one (267).
    ASSERT_EQ(client.headers.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(client.headers[i].m_timeStamp, static_cast<int64_t>(i) * 1000000, 1) << i;
    EXPECT_NEAR(client.headers[3].m_timeStamp, 8 * 10000000 / 30, 1);
}

TEST(FileReader, PacedPlayerLateWhenItsCatchUpAlreadyReachedTheTarget) {
    const auto folder = Folder("latereached");
    SteppedClock clock;
    Client client;
    // Frames every 100 ms to 1100, then every 250 ms, played at 10 per second. Past the replay's
    // first second the client takes 250 ms over image 11 (1100 ms): the next catch-up (to 1200 ms)
    // reads the frame at 1350 ms, which already lies beyond the target of the whole interval the
    // player is late by (1300 ms). That frame is delivered; playback does not end there as if the
    // file were too slow.
    client.afterImage = [&](size_t n) {
        if (n == 11) clock.now += 250;
    };
    std::vector<uint32_t> codes = Codes(12, 0, 100);
    for (uint32_t code : Codes(6, 1350, 250)) codes.push_back(code);
    ASSERT_EQ(client.Open(Record(folder / "reached.avi", codes), 10, 1,
                          [&](CImageAcquisitionFileReader& s) { s.SetPlaybackClock(clock.Clock()); }),
              VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitFor([&] { return client.headers.size() >= 13 || !client.completions.empty(); }));
    client.source.Stop();
    std::lock_guard lock(client.mutex);
    ASSERT_GE(client.headers.size(), 13u);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(client.headers[i].m_timeStamp, static_cast<int64_t>(i) * 1000000) << i;
    EXPECT_EQ(client.headers[12].m_timeStamp, 13500000);
}

TEST(FileReader, PacedPlayerAtTheRecordedRateDeliversEveryFrameOfWholeMillisecondTimes) {
    const auto folder = Folder("recordedrate");
    SteppedClock clock;
    Client client;
    // A 30 fps recording stores whole milliseconds (0, 33, 67, 100 ...): some frames lie just past
    // their target. Played at 30 per second, every frame is handed over once, in order, to the end.
    std::vector<uint32_t> codes;
    for (int i = 0; i < 45; ++i) codes.push_back(static_cast<uint32_t>((i * 1000 + 15) / 30));
    ASSERT_TRUE(PlayPacedToEnd(client, Record(folder / "rate.avi", codes), 30, clock));
    std::lock_guard lock(client.mutex);
    EXPECT_EQ(client.completions[0].m_status, 0);
    ASSERT_EQ(client.headers.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(client.headers[i].m_timeStamp, static_cast<int64_t>(codes[i]) * 10000) << i;
}

TEST(FileReader, PacedPlayerKeepsTheNearestFrameOfASlowerRecording) {
    const auto folder = Folder("slowernearest");
    SteppedClock clock;
    Client client;
    // Frames every 100 ms played at 30 per second: at the 33 ms target the nearest frame is still
    // the one at 0, not the frame at 100 ms read to find it.
    ASSERT_TRUE(PlayPacedToEnd(client, Record(folder / "slower.avi", Codes(6, 0, 100)), 30, clock));
    std::lock_guard lock(client.mutex);
    ASSERT_GE(client.headers.size(), 2u);
    EXPECT_EQ(client.headers[0].m_timeStamp, 0);
    EXPECT_EQ(client.headers[1].m_timeStamp, 0);
}

// A recording at 30 frames a second that got no images for a while (367 ms, then five seconds)
// played at 30: each gap is a pause, the frame before it handed over again until the next is
// due; every frame comes, in order, at its time, and playback ends at the end of the file.
TEST(FileReader, GapsInARecordingArePausesOfItsReplay) {
    const auto folder = Folder("gaps");
    std::vector<uint32_t> codes;
    for (int f : {0, 1, 2, 3, 4, 5, 16, 17, 18, 19, 170, 171, 172, 173, 174}) codes.push_back(static_cast<uint32_t>((f * 1000 + 15) / 30 + 100));
    SteppedClock clock;
    Client client;
    ASSERT_TRUE(PlayPacedToEnd(client, Record(folder / "gaps.avi", codes), 30, clock));
    std::lock_guard lock(client.mutex);
    EXPECT_EQ(client.completions[0].m_status, 0);
    size_t next = 0;
    for (size_t i = 0; i < client.headers.size(); ++i) {
        const int64_t time = client.headers[i].m_timeStamp;
        if (next < codes.size() && time == static_cast<int64_t>(codes[next] - codes[0]) * 10000) {
            // Handed over first at the request whose target (i intervals) is nearest its time.
            EXPECT_NEAR(static_cast<double>(i), static_cast<double>(time) / 333333.0, 0.5) << next;
            ++next;
        } else {
            ASSERT_GT(next, 0u) << i;
            EXPECT_EQ(time, static_cast<int64_t>(codes[next - 1] - codes[0]) * 10000) << i;   // the one before, again
        }
    }
    EXPECT_EQ(next, codes.size());
}

// Paced at 30 a second: a long step is a pause only right after a step the rate keeps up
// with; a file that is slower than twice the rate still ends as too slow, whatever the order of
// its steps. A last frame just below its target is handed over before playback ends.
TEST(FileReader, PacedPlaybackPausesOnlyAtALocalGapAndHandsOverTheLastFrame) {
    struct Case {
        const char* name;
        std::vector<uint32_t> codes;
        int32_t status;
        bool everyFrame;
    };
    const Case cases[] = {
        {"lastjustbelow", Codes(10, 0, 33), 0, true},
        {"gapthenmore", {0, 33, 66, 400, 433, 466, 500}, 0, true},
        {"tenfpsshortfirst", {0, 60, 160, 260, 360, 460, 560}, 1, false},
        {"tenfpsshortsecond", {0, 100, 160, 260, 360, 460, 560}, 1, false},
        {"threefps", {0, 33, 366, 700, 1033, 1366}, 1, false},
    };
    const auto folder = Folder("localpause");
    for (const Case& c : cases) {
        SteppedClock clock;
        Client client;
        ASSERT_TRUE(PlayPacedToEnd(client, Record(folder / (std::string(c.name) + ".avi"), c.codes), 30, clock)) << c.name;
        std::lock_guard lock(client.mutex);
        ASSERT_EQ(client.completions.size(), 1u) << c.name;
        EXPECT_EQ(client.completions[0].m_status, c.status) << c.name;
        if (!c.everyFrame) continue;
        std::vector<int64_t> handed;
        for (const auto& header : client.headers) handed.push_back(header.m_timeStamp);
        handed.erase(std::unique(handed.begin(), handed.end()), handed.end());
        std::vector<int64_t> expected;
        for (uint32_t code : c.codes) expected.push_back(static_cast<int64_t>(code - c.codes[0]) * 10000);
        EXPECT_EQ(handed, expected) << c.name;
    }
}

// The time word of frame f of a 30 fps recording: whole milliseconds on its frame grid.
uint32_t GridCode(int f) { return static_cast<uint32_t>((f * 1000 + 15) / 30); }

// One image of a paced replay: its time stamp and the clock's tick when it was handed over.
struct HandOver {
    int64_t time;
    int64_t tick;
};

// Plays the file paced at `rate` a second on a stepped clock, the client taking delays[n] ms over
// image n before it asks for the next; the images as handed over, and the completion's status.
std::vector<HandOver> PlayPacedWithDelays(const std::wstring& file, const std::map<size_t, uint32_t>& delays,
                                          int32_t* status, int rate = 30) {
    std::vector<HandOver> handed;
    SteppedClock clock;
    Client client;
    client.afterImage = [&](size_t n) {
        std::lock_guard lock(client.mutex);
        handed.push_back({client.headers[n].m_timeStamp, static_cast<int64_t>(clock.now.load())});
        const auto delay = delays.find(n);
        if (delay != delays.end()) clock.now += delay->second;
    };
    if (!PlayPacedToEnd(client, file, rate, clock)) return {};
    client.source.Stop();
    std::lock_guard lock(client.mutex);
    *status = client.completions[0].m_status;
    return handed;
}

// An engine's first frames take longer than the rest: a replay asked late at its start hands
// over every frame of the recording once, in order, and from then on keeps the recording's pace.
TEST(FileReader, PacedReplayAskedLateAtItsStartKeepsEveryFrame) {
    struct Case {
        const char* name;
        std::map<size_t, uint32_t> delays;
    };
    const Case cases[] = {
        {"thirdrequestat111", {{1, 78}}},
        {"secondrequestat81", {{0, 81}}},
        {"shortthenlong", {{0, 20}, {1, 70}}},
        {"slowfirstthree", {{0, 60}, {1, 60}, {2, 60}}},
        {"longfirst", {{0, 500}}},
    };
    const auto folder = Folder("latestart");
    std::vector<uint32_t> codes;
    for (int f = 0; f < 45; ++f) codes.push_back(GridCode(f));
    const std::wstring file = Record(folder / "start.avi", codes);
    for (const Case& c : cases) {
        int32_t status = -1;
        const std::vector<HandOver> handed = PlayPacedWithDelays(file, c.delays, &status);
        EXPECT_EQ(status, 0) << c.name;
        std::vector<int64_t> times, expected;
        for (const HandOver& image : handed) times.push_back(image.time);
        for (uint32_t code : codes) expected.push_back(static_cast<int64_t>(code) * 10000);
        EXPECT_EQ(times, expected) << c.name;
        // The image after the one asked for late is asked for on time, and so is every later one.
        const size_t settled = c.delays.rbegin()->first + 2;
        for (size_t i = settled + 1; i < handed.size(); ++i) {
            EXPECT_NEAR(handed[i].tick - handed[settled].tick, (handed[i].time - handed[settled].time) / 10000, 1)
                << c.name << " " << i;
        }
    }
}

// Paced at the rate it was recorded at, a replay keeps the recording's time: each frame comes
// when its time is due, to the millisecond, over ten seconds, across a five-second pause, and
// after a lag past the start, which skips the frames it is late for instead of falling behind.
TEST(FileReader, PacedReplayKeepsTheRecordingsTime) {
    struct Case {
        const char* name;
        std::vector<int> frames;   // on the 30 fps grid
        std::map<size_t, uint32_t> delays;
        std::vector<int> skipped;
    };
    std::vector<int> tenSeconds, paused;
    for (int f = 0; f <= 300; ++f) tenSeconds.push_back(f);
    for (int f = 0; f < 30; ++f) paused.push_back(f);
    for (int f = 180; f < 210; ++f) paused.push_back(f);
    const Case cases[] = {
        {"tenseconds", tenSeconds, {}, {}},
        {"fivesecondpause", paused, {}, {}},
        {"lagafterstart", tenSeconds, {{60, 100}}, {61, 62}},
    };
    const auto folder = Folder("pace");
    for (const Case& c : cases) {
        std::vector<uint32_t> codes;
        for (int f : c.frames) codes.push_back(GridCode(f));
        int32_t status = -1;
        const std::vector<HandOver> handed =
            PlayPacedWithDelays(Record(folder / (std::string(c.name) + ".avi"), codes), c.delays, &status);
        EXPECT_EQ(status, 0) << c.name;
        ASSERT_FALSE(handed.empty()) << c.name;
        std::vector<int64_t> times;
        for (size_t i = 0; i < handed.size(); ++i) {
            if (i > 0 && handed[i].time == handed[i - 1].time) continue;   // handed over again in a pause
            times.push_back(handed[i].time);
            if (i > 0 && c.delays.count(i - 1) != 0) continue;   // asked for late: handed over at once
            EXPECT_NEAR(handed[i].tick - handed[0].tick, handed[i].time / 10000, 1) << c.name << " " << i;
        }
        std::vector<int64_t> expected;
        for (size_t i = 0; i < codes.size(); ++i) {
            if (std::find(c.skipped.begin(), c.skipped.end(), c.frames[i]) != c.skipped.end()) continue;
            expected.push_back(static_cast<int64_t>(codes[i]) * 10000);
        }
        EXPECT_EQ(times, expected) << c.name;
        EXPECT_NEAR(handed.back().tick - handed[0].tick, static_cast<int64_t>(codes.back()), 1) << c.name;
    }
}

// The time words of a camera's recording at `rate` frames a second: its clock reads `start`
// (100 ns) at the first frame, frame f's image comes jitter[f] ms late, and after frame
// `pauseAfter` (-1: none) no images come for `pauseMs`.
std::vector<uint32_t> CameraCodes(int rate, int count, int64_t start, int pauseAfter, int64_t pauseMs,
                                  const std::vector<uint32_t>& jitter) {
    std::vector<uint32_t> codes;
    for (int f = 0; f < count; ++f) {
        int64_t time = start + f * 10000000LL / rate;
        if (pauseAfter >= 0 && f > pauseAfter) time += pauseMs * 10000;
        codes.push_back(static_cast<uint32_t>(time / 10000 + jitter[static_cast<size_t>(f)]));
    }
    return codes;
}

// Plays the recording of `codes` paced at `rate`: every frame is handed over, in order, each no
// more than an interval from its time (again while a pause is held), and playback ends at the end.
void ExpectEveryFrameHandedOverInOrder(const std::wstring& file, const std::vector<uint32_t>& codes, int rate,
                                       const std::string& name) {
    int32_t status = -1;
    const std::vector<HandOver> handed = PlayPacedWithDelays(file, {}, &status, rate);
    EXPECT_EQ(status, 0) << name;
    ASSERT_FALSE(handed.empty()) << name;
    std::vector<int64_t> times, expected;
    const double intervalMs = 1000.0 / rate;
    for (size_t i = 0; i < handed.size(); ++i) {
        if (i > 0 && handed[i].time == handed[i - 1].time) continue;
        times.push_back(handed[i].time);
        EXPECT_NEAR(static_cast<double>(handed[i].tick - handed[0].tick),
                    static_cast<double>(handed[i].time) / 10000.0, intervalMs + 1) << name << " " << i;
    }
    for (uint32_t code : codes) expected.push_back(static_cast<int64_t>(code - codes[0]) * 10000);
    const auto differ = std::mismatch(times.begin(), times.end(), expected.begin(), expected.end());
    EXPECT_EQ(times, expected) << name << ": first differs at " << (differ.first - times.begin());
}

// Paced at twice a recording's rate, allowing for its whole-millisecond time words (on the paced
// grid or off it) and a camera's jitter of a few ms: every frame is handed over in order, each no
// more than an interval from its time, so a pause (a long step after short ones) is held with the
// frame before it, and playback ends at the end of the file.
TEST(FileReader, PacedAtTwiceARecordingsRateHandsOverEveryFrameAndHoldsItsPause) {
    struct Rates {
        int recorded;
        int paced;
    };
    const Rates rates[] = {{10, 20}, {15, 30}, {20, 40}, {25, 50}, {30, 60}};
    const int pauseAfter[] = {-1, 1, 2, 3, 4, 5, 6};
    constexpr int kFrames = 12;
    std::vector<uint32_t> none(kFrames, 0), jitter;
    uint32_t seed = 7;
    for (int f = 0; f < kFrames; ++f) {
        seed = seed * 1103515245u + 12345u;
        jitter.push_back((seed >> 16) % 5);   // 0 to 4 ms
    }
    const auto folder = Folder("twice");
    for (const Rates& r : rates) {
        for (int pause : pauseAfter) {
            for (bool jittered : {false, true}) {
                // Without jitter the camera's clock starts on a whole millisecond: frames of 10, 20
                // and 25 a second then lie exactly on the paced grid.
                const std::vector<uint32_t> codes =
                    CameraCodes(r.recorded, kFrames, jittered ? 123456789 : 10000000, pause, 2000, jittered ? jitter : none);
                const std::string name = std::to_string(r.recorded) + "at" + std::to_string(r.paced) + "_pause" +
                                         std::to_string(pause) + (jittered ? "_jitter" : "");
                ExpectEveryFrameHandedOverInOrder(Record(folder / (name + ".avi"), codes), codes, r.paced, name);
            }
        }
    }
}

// Paced at a recording's own rate or at 1.5 times it, a pause that leaves the later frames about
// half an interval off the paced grid, with a camera's jitter of 0 to 4 ms a frame: two frames
// can then be nearest the same target, and each is still handed over, in order, no more than an
// interval from its time, so the pause is held at its length.
TEST(FileReader, PacedAtOrAboveARecordingsRateHandsOverEveryFrameAfterAPauseOffTheGrid) {
    struct Rates {
        int recorded;
        int paced;
    };
    const Rates rates[] = {{10, 10}, {15, 15}, {30, 30}, {10, 15}, {20, 30}, {30, 45}};
    const int pauseAfter[] = {4, 11, 19};
    constexpr int kFrames = 36;
    const auto folder = Folder("offgrid");
    for (const Rates& r : rates) {
        for (int pause : pauseAfter) {
            for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
                std::vector<uint32_t> jitter;
                uint32_t state = seed * 2654435761u;
                for (int f = 0; f < kFrames; ++f) {
                    state = state * 1103515245u + 12345u;
                    jitter.push_back((state >> 16) % 5);   // 0 to 4 ms
                }
                // 1.5 s and half a recorded interval of pause.
                const std::vector<uint32_t> codes =
                    CameraCodes(r.recorded, kFrames, 77770000, pause, 1500 + 500 / r.recorded, jitter);
                const std::string name = std::to_string(r.recorded) + "at" + std::to_string(r.paced) + "_pause" +
                                         std::to_string(pause) + "_seed" + std::to_string(seed);
                ExpectEveryFrameHandedOverInOrder(Record(folder / (name + ".avi"), codes), codes, r.paced, name);
            }
        }
    }
}

// A recording whose own rate is below half the pace ends with the error, jittered or not, and
// hands its frames over in order until then.
TEST(FileReader, PacedAtMoreThanTwiceARecordingsRateEnds) {
    struct Case {
        int recorded;
        int paced;
        bool jittered;
    };
    const Case cases[] = {{10, 30, false}, {12, 30, true}, {20, 50, false}, {25, 60, true}, {5, 30, true}};
    constexpr int kFrames = 12;
    std::vector<uint32_t> none(kFrames, 0), jitter;
    for (int f = 0; f < kFrames; ++f) jitter.push_back(static_cast<uint32_t>(f * 3 % 5));
    const auto folder = Folder("toofastjitter");
    for (const Case& c : cases) {
        const std::vector<uint32_t> codes = CameraCodes(c.recorded, kFrames, 55555555, -1, 0, c.jittered ? jitter : none);
        const std::string name = std::to_string(c.recorded) + "at" + std::to_string(c.paced);
        LogCapture capture(LogLevel::Error);
        int32_t status = -1;
        const std::vector<HandOver> handed =
            PlayPacedWithDelays(Record(folder / (name + ".avi"), codes), {}, &status, c.paced);
        EXPECT_EQ(status, 1) << name;
        EXPECT_TRUE(capture.Contains("Required frame rate exceeds movie frame rate")) << name;
        std::vector<int64_t> times;
        for (const HandOver& image : handed) {
            if (times.empty() || times.back() != image.time) times.push_back(image.time);
        }
        ASSERT_LT(times.size(), codes.size()) << name;
        for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], static_cast<int64_t>(codes[i] - codes[0]) * 10000) << name;
    }
}

TEST(FileReader, FailedReadDuringCatchUpCompletesOnce) {
    const auto folder = Folder("failcatchup");
    const auto file = Record(folder / "fail.avi", Codes(30, 0, 10));
    SteppedClock clock;
    Client client;
    // At 10 per second each request catches up ten file frames; the first of them fails.
    ASSERT_EQ(client.Open(file, 10, 1,
                          [&](CImageAcquisitionFileReader& s) {
                              s.SetWMFReader(new ReaderFailingAt(2));
                              s.SetPlaybackClock(clock.Clock());
                          }),
              VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    client.source.Stop();
    std::lock_guard lock(client.mutex);
    ASSERT_EQ(client.completions.size(), 1u);
    EXPECT_EQ(client.completions[0].m_status, 1);
    EXPECT_EQ(client.headers.size(), 1u);
}

TEST(FileReader, StartFromTheCompletionCallbackIsRefused) {
    const auto folder = Folder("restartinside");
    const auto file = Record(folder / "two.avi", Codes(2, 0, 33));
    Client client;
    std::atomic<int> stopResult{-100}, startResult{-100};
    client.onCompletion = [&] {
        stopResult = client.source.Stop();
        startResult = client.source.Start();
    };
    ASSERT_EQ(client.Open(file), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    ASSERT_TRUE(Eventually([&] { return startResult != -100; }));
    EXPECT_EQ(stopResult.load(), VYR3D_SUCCESS);
    EXPECT_NE(startResult.load(), VYR3D_SUCCESS);
    // From the client's own thread the same start works and plays the file again.
    client.onCompletion = nullptr;
    {
        std::lock_guard lock(client.mutex);
        client.completions.clear();
        client.headers.clear();
    }
    EXPECT_EQ(client.source.Start(), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    EXPECT_EQ(client.headers.size(), 2u);
}

TEST(FileReader, BottomUpFourBytePixelsAreTurnedUpright) {
    const auto folder = Folder("bgra");
    const auto path = folder / "bgra.avi";
    constexpr size_t kBytes = kW * kH * 4;
    std::vector<uint8_t> stored(kBytes);
    for (size_t i = 0; i < kBytes; ++i) stored[i] = static_cast<uint8_t>(i * 7 + 1);
    std::memset(stored.data(), 0, 4);   // time code 0
    Client client;
    ASSERT_EQ(client.Open(WriteAvi(path, kH, 32, {stored})), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    ASSERT_EQ(client.images.size(), 1u);
    ASSERT_EQ(client.images[0].size(), kBytes);
    EXPECT_LT(client.headers[0].m_stride, 0);
    for (int r = 0; r < kH; ++r) {
        for (int c = 0; c < kW; ++c) {
            const uint8_t* in = stored.data() + ((kH - 1 - r) * kW + c) * 4;
            const uint8_t* out = client.images[0].data() + (r * kW + c) * 4;
            EXPECT_EQ(out[0], in[2]) << r << "," << c;
            EXPECT_EQ(out[1], in[1]);
            EXPECT_EQ(out[2], in[0]);
            EXPECT_EQ(out[3], in[3]);
        }
    }
}

TEST(FileReader, PlaybackFasterThanTheFileEnds) {
    const auto folder = Folder("toofast");
    LogCapture capture(LogLevel::Error);
    Client client;
    ASSERT_EQ(client.Open(Record(folder / "slow.avi", Codes(6, 0, 100)), 30), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    EXPECT_EQ(client.completions[0].m_status, 1);
    EXPECT_TRUE(capture.Contains("Required frame rate exceeds movie frame rate"));
    EXPECT_LT(client.headers.size(), 6u);
}

TEST(FileReader, RefusedImageEndsPlaybackAndRestartPlaysAgain) {
    const auto folder = Folder("refuse");
    const auto file = Record(folder / "r.avi", Codes(6, 0, 33));
    LogCapture capture(LogLevel::Info);
    Client client;
    client.refuseAt = 1;
    ASSERT_EQ(client.Open(file), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitFor([&] { return client.headers.size() == 2; }));
    EXPECT_TRUE(Eventually([&] { return capture.Contains("Worker thread completed successfully"); }));
    EXPECT_EQ(client.source.Stop(), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("Already stopped."));
    {
        std::lock_guard lock(client.mutex);
        EXPECT_EQ(client.headers.size(), 2u);
        EXPECT_TRUE(client.completions.empty());
        client.headers.clear();
        client.refuseAt = -1;
    }
    // A second run over the ended one starts again at frame 0.
    ASSERT_EQ(client.source.Start(), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    std::lock_guard lock(client.mutex);
    ASSERT_EQ(client.headers.size(), 6u);
    EXPECT_EQ(client.headers[0].m_frameId, 0u);
    EXPECT_EQ(client.headers[0].m_timeStamp, 0);
}

TEST(FileReader, StartRefusalsAndStates) {
    const auto folder = Folder("states");
    CImageAcquisitionFileReader source;
    EXPECT_EQ(source.Start(), VYR3D_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(source.Stop(), VYR3D_ERROR_GENERAL);
    ASSERT_EQ(source.Init(), VYR3D_SUCCESS);
    // A rate whose interval would be 0 cannot be paced.
    EXPECT_EQ(source.SetPlaybackFrameRate(CImageAcquisitionFileReader::kMaxPlaybackFrameRate + 1), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(source.SetPlaybackFrameRate(CImageAcquisitionFileReader::kMaxPlaybackFrameRate), VYR3D_SUCCESS);
    EXPECT_EQ(source.SetPlaybackFrameRate(0), VYR3D_SUCCESS);
    EXPECT_EQ(source.Start(), VYR3D_ERROR_NOT_INITIALIZED);   // no callback
    EXPECT_EQ(source.SetImageAcquisitionCallback(Client::OnImage, nullptr), VYR3D_SUCCESS);
    EXPECT_EQ(source.SetSourceFileName((folder / "missing.avi").c_str()), VYR3D_SUCCESS);
    EXPECT_EQ(source.Start(), VYR3D_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(source.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_INITIALIZED);
    EXPECT_EQ(source.Pause(), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(source.Resume(), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(source.Stop(), VYR3D_SUCCESS);   // nothing to end

    ASSERT_EQ(source.SetSourceFileName(Record(folder / "p.avi", Codes(3, 0, 33)).c_str()), VYR3D_SUCCESS);
    ASSERT_EQ(source.Start(), VYR3D_SUCCESS);
    EXPECT_EQ(source.SetPlaybackFrameRate(30), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(source.SetPlaybackFrameSkip(2), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(source.SetSourceFileName(L"other.avi"), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(source.Pause(), VYR3D_SUCCESS);
    EXPECT_EQ(source.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_PAUSED);
    EXPECT_EQ(source.Start(), VYR3D_SUCCESS);   // no second worker
    EXPECT_EQ(source.SetCompletionCallback(Client::OnCompletion), VYR3D_SUCCESS);
    EXPECT_EQ(source.Resume(), VYR3D_SUCCESS);
    EXPECT_EQ(source.Resume(), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(source.Stop(), VYR3D_SUCCESS);
    EXPECT_EQ(source.Close(), VYR3D_SUCCESS);
    EXPECT_EQ(source.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_NOT_INITIALIZED);
}

TEST(FileReader, FileNames) {
    LogCapture capture(LogLevel::Trace);
    CImageAcquisitionFileReader source;
    const std::wstring longest(259, L'a');
    EXPECT_EQ(source.SetSourceFileName(longest.c_str()), VYR3D_SUCCESS);
    capture.Clear();
    const std::wstring tooLong(260, L'b');
    EXPECT_EQ(source.SetSourceFileName(tooLong.c_str()), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains("Error copying source file name: ", LogLevel::Error));
    EXPECT_FALSE(capture.Contains("WriteToConfig"));   // refused before the configuration is touched
    EXPECT_EQ(source.SetSourceFileName("caf\xC3\xA9.avi"), VYR3D_SUCCESS);
    EXPECT_EQ(source.SetSourceFileName("bad\xC3.avi"), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains("SetSourceFileName - Error converting char* ", LogLevel::Error));
    EXPECT_EQ(source.SetSourceFileName(static_cast<const wchar_t*>(nullptr)), VYR3D_ERROR_GENERAL);
}

}  // namespace

namespace {

// A stream the reader can deliver in none of the subtypes the source asks for.
TEST(FileReader, UndeliverableFormatIsRefusedAtStart) {
    const auto folder = Folder("rgb555");
    const auto path = folder / "sixteen.avi";
    {
        video::AviFileWriter writer;
        ASSERT_EQ(writer.Open(path.wstring()), video::kOk);
        video::AviStreamInfo info;
        info.fccType = video::FourCC('v', 'i', 'd', 's');
        info.rate = 30;
        writer.CreateStream(info);
        writer.SetFormat(video::BitmapInfoHeader{40, kW, kH, 1, 16, 0, kW * kH * 2, 0, 0, 0, 0});
        std::vector<uint8_t> frame(kW * kH * 2, 0x33);
        ASSERT_EQ(writer.Write(0, frame.data(), static_cast<uint32_t>(frame.size()), 0, nullptr), video::kOk);
        writer.Close();
    }
    LogCapture capture(LogLevel::Error);
    Client client;
    EXPECT_EQ(client.Open(path.wstring()), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains(" No supported video format found (RGB32, RGB24, ARGB32, YV12, NV12, YUY2) "));
    EXPECT_TRUE(capture.Contains("CreateSourceReader failed  - "));
    EXPECT_EQ(client.source.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_INITIALIZED);
}

// Starts the source on another thread; false when the start still blocks after 10 s (it is
// then released by a writer opening the FIFO, so the test ends either way).
bool StartsWithoutBlocking(CImageAcquisitionFileReader& source, const std::filesystem::path& fifo,
                           VYR3D_ERROR_e* result) {
    auto start = std::async(std::launch::async, [&] { return source.Start(); });
    if (start.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        *result = start.get();
        return true;
    }
    // A writer that comes and goes lets every open and read of the FIFO end.
    while (start.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    return false;
}

TEST(FileReader, OnlyRegularFilesArePlayedAndARefusedNameKeepsTheOneInUse) {
    const auto folder = Folder("special");
    const std::wstring played = Record(folder / "played.avi", Codes(3, 0, 33));
    const auto fifo = folder / "fifo.avi";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.avi");
    Client client;
    ASSERT_EQ(client.Open(played), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    ASSERT_EQ(client.source.Stop(), VYR3D_SUCCESS);
    for (const char* name : {"fifo.avi", "folder.avi", "/dev/null"}) {
        const std::filesystem::path path = name[0] == '/' ? std::filesystem::path(name) : folder / name;
        EXPECT_EQ(client.source.SetSourceFileName(path.wstring().c_str()), VYR3D_ERROR_GENERAL) << name;
    }
    // The file set before still plays.
    {
        std::lock_guard lock(client.mutex);
        client.completions.clear();
        client.headers.clear();
    }
    ASSERT_EQ(client.source.Start(), VYR3D_SUCCESS);
    client.source.ReadASample(&client.buffer);
    ASSERT_TRUE(client.WaitForCompletion());
    ASSERT_EQ(client.source.Stop(), VYR3D_SUCCESS);
    {
        std::lock_guard lock(client.mutex);
        EXPECT_EQ(client.headers.size(), 3u);
    }
    // A name that turns into a FIFO after it was set is refused when opened, without waiting
    // for a writer.
    const auto swapped = folder / "swapped.avi";
    std::filesystem::copy_file(folder / "played.avi", swapped);
    ASSERT_EQ(client.source.SetSourceFileName(swapped.wstring().c_str()), VYR3D_SUCCESS);
    std::filesystem::remove(swapped);
    ASSERT_EQ(::mkfifo(swapped.c_str(), 0600), 0);
    VYR3D_ERROR_e result = VYR3D_SUCCESS;
    ASSERT_TRUE(StartsWithoutBlocking(client.source, swapped, &result));
    EXPECT_EQ(result, VYR3D_ERROR_GENERAL);
    EXPECT_EQ(client.source.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_INITIALIZED);
}

}  // namespace

TEST(FileReaderNames, NarrowNamesMustBeUtf8) {
    CImageAcquisitionFileReader source;
    EXPECT_EQ(source.SetSourceFileName("caf\xC3\xA9 \xEF\xBF\xBD.avi"), VYR3D_SUCCESS);
    for (const char* bad : {"a\xC3.avi", "\xC0\xAF.avi", "\xED\xA0\x80.avi", "\xF4\x90\x80\x80.avi", "\xFF.avi"}) {
        EXPECT_EQ(source.SetSourceFileName(bad), VYR3D_ERROR_GENERAL) << bad;
    }
}

// A video made elsewhere, paced to twice its rate, plays to its end in whole-millisecond Matroska
// as in AVI, every frame handed over twice: at 15 a second (the game's 30) from its own time; at
// 10, 20 and 25 its frames lie on the paced grid, halfway between two targets, and the nearest
// frame on that tie is the newer one, so each comes an interval early and the first only once.
TEST(FileReader, ASlowerVideoPacedFasterPlaysWholeInEveryContainer) {
    const auto folder = Folder("slowcontainers");
    constexpr int kFrames = 30;
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < kFrames; ++f) frames.push_back(StoredFrame(f, 500));   // no advancing time word
    for (int rate : {15, 10, 20, 25}) {
        const size_t early = rate == 15 ? 0 : 1;
        const std::string name = "slow" + std::to_string(rate);
        const auto mkv = folder / (name + ".mkv");
        {
            video::LosslessWriter writer;
            std::string error;
            ASSERT_TRUE(writer.Open(mkv.string(), kW, kH, rate, error)) << error;
            for (const auto& frame : frames) ASSERT_TRUE(writer.AddFrame(frame.data()));
            ASSERT_TRUE(writer.Close());
        }
        const auto avi = folder / (name + ".avi");
        WriteAvi(avi, kH, 24, frames, static_cast<uint32_t>(rate));
        for (const auto& file : {mkv, avi}) {
            SteppedClock clock;
            Client client;
            ASSERT_EQ(client.Open(file.wstring(), 2 * rate, 1,
                                  [&](CImageAcquisitionFileReader& s) { s.SetPlaybackClock(clock.Clock()); }),
                      VYR3D_SUCCESS);
            client.source.ReadASample(&client.buffer);
            ASSERT_TRUE(client.WaitForCompletion());
            std::lock_guard lock(client.mutex);
            EXPECT_EQ(client.completions[0].m_status, 0) << file;
            ASSERT_EQ(client.headers.size(), 2u * kFrames - 1) << file;
            for (size_t i = 0; i < client.headers.size(); ++i) {
                EXPECT_NEAR(client.headers[i].m_timeStamp, static_cast<int64_t>((i + early) / 2) * 10000000 / rate, 1)
                    << file << " " << i;
            }
        }
    }
}
