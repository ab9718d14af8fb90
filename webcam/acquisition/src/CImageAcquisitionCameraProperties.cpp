// Camera properties, the start-up calibration and the power-line (anti-flicker) setting.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/CImageAcquisitionCamera.h"
#include "infra/CConfig.h"

namespace {

// Row of the power line in kSettings and m_propertySettings. It is the last row, so loops that run
// up to this index cover exactly the ordinary camera properties.
constexpr int kPowerLineIndex = 4;

// Ties together, for one setting, the property to change, the word used in its configuration keys
// and the name shown in warnings.
struct SettingRow {
    tagCameraProperties_e property;
    const wchar_t* word;
    const char* name;
};

// In the order of m_propertySettings; the power line has no property number of its own.
constexpr SettingRow kSettings[CImageAcquisitionCamera::kPropertySettingCount] = {
    {CAMERA_PROPERTY_EXPOSURE, L"Exposure", "CAM_CNG_EXPOSURE"},
    {CAMERA_PROPERTY_FOCUS, L"Focus", "CAM_CNG_FOCUS"},
    {CAMERA_PROPERTY_SHARPNESS, L"Sharpness", "CAM_CNG_SHARPNESS"},
    {CAMERA_PROPERTY_WHITE_BALANCE, L"WhiteBalance", "CAM_CNG_WHITE_BALANCE"},
    {CAMERA_PROPERTY_EXPOSURE, L"PowerLine", ""},
};

// Also returned by methods whose result is a plain int32_t, where callers detect an error by
// testing for a value below 0.
constexpr video::Result kFail = video::kFail;

// Builds the full configuration path. The leaf brings its own slash: Exposure with /Val gives
// /Camera/CameraSettings/CameraSettingGeneral/Exposure/Val.
std::wstring SettingKey(const wchar_t* word, const wchar_t* leaf) {
    return std::wstring(L"/Camera/CameraSettings/CameraSettingGeneral/") + word + leaf;
}

}  // namespace

// Reads value and mode of one property. Numbers from 100 up belong to the image-processing
// control, which counts from 0, so 100 is subtracted: 103 is asked for as 3. Lower numbers go to
// the camera control unchanged.
VYR3D_ERROR_e CImageAcquisitionCamera::GetCameraProperty(tagCameraProperties_e property, long* value,
                                                         tagCameraControlFlags* flag) {
    const struct {
        const void* pointer;
        const char* name;
    } checks[] = {{value, "value"}, {flag, "flag"}, {m_videoProcAmp.get(), "m_videoProcAmp"}};
    for (const auto& check : checks) {
        if (check.pointer == nullptr) {
            VYR_ERROR(s_logger, "pointer " << check.name << " is null");
            return VYR3D_ERROR_NULL_ARGUMENT;
        }
    }
    // The control writes a long, so the flags go through a local and are converted to the enum
    // once the call has succeeded. On failure *flag keeps its old value.
    long flags = 0;
    video::Result r;
    if (property >= 100) {
        r = m_videoProcAmp->Get(property - 100, value, &flags);
    } else {
        if (!m_cameraControl) {
            VYR_ERROR(s_logger, "m_cameraControl is not initialized...");
            return VYR3D_ERROR_NO_DEVICE_CONTROL;
        }
        r = m_cameraControl->Get(property, value, &flags);
    }
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetCameraProperty failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    *flag = static_cast<tagCameraControlFlags>(flags);
    return VYR3D_SUCCESS;
}

// Uses the same split at 100 as GetCameraProperty, but requires only the control that the property
// belongs to. The setters query the range directly from the control, while SoftwareExposureSetting
// comes through here.
VYR3D_ERROR_e CImageAcquisitionCamera::GetCameraPropertyRange(tagCameraProperties_e property, long* minVal,
                                                              long* maxVal, long* step, long* defaultValue,
                                                              long* capsFlags) {
    const struct {
        const void* pointer;
        const char* name;
    } checks[] = {{minVal, "minVal"}, {maxVal, "maxVal"}, {step, "step"}, {defaultValue, "defaultValue"},
                  {capsFlags, "capsFlags"}};
    for (const auto& check : checks) {
        if (check.pointer == nullptr) {
            VYR_ERROR(s_logger, "pointer " << check.name << " is null");
            return VYR3D_ERROR_NULL_ARGUMENT;
        }
    }
    const bool procAmp = property >= 100;
    video::PropertyControl* control = procAmp ? m_videoProcAmp.get() : m_cameraControl.get();
    if (control == nullptr) {
        VYR_ERROR(s_logger, (procAmp ? "m_videoProcAmp is not initialized..." : "m_cameraControl is not initialized..."));
        return VYR3D_ERROR_NO_DEVICE_CONTROL;
    }
    const video::Result r = control->GetRange(procAmp ? property - 100 : property, minVal, maxVal, step, defaultValue,
                                              capsFlags);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetCameraPropertyRange failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    return VYR3D_SUCCESS;
}

// The two targets treat a value outside the range differently: SetCameraControlProperty moves it
// to the nearest limit, whereas SetVideoProcProperty leaves the property alone and reports
// success.
VYR3D_ERROR_e CImageAcquisitionCamera::SetCameraProperty(tagCameraProperties_e property, long value,
                                                         tagCameraControlFlags flags) {
    VYR_DEBUG(s_logger, "SetCameraProperty of - " << property);
    return property >= 100 ? SetVideoProcProperty(property, value, flags)
                           : SetCameraControlProperty(property, value, flags);
}

// Asks the control for its range first, since limits and step are needed to adjust a manual value.
// A property whose range cannot be read is not set at all, in automatic mode either. Any flags
// other than exactly CAMERA_CONTROL_FLAGS_AUTO are handled as manual.
VYR3D_ERROR_e CImageAcquisitionCamera::SetCameraControlProperty(tagCameraProperties_e property, long value,
                                                                tagCameraControlFlags flags) {
    if (!m_cameraControl) {
        VYR_ERROR(s_logger, "m_cameraControl is not initialized...");
        return VYR3D_ERROR_NO_DEVICE_CONTROL;
    }
    long minimum = 0, maximum = 0, step = 0, defaultValue = 0, caps = 0;
    video::Result r = m_cameraControl->GetRange(property, &minimum, &maximum, &step, &defaultValue, &caps);
    if (video::Succeeded(r)) {
        VYR_INFO(s_logger, "Property index - " << property << "  minValue = " << minimum << "  maxValue = " << maximum
                                               << "  step = " << step << "  defaultValue = " << defaultValue);
        if (flags == CAMERA_CONTROL_FLAGS_AUTO) {
            // The refusal itself is not stored in r, which still holds the success of GetRange.
            // Whether the call fails is decided by reading the mode back.
            if (video::Failed(m_cameraControl->Set(property, value, CAMERA_CONTROL_FLAGS_AUTO))) {
                // Refused, but fine when the property is automatic already.
                long current = 0, currentFlags = 0;
                r = m_cameraControl->Get(property, &current, &currentFlags);
                if (video::Succeeded(r) && currentFlags == CAMERA_CONTROL_FLAGS_MANUAL) r = kFail;
            }
        } else {
            if (value < minimum || value > maximum) {
                VYR_WARNING(s_logger, "The value " << value << " is out of range [ " << minimum << " , " << maximum
                                                   << " ] - Cropping");
                value = value < minimum ? minimum : maximum;
            }
            // Integer division cuts towards 0, so with a step of 5 the value 37 becomes 35 and -7
            // becomes -5. Multiples are counted from 0 and not from the minimum.
            if (step > 0) value = (value / step) * step;   // a step of 0 or less quantises nothing
            r = m_cameraControl->Set(property, value, CAMERA_CONTROL_FLAGS_MANUAL);
        }
    }
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "SetCameraProperty failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    VYR_INFO(s_logger, "Setting camera property " << property << " with value " << value);
    return VYR3D_SUCCESS;
}

// Counterpart of SetCameraControlProperty for numbers from 100 up. The control gets the reduced
// number, while the log keeps the full one.
VYR3D_ERROR_e CImageAcquisitionCamera::SetVideoProcProperty(tagCameraProperties_e property, long value,
                                                            tagCameraControlFlags flags) {
    if (!m_videoProcAmp) {
        VYR_ERROR(s_logger, "m_videoProcAmp is not initialized...");
        return VYR3D_ERROR_NO_DEVICE_CONTROL;
    }
    const long number = property - 100;
    long minimum = 0, maximum = 0, step = 0, defaultValue = 0, caps = 0;
    video::Result r = m_videoProcAmp->GetRange(number, &minimum, &maximum, &step, &defaultValue, &caps);
    if (video::Succeeded(r)) {
        VYR_INFO(s_logger, "Property index - " << property << "  minValue = " << minimum << "  maxValue = " << maximum
                                               << "  step = " << step << "  defaultValue = " << defaultValue);
        if (flags == CAMERA_CONTROL_FLAGS_AUTO) {
            // As with the camera control, a refused switch to automatic is accepted if the
            // property turns out not to be in manual mode.
            if (video::Failed(m_videoProcAmp->Set(number, value, CAMERA_CONTROL_FLAGS_AUTO))) {
                long current = 0, currentFlags = 0;
                r = m_videoProcAmp->Get(number, &current, &currentFlags);
                if (video::Succeeded(r) && currentFlags == CAMERA_CONTROL_FLAGS_MANUAL) r = kFail;
            }
        } else if (value < minimum || value > maximum) {
            VYR_WARNING(s_logger, "The value " << value << " is out of range [ " << minimum << " , " << maximum << " ]");
            // Nothing has been written at this point, so success does not prove that the value was
            // applied. A caller that needs to know has to read the property back.
            return VYR3D_SUCCESS;
        } else {
            // Same rounding as in SetCameraControlProperty: with a step of 10, a value of 128 is
            // sent as 120.
            if (step > 0) value = (value / step) * step;
            r = m_videoProcAmp->Set(number, value, CAMERA_CONTROL_FLAGS_MANUAL);
        }
    }
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "SetVideoProcProperty failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    return VYR3D_SUCCESS;
}

// Freezes a property at its present value plus an offset by writing it back in manual mode.
// Calibrate uses this after an automatic phase: an exposure that settled at -6 is fixed at -7 when
// the offset is -1. The sum then goes through the range handling of the setters.
VYR3D_ERROR_e CImageAcquisitionCamera::FixCameraProperty(tagCameraProperties_e property, int offset) {
    long current = 0;
    tagCameraControlFlags flags = CAMERA_CONTROL_FLAGS_MANUAL;
    // Without the current value the property is still fixed, at the offset from 0.
    if (GetCameraProperty(property, &current, &flags) != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error getting camera property " << property);
        current = 0;
    }
    const long value = current + offset;
    const VYR3D_ERROR_e set = SetCameraProperty(property, value, CAMERA_CONTROL_FLAGS_MANUAL);
    if (set != VYR3D_SUCCESS) VYR_ERROR(s_logger, "Error setting camera property " << property << " with value " << value);
    VYR_INFO(s_logger, "Fixing camera property " << property << " with value " << value);
    return set;
}

// Reads a value and a state for each row of kSettings, then the calibration time and the exposure
// offset. It stops at the first entry that cannot be read. Everything stored up to then remains,
// and later rows keep what they held, which is why Calibrate clears them beforehand.
bool CImageAcquisitionCamera::LoadConfig() {
    CConfig& config = CConfig::GetInstance();
    for (int i = 0; i < kPropertySettingCount; ++i) {
        SCameraPropertySetting& setting = m_propertySettings[i];
        const int32_t value = config.GetInteger(SettingKey(kSettings[i].word, L"/Val"));
        // The getter's return value does not show a failure, so the status has to be asked for
        // right after each read, before another request replaces it.
        if (config.GetLastRequestError() != CConfig::STATUS_OK) {
            VYR_ERROR(s_logger, "Couldn't read config parameter's value at index: " << i);
            return false;
        }
        setting.value = value;
        const std::wstring state = config.GetWstring(SettingKey(kSettings[i].word, L"/State"));
        if (config.GetLastRequestError() != CConfig::STATUS_OK) {
            VYR_ERROR(s_logger, "Couldn't read config parameter's state at index: " << i);
            return false;
        }
        // The words map to the numbers that Calibrate switches on: auto 1, manual 2, auto_fix 3,
        // read_fix 4. An unknown word is no error. The state stays as it was, and after the
        // clearing in Calibrate that is 0, meaning the property is left alone.
        if (state == L"auto") {
            setting.state = 1;
        } else if (state == L"manual") {
            setting.state = 2;
        } else if (state == L"auto_fix") {
            setting.state = 3;
        } else if (state == L"read_fix") {
            setting.state = 4;
        }
        VYR_DEBUG(s_logger, "Parameter at index: " << i << " successfully read. Value: " << setting.value
                                                    << " State: " << setting.state);
    }
    SCameraPropertySetting& powerLine = m_propertySettings[kPowerLineIndex];
    // The configuration gives the mains frequency in hertz, while the control takes a code: 50
    // becomes 1, 60 becomes 2 and anything else 0. SetPowerLineFrequency expects the code. The
    // conversion runs only for the two states in which Calibrate uses the value.
    if (powerLine.state == 1 || powerLine.state == 2) {
        powerLine.value = powerLine.value == 50 ? 1 : powerLine.value == 60 ? 2 : 0;
    }
    const int32_t calibrationTime = config.GetInteger(L"/Camera/CameraSettings/CalibrationSettingGeneral/CalibrationTime");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Couldn't read config parameter!");
        return false;
    }
    // Taken over only after the status check, so a failed read leaves the previous time in place.
    // The same holds for the offset below.
    m_calibrationTime = calibrationTime;
    const int32_t offset = config.GetInteger(L"/Camera/CameraSettings/CalibrationSettingGeneral/ExposureOffset");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Couldn't read config parameter!");
        return false;
    }
    m_exposureOffset = offset;
    return true;
}

// Applies the configured settings in a fixed order: first the ordinary properties, then a waiting
// time if any of them is auto_fix, then the power line, and finally a log of the result. Problems
// are logged and the work goes on, so the return value is success in every case. The camera must
// already be selected and its interfaces initialised.
VYR3D_ERROR_e CImageAcquisitionCamera::Calibrate() {
    // State 0 matches no case in the switch below. If LoadConfig stops early, the rows it did not
    // reach are therefore skipped instead of repeating an earlier configuration.
    for (SCameraPropertySetting& setting : m_propertySettings) setting = {0, 0};
    if (!LoadConfig()) VYR_ERROR(s_logger, "cameraAcquisition->LoadConfig failed");

    bool autoFix = false;
    for (int i = 0; i < kPowerLineIndex; ++i) {
        const SCameraPropertySetting& setting = m_propertySettings[i];
        VYR3D_ERROR_e result = VYR3D_SUCCESS;
        switch (setting.state) {
        // In automatic mode the camera chooses the value, so a plain 0 is passed.
        case 1: result = SetCameraProperty(kSettings[i].property, 0, CAMERA_CONTROL_FLAGS_AUTO); break;
        case 2:
            result = SetCameraProperty(kSettings[i].property, setting.value, CAMERA_CONTROL_FLAGS_MANUAL);
            break;
        case 3:
            // Only the automatic half of auto_fix is done here. The fixing waits until the camera
            // has had time to adjust, and a single wait then serves all such properties.
            autoFix = true;
            result = SetCameraProperty(kSettings[i].property, 0, CAMERA_CONTROL_FLAGS_AUTO);
            break;
        // Holds the property at its present value, with no automatic phase and no offset.
        case 4: result = FixCameraProperty(kSettings[i].property, 0); break;
        default: break;
        }
        if (result != VYR3D_SUCCESS) {
            VYR_WARNING(s_logger, "Error " << result << " getting property " << kSettings[i].name);
        }
    }
    if (autoFix) {
        VYR_INFO(s_logger, "Calibrate - started");
        // The configured time is in seconds and the wait takes milliseconds, so 5 becomes 5000. A
        // negative time is treated as 0 before the cast, which would otherwise turn it into a huge
        // unsigned number.
        m_waits.Sleep(static_cast<uint32_t>(m_calibrationTime > 0 ? m_calibrationTime : 0) * 1000u);
        for (int i = 0; i < kPowerLineIndex; ++i) {
            // Properties in other states were finished in the first loop and must not be fixed
            // again.
            if (m_propertySettings[i].state != 3) continue;
            const VYR3D_ERROR_e result = FixCameraProperty(kSettings[i].property, m_exposureOffset);
            if (result != VYR3D_SUCCESS) {
                VYR_WARNING(s_logger, "Error " << result << " getting property " << kSettings[i].name);
            }
        }
    }

    const SCameraPropertySetting& powerLine = m_propertySettings[kPowerLineIndex];
    // The configured code is set in the automatic state as well. It is in force while the flicker
    // is measured, and it remains if the measurement fails.
    if (powerLine.state == 1 || powerLine.state == 2) {
        const int32_t set = SetPowerLineFrequency(powerLine.value, 2);
        if (set < 0) VYR_ERROR(s_logger, "cameraAcquisition->set PowerLine error " << set);
        VYR_DEBUG(s_logger, "Setting PowerLineFrequency to " << powerLine.value);
    }
    if (powerLine.state == 1) {
        EFlickeringFrequency frequency = FLICKERING_FREQUENCY_UNDETERMINED;
        VYR3D_ERROR_e measured;
        {
            // The inner block ends the calculator's lifetime before the measured frequency is
            // applied. It is given the current format and conversion function, so
            // SelectVideoFormat should have run before Calibrate.
            CFlickeringFrequencyCalculator calculator(this, m_videoFormat, m_convertFunction, m_waits);
            measured = calculator.CalculateFlickeringFrequency(this, &frequency);
        }
        // A failed measurement changes nothing further, so the configured code set above stays
        // active.
        if (measured == VYR3D_SUCCESS) {
            if (frequency == FLICKERING_FREQUENCY_50HZ) {
                if (SetPowerLineFrequency(1, 2) < 0) VYR_ERROR(s_logger, "Failed setting powerline frequency to 50 Hz");
                VYR_DEBUG(s_logger, "Set anti-flicker freq to 50Hz ");
            } else if (frequency == FLICKERING_FREQUENCY_60HZ) {
                if (SetPowerLineFrequency(2, 2) < 0) VYR_ERROR(s_logger, "Failed setting powerline frequency to 60 Hz");
                VYR_DEBUG(s_logger, "Set anti-flicker freq to 60Hz ");
            } else if (frequency == FLICKERING_FREQUENCY_UNDETERMINED) {
                if (SetPowerLineFrequency(powerLine.value, 2) < 0) {
                    VYR_ERROR(s_logger, "Failed setting powerline frequency to " << powerLine.value);
                }
                VYR_DEBUG(s_logger, "Set anti-flicker freq to user default value");
            }
        }
    }
    LogStatus();
    return VYR3D_SUCCESS;
}

// Reads the properties back from the camera, so the log shows what it really uses and not what was
// requested. A property that cannot be read is logged as an error and does not stop the others.
// The return value is 0 in every case.
long CImageAcquisitionCamera::LogStatus() {
    const struct {
        tagCameraProperties_e property;
        const char* label;
        const char* failure;
    } rows[] = {
        {CAMERA_PROPERTY_WHITE_BALANCE, "WhiteBalance: ", "Could not get camera white balance"},
        {CAMERA_PROPERTY_SHARPNESS, "Sharpness: ", "Could not get camera sharpness"},
        {CAMERA_PROPERTY_FOCUS, "Focus: ", "Could not get camera focus"},
    };
    for (const auto& row : rows) {
        long value = 0;
        tagCameraControlFlags flags = CAMERA_CONTROL_FLAGS_MANUAL;
        if (GetCameraProperty(row.property, &value, &flags) == VYR3D_SUCCESS) {
            VYR_INFO(s_logger, row.label << flags << " , " << value);
        } else {
            VYR_ERROR(s_logger, row.failure);
        }
    }
    // The power line has its own getter, which delivers the flag as a plain long, unlike the enum
    // filled by GetCameraProperty. The variable for the value is used again for the exposure
    // below.
    long value = 0, flag = 0;
    if (video::Succeeded(GetPowerLineFrequency(&value, &flag))) {
        VYR_INFO(s_logger, "Power Line Frequency: " << flag << " , " << value);
    } else {
        VYR_ERROR(s_logger, "Could not get camera powerline frequency");
    }
    tagCameraControlFlags flags = CAMERA_CONTROL_FLAGS_MANUAL;
    if (GetCameraProperty(CAMERA_PROPERTY_EXPOSURE, &value, &flags) == VYR3D_SUCCESS) {
        VYR_INFO(s_logger, "Exposure: " << flags << " , " << value);
    } else {
        VYR_ERROR(s_logger, "Could not get camera exposure");
    }
    return 0;
}

// Writes the code for the mains frequency (1 for 50 Hz, 2 for 60 Hz) and reads it back. A control
// may accept a value without keeping it, so only a matching read-back counts as success. Errors
// come back as negative codes, which is what Calibrate tests for.
int32_t CImageAcquisitionCamera::SetPowerLineFrequency(long value, long flag) {
    if (!m_videoProcAmp) {
        VYR_ERROR(s_logger, "m_videoProcAmp is not initialized");
        return kFail;
    }
    video::Result r = m_videoProcAmp->Set(video::kProcAmpPowerLineFrequency, value, flag);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "SetPowerLine failed with HRESULT " << r);
        return r;
    }
    long readValue = 0, readFlag = 0;
    r = m_videoProcAmp->Get(video::kProcAmpPowerLineFrequency, &readValue, &readFlag);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "SetPowerLine failed with HRESULT " << r);
        return r;
    }
    // Both calls to the control succeeded at this point, so r holds no error and kFail has to be
    // returned explicitly. Only the value is compared, not the flag.
    if (readValue != value) {
        VYR_ERROR(s_logger, "SetPowerLine with flag " << flag << "and value " << value << " failed with HRESULT " << r);
        return kFail;
    }
    VYR_DEBUG(s_logger, "SetPowerLine with flag " << flag << "and value " << value);
    return video::kOk;
}

// Neither pointer is checked for null here. When the control is missing the outputs are not
// written, so callers should initialise them and test the result before using them.
int32_t CImageAcquisitionCamera::GetPowerLineFrequency(long* value, long* flag) {
    if (!m_videoProcAmp) {
        VYR_ERROR(s_logger, "m_videoProcAmp is not initialized");
        return kFail;
    }
    const video::Result r = m_videoProcAmp->Get(video::kProcAmpPowerLineFrequency, value, flag);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetPowerLine failed with HRESULT " << r);
    } else {
        VYR_DEBUG(s_logger, "GetPowerLine - value is " << *value);
    }
    return r;
}

// Logs the old setting, then writes the new one. Despite its name the parameter is not in hertz:
// it is handed to SetPowerLineFrequency unconverted, so 1 selects 50 Hz and 2 selects 60 Hz. If
// the old setting cannot be read, nothing is written.
int32_t CImageAcquisitionCamera::CalibratePowerLineFrequency(long frequency) {
    long value = 0, flag = 0;
    int32_t r = GetPowerLineFrequency(&value, &flag);
    if (r < 0) {
        VYR_ERROR(s_logger, "Error " << r << " when getting power line frequency");
        return r;
    }
    VYR_DEBUG(s_logger, "Old power line frequency: " << flag << " , " << value);
    r = SetPowerLineFrequency(frequency, 2);
    if (r < 0) {
        VYR_ERROR(s_logger, "Error " << r << " when setting power line frequency to flag " << 2 << " and value "
                                     << frequency);
        return r;
    }
    VYR_DEBUG(s_logger, "New power line frequency: " << 2 << " , " << frequency);
    return video::kOk;
}

// Steps a property upwards by 1 from startValue and reads one frame after each step, for at most
// ten frames. Starting at -6 with a maximum of -2, it sets -6, -5, -4, -3 and -2, then ends with
// success as -1 would exceed the range. Starting at 0 with a maximum of 100, it ends after 9.
VYR3D_ERROR_e CImageAcquisitionCamera::SoftwareExposureSetting(tagCameraProperties_e property, int startValue) {
    const int w = GetWidth();
    const int h = GetHeight();
    // Three bytes per pixel for the converted frame. Negative dimensions are raised to 0 before
    // the cast, as they would otherwise ask for an enormous buffer.
    std::vector<uint8_t> image(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 3);
    long minimum = 0, maximum = 0, step = 0, defaultValue = 0, caps = 0;
    // Without a range there is nothing to step through.
    if (GetCameraPropertyRange(property, &minimum, &maximum, &step, &defaultValue, &caps) != VYR3D_SUCCESS) {
        return VYR3D_ERROR_ACQUISITION;
    }
    // A start outside the range is refused here, because the setters would either move it to a
    // limit or ignore it, and the steps would no longer match the camera.
    if (startValue < minimum || startValue > maximum) return VYR3D_ERROR_ACQUISITION;
    long value = startValue;
    for (int i = 0; i < 10; ++i) {
        SetCameraProperty(property, value, CAMERA_CONTROL_FLAGS_MANUAL);
        uint32_t streamIndex = 0, streamFlags = 0;
        int64_t time = 0;
        video::SamplePtr sample;
        ReadOne(&streamIndex, &streamFlags, &time, &sample);
        // The result of ReadOne is not looked at: a missing sample is how a failed read is
        // noticed. It ends the loop, and the property stays at the value last set.
        if (!sample) {
            VYR_INFO(s_logger, "OnReceivedNewImage called with spSample NULL");
            return VYR3D_ERROR_ACQUISITION;
        }
        if (streamFlags != 0) {
            VYR_ERROR(s_logger, "ReadOne returned flag " << streamFlags);
            return VYR3D_ERROR_ACQUISITION;
        }
        video::MediaBufferPtr buffer;
        video::Result r = sample->GetBufferByIndex(0, &buffer);
        if (video::Failed(r)) {
            VYR_ERROR(s_logger, "GetBufferByIndex failed - " << r);
            return VYR3D_ERROR_ACQUISITION;
        }
        uint8_t* data = nullptr;
        uint32_t length = 0;
        r = buffer->Lock(&data, nullptr, &length);
        // A buffer that did not lock must not be read.
        if (video::Failed(r)) {
            VYR_ERROR(s_logger, "lock failed - " << r);
            return VYR3D_ERROR_ACQUISITION;
        }
        // Between Lock and Unlock there is no return, so a buffer that was locked is also unlocked
        // on each path.
        if (m_convertFunction != nullptr) {
            // The buffer holds three bytes per pixel and a YUY2 frame two, so two thirds of its
            // size is the least the conversion needs. For 640 x 480 that is 921600 / 3 * 2 =
            // 614400 bytes. A shorter frame is not converted, and the loop goes on.
            if (length >= image.size() / 3 * 2) m_convertFunction(image.data(), data, w, h);
        } else {
            std::memcpy(image.data(), data, std::min<size_t>(length, static_cast<size_t>(w) * static_cast<size_t>(h)));
        }
        r = buffer->Unlock();
        if (video::Failed(r)) {
            VYR_ERROR(s_logger, "unlock failed - " << r);
            return VYR3D_ERROR_ACQUISITION;
        }
        ++value;
        // Checked after the increment, so the maximum itself is still tried before the loop ends.
        if (value > maximum) return VYR3D_SUCCESS;
    }
    VYR_TRACE(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

void CImageAcquisitionCamera::EstimateCameraProperty(const uint8_t* /*image*/, tagCameraProperties_e /*property*/,
                                                     int* /*value*/) const {}
