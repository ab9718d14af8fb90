// Format choice and image delivery of the webcam source, on the scripted device opened
// without discovery.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "CameraTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "acquisition/CImageAcquisitionTester.h"
#include "acquisition/PixelRoutines.h"

namespace {

using namespace camera_test;

// Opens a scripted camera by its node, reads images through a probe and checks the chosen mode,
// the header, the pixel bytes and the moments at which no callback may run. A camera goes into
// m_device before OpenDirect, and a Client is registered before ReadASample hands over the buffer
// that the next sample fills. The fixture for crafted samples calls OnReadSample on the test
// thread, so those results can be checked at once, while frames from the device arrive on another
// thread and need WaitFor.
constexpr wchar_t kNode[] = L"/dev/video0";
constexpr uint32_t kYUY2 = video::FourCC('Y', 'U', 'Y', '2');

class CameraDeliveryTest : public CameraTest {
protected:
    // Uses the same node as kNode, so OpenDirect(kNode) finds the camera added here, provided it
    // is added first.
    void Add(ScriptedCamera camera) { m_device->Add("/dev/video0", std::move(camera)); }
    // The first image of a camera with one mode, as the client receives it.
    std::pair<SImageHeader, std::vector<uint8_t>> FirstImage(ScriptedMode mode) {
        Add(ScriptedCamera{{mode}});
        CameraProbe camera;
        EXPECT_EQ(camera.OpenDirect(kNode), VYR3D_SUCCESS);
        Client client(camera);
        client.Register();
        EXPECT_EQ(camera.ReadASample(client.Buffer()), VYR3D_SUCCESS);
        // EXPECT and not ASSERT, because a gtest ASSERT returns void and cannot be used in a
        // function with a result.
        EXPECT_TRUE(client.WaitFor(1));
        camera.Close();
        // Without an image there is no element 0 to read. The empty pair then fails the caller's
        // size assertion before any pixel is touched.
        if (client.Count() == 0) return {};
        return {client.Headers()[0], client.Images()[0]};
    }
};

TEST_F(CameraDeliveryTest, FormatChoiceForTheDefaultRequest) {
    const struct {
        const char* name;
        std::vector<ScriptedMode> modes;
        bool outputBgr;
        VYR3D_ERROR_e result;
        uint32_t pixelFormat;   // the device's mode afterwards
        bool converted;
        uint32_t fourCC;
        // Bytes per row of the device's mode, negative for the RGB modes: 640 * 3 = 1920, 640 * 4
        // = 2560, and 640 * 2 = 1280 for YUY2.
        int32_t stride;
    } cases[] = {
        {"rgb24 over yuy2", {Yuy2(1280, 720), Yuy2(), Bgr24()}, false, VYR3D_SUCCESS, V4L2_PIX_FMT_BGR24, false, 0, -1920},
        {"yuy2 with conversion", {Yuy2(1280, 720), Yuy2()}, false, VYR3D_SUCCESS, V4L2_PIX_FMT_YUYV, true, kYUY2, 1280},
        {"bgr3 when asked for bgr", {Yuy2(), Bgr24()}, true, VYR3D_SUCCESS, V4L2_PIX_FMT_BGR24, false,
         video::FourCC('B', 'G', 'R', '3'), -1920},
        {"rgb32 first is a direct match", {{V4L2_PIX_FMT_XBGR32, 640, 480}, Bgr24()}, false, VYR3D_SUCCESS,
         V4L2_PIX_FMT_XBGR32, false, 0, -2560},
        {"only 320x240", {Yuy2(320, 240), Bgr24(320, 240)}, false, VYR3D_ERROR_NO_MATCHING_FORMAT, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each row, since the rows share one node and a camera left from the row
        // before would take part in the choice. It has to be installed before the probe opens the
        // node.
        m_device = std::make_shared<ScriptedUvcDevice>();
        video::SetDeviceFile(m_device);
        Configure({{"/Manager/ImageAcquisition/OutputBGRImage", c.outputBgr ? "true" : "false"}});
        Add(ScriptedCamera{c.modes});
        LogCapture capture;
        CameraProbe camera;
        // With false the camera is opened but not started, which is enough to see which mode was
        // chosen.
        EXPECT_EQ(camera.OpenDirect(kNode, false), c.result);
        if (c.result != VYR3D_SUCCESS) {
            EXPECT_TRUE(capture.Contains(
                "Cannot find proper video format. Width: 640, Height: 480, Format: 0, Bit count: 24", LogLevel::Error));
            // No mode was selected, so the zeros in this row are placeholders and are not
            // compared.
            continue;
        }
        EXPECT_EQ(m_device->CurrentPixelFormat("/dev/video0"), c.pixelFormat);
        EXPECT_EQ(camera.Conversion() != nullptr, c.converted);
        EXPECT_EQ(camera.GetFourCC(), c.fourCC);
        EXPECT_EQ(camera.Format().m_stride, c.stride);
        EXPECT_EQ(camera.GetWidth(), 640);
        EXPECT_EQ(camera.GetBitsPerPixel(), 24);
        // The size describes the delivered 24-bit image and not the device's mode: 640 * 480 * 3 =
        // 921600, also for the YUY2 and 32-bit rows.
        EXPECT_EQ(camera.GetImageSize(), 921600);
    }
}

TEST_F(CameraDeliveryTest, FormatListAndFrameRates) {
    // The list has one entry per frame interval: YUYV with 1/30 and 1/15 second gives two and
    // MJPEG one, so the count is 3 and MJPEG sits at index 2.
    Add(ScriptedCamera{{{V4L2_PIX_FMT_YUYV, 640, 480, {{1, 30}, {1, 15}}}, {V4L2_PIX_FMT_MJPEG, 640, 480}}});
    CameraProbe camera;
    uint32_t numerator = 0, denominator = 0, n2 = 0, d2 = 0;
    // Before any device is open there is no current type.
    EXPECT_EQ(camera.GetFrameRate(&numerator, &denominator), VYR3D_ERROR_NULL_ARGUMENT);
    // 15/1 is a rate this camera does offer, so the error comes from the missing current type and
    // not from the value.
    EXPECT_EQ(camera.SetFrameRate(15, 1), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(camera.GetFrameRateRange(&numerator, &denominator, &n2, &d2), VYR3D_ERROR_NULL_ARGUMENT);

    ASSERT_EQ(camera.OpenDirect(kNode), VYR3D_SUCCESS);
    uint32_t count = 0;
    ASSERT_EQ(camera.GetNumberOfSupportedVideoFormats(&count), VYR3D_SUCCESS);
    ASSERT_EQ(count, 3u);
    std::vector<SImageHeader> formats(count);
    ASSERT_EQ(camera.GetSupportedVideoFormats(&count, formats.data()), VYR3D_SUCCESS);
    EXPECT_EQ(formats[0].m_stride, 1280);
    EXPECT_EQ(formats[2].m_fourCC, video::FourCC('M', 'J', 'P', 'G'));
    EXPECT_EQ(formats[2].m_stride, 1);   // no default stride
    // A compressed format has no fixed size of its own; the value reported is that of the 24-bit
    // image, 640 * 480 * 3.
    EXPECT_EQ(formats[2].m_sizeImage, 921600u);

    ASSERT_EQ(camera.GetFrameRate(&numerator, &denominator), VYR3D_SUCCESS);
    // The mode stores an interval of 1/30 second; the call returns its inverse, the rate 30.
    EXPECT_EQ(numerator, 30u);
    ASSERT_EQ(camera.GetFrameRateRange(&numerator, &denominator, &n2, &d2), VYR3D_SUCCESS);
    EXPECT_EQ(numerator, 15u);
    EXPECT_EQ(n2, 30u);
    EXPECT_EQ(camera.SetFrameRate(15, 1), VYR3D_SUCCESS);
    // 25 lies between the limits 15 and 30 but is not one of the listed rates: a rate must match
    // an entry, not just fall within the range.
    EXPECT_EQ(camera.SetFrameRate(25, 1), VYR3D_ERROR_ACQUISITION);
    EXPECT_EQ(camera.GetFrameRateRange(nullptr, &denominator, &n2, &d2), VYR3D_ERROR_NULL_ARGUMENT);
}

// Direct calls of the reader callback with crafted samples.
class DeliveryCallbackTest : public CameraDeliveryTest {
protected:
    // The 4x2 request must be set before OpenDirect. With the default request of 640x480 a camera
    // that has only this mode would end in VYR3D_ERROR_NO_MATCHING_FORMAT. A row is 4 * 3 = 12
    // bytes.
    void SetUp() override {
        CameraDeliveryTest::SetUp();
        Add(ScriptedCamera{{Bgr24(4, 2)}});
        SImageInfo small{4, 2, 12, 24, 0};
        m_camera.SetImageParameters(&small);
        ASSERT_EQ(m_camera.OpenDirect(kNode), VYR3D_SUCCESS);
        m_client.Register();
    }
    // Each byte holds its own index, so a value in the output tells which input position it came
    // from. The default of 24 bytes is exactly 4 * 2 * 3; 23 makes a sample one byte too short.
    static video::SamplePtr Frame(int64_t time, size_t bytes = 24) {
        std::vector<uint8_t> pixels(bytes);
        for (size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<uint8_t>(i);
        return std::make_shared<video::Sample>(time, 333333, pixels);
    }

    CameraProbe m_camera;
    // Declared after m_camera because it is built from it: members are constructed in this order
    // and destroyed in reverse, so the client goes first.
    Client m_client{m_camera, 64};
};

TEST_F(DeliveryCallbackTest, SampleFillsTheClientBuffer) {
    // Registers the buffer that the crafted sample below is also written to, and takes one device
    // frame, which gets number 0.
    ASSERT_EQ(m_camera.ReadASample(m_client.Buffer()), VYR3D_SUCCESS);
    ASSERT_TRUE(m_client.WaitFor(1));   // the device's own frame
    // The 5 differs from the sample's own time on purpose of the check below: the header must
    // carry 123456789, taken from the sample.
    EXPECT_EQ(m_camera.OnReadSample(video::kOk, 0, 0, 5, Frame(123456789)), video::kOk);
    ASSERT_EQ(m_client.Count(), 2u);
    const SImageHeader header = m_client.Headers()[1];
    EXPECT_EQ(header.m_timeStamp, 123456789);
    EXPECT_EQ(header.m_duration, 333333);
    // Numbering continues from the device's frame 0, so both ways of delivery share one counter.
    EXPECT_EQ(header.m_frameId, 1u);
    EXPECT_EQ(header.m_stride, -12);   // the mode's, though the pixels are top-down now
    EXPECT_EQ(header.m_fourCC, 0u);
    EXPECT_EQ(header.m_sizeImage, 24u);
    EXPECT_EQ(header.m_headerSize, 64u);
    const auto image = m_client.Images()[1];
    uint32_t word = 0;
    std::memcpy(&word, image.data(), 4);
    // The first four bytes of the image are overwritten by the sample time. It counts in 100 ns
    // units, so 123456789 / 10000 gives 12345 with the fraction dropped.
    EXPECT_EQ(word, 12345u);   // milliseconds
    // Bottom-up BGR sample, mirrored: output row 0 is sample row 1 reversed, bytes swapped.
    // Sample row 1 = bytes 12..23: pixels (12,13,14) (15,16,17) (18,19,20) (21,22,23).
    const uint8_t expected[] = {23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12};
    // Bytes 0 to 3 hold the time word, so the comparison starts at 4 and covers the other 8 bytes
    // of the 12-byte row.
    EXPECT_EQ(0, std::memcmp(image.data() + 4, expected + 4, 8));
}

// A sample can be turned away for its flag, its length, a failed read or its absence. The return
// value differs: a failed read gives back its own status, and a missing sample counts as success.
TEST_F(DeliveryCallbackTest, RefusedSamplesMakeNoCallback) {
    const struct {
        const char* name;
        video::Result status;
        uint32_t flags;
        video::SamplePtr sample;
        video::Result expected;
        const char* logged;
    } cases[] = {
        {"flagged", video::kOk, 1, Frame(0), static_cast<video::Result>(0x0BADCAFE), "ReadOne returned flag 1"},
        {"short", video::kOk, 0, Frame(0, 23), static_cast<video::Result>(0x0BADCAFE), "is shorter than"},
        {"failed read", video::FromErrno(ENODEV), 0, nullptr, video::FromErrno(ENODEV), "Received hrStatus "},
        {"no sample", video::kOk, 0, nullptr, video::kOk, "Sample is NULL. Returning"},
    };
    // One real frame; afterwards no read is outstanding and the buffer stays registered.
    ASSERT_EQ(m_camera.ReadASample(m_client.Buffer()), VYR3D_SUCCESS);
    // With a buffer registered, a sample below is refused for its own defect and not because there
    // is nowhere to write it.
    ASSERT_TRUE(m_client.WaitFor(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per row, so that a message from an earlier row cannot satisfy this one.
        LogCapture capture;
        const size_t before = m_client.Count();
        EXPECT_EQ(m_camera.OnReadSample(c.status, 0, c.flags, 0, c.sample), c.expected);
        EXPECT_EQ(m_client.Count(), before);
        EXPECT_TRUE(capture.Contains(c.logged));
    }
}

// A client that withdraws its buffer may free it at once: the withdrawal waits for a sample
// still being written into it.
TEST_F(DeliveryCallbackTest, WithdrawingWaitsForTheSampleBeingDelivered) {
    // Shared by the test thread and the thread that runs the callback, hence the atomics. finished
    // is set last, just before the callback returns.
    struct Gate {
        std::atomic<bool> inside{false};
        std::atomic<bool> release{false};
        std::atomic<bool> finished{false};
    } gate;
    // Replaces the client's callback by one that stays inside until released. The lambda captures
    // nothing, so that it converts to a plain function pointer, and gets the gate through the user
    // pointer.
    m_camera.SetImageAcquisitionCallback(
        [](SImageHeader*, void* data) -> int32_t {
            auto* g = static_cast<Gate*>(data);
            g->inside = true;
            while (!g->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            g->finished = true;
            return 0;
        },
        &gate);
    ASSERT_EQ(m_camera.ReadASample(m_client.Buffer()), VYR3D_SUCCESS);
    // Waits about ten seconds at most, so a frame that never comes fails the test and does not
    // hang it.
    for (int i = 0; i < 10000 && !gate.inside; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(gate.inside);
    std::atomic<bool> withdrawn{false};
    // The withdrawal needs its own thread: it blocks until the callback returns, and the callback
    // returns only after this thread sets release. Called from here it would deadlock.
    std::thread client([&] {
        EXPECT_EQ(m_camera.ReadASample(nullptr), VYR3D_SUCCESS);
        withdrawn = true;
    });
    // Gives a withdrawal that does not wait the time to return and set withdrawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(withdrawn);
    gate.release = true;
    client.join();
    // By now ReadASample(nullptr) has returned, so the callback must have run to its end.
    EXPECT_TRUE(gate.finished);
    m_client.Register();   // the gate goes out of scope
}

TEST_F(DeliveryCallbackTest, NullBufferWithdrawsAndStopDropsSamples) {
    LogCapture capture;
    EXPECT_EQ(m_camera.ReadASample(nullptr), VYR3D_SUCCESS);
    // The sample itself is good; without a buffer it is dropped, logged and still answered with
    // kOk.
    EXPECT_EQ(m_camera.OnReadSample(video::kOk, 0, 0, 0, Frame(0)), video::kOk);
    EXPECT_TRUE(capture.Contains("m_userBuffer is NULL. Ignoring..."));
    EXPECT_EQ(m_client.Count(), 0u);

    m_camera.Stop();
    // Buffer and callback are both present, so the refusal comes from the stopped state alone.
    EXPECT_EQ(m_camera.ReadASample(m_client.Buffer()), VYR3D_ERROR_ACQUISITION);
    EXPECT_TRUE(capture.Contains("Image acquisition not started"));
    EXPECT_EQ(m_camera.OnReadSample(video::kOk, 0, 0, 0, Frame(0)), video::kOk);
    EXPECT_TRUE(capture.Contains("Stop() is in progress, no need to handle sample"));
    EXPECT_EQ(m_client.Count(), 0u);
    // While calibrating a null sample still answers with the format header.
    m_camera.SetCalibrating(true);
    // The same null sample makes no callback outside calibration, as the "no sample" row above
    // shows.
    EXPECT_EQ(m_camera.OnReadSample(video::kOk, 0, 0, 0, nullptr), video::kOk);
    EXPECT_EQ(m_client.Count(), 1u);
    EXPECT_EQ(m_camera.SetRenderer(nullptr), VYR3D_ERROR_NO_RENDERER);
    EXPECT_FALSE(m_camera.IsPaused());
}

TEST_F(CameraDeliveryTest, MirroredBottomUpFrameFromTheDevice) {
    const auto [header, image] = FirstImage(Bgr24());
    ASSERT_EQ(image.size(), 921600u);
    // The device's pixel (x, y) has bytes B = x, G = y, R = high bits; output is R, G, B,
    // mirrored: output (0, y) is device (639, y). Pixel (0, 0) carries the time word.
    auto pixel = [&](int x, int y) { return image.data() + (static_cast<size_t>(y) * 640 + x) * 3; };
    // Row 1 keeps clear of the time word. Device x is 639: the low byte 639 & 255 = 127 comes
    // last, and the high bits give (639 >> 8) << 4 = 32 for the first byte.
    const uint8_t* p = pixel(0, 1);
    EXPECT_EQ(p[0], 32);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], 127);
    p = pixel(2, 479);
    // Device pixel (637, 479): 637 >> 8 is 2 and goes to the upper four bits, 479 >> 8 is 1 and
    // goes to the lower ones, giving 33.
    EXPECT_EQ(p[0], (2 << 4) | 1);
    EXPECT_EQ(p[1], 479 & 255);
    EXPECT_EQ(p[2], 637 & 255);
    EXPECT_EQ(header.m_stride, -1920);
}

TEST_F(CameraDeliveryTest, ConvertedYuy2FrameIsMirrored) {
    const auto [header, image] = FirstImage(Yuy2());
    ASSERT_EQ(image.size(), 921600u);
    // Grey Y = x + y with U = V = 128: every byte of output pixel (x, y) is (639 - x + y) & 255.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 0}, {0, 7}, {639, 479}}) {
        const uint8_t* p = image.data() + (static_cast<size_t>(y) * 640 + x) * 3;
        // The cast keeps the value modulo 256: (5, 0) gives 634 and so 122, (0, 7) gives 646 and
        // so 134, (639, 479) gives 479 and so 223.
        const uint8_t v = static_cast<uint8_t>(639 - x + y);
        EXPECT_EQ(p[0], v);
        EXPECT_EQ(p[2], v);
    }
    // The header keeps describing the device's YUY2 mode although the bytes delivered are already
    // 24-bit RGB.
    EXPECT_EQ(header.m_fourCC, kYUY2);
    EXPECT_EQ(header.m_stride, 1280);
}

TEST_F(CameraDeliveryTest, TesterOutcomes) {
    ScriptedCamera silent{{Yuy2()}};
    // The camera opens and offers its mode but sends no frame, so a read that is accepted can only
    // run into the timeout.
    silent.stall = true;
    Add(silent);
    CameraProbe camera;
    ASSERT_EQ(camera.OpenDirect(kNode, false), VYR3D_SUCCESS);
    Client client(camera);
    client.Register();
    SAcquisitionWaits waits;
    waits.testImageMs = 50;
    CImageAcquisitionTester tester(waits);
    // Not started and not calibrating: the read is refused at once.
    EXPECT_EQ(tester.TestNewImage(&camera, &camera.Format()), VYR3D_ERROR_GENERAL);
    // Calibrating lets a read through without Start, so the result changes from an immediate
    // refusal to a wait of 50 ms that runs out.
    camera.SetCalibrating(true);
    EXPECT_EQ(tester.TestNewImage(&camera, &camera.Format()), VYR3D_ERROR_TIMEOUT);
    EXPECT_EQ(tester.TestNewImage(nullptr, &camera.Format()), VYR3D_ERROR_NULL_ARGUMENT);
    // The client's callback is back.
    ImageAcquisitionCallback callback = nullptr;
    void* user = nullptr;
    camera.GetImageAcquisitionCallback(&callback, &user);
    // The tester puts its own callback in place while it waits; after a timeout too, the function
    // and its user pointer must be the client's again.
    EXPECT_EQ(callback, &Client::OnImage);
    EXPECT_EQ(user, &client);
    m_device->SetStall("/dev/video0", false);
    CImageAcquisitionTester patient;   // the full ten seconds: slow builds take a while per frame
    EXPECT_EQ(patient.TestNewImage(&camera, &camera.Format()), VYR3D_SUCCESS);
    camera.Close();
}

// Stop while images stream: when Stop returns no callback runs and none comes later.
TEST_F(CameraDeliveryTest, StopDuringDeliveryLeavesNoCallbackBehind) {
    Add(ScriptedCamera{{Yuy2()}});
    for (int round = 0; round < 3; ++round) {
        CameraProbe camera;
        ASSERT_EQ(camera.OpenDirect(kNode), VYR3D_SUCCESS);
        Client client(camera);
        client.Register();
        // Set before the first read, so that the callback asks for the next image and the stream
        // keeps running until Stop.
        client.m_keepReading = true;
        ASSERT_EQ(camera.ReadASample(client.Buffer()), VYR3D_SUCCESS);
        // Waits for 2, 3 and then 4 images, so Stop meets the stream at a different point in each
        // round.
        ASSERT_TRUE(client.WaitFor(static_cast<size_t>(2 + round)));
        EXPECT_EQ(camera.Stop(), VYR3D_SUCCESS);
        EXPECT_FALSE(client.m_inside);
        const size_t after = client.Count();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(client.Count(), after);
        // Stop also closes the node, which the next round opens again with a new probe.
        EXPECT_EQ(m_device->OpenFiles("/dev/video0"), 0);
    }
}

TEST_F(CameraDeliveryTest, LifeCycleCodes) {
    LogCapture capture;
    // No camera is added: these codes depend only on the probe's own state. Start needs Init
    // first, Stop needs a started camera, while a second Init or a Close without Init succeeds and
    // is just logged.
    CameraProbe camera;
    EXPECT_EQ(camera.Start(), VYR3D_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(camera.Stop(), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(camera.Close(), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("Camera image acquisition already closed"));
    EXPECT_EQ(camera.Init(), VYR3D_SUCCESS);
    EXPECT_EQ(camera.Init(), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("Camera already initialized"));
    SImageHeader header{};
    EXPECT_EQ(camera.ReadASample(&header), VYR3D_ERROR_NULL_ARGUMENT);   // no callback registered
}

}  // namespace
