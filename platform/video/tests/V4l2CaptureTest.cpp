#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <thread>

#include "platform/video/CaptureDevice.h"
#include "platform/video/ScriptedCameraNode.h"

using video::CaptureEvent;

TEST(V4l2Capture, OpensOnlyItsNode) {
    video::ScriptedCameraNode node;
    EXPECT_EQ(video::OpenV4l2Capture("/dev/video7", node), nullptr);
    auto capture = video::OpenV4l2Capture("/dev/video0", node);
    ASSERT_NE(capture, nullptr);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(capture->GetFormat(&w, &h));
    EXPECT_EQ(w * 1000 + h, 160120);
    capture.reset();
    EXPECT_EQ(node.calls.back(), "close");
}

TEST(V4l2Capture, EventsSamplesAndBufferReturn) {
    video::ScriptedCameraNode node;
    auto capture = video::OpenV4l2Capture("/dev/video0", node);
    ASSERT_NE(capture, nullptr);
    CaptureEvent e;
    EXPECT_EQ(capture->WaitEvent(&e, 0), 1);   // idle: nothing
    ASSERT_TRUE(capture->Start());
    EXPECT_FALSE(capture->Start());
    ASSERT_EQ(capture->WaitEvent(&e, 100), 0);
    EXPECT_EQ(e.kind, CaptureEvent::kStarted);
    EXPECT_EQ(capture->WaitEvent(&e, 20), 1);   // no frame yet
    EXPECT_EQ(node.QueuedBuffers(), 4u);

    std::thread producer([&] { node.PushFrame(std::vector<uint8_t>(100, 42)); });
    ASSERT_EQ(capture->WaitEvent(&e, 2000), 0);
    producer.join();
    EXPECT_EQ(e.kind, CaptureEvent::kSample);
    EXPECT_EQ(e.size, 100);
    EXPECT_EQ(static_cast<uint8_t*>(e.data)[99], 42);
    EXPECT_EQ(node.QueuedBuffers(), 3u);   // held by the sample
    e.owner.reset();
    EXPECT_EQ(node.QueuedBuffers(), 4u);

    // Stop wakes a waiter with the stopped event.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        capture->Stop();
    });
    ASSERT_EQ(capture->WaitEvent(&e, -1), 0);
    stopper.join();
    EXPECT_EQ(e.kind, CaptureEvent::kStopped);
    EXPECT_EQ(node.calls, (std::vector<std::string>{"open", "streamon", "streamoff"}));
}

TEST(V4l2Capture, SampleHeldPastStopIsNotRequeued) {
    video::ScriptedCameraNode node;
    auto capture = video::OpenV4l2Capture("/dev/video0", node);
    ASSERT_TRUE(capture->Start());
    CaptureEvent e;
    capture->WaitEvent(&e, 100);
    node.PushFrame({1, 2, 3});
    ASSERT_EQ(capture->WaitEvent(&e, 1000), 0);
    ASSERT_EQ(e.kind, CaptureEvent::kSample);
    capture->Stop();
    capture.reset();   // the sample keeps the buffers mapped
    EXPECT_EQ(static_cast<uint8_t*>(e.data)[2], 3);
    e.owner.reset();
    EXPECT_EQ(node.QueuedBuffers(), 0u);
}

TEST(V4l2Capture, ControlsAndExtensionQueries) {
    video::ScriptedCameraNode node;
    node.extension = [](const uvc_xu_control_query& q) {
        if (q.unit != 4)
            return ENOENT;
        q.data[0] = static_cast<uint8_t>(q.selector + q.query);
        return 0;
    };
    auto capture = video::OpenV4l2Capture("/dev/video0", node);
    int32_t v = 0;
    EXPECT_TRUE(capture->GetControl(V4L2_CID_POWER_LINE_FREQUENCY, &v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(capture->SetControl(V4L2_CID_POWER_LINE_FREQUENCY, 2));
    EXPECT_EQ(node.powerLine, 2);
    node.refuseControls = true;
    EXPECT_FALSE(capture->GetControl(V4L2_CID_POWER_LINE_FREQUENCY, &v));
    uint8_t data[4] = {};
    EXPECT_EQ(capture->QueryExtension(4, 16, 0x81, 4, data), 0);
    EXPECT_EQ(data[0], 16 + 0x81);
    EXPECT_EQ(capture->QueryExtension(3, 16, 0x81, 4, data), -ENOENT);
    node.refuseStreamOn = true;
    EXPECT_FALSE(capture->Start());
}
