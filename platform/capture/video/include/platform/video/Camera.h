#pragma once
// Video capture devices: listing and activation, the capture source with its media types and
// property controls, and an asynchronous reader answering each requested read once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/Attributes.h"
#include "platform/video/Result.h"
#include "platform/video/Sample.h"

namespace video {

// Property numbers of the camera control and of the processing amplifier.
constexpr long kCameraControlExposure = 4;   // log2 seconds
constexpr long kCameraControlFocus = 6;
constexpr long kProcAmpSharpness = 4;
constexpr long kProcAmpWhiteBalance = 7;     // kelvin
constexpr long kProcAmpPowerLineFrequency = 13;   // 0 off, 1 50 Hz, 2 60 Hz

constexpr long kControlFlagsAuto = 1;
constexpr long kControlFlagsManual = 2;

constexpr Result kPropertyUnsupported = static_cast<Result>(0x80070490u);   // no such property

// The errno of a failed device call as a result.
constexpr Result FromErrno(int error) {
    return static_cast<Result>(0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu));
}

// Stream flag of a sample whose buffer the device marked as damaged.
constexpr uint32_t kReaderFlagStreamError = 0x1;

// Exposure in log2 seconds and in the device's 100 microsecond units.
int32_t ExposureLog2ToUnits(long log2Seconds);
long ExposureUnitsToLog2(int32_t units);

class PropertyControl {
public:
    virtual ~PropertyControl() = default;
    virtual Result GetRange(long property, long* minimum, long* maximum, long* step, long* defaultValue,
                            long* capsFlags) = 0;
    virtual Result Get(long property, long* value, long* flags) = 0;
    virtual Result Set(long property, long value, long flags) = 0;
};

using PropertyControlPtr = std::shared_ptr<PropertyControl>;

class ReaderCallback {
public:
    virtual ~ReaderCallback() = default;
    virtual Result OnReadSample(Result status, uint32_t streamIndex, uint32_t streamFlags, int64_t timeStamp,
                                SamplePtr sample) = 0;
};

class CaptureReader {
public:
    virtual ~CaptureReader() = default;
    // With every out pointer null the read is asynchronous: it is answered once through the
    // callback. With them given it blocks until the next frame.
    virtual Result ReadSample(uint32_t stream, uint32_t controlFlags, uint32_t* actualStream, uint32_t* streamFlags,
                              int64_t* timeStamp, SamplePtr* sample) = 0;
    virtual Result GetNativeMediaType(uint32_t stream, uint32_t typeIndex, MediaTypePtr* type) = 0;
    virtual Result GetCurrentMediaType(uint32_t stream, MediaTypePtr* type) = 0;
};

using CaptureReaderPtr = std::shared_ptr<CaptureReader>;

class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    // Null when the device has none of the interface's properties.
    virtual PropertyControlPtr CameraControl() = 0;
    virtual PropertyControlPtr VideoProcAmp() = 0;
    // Media types of the video stream: one per format, size and frame interval.
    virtual Result GetMediaTypeCount(uint32_t* count) = 0;
    virtual Result GetMediaTypeByIndex(uint32_t index, MediaTypePtr* type) = 0;
    // kInvalidType for a format, size or rate the device does not list.
    virtual Result SetCurrentMediaType(const MediaType& type) = 0;
    virtual Result GetCurrentMediaType(MediaTypePtr* type) = 0;
    // The callback must outlive the reader or the source's Shutdown.
    virtual Result CreateReader(ReaderCallback* callback, CaptureReaderPtr* reader) = 0;
    // Ends capture: no callback runs once it returned (unless called from one).
    virtual Result Shutdown() = 0;
};

using CaptureSourcePtr = std::shared_ptr<CaptureSource>;

// One listed capture device.
class CaptureDevice {
public:
    CaptureDevice(std::wstring friendlyName, std::string link) : m_name(std::move(friendlyName)), m_link(std::move(link)) {}
    const std::wstring& FriendlyName() const { return m_name; }
    const std::string& Link() const { return m_link; }
    // Opens the device; the same source is answered until ShutdownObject.
    Result ActivateObject(CaptureSourcePtr* source);
    Result ShutdownObject();

private:
    std::wstring m_name;
    std::string m_link;
    CaptureSourcePtr m_source;
};

using CaptureDevicePtr = std::shared_ptr<CaptureDevice>;

// The capture devices of the machine in the device database's order.
Result EnumerateCaptureDevices(std::vector<CaptureDevicePtr>* devices);
// Opens the device file at `link` through the current device files.
Result CreateCaptureSource(const std::string& link, CaptureSourcePtr* source);

}  // namespace video
