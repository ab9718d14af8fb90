// Camera properties and the start-up calibration on the scripted device.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"

namespace {

using namespace camera_test;
using video_testing::ScriptedControl;

// Sets, reads, fixes and calibrates camera properties and compares the outcome with what the
// scripted device holds, as a call may succeed without writing anything. A test builds a control
// list with With, passes it to Open and then works on m_camera. ControlValue shows the value left
// in the device, SetCallsOf shows whether it was written, and SetControlRefusal makes single
// controls fail. Configuration values are put in place before LoadConfig or Calibrate.
constexpr wchar_t kPropertiesNode[] = L"/dev/video0";
// The same node as kPropertiesNode: the device is addressed by a narrow string and the camera by a
// wide one.
constexpr char kPath[] = "/dev/video0";

class CameraPropertiesTest : public CameraTest {
protected:
    // A camera with the given controls, opened and started.
    void Open(std::vector<ScriptedControl> controls = video_testing::UvcControls()) {
        ScriptedCamera camera{{Yuy2()}};
        camera.controls = std::move(controls);
        m_device->Add(kPath, camera);
        // A failed ASSERT leaves only this helper; the calling test goes on with a camera that is
        // not open.
        ASSERT_EQ(m_camera.OpenDirect(kPropertiesNode), VYR3D_SUCCESS);
    }
    // Starts from the standard controls. An entry with a known id replaces that control, which is
    // how a test narrows a range, and an entry with a new id is appended.
    static std::vector<ScriptedControl> With(std::vector<ScriptedControl> extra) {
        auto controls = video_testing::UvcControls();
        for (const ScriptedControl& e : extra) {
            bool replaced = false;
            for (ScriptedControl& c : controls) {
                if (c.id == e.id) c = e, replaced = true;
            }
            if (!replaced) controls.push_back(e);
        }
        return controls;
    }
    // Tells a control that was left alone from one that was written with the value it already had.
    size_t SetCallsOf(uint32_t id) {
        size_t n = 0;
        for (uint32_t call : m_device->SetCalls(kPath)) n += call == id ? 1 : 0;
        return n;
    }

    CameraProbe m_camera;
};

TEST_F(CameraPropertiesTest, ManualValuesAreCroppedAndStepped) {
    Open(With({{V4L2_CID_FOCUS_ABSOLUTE, -10, 10, 2, 0, 0},
               {V4L2_CID_EXPOSURE_ABSOLUTE, 1, 5000, 1, 156, 156},   // log2 seconds -13 .. -1
               {V4L2_CID_SHARPNESS, 0, 255, 0, 128, 128}}));
    const struct {
        tagCameraProperties_e property;
        // In the property's own units, which for exposure is log2 of seconds: -5 means 1/32 s,
        // which is 312.5 units of 100 microseconds and is written as 313.
        long value;
        uint32_t control;
        // Stepping rounds toward zero and does not count from the minimum: with step 2, 7 becomes
        // 6 and -3 becomes -2, where steps counted from -10 would give -4.
        int32_t applied;   // in device units
    } cases[] = {
        {CAMERA_PROPERTY_FOCUS, 7, V4L2_CID_FOCUS_ABSOLUTE, 6},
        {CAMERA_PROPERTY_FOCUS, -3, V4L2_CID_FOCUS_ABSOLUTE, -2},
        {CAMERA_PROPERTY_EXPOSURE, 500, V4L2_CID_EXPOSURE_ABSOLUTE, 5000},   // cropped to -1: half a second
        {CAMERA_PROPERTY_EXPOSURE, -5, V4L2_CID_EXPOSURE_ABSOLUTE, 313},
        {CAMERA_PROPERTY_SHARPNESS, 77, V4L2_CID_SHARPNESS, 77},   // step 0 quantises nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(m_camera.SetCameraProperty(c.property, c.value, CAMERA_CONTROL_FLAGS_MANUAL), VYR3D_SUCCESS);
        EXPECT_EQ(m_device->ControlValue(kPath, c.control), c.applied);
    }
    // Exposure round trip in log2 seconds.
    long value = 0;
    // Starts as the opposite of the expected flag, so the check below proves that the call wrote
    // it.
    tagCameraControlFlags flags = CAMERA_CONTROL_FLAGS_AUTO;
    ASSERT_EQ(m_camera.GetCameraProperty(CAMERA_PROPERTY_EXPOSURE, &value, &flags), VYR3D_SUCCESS);
    // The last exposure written was -5, stored as 313 units; log2(0.0313) is about -4.998 and
    // rounds back to -5.
    EXPECT_EQ(value, -5);
    EXPECT_EQ(flags, CAMERA_CONTROL_FLAGS_MANUAL);
}

TEST_F(CameraPropertiesTest, OutOfRangeMessagesAndProcAmpValueNotApplied) {
    Open(With({{V4L2_CID_EXPOSURE_ABSOLUTE, 1, 5000, 1, 156, 156}}));
    LogCapture capture;
    EXPECT_EQ(m_camera.SetCameraProperty(CAMERA_PROPERTY_EXPOSURE, 500, CAMERA_CONTROL_FLAGS_MANUAL), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("The value 500 is out of range [ -13 , -1 ] - Cropping", LogLevel::Warning));
    // Exposure is cropped and applied, but an excessive sharpness is only warned about: the call
    // reports success and the device keeps 128.
    EXPECT_EQ(m_camera.SetCameraProperty(CAMERA_PROPERTY_SHARPNESS, 300, CAMERA_CONTROL_FLAGS_MANUAL), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("The value 300 is out of range [ 0 , 255 ]", LogLevel::Warning));
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_SHARPNESS), 128);
    // The value 128 alone could also come from a write of 128, so the number of writes is checked
    // as well.
    EXPECT_EQ(SetCallsOf(V4L2_CID_SHARPNESS), 0u);
}

TEST_F(CameraPropertiesTest, RefusedAutomaticMode) {
    Open();
    m_device->SetControlRefusal(kPath, V4L2_CID_EXPOSURE_AUTO, true, false);
    // Still automatic (aperture priority): fine.
    EXPECT_EQ(m_camera.SetCameraProperty(CAMERA_PROPERTY_EXPOSURE, 0, CAMERA_CONTROL_FLAGS_AUTO), VYR3D_SUCCESS);
    // Writing must work again for a moment so that the camera can be brought into manual mode.
    m_device->SetControlRefusal(kPath, V4L2_CID_EXPOSURE_AUTO, false, false);
    ASSERT_EQ(m_camera.SetCameraProperty(CAMERA_PROPERTY_EXPOSURE, -6, CAMERA_CONTROL_FLAGS_MANUAL), VYR3D_SUCCESS);
    // The same refusal as before, but now the control stands on manual, so the automatic mode is
    // not reached and the call fails.
    m_device->SetControlRefusal(kPath, V4L2_CID_EXPOSURE_AUTO, true, false);
    EXPECT_EQ(m_camera.SetCameraProperty(CAMERA_PROPERTY_EXPOSURE, 0, CAMERA_CONTROL_FLAGS_AUTO),
              VYR3D_ERROR_ACQUISITION);
    // Sharpness has no automatic mode at all and reads as manual.
    EXPECT_EQ(m_camera.SetCameraProperty(CAMERA_PROPERTY_SHARPNESS, 0, CAMERA_CONTROL_FLAGS_AUTO),
              VYR3D_ERROR_ACQUISITION);
}

TEST_F(CameraPropertiesTest, FixKeepsTheCurrentValuePlusOffset) {
    Open(With({{V4L2_CID_FOCUS_ABSOLUTE, 0, 250, 1, 40, 40}}));
    // The value read is 40, and the offset -1 gives 39. The automatic mode is switched off too, or
    // the camera could move the focus again.
    EXPECT_EQ(m_camera.FixCameraProperty(CAMERA_PROPERTY_FOCUS, -1), VYR3D_SUCCESS);
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_FOCUS_ABSOLUTE), 39);
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_FOCUS_AUTO), 0);
    // An unreadable value is logged and the property is still fixed, at the offset from 0.
    m_device->SetControlRefusal(kPath, V4L2_CID_FOCUS_ABSOLUTE, false, true);
    LogCapture capture;
    const size_t before = SetCallsOf(V4L2_CID_FOCUS_ABSOLUTE);
    EXPECT_EQ(m_camera.FixCameraProperty(CAMERA_PROPERTY_FOCUS, 7), VYR3D_SUCCESS);
    EXPECT_EQ(SetCallsOf(V4L2_CID_FOCUS_ABSOLUTE), before + 1);
    // The failed read counts as 0, so the result is 0 + 7 and not 39 + 7 = 46.
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_FOCUS_ABSOLUTE), 7);
    EXPECT_TRUE(capture.Contains("Error getting camera property 6", LogLevel::Error));
    EXPECT_TRUE(capture.Contains("Fixing camera property 6 with value 7", LogLevel::Info));
}

TEST_F(CameraPropertiesTest, LoadConfigStatesAndPowerLineMapping) {
    const struct {
        const char* state;
        const char* value;
        // The state names are case-sensitive: "auto", "manual", "auto_fix" and "read_fix" give 1
        // to 4, and "Auto" gives 0.
        int32_t expectedState;
        // For "auto" and "manual" the frequency becomes the device's menu code: 50 gives 1, 60
        // gives 2 and -50 gives 0. In the other states the number stays as configured.
        int32_t expectedValue;
    } cases[] = {
        {"auto", "50", 1, 1}, {"manual", "60", 2, 2}, {"auto", "-50", 1, 0},
        {"auto_fix", "50", 3, 50}, {"read_fix", "60", 4, 60}, {"Auto", "50", 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.value);
        Configure({{"/Camera/CameraSettings/CameraSettingGeneral/PowerLine/State", c.state},
                   {"/Camera/CameraSettings/CameraSettingGeneral/PowerLine/Val", c.value}});
        // A new probe per row, so no setting is carried over from the row before.
        CameraProbe camera;
        ASSERT_TRUE(camera.LoadConfig());
        EXPECT_EQ(camera.Setting(4).state, c.expectedState);
        EXPECT_EQ(camera.Setting(4).value, c.expectedValue);
        EXPECT_EQ(camera.Setting(0).state, 1);   // exposure "auto" by default
    }
}

TEST_F(CameraPropertiesTest, CalibrateAppliesSettingsAndSleepsOnlyForAutoFix) {
    std::vector<uint32_t> sleeps;
    // ShortWaits records the requested waits in sleeps, so the test can check them.
    m_camera.SetWaits(ShortWaits(&sleeps));
    Open(With({{V4L2_CID_FOCUS_ABSOLUTE, 0, 250, 1, 40, 40}}));
    // Defaults: every setting automatic, the power line measured (a still scene: undetermined,
    // so the user's value, 0).
    EXPECT_EQ(m_camera.Calibrate(), VYR3D_SUCCESS);
    for (uint32_t ms : sleeps) EXPECT_EQ(ms, 0u);   // only the anti-flicker delays, configured 0
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_FOCUS_AUTO), 1);
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_POWER_LINE_FREQUENCY), 0);

    // The second Calibrate must follow this configuration on the camera that is already open.
    Configure({{"/Camera/CameraSettings/CameraSettingGeneral/Focus/State", "auto_fix"},
               {"/Camera/CameraSettings/CameraSettingGeneral/Sharpness/State", "manual"},
               {"/Camera/CameraSettings/CameraSettingGeneral/Sharpness/Val", "9"},
               {"/Camera/CameraSettings/CameraSettingGeneral/WhiteBalance/State", "Auto"},
               {"/Camera/CameraSettings/CameraSettingGeneral/PowerLine/State", "manual"},
               {"/Camera/CameraSettings/CameraSettingGeneral/PowerLine/Val", "50"}});
    sleeps.clear();
    // Taken before the second run; only the difference tells whether white balance was touched, as
    // the first run may have written it.
    const size_t whiteBalanceSets = SetCallsOf(V4L2_CID_AUTO_WHITE_BALANCE) + SetCallsOf(V4L2_CID_WHITE_BALANCE_TEMPERATURE);
    EXPECT_EQ(m_camera.Calibrate(), VYR3D_SUCCESS);
    // Just one wait: auto_fix gives the automatic focus 2000 ms before the value is fixed. A
    // manual power line is not measured, so the zero delays of the first run are absent.
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{2000}));
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_FOCUS_AUTO), 0);
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_FOCUS_ABSOLUTE), 39);   // fixed with offset -1
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_SHARPNESS), 9);
    EXPECT_EQ(SetCallsOf(V4L2_CID_AUTO_WHITE_BALANCE) + SetCallsOf(V4L2_CID_WHITE_BALANCE_TEMPERATURE),
              whiteBalanceSets);   // "Auto" is no state
    // The configured 50 arrives at the device as menu code 1.
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_POWER_LINE_FREQUENCY), 1);
}

TEST_F(CameraPropertiesTest, WithoutProcAmpEveryStatusReadFails) {
    // Focus and exposure are there but no picture control such as sharpness. That is enough to
    // make reading fail even for focus, which the device does have.
    Open({{V4L2_CID_EXPOSURE_ABSOLUTE, 1, 5000, 1, 156, 156}, {V4L2_CID_FOCUS_ABSOLUTE, 0, 250, 1, 40, 40}});
    LogCapture capture;
    long value = 0;
    tagCameraControlFlags flags{};
    EXPECT_EQ(m_camera.GetCameraProperty(CAMERA_PROPERTY_FOCUS, &value, &flags), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(m_camera.CalibratePowerLineFrequency(1), video::kFail);
    // Drops the errors logged by the two calls above, so that only those of LogStatus are counted.
    capture.Clear();
    EXPECT_EQ(m_camera.LogStatus(), 0);
    size_t errors = 0;
    for (const auto& record : capture.Records()) errors += record.level == LogLevel::Error && record.text.find("Could not get camera") != std::string::npos;
    // Five reads fail and are logged, yet LogStatus itself returns 0, so its result does not show
    // the failures.
    EXPECT_EQ(errors, 5u);
}

TEST_F(CameraPropertiesTest, PowerLineReadBackMustMatch) {
    Open();
    EXPECT_EQ(m_camera.CalibratePowerLineFrequency(2), video::kOk);
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_POWER_LINE_FREQUENCY), 2);
    m_device->SetControlRefusal(kPath, V4L2_CID_POWER_LINE_FREQUENCY, true, false);
    // The write is refused and the control still holds 2, so a request for 1 must end in a
    // negative result.
    EXPECT_LT(m_camera.CalibratePowerLineFrequency(1), 0);
}

TEST_F(CameraPropertiesTest, SoftwareStepsStopAtTheRangeEnd) {
    Open(With({{V4L2_CID_FOCUS_ABSOLUTE, 0, 3, 1, 0, 0}}));
    EXPECT_EQ(m_camera.SoftwareExposureSetting(CAMERA_PROPERTY_FOCUS, 1), VYR3D_SUCCESS);
    // The call with 1 takes the control from 0 to its maximum of 3 and not just to 1, and reaching
    // the end counts as success.
    EXPECT_EQ(m_device->ControlValue(kPath, V4L2_CID_FOCUS_ABSOLUTE), 3);
    EXPECT_EQ(m_camera.SoftwareExposureSetting(CAMERA_PROPERTY_FOCUS, 9), VYR3D_ERROR_ACQUISITION);
    m_device->SetControlRefusal(kPath, V4L2_CID_FOCUS_ABSOLUTE, false, false);
    EXPECT_EQ(m_camera.SoftwareExposureSetting(CAMERA_PROPERTY_WHITE_BALANCE, 5), VYR3D_ERROR_ACQUISITION);
}

}  // namespace
