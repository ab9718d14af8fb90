// The whole road: kv functions -> tracking service (file source on a generated AVI) -> an
// engine wrapper that answers each image with a skeleton record. The real skeleton engine's
// exports are not linked here; the service is given this scripted engine through its factory.
#include <gtest/gtest.h>

#include "Vyr3dLogger/LogCapture.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CMetadataEncoder.h"
#include "vornex_testing/GestureFixtures.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "vyr3d_manager_testing/PlaybackEndGate.h"
#include "acquisition/CImageAcquisitionFileWriter.h"
#include "kavora/Kavora.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "webcam/AccessValue.h"

// C linkage keeps both names unmangled, so the C++ tests can link against functions built as C.
// KavoraRefusesBeforeInit reports success as 0. KavoraGameUpdate takes a caller-owned array of
// three entries that must keep its contents from one call to the next.
extern "C" int KavoraRefusesBeforeInit(void);
extern "C" int KavoraGameUpdate(void* held[3]);

namespace {

// Answers every image with a standing skeleton, engine state 3 and one warning (10). Results
// wait while the gate is closed.
class SkeletonAnswers : public IEngineWrapper {
public:
    // Lives in the fixture rather than in the engine, because the factory creates the engine with
    // new and the test gets no pointer to it. The lock guards open and processed. accessValue is
    // written in Init without the lock, so read it only after kvInitialize has returned.
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        bool open = true;
        uint32_t accessValue = 0;
        int processed = 0;
    };
    // Keeps a reference only, so the Shared object must outlive every engine made from it.
    explicit SkeletonAnswers(Shared& shared) : m_shared(shared) {}

    // Process reports through the callback and context stored here, so Init has to come first.
    VYR3D_ERROR_e Init(uint32_t access, VYR3D_RANGE_e, SImageInfo*, EngineCallback cb, void* ctx) override {
        m_shared.accessValue = access;
        m_callback = cb;
        m_context = ctx;
        return VYR3D_SUCCESS;
    }
    VYR3D_ERROR_e Close() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Reset() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e SetPreInitParams(const char**, const char**, int32_t) override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e EnableGestures(int32_t, const tagVYR3D_MD_GESTURE_e*) override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e GetVersion(char* buffer, int32_t length) override {
        std::snprintf(buffer, static_cast<size_t>(length), "0.0.0.1");
        return VYR3D_SUCCESS;
    }
    // Blocks the calling thread until the gate is open, then builds one record and delivers it
    // through the callback before returning. A closed gate therefore means that no skeleton or
    // warning can reach the client.
    VYR3D_ERROR_e Process(SImageHeader* image, uint8_t* metadata, int32_t* size, SEngineWarnings* warnings,
                          uint8_t* output) override {
        {
            std::unique_lock lock(m_shared.lock);
            // The predicate is checked before sleeping and after each wake-up, so an open gate
            // costs no wait and a spurious wake-up lets nothing through.
            m_shared.changed.wait(lock, [&] { return m_shared.open; });
            ++m_shared.processed;
        }
        const fixtures::Skeleton joints = fixtures::Standing();
        // Three leading words are followed by seven 32-bit words per joint, so the element has 3 +
        // 7 * VYR3D_SKELETON_JOINT_COUNT words. The copy below reads the joints as raw words and
        // depends on them lying without gaps.
        std::vector<uint32_t> words{1, 3840, VYR3D_SKELETON_JOINT_COUNT};
        const auto* raw = reinterpret_cast<const uint32_t*>(joints.data());
        words.insert(words.end(), raw, raw + 7 * VYR3D_SKELETON_JOINT_COUNT);
        CMetadataEncoder encoder;
        encoder.Reset();
        encoder.AddElement(VYR3D_MD_SKELETON, static_cast<int32_t>(words.size()), words.data());
        const uint32_t steady = 3;
        encoder.AddElement(VYR3D_MD_STATE, 1, &steady);
        encoder.CopyTo(metadata);
        // The number goes into the record after it has been copied to metadata. Using the image's
        // own id is what lets a test compare the frame ids of different streams.
        SetRecordSerialNum(metadata, image->m_frameId);
        if (size != nullptr) *size = encoder.GetLength();
        warnings->warnings[0] = 10;
        warnings->count = 1;
        // Called after the lock's block has ended, so Gate can still change the flag while the
        // receiver is working.
        m_callback(metadata, 4096, 1, output, warnings, m_context);
        return VYR3D_SUCCESS;
    }

private:
    Shared& m_shared;
    EngineCallback m_callback = nullptr;
    void* m_context = nullptr;
};

constexpr int kW = 640;
constexpr int kH = 480;

// Writes a playable file of generated images and returns its path. A failed write is reported by
// EXPECT and does not stop the caller, which still gets the path.
std::wstring WriteAvi(const std::filesystem::path& path, int frames) {
    CImageAcquisitionFileWriter writer;
    WriterConfig config{kH, kW, 30, 1, 0, 0, 0, 3};
    EXPECT_EQ(writer.Init(path.wstring().c_str(), &config), VYR3D_SUCCESS);
    std::vector<uint8_t> frame(static_cast<size_t>(kW) * kH * 3);
    for (int f = 0; f < frames; ++f) {
        // The sum wraps at 256: byte 40 of frame 10 is 310 + 280 = 590, stored as 78. Each frame
        // shifts every byte by 31, and since 31 is odd the values repeat only after 256 frames, so
        // a buffer overwritten by any other frame of a shorter file is noticed.
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(f * 31 + i * 7);
        // The time word a camera image starts with, in ms: the file plays at its 30 frames a second.
        const uint32_t stamp = static_cast<uint32_t>(f) * 33u;
        // Replaces the first four pattern bytes, so it must follow the fill loop. Frame 2 carries
        // 66.
        std::memcpy(frame.data(), &stamp, sizeof stamp);
        EXPECT_EQ(writer.WriteSample(frame.data(), nullptr), 0);
    }
    // Closed before the path is handed out, so the service opens a finished file.
    writer.Close();
    return path.wstring();
}

// Each test gets its own configuration folder, gate and recording. The service itself is
// process-wide, which is why TearDown has to shut it down and take the factory back.
class Road : public ::testing::Test {
protected:
    // The factory has to be in place before Open initialises the service. The 60 frames last about
    // two seconds at 30 frames a second, which bounds how many frames a test can wait for.
    void SetUp() override {
        SetServiceEngineFactory([this] { return new SkeletonAnswers(shared); });
        avi = WriteAvi(folder.Dir() / "road.avi", 60);
    }
    // The order matters. The gate opens first, because a Process call still waiting there would
    // never return and could hold up the shutdown. The factory goes last: its lambda captures this
    // fixture, which is about to be destroyed.
    void TearDown() override {
        {
            std::lock_guard lock(shared.lock);
            shared.open = true;
        }
        shared.changed.notify_all();
        kvShutdown();
        SetServiceEngineFactory({});
    }
    // Closing holds back only Process calls that have not yet passed the wait; one already past it
    // still delivers its record.
    void Gate(bool open) {
        {
            std::lock_guard lock(shared.lock);
            shared.open = open;
        }
        shared.changed.notify_all();
    }
    // Initialises the client and then names the file to play; no stream runs until the test calls
    // kvStartStreams. The descriptor is consistent: 640 pixels of 3 bytes give a stride of 1920,
    // and 1920 * 480 gives 921600 bytes.
    _EKvStatus Open(unsigned long mask) {
        const _SImageDescriptor d{640, 480, 1920, 24, 0, 0, 921600};
        const _EKvStatus r = kvInitialize(&d, mask, nullptr);
        if (r == KV_OK) {
            EXPECT_EQ(VYR3D_SDK_SERVICE_SetSourceFileName(avi.c_str()), VYR3D_SUCCESS);
        }
        return r;
    }

    // Declared first, so it is destroyed last, after the shared state that the engine refers to.
    manager_test::ConfigFolder folder{{{"/Manager/ImageAcquisition/Source", "File"}}};
    SkeletonAnswers::Shared shared;
    std::wstring avi;
};

TEST(KavoraC, RefusalsBeforeInitialisationFromACaller) {
    EXPECT_EQ(KavoraRefusesBeforeInit(), 0);
}

TEST_F(Road, LockingWaitingAndUnlockingThroughTheService) {
    ASSERT_EQ(Open(7), KV_OK);
    EXPECT_EQ(shared.accessValue, VYR3D_ACCESS_VALUE_DEFAULT);
    const _SImageDescriptor d{640, 480, 1920, 24, 0, 0, 921600};
    // A second initialisation without a shutdown in between is refused, even with the same
    // arguments.
    EXPECT_EQ(kvInitialize(&d, 7, nullptr), KV_WRONG_STATE);

    // Closed before the streams start; otherwise a skeleton could arrive before the checks that
    // expect none.
    Gate(false);
    ASSERT_EQ(kvStartStreams(7), KV_OK);
    int marker = 0;
    // The address of marker cannot be a frame, so an entry that still holds it was not written.
    void* frames[4] = {&marker, &marker, &marker, &marker};
    EXPECT_EQ(kvLockCurrentFrames(6, frames), KV_FAILED);   // no skeleton yet
    EXPECT_EQ(frames[0], &marker);
    unsigned long answered = 0;
    {
        // A wait that times out gives the caller its answer: no error (a game polls this way).
        LogCapture capture(LogLevel::Info);
        // A timeout of 0 makes the wait a poll: it answers at once and leaves the entries as they
        // were.
        EXPECT_EQ(kvWaitForAndLockAnyFrame(6, 0, &answered, frames), KV_TIMEOUT);
        EXPECT_EQ(kvWaitForAndLockAllFrames(6, 0, frames), KV_TIMEOUT);
        // Only the API's own lines: the service logs on its threads meanwhile.
        size_t complaints = 0;
        for (const auto& record : capture.Records()) {
            if (record.logger.starts_with("Kavora.") && record.level >= LogLevel::Warning) ++complaints;
        }
        EXPECT_EQ(complaints, 0u);
    }
    EXPECT_EQ(frames[0], &marker);
    EXPECT_EQ(kvLockCurrentFrames(0, frames), KV_INVALID_ARGUMENT);
    // The stream bits are 1, 2, 4 and 8, so 16 names no stream, just as 0 does.
    EXPECT_EQ(kvLockCurrentFrames(16, frames), KV_INVALID_ARGUMENT);
    Gate(true);

    // Entries are filled without gaps in ascending bit order, here raw image, skeleton and
    // warnings. Mask 7 has three bits, so the fourth entry must stay untouched.
    ASSERT_EQ(kvWaitForAndLockAllFrames(7, 10000, frames), KV_OK);
    const auto* raw = static_cast<_SRawImageFrame*>(frames[0]);
    const auto* skeleton = static_cast<_SSkeletonFrame*>(frames[1]);
    const auto* warnings = static_cast<_SWarningsFrame*>(frames[2]);
    EXPECT_EQ(frames[3], &marker);
    EXPECT_EQ(raw->streamType, 1);
    EXPECT_EQ(skeleton->streamType, 2);
    EXPECT_EQ(warnings->streamType, 4);
    EXPECT_EQ(raw->frameId, skeleton->frameId);
    EXPECT_EQ(raw->frameId, warnings->frameId);
    EXPECT_NE(raw->data, nullptr);
    EXPECT_EQ(raw->imageDescriptor.width, 640u);
    ASSERT_EQ(skeleton->count, 1);
    EXPECT_EQ(skeleton->skeletons[0].trackingState, KV_SKELETON_TRACKED);
    EXPECT_FLOAT_EQ(skeleton->skeletons[0].proximity, 1.0f);
    ASSERT_EQ(warnings->count, 1);
    EXPECT_EQ(warnings->warnings[0], KV_WARNING_10);
    ASSERT_EQ(kvUnlockFrames(7, frames), KV_OK);

    // Mask 5 writes two entries: raw image, then warnings.
    void* two[4] = {&marker, &marker, &marker, &marker};
    ASSERT_EQ(kvLockCurrentFrames(5, two), KV_OK);
    EXPECT_EQ(static_cast<_SRawImageFrame*>(two[0])->streamType, 1);
    EXPECT_EQ(static_cast<_SWarningsFrame*>(two[1])->streamType, 4);
    EXPECT_EQ(two[2], &marker);
    ASSERT_EQ(kvUnlockFrames(5, two), KV_OK);

    // A double lock needs two unlocks; an unknown pointer is refused.
    void* first[1] = {nullptr};
    void* second[1] = {nullptr};
    ASSERT_EQ(kvLockCurrentFrames(2, first), KV_OK);
    ASSERT_EQ(kvLockCurrentFrames(2, second), KV_OK);
    // A new frame may arrive between the two locks, so both outcomes are valid. The same pointer
    // twice carries two locks, and the third unlock is refused; two different frames carry one
    // lock each.
    if (first[0] == second[0]) {
        EXPECT_EQ(kvUnlockFrames(2, first), KV_OK);
        EXPECT_EQ(kvUnlockFrames(2, first), KV_OK);
        EXPECT_EQ(kvUnlockFrames(2, first), KV_INVALID_ARGUMENT);
    } else {
        EXPECT_EQ(kvUnlockFrames(2, first), KV_OK);
        EXPECT_EQ(kvUnlockFrames(2, second), KV_OK);
    }
    void* unknown[1] = {&marker};
    EXPECT_EQ(kvUnlockFrames(2, unknown), KV_INVALID_ARGUMENT);

    // The game's update: three one-bit unlocks and one lock, every update.
    void* held[3] = {nullptr, nullptr, nullptr};
    // The array is carried from one update to the next and starts with nulls, so the first update
    // has nothing to release. The frames locked by the last update are still held when the loop
    // ends.
    for (int update = 0; update < 5; ++update) EXPECT_EQ(KavoraGameUpdate(held), KV_OK);

    // Frames held at shutdown are released; initialisation runs again afterwards.
    kvShutdown();
    // The pointer is passed on but no longer read through, since shutdown has already released the
    // frame.
    void* stale[1] = {held[1]};
    EXPECT_EQ(kvUnlockFrames(2, stale), KV_INVALID_ARGUMENT);
    ASSERT_EQ(Open(7), KV_OK);
    ASSERT_EQ(kvStartStreams(2), KV_OK);
    void* again[1] = {nullptr};
    ASSERT_EQ(kvWaitForAndLockAnyFrame(2, 10000, &answered, again), KV_OK);
    EXPECT_EQ(answered, 2u);
    EXPECT_EQ(static_cast<_SSkeletonFrame*>(again[0])->streamType, 2);
}

TEST_F(Road, ALockedRawImageKeepsItsBytesWhileLaterImagesArrive) {
    ASSERT_EQ(Open(1), KV_OK);
    ASSERT_EQ(kvStartStreams(1), KV_OK);
    unsigned long answered = 0;
    void* held[1] = {nullptr};
    ASSERT_EQ(kvWaitForAndLockAnyFrame(1, 10000, &answered, held), KV_OK);
    const auto* raw = static_cast<const _SRawImageFrame*>(held[0]);
    const size_t bytes = static_cast<size_t>(raw->imageDescriptor.stride) * raw->imageDescriptor.height;
    const std::vector<uint8_t> first(raw->data, raw->data + bytes);
    // Many more images than the service keeps buffers for pass while the first stays locked.
    uint32_t latest = raw->frameId;
    // The locked frame stays readable, so its id can serve as the starting point. If it is frame
    // 5, the loop runs until frame 45 or the end of the file, and the check below accepts 35,
    // which leaves room for an early end.
    while (latest < raw->frameId + 40) {
        void* next[1] = {nullptr};
        if (kvWaitForAndLockAnyFrame(1, 10000, &answered, next) != KV_OK) break;   // the file has ended
        latest = static_cast<const _SRawImageFrame*>(next[0])->frameId;
        ASSERT_EQ(kvUnlockFrames(1, next), KV_OK);
    }
    EXPECT_GE(latest, raw->frameId + 30);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), raw->data)) << "frame " << raw->frameId;
    ASSERT_EQ(kvUnlockFrames(1, held), KV_OK);
}

TEST_F(Road, GestureNamesOutliveAReloadOfTheGesturesFile) {
    const std::string file = (folder.Dir() / "gestures.xml").string();
    ASSERT_TRUE(fixtures::WriteFile(
        file, fixtures::Profile(fixtures::GestureXml(7, "HeadRegion", "HeadPosition", "<NumberOfRegions>3</NumberOfRegions>"))));
    ASSERT_EQ(kvSetGesturesFile(file.c_str()), KV_OK);
    ASSERT_EQ(Open(8), KV_OK);
    ASSERT_EQ(kvStartStreams(8), KV_OK);
    void* frame[1] = {nullptr};
    unsigned long answered = 0;
    const _SGesturesFrame* gestures = nullptr;
    std::vector<void*> held;
    // Frames with a count of 0 arrive too and are passed over. Each one is kept and none is
    // unlocked, so the shutdown below meets many held frames at once.
    for (int tries = 0; tries < 100 && gestures == nullptr; ++tries) {
        ASSERT_EQ(kvWaitForAndLockAnyFrame(8, 10000, &answered, frame), KV_OK);
        held.push_back(frame[0]);
        const auto* g = static_cast<const _SGesturesFrame*>(frame[0]);
        if (g->count > 0) gestures = g;
    }
    ASSERT_NE(gestures, nullptr);
    // The reload frees the detectors and their names; the held frame keeps its own.
    ASSERT_TRUE(fixtures::WriteFile(file, fixtures::Profile(fixtures::GestureXml(6, "Squat", "Down"))));
    ASSERT_EQ(kvSetGesturesFile(file.c_str()), KV_OK);
    EXPECT_STREQ(gestures->gestures[0]->name, "HeadRegion");
    EXPECT_EQ(gestures->gestures[0]->type, HeadPosition);
    ASSERT_EQ(kvStopStreams(8), KV_OK);
    kvShutdown();   // with every gestures frame still held
    void* stale[1] = {held.front()};
    EXPECT_EQ(kvUnlockFrames(8, stale), KV_INVALID_ARGUMENT);
}

}  // namespace

// kvStopStreams at the end of a played file returns, hundreds of times (the file source's end
// and the stop meet in every other round).
TEST_F(Road, StopStreamsAtTheEndOfTheFileReturns) {
    // With a sleep that does nothing, playback is not paced, so the end of the file comes quickly
    // in each round.
    SManagerTimings timings;
    timings.sleep = [](uint32_t) {};
    CVyr3dManager::SetTimings(timings);
    // Replaces the 60-frame recording from SetUp. Open passes avi to the service, so this has to
    // come before it.
    avi = WriteAvi(folder.Dir() / "short.avi", 3);
    ASSERT_EQ(Open(7), KV_OK);
    ASSERT_TRUE(manager_test::EndHeldUntilStop::Install());
    // An ASSERT inside the lambda leaves only the lambda, not the test.
    manager_test::StopAtEndRounds("kvStopStreams", 200, [] { ASSERT_EQ(kvStartStreams(7), KV_OK); },
                                  [] { EXPECT_EQ(kvStopStreams(7), KV_OK); });
    // The timings are static, so the empty sleep would otherwise carry over into later tests in
    // the same program.
    CVyr3dManager::SetTimings(SManagerTimings{});
}

