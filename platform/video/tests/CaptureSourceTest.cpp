/*
 * Drives the capture source, its reader and its controls against a scripted camera instead of
 * hardware. The fixture installs the scripted device before a test and removes it afterwards; a
 * test adds a camera at kNode, creates a source, attaches a reader and selects a media type before
 * frames can flow. Asynchronous reads end in a Collector, which the test thread waits on and then
 * inspects. Failures are expected to surface as errno-based results, in a delivery or as a return
 * value. The last test leaves the script aside and uses a real node if there is one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform_devices_testing/UmockdevBed.h"
#include "platform/video/Camera.h"
#include "platform/video/SourceReader.h"
#include "platform_video_testing/ScriptedUvcDevice.h"

namespace {

using video_testing::ScriptedCamera;
using video_testing::ScriptedMode;
using video_testing::ScriptedUvcDevice;

constexpr char kNode[] = "/dev/video0";

// The arguments of one callback, without the stream index. A lost device shows in status, a
// damaged frame in flags, so tests look at both.
struct Delivery {
    video::Result status;
    uint32_t flags;
    int64_t time;
    video::SamplePtr sample;
};

// Records callbacks for the test thread. m_mutex guards m_deliveries because answers may arrive on
// another thread while the test is waiting or reading.
class Collector : public video::ReaderCallback {
public:
    video::Result OnReadSample(video::Result status, uint32_t, uint32_t flags, int64_t time,
                               video::SamplePtr sample) override {
        std::lock_guard lock(m_mutex);
        m_deliveries.push_back({status, flags, time, std::move(sample)});
        m_changed.notify_all();
        return video::kOk;
    }
    // Returns false if fewer than count answers have come after ten seconds. More than count also
    // satisfies it, so a test that needs an exact number must check the size afterwards.
    bool WaitFor(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_deliveries.size() >= count; });
    }
    // Hands out a copy, so a test can look through it without the lock while later answers are
    // still being appended.
    std::vector<Delivery> Deliveries() {
        std::lock_guard lock(m_mutex);
        return m_deliveries;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Delivery> m_deliveries;
};

class CaptureSourceTest : public testing::Test {
protected:
    // Has to happen before CreateCaptureSource, which then finds the scripted camera under kNode.
    void SetUp() override { video::SetDeviceFile(m_device); }
    void TearDown() override { video::SetDeviceFile(nullptr); }

    // The camera is added first because creating the source opens the node. EXPECT is used rather
    // than ASSERT, since a fatal assertion cannot be used in a function that returns a value.
    video::CaptureSourcePtr Open(ScriptedCamera camera) {
        m_device->Add(kNode, std::move(camera));
        video::CaptureSourcePtr source;
        EXPECT_EQ(video::CreateCaptureSource(kNode, &source), video::kOk);
        return source;
    }
    // Opened with its first type current and a reader answering into `collector`.
    video::CaptureReaderPtr Reading(const video::CaptureSourcePtr& source, Collector& collector) {
        video::CaptureReaderPtr reader;
        EXPECT_EQ(source->CreateReader(&collector, &reader), video::kOk);
        EXPECT_TRUE(Select(*source, 0));
        return reader;
    }
    // Returns false without touching the current type if the index yields no type.
    static bool Select(video::CaptureSource& source, uint32_t index) {
        video::MediaTypePtr type;
        return source.GetMediaTypeByIndex(index, &type) == video::kOk && source.SetCurrentMediaType(*type) == video::kOk;
    }

    std::shared_ptr<ScriptedUvcDevice> m_device = std::make_shared<ScriptedUvcDevice>();
};

TEST_F(CaptureSourceTest, ModesAppearAsMediaTypes) {
    // Three modes give four types, because the YUYV mode lists two frame intervals. The other two
    // list none and are expected to report 30 frames per second.
    auto source = Open({{{V4L2_PIX_FMT_YUYV, 640, 480, {{1, 30}, {1, 15}}}, {V4L2_PIX_FMT_BGR24, 320, 240},
                         {V4L2_PIX_FMT_MJPEG, 1280, 720}}});
    uint32_t count = 0;
    ASSERT_EQ(source->GetMediaTypeCount(&count), video::kOk);
    ASSERT_EQ(count, 4u);

    // Intervals are seconds per frame and rates the inverse, so {1, 15} becomes 15/1. YUY2 has two
    // bytes per pixel, 640 * 2 = 1280; RGB24 has three, 320 * 3 = 960, negative because rows run
    // bottom-up. A compressed type has no stride at all.
    struct Expected {
        video::Guid subtype;
        uint32_t width, height, rateNumerator, rateDenominator;
        bool hasStride;
        int32_t stride;
    } expected[] = {
        {video::kVideoFormatYUY2, 640, 480, 30, 1, true, 1280},
        {video::kVideoFormatYUY2, 640, 480, 15, 1, true, 1280},
        {video::kVideoFormatRGB24, 320, 240, 30, 1, true, -960},   // bottom-up
        {video::VideoSubtype(V4L2_PIX_FMT_MJPEG), 1280, 720, 30, 1, false, 0},
    };
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        video::MediaTypePtr type;
        ASSERT_EQ(source->GetMediaTypeByIndex(i, &type), video::kOk);
        video::Guid subtype;
        uint32_t w = 0, h = 0, n = 0, d = 0, stride = 0;
        type->GetGUID(video::kMtSubtype, &subtype);
        type->GetPair(video::kMtFrameSize, &w, &h);
        type->GetPair(video::kMtFrameRate, &n, &d);
        EXPECT_EQ(subtype, expected[i].subtype);
        EXPECT_EQ(w, expected[i].width);
        EXPECT_EQ(h, expected[i].height);
        EXPECT_EQ(n, expected[i].rateNumerator);
        EXPECT_EQ(d, expected[i].rateDenominator);
        EXPECT_EQ(type->GetUINT32(video::kMtDefaultStride, &stride) == video::kOk, expected[i].hasStride);
        if (expected[i].hasStride) {
            // The attribute is stored unsigned, so the cast is needed to get -960 back.
            EXPECT_EQ(static_cast<int32_t>(stride), expected[i].stride);
        }
    }
    video::MediaTypePtr first;
    source->GetMediaTypeByIndex(0, &first);
    uint32_t n = 0, d = 0;
    // The range spans the intervals of the whole mode, so the type at index 0, itself 30 per
    // second, still reports 15 as its minimum.
    first->GetPair(video::kMtFrameRateRangeMin, &n, &d);
    EXPECT_EQ(n, 15u);
    first->GetPair(video::kMtFrameRateRangeMax, &n, &d);
    EXPECT_EQ(n, 30u);

    // A rate the camera does not list is refused.
    first->SetPair(video::kMtFrameRate, 25, 1);
    // 25 lies between the reported 15 and 30, so the range alone does not make a rate valid; it
    // has to match a listed interval.
    EXPECT_EQ(source->SetCurrentMediaType(*first), video::kInvalidType);
    ASSERT_TRUE(Select(*source, 2));
    EXPECT_EQ(m_device->CurrentPixelFormat(kNode), static_cast<uint32_t>(V4L2_PIX_FMT_BGR24));
}

TEST_F(CaptureSourceTest, EachReadIsAnsweredOnceWithABottomUpFrameForRgb24) {
    ScriptedCamera camera{{{V4L2_PIX_FMT_BGR24, 320, 240, {{1, 25}}}}};
    // In units of 100 ns, with a last digit that whole microseconds cannot hold: 123456789 is
    // expected back as 123456780.
    camera.firstTime = 123456789;
    auto source = Open(camera);
    Collector collector;
    video::CaptureReaderPtr reader;
    ASSERT_EQ(source->CreateReader(&collector, &reader), video::kOk);
    // A reader can be created before a type is chosen, but a read is refused until one is current.
    EXPECT_EQ(reader->ReadSample(video::kFirstVideoStream, 0, nullptr, nullptr, nullptr, nullptr), video::kInvalidType);
    ASSERT_TRUE(Select(*source, 0));
    for (int i = 0; i < 2; ++i) {
        // Null output pointers make the read asynchronous: it returns at once and the answer goes
        // to the collector. Both requests are queued before either is waited for.
        ASSERT_EQ(reader->ReadSample(video::kFirstVideoStream, 0, nullptr, nullptr, nullptr, nullptr), video::kOk);
    }
    ASSERT_TRUE(collector.WaitFor(2));
    // WaitFor is content with two or more, so this pause gives a surplus answer time to show up
    // before the exact count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto deliveries = collector.Deliveries();
    ASSERT_EQ(deliveries.size(), 2u);   // no read of its own
    // The device was asked for no more frames than were requested.
    EXPECT_EQ(m_device->FramesServed(kNode), 2u);

    const Delivery& first = deliveries[0];
    EXPECT_EQ(first.status, video::kOk);
    EXPECT_EQ(first.flags, 0u);
    int64_t time = 0, duration = 0;
    first.sample->GetSampleTime(&time);
    first.sample->GetSampleDuration(&duration);
    EXPECT_EQ(time, 123456780);   // the device stamps in microseconds
    // One frame at 25 per second lasts 10,000,000 / 25 = 400,000 units.
    EXPECT_EQ(duration, 400000);
    deliveries[1].sample->GetSampleTime(&time);
    EXPECT_EQ(time, 123456780 + 400000);

    video::MediaBufferPtr buffer;
    ASSERT_EQ(first.sample->GetBufferByIndex(0, &buffer), video::kOk);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    buffer->Lock(&data, nullptr, &length);
    ASSERT_EQ(length, 320u * 240 * 3);
    // Row 0 of the sample is the camera's bottom row (y = 239).
    EXPECT_EQ(data[0], 0);
    // In this test picture the first byte of a pixel is its column and the second its camera row.
    // Row 0 of the sample therefore holds 239, and the last row, at byte 3 * 320 * 239, holds 0.
    EXPECT_EQ(data[1], 239);
    EXPECT_EQ(data[3 * 320 * 239 + 1], 0);
    // Column 5 still reads 5, so the rows were reordered without mirroring the picture sideways.
    EXPECT_EQ(data[3 * 5], 5);
    buffer->Unlock();

    // A synchronous read blocks for the next frame.
    uint32_t flags = 99;
    video::SamplePtr sample;
    // Passing output pointers selects the synchronous form, even though this reader also has a
    // callback.
    EXPECT_EQ(reader->ReadSample(video::kFirstVideoStream, 0, nullptr, &flags, &time, &sample), video::kOk);
    EXPECT_EQ(flags, 0u);
    EXPECT_NE(sample, nullptr);
    EXPECT_EQ(source->Shutdown(), video::kOk);
    // Shutdown closes the node although the reader still exists.
    EXPECT_EQ(m_device->OpenFiles(kNode), 0);
}

TEST_F(CaptureSourceTest, DamagedLostAndStalledFrames) {
    ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 64, 48}}};
    // The second of the two frames read below is the damaged one.
    camera.damagedEvery = 2;
    auto source = Open(camera);
    Collector collector;
    auto reader = Reading(source, collector);
    reader->ReadSample(0, 0, nullptr, nullptr, nullptr, nullptr);
    reader->ReadSample(0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(collector.WaitFor(2));
    EXPECT_EQ(collector.Deliveries()[0].flags, 0u);
    // Damage is not a failed read: the flag is set, but the sample is still handed over.
    EXPECT_EQ(collector.Deliveries()[1].flags, video::kReaderFlagStreamError);
    EXPECT_NE(collector.Deliveries()[1].sample, nullptr);

    // A stalled device answers nothing; Shutdown still returns and no answer comes later.
    m_device->SetStall(kNode, true);
    reader->ReadSample(0, 0, nullptr, nullptr, nullptr, nullptr);
    // Gives the request time to reach the stalled device, so that Shutdown meets a read in
    // progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(source->Shutdown(), video::kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The count is still two, so the pending read was dropped, not answered with an error.
    EXPECT_EQ(collector.Deliveries().size(), 2u);
    // The reader object outlives the source's shutdown but refuses further reads.
    EXPECT_EQ(reader->ReadSample(0, 0, nullptr, nullptr, nullptr, nullptr), video::kNotInitialized);
}

TEST_F(CaptureSourceTest, LostDeviceAnswersWithAFailure) {
    ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 64, 48}}};
    camera.loseDevice = true;
    auto source = Open(camera);
    Collector collector;
    auto reader = Reading(source, collector);
    reader->ReadSample(0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(collector.WaitFor(1));
    // Unlike a damaged frame, a vanished device fails the status itself and brings no sample.
    EXPECT_EQ(collector.Deliveries()[0].status, video::FromErrno(ENODEV));
    EXPECT_EQ(collector.Deliveries()[0].sample, nullptr);
}

// The device counts exposure in units of 100 microseconds, while the interface uses the power of
// two of the seconds: -1 means 1/2 s, or 5000 units. Powers below one unit are held at 1, and zero
// units map to -13, since zero has no logarithm.
TEST(ExposureUnits, Log2SecondsRoundTrip) {
    EXPECT_EQ(video::ExposureLog2ToUnits(0), 10000);   // one second
    EXPECT_EQ(video::ExposureLog2ToUnits(-1), 5000);
    EXPECT_EQ(video::ExposureLog2ToUnits(-13), 1);
    EXPECT_EQ(video::ExposureLog2ToUnits(-20), 1);   // never below the device's unit
    EXPECT_EQ(video::ExposureUnitsToLog2(156), -6);   // 15.6 ms
    EXPECT_EQ(video::ExposureUnitsToLog2(0), -13);
    // The units are rounded, yet each power survives: -12 gives 2.44, stored as 2, whose logarithm
    // is -12.3 and rounds back to -12.
    for (long v = -13; v <= 4; ++v) EXPECT_EQ(video::ExposureUnitsToLog2(video::ExposureLog2ToUnits(v)), v) << v;
}

TEST_F(CaptureSourceTest, ControlsMapToDeviceControls) {
    auto source = Open({{{V4L2_PIX_FMT_YUYV, 64, 48}}});
    auto camera = source->CameraControl();
    auto procAmp = source->VideoProcAmp();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(procAmp, nullptr);

    long minimum, maximum, step, def, caps, value, flags;
    ASSERT_EQ(camera->GetRange(video::kCameraControlExposure, &minimum, &maximum, &step, &def, &caps), video::kOk);
    // The limits are rounded to the nearest power: 0.3 ms is 2^-11.7, and 204.7 ms is 2^-2.3.
    EXPECT_EQ(minimum, -12);   // 0.3 ms
    EXPECT_EQ(maximum, -2);    // 204.7 ms
    EXPECT_EQ(step, 1);
    EXPECT_EQ(caps, video::kControlFlagsAuto | video::kControlFlagsManual);
    ASSERT_EQ(camera->Get(video::kCameraControlExposure, &value, &flags), video::kOk);
    EXPECT_EQ(flags, video::kControlFlagsAuto);

    // A manual value has to switch the device to manual exposure as well as set the time. 10000 /
    // 32 = 312.5 units are rounded to 313, which reads back as -5.
    EXPECT_EQ(camera->Set(video::kCameraControlExposure, -5, video::kControlFlagsManual), video::kOk);
    EXPECT_EQ(m_device->ControlValue(kNode, V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);
    EXPECT_EQ(m_device->ControlValue(kNode, V4L2_CID_EXPOSURE_ABSOLUTE), 313);   // 31.25 ms
    ASSERT_EQ(camera->Get(video::kCameraControlExposure, &value, &flags), video::kOk);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(flags, video::kControlFlagsManual);
    EXPECT_EQ(camera->Set(video::kCameraControlExposure, 0, video::kControlFlagsAuto), video::kOk);
    // Automatic exposure is requested from the device as aperture priority.
    EXPECT_EQ(m_device->ControlValue(kNode, V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);

    // Focus is passed on unscaled, and setting it by hand also turns autofocus off.
    EXPECT_EQ(camera->Set(video::kCameraControlFocus, 35, video::kControlFlagsManual), video::kOk);
    EXPECT_EQ(m_device->ControlValue(kNode, V4L2_CID_FOCUS_AUTO), 0);
    EXPECT_EQ(m_device->ControlValue(kNode, V4L2_CID_FOCUS_ABSOLUTE), 35);

    EXPECT_EQ(procAmp->Set(video::kProcAmpWhiteBalance, 0, video::kControlFlagsAuto), video::kOk);
    EXPECT_EQ(m_device->ControlValue(kNode, V4L2_CID_AUTO_WHITE_BALANCE), 1);
    // Sharpness has no automatic mode here, so the request is refused as unsupported.
    EXPECT_EQ(procAmp->Set(video::kProcAmpSharpness, 0, video::kControlFlagsAuto), video::kPropertyUnsupported);
    EXPECT_EQ(procAmp->Set(video::kProcAmpPowerLineFrequency, 1, video::kControlFlagsManual), video::kOk);
    ASSERT_EQ(procAmp->Get(video::kProcAmpPowerLineFrequency, &value, &flags), video::kOk);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(flags, video::kControlFlagsManual);
    // A value outside the control's range is an error; it is not clamped to the nearest valid one.
    EXPECT_EQ(procAmp->Set(video::kProcAmpPowerLineFrequency, 7, video::kControlFlagsManual), video::FromErrno(ERANGE));
    EXPECT_EQ(procAmp->Get(2, &value, &flags), video::kPropertyUnsupported);

    // From here the device refuses both writing and reading this control, and each call must pass
    // on the device's own error.
    m_device->SetControlRefusal(kNode, V4L2_CID_SHARPNESS, true, true);
    EXPECT_EQ(procAmp->Set(video::kProcAmpSharpness, 3, video::kControlFlagsManual), video::FromErrno(EIO));
    EXPECT_EQ(procAmp->Get(video::kProcAmpSharpness, &value, &flags), video::FromErrno(EIO));
}

TEST_F(CaptureSourceTest, DeviceWithoutControlsHasNoInterfaces) {
    ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 64, 48}}};
    // Sharpness belongs to the second interface only, so the first has nothing to offer and is
    // null. Callers must test for null before using either one.
    camera.controls = {{V4L2_CID_SHARPNESS, 0, 7, 1, 3, 3}};
    auto source = Open(camera);
    EXPECT_EQ(source->CameraControl(), nullptr);
    EXPECT_NE(source->VideoProcAmp(), nullptr);
}

TEST_F(CaptureSourceTest, BusyDeviceDoesNotOpen) {
    ScriptedCamera camera{{{V4L2_PIX_FMT_YUYV, 64, 48}}};
    camera.failOpen = true;
    m_device->Add(kNode, camera);
    video::CaptureSourcePtr source;
    // A node that exists but is in use and a node that does not exist stay distinguishable by
    // their errno.
    EXPECT_EQ(video::CreateCaptureSource(kNode, &source), video::FromErrno(EBUSY));
    EXPECT_EQ(video::CreateCaptureSource("/dev/video9", &source), video::FromErrno(ENOENT));
}

TEST_F(CaptureSourceTest, ListedDevicesActivateThroughTheirNode) {
    devices::test::UmockdevBed bed;
    ASSERT_TRUE(bed.AddFromText(devices::test::DescribeCameras({{"Caméra USB", "removable"}})));
    m_device->Add(kNode, ScriptedCamera{{{V4L2_PIX_FMT_YUYV, 64, 48}}});
    std::vector<video::CaptureDevicePtr> devices;
    ASSERT_EQ(video::EnumerateCaptureDevices(&devices), video::kOk);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->FriendlyName(), L"Caméra USB");
    EXPECT_EQ(devices[0]->Link(), kNode);
    video::CaptureSourcePtr source, again;
    ASSERT_EQ(devices[0]->ActivateObject(&source), video::kOk);
    ASSERT_EQ(devices[0]->ActivateObject(&again), video::kOk);
    // Activating twice gives the same source, not a second opening of the node.
    EXPECT_EQ(source, again);
    EXPECT_EQ(devices[0]->ShutdownObject(), video::kOk);
    EXPECT_EQ(m_device->OpenFiles(kNode), 0);
}

// Manual check on a machine with a camera (or the vivid driver loaded).
TEST(SystemCamera, FirstNodeDeliversAFrame) {
    if (!std::filesystem::exists("/dev/video0")) GTEST_SKIP() << "no /dev/video0";
    video::CaptureSourcePtr source;
    ASSERT_EQ(video::CreateCaptureSource("/dev/video0", &source), video::kOk);
    uint32_t count = 0;
    ASSERT_EQ(source->GetMediaTypeCount(&count), video::kOk);
    ASSERT_GT(count, 0u);
    video::MediaTypePtr type;
    ASSERT_EQ(source->GetMediaTypeByIndex(0, &type), video::kOk);
    ASSERT_EQ(source->SetCurrentMediaType(*type), video::kOk);
    Collector collector;
    video::CaptureReaderPtr reader;
    ASSERT_EQ(source->CreateReader(&collector, &reader), video::kOk);
    video::SamplePtr sample;
    uint32_t flags = 0;
    int64_t time = 0;
    // A synchronous read, so the collector is only there to satisfy CreateReader.
    EXPECT_EQ(reader->ReadSample(0, 0, nullptr, &flags, &time, &sample), video::kOk);
    EXPECT_NE(sample, nullptr);
    // The reader was given the address of collector, which is destroyed before source, so capture
    // is ended while both still exist.
    source->Shutdown();
}

}  // namespace
