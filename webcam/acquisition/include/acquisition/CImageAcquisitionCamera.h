/*
 * Declares a camera that serves three callers through one object: the client that asks for images,
 * the flicker measurement that changes the power-line setting, and the capture reader that hands
 * over samples. A request enters through ReadASample and its sample comes back through
 * OnReadSample, possibly on another thread. The two sides share the state inherited from
 * CImageAcquisitionBase, which is why the buffer pointer, the reading flags and the count of
 * samples in handling are atomic. The chosen mode lives in m_videoFormat, which the size getters
 * read directly.
 */
#pragma once
// The webcam source: finds and opens a camera, picks its video mode, tests and calibrates it,
// and then fills one client buffer per ReadASample from the capture reader's callback.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/AcquisitionWaits.h"
#include "acquisition/CFlickeringFrequencyCalculator.h"
#include "acquisition/CImageAcquisitionBase.h"
#include "acquisition/IImageAcquisitionCamera.h"
#include "platform/video/Camera.h"

// Below 100 a camera-control property number, from 100 up a processing-amplifier one plus 100.
enum tagCameraProperties_e : int32_t {
    CAMERA_PROPERTY_EXPOSURE = 4,
    CAMERA_PROPERTY_FOCUS = 6,
    // Amplifier property 4 after taking off 100. Exposure is also 4, in the camera-control set, so
    // the offset is what keeps the two apart in one enum.
    CAMERA_PROPERTY_SHARPNESS = 104,
    CAMERA_PROPERTY_WHITE_BALANCE = 107,
};

enum tagCameraControlFlags : int32_t {
    // The values are separate bits, so a capability mask can hold both as 3.
    CAMERA_CONTROL_FLAGS_AUTO = 1,
    CAMERA_CONTROL_FLAGS_MANUAL = 2,
};

// A configured camera setting: state 0 none, 1 "auto", 2 "manual", 3 "auto_fix", 4 "read_fix".
struct SCameraPropertySetting {
    int32_t state;
    int32_t value;
};

// One candidate camera of a start.
struct SCameraInfo {
    std::string name;
    bool isExternal = false;
    video::CaptureDevicePtr activate;
};

class VYR3D_ACQUISITION_API CImageAcquisitionCamera : public CImageAcquisitionBase,
                                                      public IImageAcquisitionCamera,
                                                      public video::ReaderCallback {
public:
    static constexpr uint32_t kMaxCameras = 10;
    static constexpr uint32_t kCameraNameLength = 256;
    static constexpr uint32_t kMaxDevices = 100;
    static constexpr int kPropertySettingCount = 5;

    CImageAcquisitionCamera();
    ~CImageAcquisitionCamera() override;
    // A copy would hold the same devices, and ReleaseDevices of one object would shut them down
    // under the other.
    CImageAcquisitionCamera(const CImageAcquisitionCamera&) = delete;
    CImageAcquisitionCamera& operator=(const CImageAcquisitionCamera&) = delete;

    // IImageAcquisition
    VYR3D_ERROR_e Init() override;
    VYR3D_ERROR_e Close() override;
    VYR3D_ERROR_e Start() override;
    VYR3D_ERROR_e Stop() override;
    // The header is filled later, from the reader's callback, so it and its image memory must stay
    // valid until the image has been delivered.
    VYR3D_ERROR_e ReadASample(SImageHeader* imageHeader) override;
    // This and the getters below read m_videoFormat without a check, so it has to exist whenever
    // they are called.
    int GetHeight() override { return m_videoFormat->m_height; }
    int GetWidth() override { return m_videoFormat->m_width; }
    int GetBitsPerPixel() override { return m_videoFormat->m_bitsPerPixel; }
    // Size of the 3-byte output rather than of the camera's own layout: 640 x 480 gives 921600,
    // although YUY2 delivers 614400.
    int GetImageSize() override { return static_cast<int>(m_videoFormat->m_sizeImage); }
    uint32_t GetFourCC() override { return m_videoFormat->m_fourCC; }
    virtual bool IsPaused() { return false; }

    // IImageAcquisitionCamera
    int32_t CalibratePowerLineFrequency(long frequency) override;
    VYR3D_ERROR_e SetCameraSymbolicLink(const wchar_t* link) override;

    // The capture reader's callback.
    video::Result OnReadSample(video::Result status, uint32_t streamIndex, uint32_t streamFlags, int64_t timeStamp,
                               video::SamplePtr sample) override;

    VYR3D_ERROR_e SetRenderer(void* renderer);   // always 1002

    // Format selection and frame rate.
    VYR3D_ERROR_e SelectVideoFormat();
    VYR3D_ERROR_e GetNumberOfSupportedVideoFormats(uint32_t* numFormats);
    VYR3D_ERROR_e GetSupportedVideoFormats(uint32_t* numFormats, SImageHeader* videoFormat);
    VYR3D_ERROR_e GetVideoFormatByMediaType(const video::MediaType* type, SImageHeader* videoFormat);
    VYR3D_ERROR_e SetVideoFormatByIndex(int index);
    VYR3D_ERROR_e GetConvertibleFormatsList(SImageInfo requested, SImageInfo* convertFromFormatList,
                                            uint32_t* numOfFormats, uint32_t capacity);
    // Rates are fractions, so 29.97 frames a second can be given exactly as 30000 over 1001.
    VYR3D_ERROR_e GetFrameRate(uint32_t* numerator, uint32_t* denominator);
    VYR3D_ERROR_e SetFrameRate(uint32_t numerator, uint32_t denominator);
    VYR3D_ERROR_e GetFrameRateRange(uint32_t* minNumerator, uint32_t* minDenominator, uint32_t* maxNumerator,
                                    uint32_t* maxDenominator);

    // Replaces the test-image and flicker waits and the settle sleeps.
    void SetWaits(SAcquisitionWaits waits) { m_waits = std::move(waits); }

protected:
    // Discovery and opening.
    VYR3D_ERROR_e GetCamerasList(wchar_t* camerasList, uint32_t maxCameraNum, uint32_t maxCameraNameLength,
                                 uint32_t* numCameras);
    void GetDevProperties(wchar_t* names, wchar_t* policies, uint32_t devNumMax, uint32_t nameLenMax,
                          uint32_t* devNum);
    // Works on the parallel names and policies arrays that GetDevProperties produces, so those
    // must be gathered first.
    VYR3D_ERROR_e IsExternalCamera(const wchar_t* names, const wchar_t* policies, uint32_t devicesCount,
                                   const wchar_t* cameraName, bool& isExternal);
    VYR3D_ERROR_e InitializeCameraList(std::list<SCameraInfo>& list);
    VYR3D_ERROR_e SelectCameraByActivate(const video::CaptureDevicePtr& activate);
    video::Result InitializeInterfaces();
    // Takes no argument: the link comes from m_symbolicLink, so SetCameraSymbolicLink has to be
    // called before it.
    VYR3D_ERROR_e SelectCameraBySymbolicLink();

    // Delivery.
    video::Result ReadOne(uint32_t* streamIndex, uint32_t* streamFlags, int64_t* timeStamp, video::SamplePtr* sample);
    VYR3D_ERROR_e OnReceivedNewImage(uint32_t streamIndex, uint32_t streamFlags, int64_t timeStamp,
                                     const video::SamplePtr& sample, SImageHeader* imageHeader);
    // The source is in the camera's layout; the destination needs width x height x 3 bytes. The
    // argument order is the reverse of ColorConversionFunction, which takes the destination first.
    void PrepareOutputImage(const uint8_t* source, uint8_t* destination);

    // Properties and calibration.
    VYR3D_ERROR_e GetCameraProperty(tagCameraProperties_e property, long* value, tagCameraControlFlags* flag);
    VYR3D_ERROR_e GetCameraPropertyRange(tagCameraProperties_e property, long* minVal, long* maxVal, long* step,
                                         long* defaultValue, long* capsFlags);
    // Accepts both number ranges, while the two setters after it each serve one interface:
    // exposure, 4, belongs to m_cameraControl, and sharpness, 104, to m_videoProcAmp as its
    // property 4.
    VYR3D_ERROR_e SetCameraProperty(tagCameraProperties_e property, long value, tagCameraControlFlags flags);
    VYR3D_ERROR_e SetCameraControlProperty(tagCameraProperties_e property, long value, tagCameraControlFlags flags);
    VYR3D_ERROR_e SetVideoProcProperty(tagCameraProperties_e property, long value, tagCameraControlFlags flags);
    VYR3D_ERROR_e FixCameraProperty(tagCameraProperties_e property, int offset);
    bool LoadConfig();
    VYR3D_ERROR_e Calibrate();
    long LogStatus();
    int32_t SetPowerLineFrequency(long value, long flag);
    int32_t GetPowerLineFrequency(long* value, long* flag);
    VYR3D_ERROR_e SoftwareExposureSetting(tagCameraProperties_e property, int startValue);
    void EstimateCameraProperty(const uint8_t* image, tagCameraProperties_e property, int* value) const;

    video::CaptureReaderPtr m_reader;
    video::CaptureDevicePtr m_activate;
    video::CaptureSourcePtr m_source;
    video::MediaTypePtr m_type;
    video::CaptureSourcePtr m_typeHandler;   // the source answers for its one video stream
    video::PropertyControlPtr m_videoProcAmp;
    video::PropertyControlPtr m_cameraControl;
    std::vector<video::CaptureDevicePtr> m_devices;
    uint32_t m_deviceCount = 0;
    // Zeroed at construction, so every entry starts in state 0, with nothing configured.
    SCameraPropertySetting m_propertySettings[kPropertySettingCount] = {};
    std::atomic<bool> m_isCalibrating{false};
    // Held as an array so that it is released with delete[]; null while no link is stored.
    std::unique_ptr<wchar_t[]> m_symbolicLink;
    int32_t m_calibrationTime = 0;
    int32_t m_exposureOffset = 0;
    // Must fit the pixel layout of the selected mode, and has to change together with the mirrored
    // variant below; otherwise switching the mirror on would decode the same bytes differently.
    ColorConversionFunction m_convertFunction = nullptr;
    // m_convertFunction writing rows right to left: conversion and mirror in one pass.
    ColorConversionFunction m_convertMirroredFunction = nullptr;
    // Without SetWaits the defaults apply: up to 10000 ms each for the test image and for the
    // flicker measurement, and real sleeps.
    SAcquisitionWaits m_waits;

private:
    // Returns once no other thread handles a sample (the calling one may).
    void WaitForSampleHandling() const;
    // Shuts down and releases the selected device, every listed one and their interfaces.
    void ReleaseDevices();

    // A count rather than a flag, since more than one thread may be inside at once. A thread that
    // waits from within its own callback has to allow for its own entry, or it would wait for
    // itself forever.
    std::atomic<int> m_samplesInHandling{0};

    static ILoggerPointer s_logger;
};
