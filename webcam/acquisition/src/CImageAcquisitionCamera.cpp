// The webcam source's life cycle, start sequence and delivery of images.
#include "acquisition/CImageAcquisitionCamera.h"

#include <algorithm>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/CImageAcquisitionTester.h"
#include "acquisition/PixelRoutines.h"
#include "infra/CConfig.h"
#include "platform/os/Clock.h"
#include "platform/video/SourceReader.h"

ILoggerPointer CImageAcquisitionCamera::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CImageAcquisitionCamera");

namespace {

// Whether the calling thread is inside OnReadSample.
thread_local bool t_handlingSample = false;

constexpr video::Result kBadCafe = static_cast<video::Result>(0x0BADCAFE);

class SampleHandlingScope {
public:
    SampleHandlingScope(std::atomic<int>& count, std::atomic<bool>& reading) : m_count(count), m_reading(reading) {
        ++m_count;
        t_handlingSample = true;
    }
    ~SampleHandlingScope() {
        m_reading = false;
        t_handlingSample = false;
        --m_count;
    }
    SampleHandlingScope(const SampleHandlingScope&) = delete;
    SampleHandlingScope& operator=(const SampleHandlingScope&) = delete;

private:
    std::atomic<int>& m_count;
    std::atomic<bool>& m_reading;
};

}  // namespace

CImageAcquisitionCamera::CImageAcquisitionCamera() : CImageAcquisitionBase(IMAGE_ACQUISITION_TYPE_CAMERA, true) {
    *m_videoFormat = SImageHeader{};
    m_videoFormat->m_headerSize = kImageHeaderSize;
}

CImageAcquisitionCamera::~CImageAcquisitionCamera() {
    Close();
    m_symbolicLink.reset();
    m_cameraControl.reset();
    m_videoProcAmp.reset();
    m_typeHandler.reset();
    m_type.reset();
    if (m_source) m_source->Shutdown();
    m_source.reset();
    m_activate.reset();
    m_reader.reset();
    m_devices.clear();
}

VYR3D_ERROR_e CImageAcquisitionCamera::Init() {
    const VYR3D_ERROR_e base = CImageAcquisitionBase::Init();
    if (base != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "CImageAcquisitionBase::Init returned " << base);
        return base;
    }
    const EImageAcquisitionState state = m_imageAcquisitionState;
    if (state == IMAGE_ACQUISITION_STATE_INITIALIZED || state == IMAGE_ACQUISITION_STATE_STARTED) {
        VYR_DEBUG(s_logger, "Camera already initialized");
        return VYR3D_SUCCESS;
    }
    CConfig& config = CConfig::GetInstance();
    const bool mirror = config.GetBoolean(L"/Manager/Camera/MirrorInputImage");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading CAMERA_MIRROR_INPUT_IMAGE");
        return VYR3D_ERROR_GENERAL;
    }
    m_mirrorInputImage = mirror;
    VYR_INFO(s_logger, "m_mirrorInputImage = " << (m_mirrorInputImage ? 1 : 0));
    // No component start-up is needed on this platform: nothing here can fail.
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_INITIALIZED);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionCamera::Start() {
    const EImageAcquisitionState state = m_imageAcquisitionState;
    if (state == IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        VYR_ERROR(s_logger, "Start() called without Init()");
        return VYR3D_ERROR_NOT_INITIALIZED;
    }
    if (state == IMAGE_ACQUISITION_STATE_STARTED) {
        VYR_DEBUG(s_logger, "Camera already started");
        return VYR3D_SUCCESS;
    }
    if (!m_activate) {
        std::list<SCameraInfo> candidates;
        const VYR3D_ERROR_e listed = InitializeCameraList(candidates);
        if (listed != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Error initializing camera info list");
            ReleaseDevices();
            return listed;
        }
        bool started = false;
        for (const SCameraInfo& candidate : candidates) {
            m_isCalibrating = false;
            if (SelectCameraByActivate(candidate.activate) != VYR3D_SUCCESS) {
                VYR_ERROR(s_logger, "Failed selecting camera " << candidate.name);
                continue;
            }
            VYR_INFO(s_logger, "Successfully selected camera " << candidate.name);
            const video::Result interfaces = InitializeInterfaces();
            if (video::Failed(interfaces)) {
                VYR_ERROR(s_logger, "Interfaces initialization for camera " << candidate.name
                                                                            << " failed with HRESULT :" << interfaces
                                                                            << " continuing");
                continue;
            }
            const VYR3D_ERROR_e format = SelectVideoFormat();
            if (format != VYR3D_SUCCESS) {
                VYR_ERROR(s_logger, "Error " << format << " selecting video format for camera " << candidate.name);
                continue;
            }
            video::MediaTypePtr current;
            const video::Result typeCheck = m_reader->GetCurrentMediaType(video::kFirstVideoStream, &current);
            if (video::Failed(typeCheck)) {
                VYR_ERROR(s_logger, "GetSourceMediaType failed - " << typeCheck);
                continue;
            }
            current.reset();
            m_isCalibrating = true;
            CImageAcquisitionTester tester(m_waits);
            if (tester.TestNewImage(this, m_videoFormat) != VYR3D_SUCCESS) {
                VYR_ERROR(s_logger, "Error received when trying to capture test image from camera " << candidate.name);
                continue;
            }
            const VYR3D_ERROR_e calibrated = Calibrate();
            if (calibrated != VYR3D_SUCCESS) {
                VYR_ERROR(s_logger, "Calibration for camera " << candidate.name << "failed with result: " << calibrated);
                continue;
            }
            VYR_INFO(s_logger, "Successfully calibrated camera " << candidate.name);
            m_videoFormat->m_frameId = 0;
            m_canReadSample = true;
            SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_STARTED);
            m_isCalibrating = false;
            started = true;
            break;
        }
        m_isCalibrating = false;
        if (!started) {
            VYR_ERROR(s_logger, "No suitable capture device was found");
            // A device left selected would let the next Start report success without a camera.
            ReleaseDevices();
            return VYR3D_ERROR_GENERAL;
        }
    }
    m_canReadSample = true;
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_STARTED);
    VYR_INFO(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

void CImageAcquisitionCamera::WaitForSampleHandling() const {
    if (t_handlingSample) return;   // from inside a callback: that sample is ours
    while (m_samplesInHandling.load() != 0) os::SleepMs(1);
}

VYR3D_ERROR_e CImageAcquisitionCamera::Stop() {
    if (m_imageAcquisitionState == IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        VYR_ERROR(s_logger, "Not yet initialized. Check whether Stop() was called before Init()");
        return VYR3D_ERROR_GENERAL;
    }
    m_canReadSample = false;
    if (m_isReadingSample) {
        VYR_INFO(s_logger, "Giving a chance to OnReadSample to finish before shutting down. m_canReadSample="
                               << m_canReadSample.load() << " m_isReadingSample=" << m_isReadingSample.load());
        os::SleepMs(100);
        VYR_INFO(s_logger, "Woke up. Assuming OnReadSample completed or killed. m_canReadSample="
                               << m_canReadSample.load() << " m_isReadingSample=" << m_isReadingSample.load());
    }
    // The grace alone leaves a sample that passed its check writing on: wait for it.
    WaitForSampleHandling();
    ReleaseDevices();
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_INITIALIZED);
    return VYR3D_SUCCESS;
}

void CImageAcquisitionCamera::ReleaseDevices() {
    if (m_source) {
        const video::Result r = m_source->Shutdown();
        if (video::Failed(r)) VYR_WARNING(s_logger, "Error " << r << " when shutting down m_source");
        m_source.reset();
    }
    if (m_activate) {
        const video::Result r = m_activate->ShutdownObject();
        if (video::Failed(r)) VYR_WARNING(s_logger, "Error " << r << " when shutting down m_activate");
        m_activate.reset();
    }
    // Devices tried before the chosen one still hold their sources; releasing them ends those.
    for (const video::CaptureDevicePtr& device : m_devices) device->ShutdownObject();
    m_devices.clear();
    m_deviceCount = 0;
    m_videoProcAmp.reset();
    m_cameraControl.reset();
    m_typeHandler.reset();
    m_reader.reset();
    m_type.reset();
}

VYR3D_ERROR_e CImageAcquisitionCamera::Close() {
    if (m_imageAcquisitionState == IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        VYR_DEBUG(s_logger, "Camera image acquisition already closed");
        return VYR3D_SUCCESS;
    }
    Stop();
    SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_NOT_INITIALIZED);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionCamera::ReadASample(SImageHeader* imageHeader) {
    m_userBuffer = imageHeader;
    if (imageHeader == nullptr) {
        // The caller may free its buffer once this returns: no other thread may still write it.
        WaitForSampleHandling();
        VYR_TRACE(s_logger, "Completed - Called with NULL imageHeader. Doing nothing");
        return VYR3D_SUCCESS;
    }
    if (m_newImageCallback == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "m_newImageCallback" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (!m_isCalibrating && m_imageAcquisitionState != IMAGE_ACQUISITION_STATE_STARTED) {
        VYR_ERROR(s_logger, "Image acquisition not started");
        return VYR3D_ERROR_ACQUISITION;
    }
    const video::Result r = ReadOne(nullptr, nullptr, nullptr, nullptr);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "ReadOne (async) failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    return VYR3D_SUCCESS;
}

video::Result CImageAcquisitionCamera::ReadOne(uint32_t* streamIndex, uint32_t* streamFlags, int64_t* timeStamp,
                                               video::SamplePtr* sample) {
    if (!m_reader) return video::kPointer;
    if (sample != nullptr) sample->reset();
    const char* mode = streamIndex != nullptr ? " (Sync)" : " (Async)";
    VYR_TRACE(s_logger, "Reading frame " << m_videoFormat->m_frameId << mode);
    const video::Result r = m_reader->ReadSample(video::kFirstVideoStream, 0, streamIndex, streamFlags, timeStamp, sample);
    VYR_TRACE(s_logger, "Read issued for frame " << m_videoFormat->m_frameId << mode);
    if (video::Failed(r)) VYR_ERROR(s_logger, "Error " << r << "when calling ReadSample");
    return r;
}

video::Result CImageAcquisitionCamera::OnReadSample(video::Result status, uint32_t streamIndex, uint32_t streamFlags,
                                                    int64_t timeStamp, video::SamplePtr sample) {
    // Counted before the buffer is looked at, so that ReadASample(nullptr) and Stop can wait.
    SampleHandlingScope scope(m_samplesInHandling, m_isReadingSample);
    SImageHeader* buffer = m_userBuffer;
    if (buffer == nullptr) {
        VYR_DEBUG(s_logger, "m_userBuffer is NULL. Ignoring...");
        return video::kOk;
    }
    if (video::Failed(status)) {
        VYR_ERROR(s_logger, "Received hrStatus " << status << ". Returning");
        return status;
    }
    const bool canRead = m_canReadSample;
    m_isReadingSample = true;
    if (!canRead && !m_isCalibrating) {
        VYR_INFO(s_logger, "Stop() is in progress, no need to handle sample. m_canReadSample="
                               << canRead << " m_isCalibrating=" << m_isCalibrating.load());
        return video::kOk;
    }
    if (sample) {
        const VYR3D_ERROR_e received = OnReceivedNewImage(streamIndex, streamFlags, timeStamp, sample, buffer);
        if (received != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "OnReceivedNewImage returned: " << received);
            return kBadCafe;
        }
        m_newImageCallback(buffer, m_userData);
        return video::kOk;
    }
    if (!m_isCalibrating) {
        VYR_ERROR(s_logger, "Sample is NULL. Returning");
        return video::kOk;
    }
    VYR_DEBUG(s_logger, "OnReadSample returned NULL sample while calibrating. Ignoring it.");
    SetImageHeader(buffer);
    m_newImageCallback(buffer, m_userData);
    return video::kOk;
}

VYR3D_ERROR_e CImageAcquisitionCamera::OnReceivedNewImage(uint32_t /*streamIndex*/, uint32_t streamFlags,
                                                          int64_t timeStamp, const video::SamplePtr& sample,
                                                          SImageHeader* imageHeader) {
    if (imageHeader == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "imageHeader" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (imageHeader->m_imageData == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "imageHeader->m_imageData" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (!sample) {
        VYR_ERROR(s_logger, "called with spSample NULL");
        return VYR3D_ERROR_ACQUISITION;
    }
    if (streamFlags != 0) {
        VYR_ERROR(s_logger, "ReadOne returned flag " << streamFlags);
        return VYR3D_ERROR_ACQUISITION;
    }
    VYR_TRACE(s_logger, "timeStamp=" << timeStamp);
    int64_t duration = 0;
    int64_t time = 0;
    video::Result r = sample->GetSampleDuration(&duration);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetSampleDuration failed - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    r = sample->GetSampleTime(&time);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetSampleTime failed - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    video::MediaBufferPtr mediaBuffer;
    r = sample->GetBufferByIndex(0, &mediaBuffer);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetBufferByIndex failed - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    uint8_t* data = nullptr;
    uint32_t maxLength = 0;
    uint32_t currentLength = 0;
    r = mediaBuffer->Lock(&data, &maxLength, &currentLength);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "lock failed - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    VYR_DEBUG(s_logger, "maxLength=" << maxLength << " currentLength=" << currentLength);
    // A short sample would be read past its end.
    const uint64_t pixels = static_cast<uint64_t>(std::max(GetWidth(), 0)) * static_cast<uint64_t>(std::max(GetHeight(), 0));
    const uint64_t needed = m_convertFunction != nullptr ? pixels * 2 : m_videoFormat->m_sizeImage;
    if (currentLength < needed) {
        VYR_ERROR(s_logger, "Sample of " << currentLength << " bytes is shorter than the " << needed << " bytes of a frame");
        mediaBuffer->Unlock();
        return VYR3D_ERROR_ACQUISITION;
    }
    PrepareOutputImage(data, imageHeader->m_imageData);
    r = mediaBuffer->Unlock();
    if (video::Failed(r)) VYR_ERROR(s_logger, "unlock failed - " << r);

    // The capture time in milliseconds travels in the first four pixel bytes.
    const auto milliseconds = static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(time) * 0.0001));
    std::memcpy(imageHeader->m_imageData, &milliseconds, 4);
    SetImageHeader(imageHeader);
    imageHeader->m_timeStamp = time;
    imageHeader->m_duration = duration;
    OnCapturedImage(imageHeader);
    return VYR3D_SUCCESS;
}

void CImageAcquisitionCamera::PrepareOutputImage(const uint8_t* source, uint8_t* destination) {
    const int w = GetWidth();
    const int h = GetHeight();
    const int32_t stride = m_videoFormat->m_stride;
    if (m_convertFunction != nullptr && m_convertMirroredFunction != nullptr && stride >= 0 && m_mirrorInputImage) {
        // Conversion and mirror in one pass; the byte swap commutes with the mirror.
        VYR_TRACE(s_logger, "Converting image with width " << w << " and height " << h);
        m_convertMirroredFunction(destination, source, w, h);
        if (m_OutputBGRImg) {
            VYR_TRACE(s_logger, "Converting RGB to BGR");
            ConvertRGBToBGR(destination, w, h);
        }
        VYR_TRACE(s_logger, "Mirroring input image.");
        return;
    }
    if (m_convertFunction != nullptr) {
        VYR_TRACE(s_logger, "Converting image with width " << w << " and height " << h);
        m_convertFunction(destination, source, w, h);
        if (m_OutputBGRImg) {
            VYR_TRACE(s_logger, "Converting RGB to BGR");
            ConvertRGBToBGR(destination, w, h);
        }
    } else {
        VYR_TRACE(s_logger, "Copying image with size " << m_videoFormat->m_sizeImage);
        std::memcpy(destination, source, m_videoFormat->m_sizeImage);
    }
    if (stride < 0 && m_OutputBGRImg) {
        VYR_TRACE(s_logger, "Flipping vertical horizontal.");
        FlipImage(destination, w, h, m_mirrorInputImage);
    } else if (stride < 0) {
        VYR_TRACE(s_logger, "Flipping vertical horizontal and converting RGB to BGR.");
        FlipAndConvertRGBToBGR(destination, w, h, m_mirrorInputImage);
    } else if (m_mirrorInputImage) {
        VYR_TRACE(s_logger, "Mirroring input image.");
        MirrorImage(destination, w, h);
    }
}

VYR3D_ERROR_e CImageAcquisitionCamera::SetRenderer(void* /*renderer*/) {
    return VYR3D_ERROR_NO_RENDERER;
}
