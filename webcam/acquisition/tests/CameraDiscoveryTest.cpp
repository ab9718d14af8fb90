// Camera discovery and the start sequence, with device databases under umockdev and the
// scripted device behind the nodes.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "platform_devices_testing/UmockdevBed.h"

namespace {

using namespace camera_test;
using devices::test::UsbCamera;

class CameraDiscoveryTest : public CameraTest {
protected:
    // Puts the described devices in the mocked /sys.
    void Plug(const std::vector<UsbCamera>& cameras) { ASSERT_TRUE(m_bed.AddFromText(devices::test::DescribeCameras(cameras))); }

    devices::test::UmockdevBed m_bed;
    std::vector<std::string> Names(CameraProbe& camera) {
        std::list<SCameraInfo> list;
        EXPECT_EQ(camera.InitializeCameraList(list), VYR3D_SUCCESS);
        std::vector<std::string> names;
        for (const SCameraInfo& info : list) names.push_back(info.name + (info.isExternal ? " (external)" : ""));
        return names;
    }
};

TEST_F(CameraDiscoveryTest, ElevenCamerasGiveTenCandidatesAndAWarning) {
    std::vector<UsbCamera> cameras;
    for (int i = 0; i < 11; ++i) cameras.push_back({"Cam " + std::to_string(i), "fixed"});
    Plug(cameras);
    LogCapture capture;
    CameraProbe camera;
    const auto names = Names(camera);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "Cam 0");
    EXPECT_EQ(names.back(), "Cam 9");
    EXPECT_TRUE(capture.Contains("11cameras were found, while only 10 number of cameras are allowed by user...",
                                 LogLevel::Warning));
}

TEST_F(CameraDiscoveryTest, PluggedInCamerasComeFirstInReverseOrder) {
    Plug({{"Integrated Cam", "fixed"}, {"Cam A", "removable"}, {"Other Hub", "unknown", "05e3", "0608", false},
          {"Cam B", "removable"}});
    CameraProbe camera;
    EXPECT_EQ(Names(camera),
              (std::vector<std::string>{"Cam B (external)", "Cam A (external)", "Integrated Cam"}));
}

TEST_F(CameraDiscoveryTest, NameMatchIsExactIncludingCase) {
    // Two built-in nodes beside two plug-in devices without a camera of their own.
    UsbCamera caseOnly{"usb cam", "fixed"};
    caseOnly.onUsb = false;
    UsbCamera exact{"Dock Cam", "fixed"};
    exact.onUsb = false;
    Plug({{"USB Cam", "removable", "046d", "0825", false}, {"Dock Cam", "removable", "046d", "0826", false},
          caseOnly, exact});
    CameraProbe camera;
    EXPECT_EQ(Names(camera), (std::vector<std::string>{"Dock Cam (external)", "usb cam"}));
}

// A name slot holds 255 characters and its terminator: a longer camera name is left out, and
// the camera is still a candidate, without a name.
TEST_F(CameraDiscoveryTest, ACameraNameOfTheSlotsLengthLeavesTheCandidateWithoutAName) {
    const std::string fits(255, 'F'), tooLong(256, 'L');
    Plug({{fits, "fixed"}, {tooLong, "fixed"}, {"Cam C", "fixed"}});
    LogCapture capture;
    CameraProbe camera;
    EXPECT_EQ(Names(camera), (std::vector<std::string>{fits, "", "Cam C"}));
    EXPECT_TRUE(capture.Contains("Camera name length is too long - 256  while maximum allowed - 256"));
}

// The device property slot of 256 holds a name of 255 characters with its terminator: a plugged-in
// camera of that name is still known as external.
TEST_F(CameraDiscoveryTest, APluggedInCameraWithANameOfTheSlotsLengthIsExternal) {
    const std::string fits(255, 'F');
    Plug({{fits, "removable"}, {"Cam C", "fixed"}});
    CameraProbe camera;
    EXPECT_EQ(Names(camera), (std::vector<std::string>{fits + " (external)", "Cam C"}));
    std::vector<wchar_t> names(4 * 256, 0), policies(4 * 256, 0);
    uint32_t count = 0;
    camera.GetDevProperties(names.data(), policies.data(), 4, 256, &count);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) found = found || std::wstring(names.data() + i * 256) == std::wstring(255, L'F');
    EXPECT_TRUE(found);
}

// A USB device without an instance identifier takes no property slot: the next device's name and
// policy take its place.
TEST_F(CameraDiscoveryTest, AUsbDeviceWithoutIdentifierTakesNoSlot) {
    Plug({{"Cam A", "removable"}});
    ASSERT_TRUE(m_bed.AddFromText("P: /devices/pci0000:00/0000:00:14.0/usb1/1-00\nE: DEVTYPE=usb_device\n"
                                  "E: SUBSYSTEM=usb\nA: product=No Ids\n"));
    CameraProbe camera;
    std::vector<wchar_t> names(4 * 256, 0), policies(4 * 256, 0);
    uint32_t count = 0;
    camera.GetDevProperties(names.data(), policies.data(), 4, 256, &count);
    ASSERT_EQ(count, 2u);   // the root hub and Cam A
    EXPECT_EQ(std::wstring(names.data() + 256), L"Cam A");
    EXPECT_EQ(policies[256], 3) << "the surprise-removal policy of a plugged-in device";
    EXPECT_EQ(names[2 * 256], L'\0');
}

TEST_F(CameraDiscoveryTest, NoCameraMakesStartReturnThree) {
    Plug({{"Keyboard", "removable", "046d", "c31c", false}});
    LogCapture capture;
    CameraProbe camera;
    ASSERT_EQ(camera.Init(), VYR3D_SUCCESS);
    EXPECT_EQ(camera.Start(), VYR3D_ERROR_NO_DEVICE);
    EXPECT_TRUE(capture.Contains("No cameras found! ( 0 cameras)", LogLevel::Error));
    EXPECT_EQ(camera.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_INITIALIZED);
}

TEST_F(CameraDiscoveryTest, NoUsableCameraMakesStartReturnOne) {
    Plug({{"Busy Cam", "removable"}, {"Small Cam", "removable"}, {"Silent Cam", "fixed"}});
    ScriptedCamera busy{{Yuy2()}};
    busy.failOpen = true;
    m_device->Add("/dev/video0", busy);
    m_device->Add("/dev/video1", ScriptedCamera{{Yuy2(320, 240), Bgr24(320, 240)}});
    ScriptedCamera silent{{Yuy2()}};
    silent.stall = true;
    m_device->Add("/dev/video2", silent);

    LogCapture capture;
    CameraProbe camera;
    SAcquisitionWaits waits = ShortWaits();
    waits.testImageMs = 300;   // the silent camera never answers
    camera.SetWaits(waits);
    ASSERT_EQ(camera.Init(), VYR3D_SUCCESS);
    EXPECT_EQ(camera.Start(), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains("SelectCameraByIndex failed with HRESULT code - "));
    EXPECT_TRUE(capture.Contains("Error 9 selecting video format for camera Small Cam"));
    EXPECT_TRUE(capture.Contains("Error received when trying to capture test image from camera Silent Cam"));
    EXPECT_TRUE(capture.Contains("No suitable capture device was found", LogLevel::Error));
    EXPECT_EQ(camera.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_INITIALIZED);
    for (const char* node : {"/dev/video0", "/dev/video1", "/dev/video2"}) EXPECT_EQ(m_device->OpenFiles(node), 0) << node;
    // No device stays selected, so a second Start looks again and fails again.
    EXPECT_EQ(camera.Start(), VYR3D_ERROR_GENERAL);
    camera.Close();
    for (const char* node : {"/dev/video0", "/dev/video1", "/dev/video2"}) EXPECT_EQ(m_device->OpenFiles(node), 0) << node;
}

// The whole start: the plugged-in camera is chosen, tested, its anti-flicker setting measured
// and set, and the running stream numbers its images from 0.
TEST_F(CameraDiscoveryTest, StartCalibratesThePluggedInCameraAndDelivers) {
    Plug({{"Integrated Cam", "fixed"}, {"USB Cam", "removable"}});
    m_device->Add("/dev/video0", ScriptedCamera{{Yuy2()}});
    ScriptedCamera usb{{Yuy2(1280, 720), Yuy2()}};
    usb.scene = video_testing::Scene::Lit;
    usb.mainsHz = 60;
    m_device->Add("/dev/video1", usb);

    LogCapture capture(LogLevel::Info);
    CameraProbe camera;
    camera.SetWaits(ShortWaits());
    ASSERT_EQ(camera.Init(), VYR3D_SUCCESS);
    Client client(camera);
    client.Register();
    ASSERT_EQ(camera.Start(), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("Successfully calibrated camera USB Cam"));
    EXPECT_EQ(m_device->FramesServed("/dev/video0"), 0u);
    EXPECT_EQ(m_device->ControlValue("/dev/video1", V4L2_CID_POWER_LINE_FREQUENCY), 2);
    EXPECT_EQ(camera.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_STARTED);
    EXPECT_EQ(camera.GetFourCC(), video::FourCC('Y', 'U', 'Y', '2'));

    client.m_keepReading = true;
    ASSERT_EQ(camera.ReadASample(client.Buffer()), VYR3D_SUCCESS);
    ASSERT_TRUE(client.WaitFor(3));
    client.m_keepReading = false;
    const auto headers = client.Headers();
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(headers[i].m_frameId, i);
    EXPECT_EQ(headers[0].m_stride, 1280);
    EXPECT_EQ(camera.Stop(), VYR3D_SUCCESS);
    EXPECT_EQ(camera.Start(), VYR3D_SUCCESS);   // discovery runs again after Stop
    camera.Close();
    EXPECT_EQ(m_device->OpenFiles("/dev/video1"), 0);
}

}  // namespace
