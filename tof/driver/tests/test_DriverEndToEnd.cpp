// The exported interface end to end: a model-71 camera on a local socket found by the manager,
// streaming into new-frame handlers that read the frame exports, and a frame in a handler's
// hands while the camera restarts or changes its parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "CDriverThread.h"
#include "CETH.h"
#include "LogCapture.h"
#include "ManagerFakes.h"
#include "ScriptedEthCamera.h"
#include "Watchdog.h"
#include "celdra/celdra.h"

using namespace celdra;
using namespace celdra::test;

namespace {

constexpr int32_t kPixels = 160 * 120;

struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    int connects = 0, disconnects = 0, frames = 0;
    int phaseResult = 1, confidenceResult = 1, depthResult = 1, vertexDepthResult = 1;
    std::vector<int16_t> phase;
    int16_t confidence = 0;
    int phaseCount = 0, depthCount = 0, vertexDepthCount = 0;
    std::vector<uint16_t> depth;
    std::vector<uint16_t> vertexDepth;

    template <class P>
    bool Wait(P done) {
        std::unique_lock<std::mutex> g(mutex);
        return changed.wait_for(g, std::chrono::seconds(60), [&] { return done(*this); });
    }
};
Seen* g_seen = nullptr;

void OnConnect() {
    std::lock_guard<std::mutex> g(g_seen->mutex);
    ++g_seen->connects;
    g_seen->changed.notify_all();
}
void OnDisconnect() {
    std::lock_guard<std::mutex> g(g_seen->mutex);
    ++g_seen->disconnects;
}
void OnFrame() {
    short* phase = nullptr;
    short* confidence = nullptr;
    unsigned short* depth = nullptr;
    int n = 0, c = 0, d = 0, vd = 0;
    const int pr = celdra_get_phasemap(&phase, &n, -1);
    const int cr = celdra_get_confidencemap(&confidence, &c);
    const int dr = celdra_get_depthmap(&depth, &d, -1, 0);
    std::vector<uint16_t> depthCopy(depth, depth + std::min(d, 4));
    const int vr = celdra_get_depthmap(&depth, &vd, -1, 1);
    std::lock_guard<std::mutex> g(g_seen->mutex);
    ++g_seen->frames;
    g_seen->phaseResult = pr;
    g_seen->confidenceResult = cr;
    g_seen->depthResult = dr;
    g_seen->vertexDepthResult = vr;
    g_seen->phaseCount = n;
    g_seen->depthCount = d;
    g_seen->vertexDepthCount = vd;
    if (pr == 0)
        g_seen->phase.assign(phase, phase + 4);
    if (cr == 0)
        g_seen->confidence = confidence[0];
    g_seen->depth = depthCopy;
    if (vr == 0)
        g_seen->vertexDepth.assign(depth, depth + 2);
    g_seen->changed.notify_all();
}

// Seven planes: phase, confidence, then the vertices (x, y, z per pixel).
Bytes Frame() {
    std::vector<int16_t> planes(static_cast<size_t>(7 * kPixels), 0);
    const int16_t phase[4] = {4368, 8738, 32767, -32768};
    std::copy(phase, phase + 4, planes.begin());
    planes[kPixels] = 77;
    planes[2 * kPixels + 2] = 8738;   // z of the first vertex
    planes[2 * kPixels + 5] = 4368;   // z of the second
    Bytes out(planes.size() * 2);
    std::memcpy(out.data(), planes.data(), out.size());
    return out;
}

// A model-71 camera on a local socket, answering each frame request with frame(), as the
// manager's only camera.
class Model71Bed {
public:
    explicit Model71Bed(std::function<Bytes()> frame)
        : m_frame(std::move(frame)), m_peer([this](const PeerPacket& p, Bytes& out) {
              if (p.type == 0)
                  out = Packet(4, m_frame());
              else if (p.type == 12)
                  out = Packet(5, Words({4, 0, 0, 0}));
              return true;
          }) {
        EXPECT_EQ(celdra_set_property("TZ71_HOST", "127.0.0.1"), 0);
        const int32_t port = m_peer.Port();
        CDeviceManager::SetBackendFactory([this, port] {
            auto b = m_backends.Make();
            b[3] = std::make_unique<CETH>(kBackendEthernet, port);
            return b;
        });
        CDeviceManager::SetSleep([](uint32_t) {});
        CDeviceManager::SetSystemDeviceEvents(false);
    }
    ~Model71Bed() {
        CDeviceManager::SetBackendFactory(nullptr);
        CDeviceManager::SetSleep(nullptr);
        CDeviceManager::SetSystemDeviceEvents(true);
    }
    Model71Bed(const Model71Bed&) = delete;
    Model71Bed& operator=(const Model71Bed&) = delete;

private:
    std::function<Bytes()> m_frame;
    ScriptedBackends m_backends;
    ScriptedEthCamera m_peer;
};

TEST(DriverEndToEnd, ModelSeventyOneStreamsIntoHandlersThroughTheExports) {
    Seen seen;
    g_seen = &seen;
    const Bytes frame = Frame();
    Model71Bed bed([&] { return frame; });
    LogCapture log(4);
    const int32_t threadsBefore = CDriverThread::LiveCount();

    celdra_init();
    ASSERT_EQ(celdra_addhandler_connect(&OnConnect), 0);
    ASSERT_EQ(celdra_addhandler_disconnect(&OnDisconnect), 0);
    ASSERT_EQ(celdra_addhandler_newframe(&OnFrame), 0);
    ASSERT_TRUE(seen.Wait([](Seen& s) { return s.connects == 1; }));
    int type = -1;
    EXPECT_EQ(celdra_get_camera_type(&type), 0);
    EXPECT_EQ(type, kBackendEthernet);
    EXPECT_EQ(celdra_get_connected(), 1);
    float range = 0;
    ASSERT_EQ(celdra_get_range(&range), 0);
    EXPECT_NEAR(range, 7.4948f, 1e-3f);   // half the wavelength at 20 MHz

    ASSERT_EQ(celdra_enable_camera(), 0);
    ASSERT_TRUE(seen.Wait([](Seen& s) { return s.frames >= 2; }));
    {
        std::lock_guard<std::mutex> g(seen.mutex);
        EXPECT_EQ(seen.phaseResult, 0);
        EXPECT_EQ(seen.phaseCount, kPixels);
        EXPECT_EQ(seen.phase, (std::vector<int16_t>{4368, 8738, 32767, -32768}));
        EXPECT_EQ(seen.confidenceResult, 0);
        EXPECT_EQ(seen.confidence, 77);
        EXPECT_EQ(seen.depthResult, 0);
        EXPECT_EQ(seen.depthCount, kPixels);
        // low 4372 and span 39348 at 7.4948 m
        EXPECT_EQ(seen.depth, (std::vector<uint16_t>{0, 7271, 47291, 65535}));
        EXPECT_EQ(seen.vertexDepthResult, 0);
        EXPECT_EQ(seen.vertexDepthCount, kPixels);
        EXPECT_EQ(seen.vertexDepth, (std::vector<uint16_t>{7271, 0}));
    }

    // Outside the handler the frame exports refuse; the counters answer anywhere.
    short* phase = reinterpret_cast<short*>(1);
    int count = 5;
    EXPECT_EQ(celdra_get_phasemap(&phase, &count, -1), CELDRA_ERR_OTHER);
    EXPECT_EQ(phase, nullptr);
    EXPECT_EQ(count, 0);
    short* confidence = nullptr;
    EXPECT_EQ(celdra_get_confidencemap(&confidence, &count), 0);
    EXPECT_EQ(count, kPixels);
    int dropped = -1, age = -1;
    EXPECT_EQ(celdra_get_dropped_frames_count(&dropped), 0);
    EXPECT_GE(dropped, 0);
    // Frames still arrive: both exports read the same rising counter.
    const int droppedAgain = celdra_get_dropped_frames();
    int droppedLast = -1;
    EXPECT_EQ(celdra_get_dropped_frames_count(&droppedLast), 0);
    EXPECT_LE(dropped, droppedAgain);
    EXPECT_LE(droppedAgain, droppedLast);
    EXPECT_EQ(celdra_get_time_since_last_measurement(&age), 0);
    EXPECT_GE(age, 0);
    EXPECT_EQ(celdra_set_custom_lens_focal_length(3.0f), CELDRA_ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(celdra_get_movementmap(nullptr, &count), CELDRA_ERR_NULL_ARGUMENT);

    EXPECT_EQ(celdra_disable_camera(), 0);
    // Streaming again: the end comes while frames flow.
    int framesSoFar = 0;
    {
        std::lock_guard<std::mutex> g(seen.mutex);
        framesSoFar = seen.frames;
    }
    ASSERT_EQ(celdra_enable_camera(), 0);
    ASSERT_TRUE(seen.Wait([&](Seen& s) { return s.frames >= framesSoFar + 2; }));
    celdra_exit();
    EXPECT_EQ(seen.disconnects, 0);
    EXPECT_EQ(CDriverThread::LiveCount(), threadsBefore);
    const auto messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "WARNING: celdra_get_phasemap can not be called outside the OnNewFrame callback"),
              messages.end());
    g_seen = nullptr;
}

std::atomic<int> g_connected{0};
void CountConnect() { ++g_connected; }

bool WaitFor(const std::atomic<int>& counter, int atLeast) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (counter.load() < atLeast && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return counter.load() >= atLeast;
}

// Frame k holds k in every value of its seven planes; a zeroed buffer holds 0.
Bytes TaggedFrame(int16_t tag) {
    const std::vector<int16_t> planes(static_cast<size_t>(7 * kPixels), tag);
    Bytes out(planes.size() * 2);
    std::memcpy(out.data(), planes.data(), out.size());
    return out;
}

bool AllAre(const short* values, int count, short tag) {
    return values != nullptr && count == kPixels && std::all_of(values, values + count, [&](short v) { return v == tag; });
}

// What the handlers saw of the tagged frames. A handler may hold its frame until the test lets
// it go, or pause for a while, then reads its maps again.
struct TagRecord {
    std::mutex mutex;
    std::condition_variable changed;
    bool holdNext = false, held = false, letGo = false;
    short heldTag = 0;
    std::chrono::microseconds pause{0};
    int16_t threshold = -1;   // asked for with the phase map
    int frames = 0;
    int changedFrames = 0;   // a map of the frame in hand was not that frame's whole
    int newerFrames = 0;     // the phase map came from a frame newer than the one handed over
    int failures = 0;

    // Well inside the watchdog's limit, so that a failing round ends the test.
    template <class P>
    bool Wait(P done) {
        std::unique_lock<std::mutex> g(mutex);
        return changed.wait_for(g, std::chrono::seconds(20), [&] { return done(*this); });
    }
    void Hold() {
        std::lock_guard<std::mutex> g(mutex);
        holdNext = true;
        held = false;
        letGo = false;
    }
    void LetGo() {
        std::lock_guard<std::mutex> g(mutex);
        letGo = true;
        changed.notify_all();
    }
    // Every frame whole in its handler's hands, and `newer` of them given back for a newer one.
    void ExpectWhole(int newer) {
        std::lock_guard<std::mutex> g(mutex);
        EXPECT_EQ(changedFrames, 0);
        EXPECT_EQ(newerFrames, newer);
        EXPECT_EQ(failures, 0);
    }
};
TagRecord* g_tags = nullptr;

void OnTaggedFrame() {
    TagRecord& r = *g_tags;
    int16_t threshold = -1;
    {
        std::lock_guard<std::mutex> g(r.mutex);
        threshold = r.threshold;
    }
    // Another threshold gives the frame back and waits for one taken with it.
    short* handedOver = nullptr;
    short* phase = nullptr;
    short* confidence = nullptr;
    int h = 0, n = 0, c = 0;
    const bool got = celdra_get_confidencemap(&handedOver, &h) == 0 && h > 0 &&
                     celdra_get_phasemap(&phase, &n, threshold) == 0 &&
                     celdra_get_confidencemap(&confidence, &c) == 0;
    const short handedOverTag = got ? handedOver[0] : 0;
    const short tag = got && n > 0 ? phase[0] : 0;
    bool whole = tag != 0 && AllAre(phase, n, tag) && AllAre(confidence, c, tag);
    std::chrono::microseconds pause{0};
    {
        std::unique_lock<std::mutex> g(r.mutex);
        pause = r.pause;
        if (r.holdNext) {
            r.holdNext = false;
            r.held = true;
            r.heldTag = tag;
            r.changed.notify_all();
            r.changed.wait_for(g, std::chrono::seconds(60), [&] { return r.letGo; });
            pause = std::chrono::microseconds(0);
        }
    }
    std::this_thread::sleep_for(pause);
    short* again = nullptr;
    int n2 = 0;
    const bool gotAgain = celdra_get_phasemap(&again, &n2, threshold) == 0;
    whole = whole && again == phase && AllAre(phase, n, tag) && AllAre(confidence, c, tag);
    std::lock_guard<std::mutex> g(r.mutex);
    ++r.frames;
    r.changedFrames += got && gotAgain && !whole ? 1 : 0;
    r.newerFrames += got && tag > handedOverTag ? 1 : 0;
    r.failures += got && gotAgain ? 0 : 1;
    r.changed.notify_all();
}

// What the camera goes through while a handler holds a frame: a stop from another thread gives
// the buffers back, and a parameter change sets them up again.
struct CameraChange {
    const char* name;
    void (*apply)(int round);
};
const CameraChange kCameraChanges[] = {
    {"stopped and started",
     [](int) {
         EXPECT_EQ(celdra_disable_camera(), 0);
         EXPECT_EQ(celdra_enable_camera(), 0);
     }},
    {"range set",
     [](int round) {
         float range = round % 2 == 0 ? 14.98f : 7.5f;
         EXPECT_EQ(celdra_set_range(&range), 0);
     }},
    {"light intensity set", [](int round) { EXPECT_EQ(celdra_set_light_intensity(round % 2 == 0 ? 40 : 80), 0); }},
};

// A model-71 camera streaming tagged frames into OnTaggedFrame, whose handlers pause for
// `pause`; counts the frames it sends.
class TaggedStream {
public:
    explicit TaggedStream(std::chrono::microseconds pause = {})
        : m_bed([this] {
              ++m_sent;
              int16_t tag = m_next.fetch_add(1);
              if (tag <= 0) {
                  m_next = 2;
                  tag = 1;
              }
              return TaggedFrame(tag);
          }) {
        record.pause = pause;
        g_tags = &record;
        g_connected = 0;
        celdra_init();
        EXPECT_EQ(celdra_addhandler_connect(&CountConnect), 0);
        EXPECT_EQ(celdra_addhandler_newframe(&OnTaggedFrame), 0);
        EXPECT_TRUE(WaitFor(g_connected, 1));
        EXPECT_EQ(celdra_enable_camera(), 0);
    }
    ~TaggedStream() {
        celdra_exit();
        g_tags = nullptr;
    }
    TaggedStream(const TaggedStream&) = delete;
    TaggedStream& operator=(const TaggedStream&) = delete;

    // Waits until the camera sent `more` frames from now.
    bool WaitSent(int more) {
        const int target = m_sent.load() + more;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_sent.load() < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_sent.load() >= target;
    }
    int Frames() {
        std::lock_guard<std::mutex> g(record.mutex);
        return record.frames;
    }

    bool Flowing() {
        return record.Wait([](TagRecord& r) { return r.frames >= 2; });
    }

    TagRecord record;

private:
    std::atomic<int> m_sent{0};
    std::atomic<int16_t> m_next{1};
    Model71Bed m_bed;
};

// Outside the handlers the confidence map is a copy of one whole frame, taken while the capture
// thread goes on filling the camera's buffers: a copy torn between two tagged frames shows two tags.
TEST(DriverEndToEnd, ConfidenceMapCopiedOutsideTheHandlersIsOneWholeFrame) {
    TaggedStream stream;
    ASSERT_TRUE(stream.Flowing());
    // Two callers at once, each with its own copy, while 60 more frames reach the handlers.
    std::atomic<int> torn{0}, copies{0};
    const int until = stream.Frames() + 60;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto copier = [&] {
        while (stream.Frames() < until && std::chrono::steady_clock::now() < deadline) {
            short* map = nullptr;
            int count = 0;
            if (celdra_get_confidencemap(&map, &count) != 0 || !AllAre(map, count, map ? map[0] : 0))
                ++torn;
            ++copies;
        }
    };
    std::thread other(copier);
    copier();
    other.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(stream.Frames(), until);   // the capture went on meanwhile
    EXPECT_GT(copies.load(), 0);
}

// A frame in a handler's hands is the frame it was while the camera goes on: the capture
// thread fills the other buffer only, nothing is handed over until the handler is done, and a
// parameter change waits; the copy outside the handlers is of the held frame too.
TEST(DriverEndToEnd, ModelSeventyOneFrameInHandStaysWhileTheCameraGoesOn) {
    TaggedStream stream;
    TagRecord& record = stream.record;
    ASSERT_TRUE(stream.Flowing());
    RunWithWatchdog("a model-71 frame held while the camera goes on", [&] {
        for (const CameraChange& change : kCameraChanges) {
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(::testing::Message() << change.name << ", round " << round);
                record.Hold();
                // A round that fails lets the handler go on.
                struct LetGo {
                    TagRecord& record;
                    ~LetGo() { record.LetGo(); }
                } letGo{record};
                ASSERT_TRUE(record.Wait([](TagRecord& r) { return r.held; }));
                change.apply(round);
                // Two whole frames read after the change: one into each buffer, were both free.
                EXPECT_TRUE(stream.WaitSent(3)) << "the capture waits: a frame was handed over while one was held";
                short* copy = nullptr;
                int count = 0;
                ASSERT_EQ(celdra_get_confidencemap(&copy, &count), 0);
                short heldTag = 0;
                int before = 0;
                {
                    std::lock_guard<std::mutex> g(record.mutex);
                    heldTag = record.heldTag;
                    before = record.frames;
                }
                record.LetGo();
                EXPECT_TRUE(AllAre(copy, count, heldTag)) << "the copy is not of the held frame " << heldTag;
                // The held frame's handler ends, and frames are handed over again.
                ASSERT_TRUE(record.Wait([&](TagRecord& r) { return r.frames >= before + 2; }));
            }
        }
    });
    record.ExpectWhole(0);
}

// The same changes one after another from another thread, for a few seconds, while every
// frame's handler reads its maps, pauses and reads them again.
TEST(DriverEndToEnd, ModelSeventyOneFramesStayWholeWhileTheCameraRestartsAndChanges) {
    TaggedStream stream(std::chrono::milliseconds(2));
    TagRecord& record = stream.record;
    ASSERT_TRUE(stream.Flowing());
    RunWithWatchdog("model-71 frames while the camera restarts and changes", [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(2) || round < 60; ++round) {
            const CameraChange& change = kCameraChanges[round % std::size(kCameraChanges)];
            SCOPED_TRACE(change.name);
            const int before = stream.Frames();
            change.apply(round / static_cast<int>(std::size(kCameraChanges)));
            // A frame between changes, so the handlers run while the next one comes.
            ASSERT_TRUE(record.Wait([&](TagRecord& r) { return r.frames > before; }));
        }
    });
    record.ExpectWhole(0);
}

// A handler asking for another threshold gives its frame back and gets one taken with the new
// threshold; that frame stays as it is until the handlers of its own event are done, and frames
// go on after it.
TEST(DriverEndToEnd, ModelSeventyOneHandlerAskingForAnotherThresholdHoldsTheNewerFrame) {
    TaggedStream stream(std::chrono::milliseconds(5));
    TagRecord& record = stream.record;
    ASSERT_TRUE(stream.Flowing());
    RunWithWatchdog("a model-71 handler asking for another threshold", [&] {
        for (int16_t threshold : {20, 40, 20}) {
            SCOPED_TRACE(threshold);
            int before = 0;
            {
                std::lock_guard<std::mutex> g(record.mutex);
                record.threshold = threshold;
                before = record.frames;
            }
            ASSERT_TRUE(record.Wait([&](TagRecord& r) { return r.frames >= before + 3; }));
        }
    });
    record.ExpectWhole(3);
}

}  // namespace
