/*
 * Runs a V4L2 capture against a scripted device, so the tests need no camera. A test adds a camera
 * under a node path, opens a capture on it, starts it and pulls events with WaitEvent, which gives
 * 0 for an event, 1 when nothing came in time and -1 once the device is lost. A sample's owner
 * holds one driver buffer until it is reset, so the device's counts of queued buffers and open
 * files show who still holds what.
 */
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/video/CaptureDevice.h"
#include "platform_video_testing/ScriptedUvcDevice.h"

using video::CaptureEvent;
using video_testing::ScriptedCamera;
using video_testing::ScriptedUvcDevice;

namespace {

constexpr const char* kV4l2Node = "/dev/video0";

// A 160x120 YUY2 camera serving only the frames a test pushes, power line at 50 Hz.
std::shared_ptr<ScriptedUvcDevice> PushedCamera() {
    auto files = std::make_shared<ScriptedUvcDevice>();
    ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 160, 120}}};
    camera.pushedFrames = true;
    // Loops by reference so that the value lands in the camera itself; this has to happen before
    // the camera is added.
    for (auto& c : camera.controls)
        if (c.id == V4L2_CID_POWER_LINE_FREQUENCY)
            c.value = 1;
    files->Add(kV4l2Node, camera);
    return files;
}

}  // namespace

TEST(V4l2Capture, OpensOnlyItsNode) {
    auto node = PushedCamera();
    EXPECT_EQ(video::OpenV4l2Capture("/dev/video7", node), nullptr);
    auto capture = video::OpenV4l2Capture(kV4l2Node, node);
    ASSERT_NE(capture, nullptr);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(capture->GetFormat(&w, &h));
    // Folds both sizes into one number: 160 * 1000 + 120 = 160120, while swapped sizes would give
    // 120160.
    EXPECT_EQ(w * 1000 + h, 160120);
    capture.reset();
    EXPECT_EQ(node->Calls(kV4l2Node).back(), "close");
    EXPECT_EQ(node->OpenFiles(kV4l2Node), 0);
}

TEST(V4l2Capture, EventsSamplesAndBufferReturn) {
    auto node = PushedCamera();
    auto capture = video::OpenV4l2Capture(kV4l2Node, node);
    ASSERT_NE(capture, nullptr);
    CaptureEvent e;
    EXPECT_EQ(capture->WaitEvent(&e, 0), 1);   // idle: nothing
    ASSERT_TRUE(capture->Start());
    EXPECT_FALSE(capture->Start());
    ASSERT_EQ(capture->WaitEvent(&e, 100), 0);
    EXPECT_EQ(e.kind, CaptureEvent::kStarted);
    // Also shows that the refused second Start queued no second started event.
    EXPECT_EQ(capture->WaitEvent(&e, 20), 1);   // no frame yet
    EXPECT_EQ(node->QueuedBuffers(kV4l2Node), 4u);

    // The push may land before or during the wait; both orders pass. 100 bytes is far below a full
    // frame of 160 * 120 * 2 = 38400, so the size checked below is what was delivered, not what
    // the format implies.
    std::thread producer([&] { node->PushFrame(kV4l2Node, std::vector<uint8_t>(100, 42)); });
    ASSERT_EQ(capture->WaitEvent(&e, 2000), 0);
    producer.join();
    EXPECT_EQ(e.kind, CaptureEvent::kSample);
    EXPECT_EQ(e.size, 100);
    EXPECT_EQ(static_cast<uint8_t*>(e.data)[99], 42);
    EXPECT_EQ(node->QueuedBuffers(kV4l2Node), 3u);   // held by the sample
    // Dropping the last reference puts the buffer back in the driver's queue, from 3 to 4.
    e.owner.reset();
    EXPECT_EQ(node->QueuedBuffers(kV4l2Node), 4u);

    // Stop wakes a waiter with the stopped event.
    std::thread stopper([&] {
        // The pause lets the main thread enter its wait first; that wait has no time limit and
        // relies on Stop to end it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        capture->Stop();
    });
    ASSERT_EQ(capture->WaitEvent(&e, -1), 0);
    stopper.join();
    EXPECT_EQ(e.kind, CaptureEvent::kStopped);
    // One streamon for two Start calls: the refused one never reached the device.
    EXPECT_EQ(node->Calls(kV4l2Node), (std::vector<std::string>{"open", "streamon", "streamoff"}));
}

TEST(V4l2Capture, SampleHeldPastStopIsNotRequeued) {
    auto node = PushedCamera();
    auto capture = video::OpenV4l2Capture(kV4l2Node, node);
    ASSERT_TRUE(capture->Start());
    CaptureEvent e;
    // Takes the started event, so that the next wait yields the sample.
    capture->WaitEvent(&e, 100);
    node->PushFrame(kV4l2Node, {1, 2, 3});
    ASSERT_EQ(capture->WaitEvent(&e, 1000), 0);
    ASSERT_EQ(e.kind, CaptureEvent::kSample);
    capture->Stop();
    capture.reset();   // the sample keeps the buffers mapped
    EXPECT_EQ(node->OpenFiles(kV4l2Node), 1);
    EXPECT_EQ(static_cast<uint8_t*>(e.data)[2], 3);
    // The stream is off, so the buffer must not be queued again; the last owner going away is what
    // closes the node.
    e.owner.reset();
    EXPECT_EQ(node->QueuedBuffers(kV4l2Node), 0u);
    EXPECT_EQ(node->OpenFiles(kV4l2Node), 0);
}

TEST(V4l2Capture, ControlsAndExtensionQueries) {
    auto node = std::make_shared<ScriptedUvcDevice>();
    ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 160, 120}}};
    // Answers with selector plus query, 16 + 0x81 = 145, which proves both reached the device. The
    // positive errno returned here comes out of QueryExtension negated.
    camera.extension = [](const uvc_xu_control_query& q) {
        if (q.unit != 4)
            return ENOENT;
        q.data[0] = static_cast<uint8_t>(q.selector + q.query);
        return 0;
    };
    camera.refuseStreamOn = true;
    node->Add(kV4l2Node, camera);
    auto capture = video::OpenV4l2Capture(kV4l2Node, node);
    ASSERT_NE(capture, nullptr);
    int32_t v = 0;
    EXPECT_TRUE(capture->GetControl(V4L2_CID_POWER_LINE_FREQUENCY, &v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(capture->SetControl(V4L2_CID_POWER_LINE_FREQUENCY, 1));
    EXPECT_EQ(node->ControlValue(kV4l2Node, V4L2_CID_POWER_LINE_FREQUENCY), 1);
    node->SetControlRefusal(kV4l2Node, V4L2_CID_POWER_LINE_FREQUENCY, true, true);
    EXPECT_FALSE(capture->GetControl(V4L2_CID_POWER_LINE_FREQUENCY, &v));
    EXPECT_FALSE(capture->SetControl(V4L2_CID_POWER_LINE_FREQUENCY, 2));
    uint8_t data[4] = {};
    EXPECT_EQ(capture->QueryExtension(4, 16, 0x81, 4, data), 0);
    EXPECT_EQ(data[0], 16 + 0x81);
    EXPECT_EQ(capture->QueryExtension(3, 16, 0x81, 4, data), -ENOENT);
    // A refused start gives the buffers back and may be tried again.
    EXPECT_FALSE(capture->Start());
    EXPECT_EQ(node->QueuedBuffers(kV4l2Node), 0u);
    EXPECT_FALSE(capture->Start());
}

TEST(V4l2Capture, UnpluggedDeviceEndsTheWait) {
    auto node = std::make_shared<ScriptedUvcDevice>();
    ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 160, 120}}};
    camera.loseDevice = true;
    node->Add(kV4l2Node, camera);
    auto capture = video::OpenV4l2Capture(kV4l2Node, node);
    ASSERT_TRUE(capture->Start());
    CaptureEvent e;
    ASSERT_EQ(capture->WaitEvent(&e, 100), 0);
    EXPECT_EQ(e.kind, CaptureEvent::kStarted);
    // The loss is reported as -1 and not as the 1 of a timeout, so a caller can tell it from a
    // quiet camera.
    EXPECT_EQ(capture->WaitEvent(&e, 1000), -1);
}

// A reader that dequeues sample after sample (and drops them) takes the node again at once: a
// sample given back from another thread, and a stop, still get their turn within a few of its
// samples. Counted in the reader's samples, not in time.
TEST(V4l2Capture, AReaderTakingSampleAfterSampleLetsAReturnAndAStopIn) {
    auto node = std::make_shared<ScriptedUvcDevice>();
    node->Add(kV4l2Node, ScriptedCamera{{{V4L2_PIX_FMT_YUYV, 640, 480}}});   // streams as fast as read
    auto capture = video::OpenV4l2Capture(kV4l2Node, node);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(capture->Start());
    std::mutex mutex;
    std::condition_variable handed;
    // The mutex guards this and handedOver; the two atomics are polled without it.
    std::shared_ptr<void> kept;   // a sample's owner the reader hands to the test (no pointer)
    bool handedOver = false;
    std::atomic<long> samples{0};
    std::atomic<bool> stopped{false};
    std::thread reader([&] {
        for (;;) {
            // Declared before the lock guard, so it is destroyed after it: a sample that is not
            // handed over returns its buffer with the mutex already released.
            CaptureEvent e;
            const int32_t r = capture->WaitEvent(&e, 5000);
            if (r != 0 || e.kind == CaptureEvent::kStopped)
                break;
            if (e.kind != CaptureEvent::kSample)
                continue;
            ++samples;
            std::lock_guard<std::mutex> g(mutex);
            if (!handedOver && !stopped.load()) {
                kept = std::move(e.owner);
                handedOver = true;
                handed.notify_all();
            }
        }
        stopped = true;
        handed.notify_all();
    });
    auto runSamples = [&](long n) {
        const long from = samples.load();
        // Checking stopped keeps this from spinning forever once the reader has ended.
        while (samples.load() < from + n && !stopped.load())
            std::this_thread::yield();
    };
    long worstReturn = 0;
    for (int round = 0; round < 10; ++round) {
        std::shared_ptr<void> sample;
        {
            std::unique_lock<std::mutex> g(mutex);
            handed.wait(g, [&] { return handedOver || stopped.load(); });
            ASSERT_TRUE(handedOver) << "the reader ended in round " << round;
            sample = std::move(kept);
            // Lets the reader hand over its next sample for the following round.
            handedOver = false;
        }
        runSamples(3);
        // The count is read right before and after the reset, so the difference is what the reader
        // took meanwhile: 40 before and 43 after means the return waited 3 samples.
        const long before = samples.load();
        sample.reset();   // back to the node's queue
        worstReturn = std::max(worstReturn, samples.load() - before);
    }
    runSamples(3);
    const long before = samples.load();
    EXPECT_TRUE(capture->Stop());
    const long duringStop = samples.load() - before;
    reader.join();
    // The reader may have handed over one more sample after the last round; with it joined, no
    // lock is needed.
    kept.reset();
    EXPECT_LE(worstReturn, 16) << "a sample's return waited " << worstReturn << " samples of the reader";
    EXPECT_LE(duringStop, 16) << "the stop waited " << duringStop << " samples of the reader";
}
