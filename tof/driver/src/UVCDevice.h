#pragma once
// A UVC camera: the colour sensor (back-end 1) or a depth camera (back-end 2). Frames come from
// the capture device as sample events and are lent one at a time; register requests of depth
// cameras run on a per-device I/O thread through the extension unit.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CCaptureName.h"
#include "CDeviceBase.h"
#include "CLock.h"
#include "CLockedBuffer.h"
#include "CSignal.h"
#include "ExtensionUnit.h"
#include "platform/devices/DeviceInterfaces.h"
#include "platform/video/CaptureDevice.h"

namespace celdra {

// Access kinds of register requests (the third argument of read and write).
enum UvcAccessKind : int32_t {
    ACCESS_MEMORY_BYTE = 0,
    ACCESS_SENSOR_WORD = 1,
    ACCESS_BRIDGE_BYTE = 2,
    ACCESS_CHIP_BLOCK = 3,
    ACCESS_CHIP_SHORT = 4,
};

class UVCDevice : public CDeviceBase {
public:
    static constexpr int32_t kDepthCapabilities = 0x2FF;
    static constexpr int32_t kSensorThroughControl = 0x2;   // device option bit 1
    static constexpr int32_t kStopWaitMs = 2000;

    // Opens the capture device of an interface; tests put a scripted one in place.
    using CaptureOpener = std::function<std::unique_ptr<video::ICaptureDevice>(const devices::DeviceInterface&)>;
    static void SetPlatform(CaptureOpener opener, ExtensionUnitFactory extensionUnit);

    UVCDevice();
    explicit UVCDevice(int32_t type);
    UVCDevice(int32_t type, const char* displayName, int32_t deviceOptions);
    UVCDevice(const UVCDevice& source);
    UVCDevice& operator=(const UVCDevice& source);
    ~UVCDevice() override;

    bool open() override;
    bool close() override;
    bool isOpen() override { return m_open; }
    void reset() override;
    int32_t getHardwareId() override;
    int32_t setStreaming(bool enable) override;
    // Register requests: buffer, size, access kind, a (chip), b (address or register).
    int32_t write(const void* data, int32_t length, int32_t kind, int32_t a, int32_t b) override;
    int32_t read(void* data, int32_t length, int32_t kind, int32_t a, int32_t b) override;
    int32_t waitForFrame(CLockedBuffer** frame, int32_t timeoutMs) override;
    int32_t getAuxiliaryValues(int32_t* first, int32_t* second) override;
    int32_t readRegister8(uint16_t address, uint8_t* value) override;
    void getResolution(int32_t* width, int32_t* height) override;
    void releaseFrame() override;
    int32_t getVendorId() override;
    int32_t getProductId() override;
    int32_t getRevision() override;
    const char* getSerialNumber() override;
    int32_t setPowerLineFrequency(int32_t hertz) override;
    int32_t getPowerLineFrequency() override;

    void setDisplayName(const char* name) { m_displayName.Set(name); }
    const char* DisplayName() const { return m_displayName.Get(); }
    int32_t Type() const { return m_type; }
    int32_t DeviceOptions() const { return m_deviceOptions; }
    int32_t CaptureState() const { return m_captureState; }
    // How long a register request waits for the I/O thread.
    void SetRequestTimeoutMs(int32_t milliseconds) { m_requestTimeoutMs = milliseconds; }
    // How long stopping waits for the capture thread to see the stopped event.
    void SetStopWaitMs(int32_t milliseconds) { m_stopWaitMs = milliseconds; }

    static bool sameDevice(const UVCDevice& a, const UVCDevice& b);
    static bool matchesPath(const UVCDevice& device, const char* path);

private:
    struct Request {
        int32_t kind = -1;   // -1 quit, 0 write, 1 read
        int32_t access = -1, a = -1, b = -1;
        std::vector<uint8_t> data;   // the I/O thread's own copy of the caller's buffer
        int32_t result = -1;
    };

    void CopyFrom(const UVCDevice& source);
    bool FindIdentity();
    bool OpenExtensionUnit();
    void ReleaseExtensionUnit();
    void StartIoThread();
    void StopIoThread();
    void IoThread();
    int32_t Post(int32_t kind, void* data, int32_t length, int32_t access, int32_t a, int32_t b);
    int32_t Execute(Request& request);
    int32_t ExecuteOperation(Request& request);
    bool RequireCapability(int32_t bit);
    bool BringControlLength(int32_t length);
    std::shared_ptr<video::ICaptureDevice> Capture();

    int32_t m_type = -1;
    CCaptureName m_displayName;
    bool m_closing = false;
    std::atomic<bool> m_open{false};
    bool m_capturing = false;
    std::mutex m_captureMutex;   // guards the pointer, which the capture thread reads
    std::shared_ptr<video::ICaptureDevice> m_capture;
    int32_t m_width = 0, m_height = 0;
    ExtensionUnitComponents m_unit;
    CLock m_lock;
    int32_t m_hardwareId = 0, m_vendorId = 0, m_productId = 0, m_revision = 0;
    int32_t m_deviceOptions = 0;
    int32_t m_powerLine = -1;
    std::optional<std::string> m_serial;
    int32_t m_controlLength = 0;
    CLentFrame m_frame;
    CSignal m_stopped;
    int32_t m_capabilities = 0;
    std::atomic<int32_t> m_captureState{0};   // 0 idle, 1 starting, 2 running, 3 stopping
    int32_t m_requestTimeoutMs = 2000;
    int32_t m_stopWaitMs = kStopWaitMs;

    // I/O thread hand-over.
    std::thread m_ioThread;
    std::mutex m_ioMutex;
    std::condition_variable m_ioWake;
    std::condition_variable m_ioDone;
    Request m_request;
    bool m_requestPosted = false;
    bool m_busy = false;
    uint64_t m_finished = 0;   // requests finished so far
};

// The UVC capture devices of the back-end's table, at most `maximum`; the count or -1.
int32_t enumerateVideoDevices(int32_t type, std::vector<std::unique_ptr<UVCDevice>>* out, int32_t maximum);

// Threads registered for the system's device interfaces (nothing to set up on Linux; the
// bookkeeping keeps the pairing of init and release).
bool comThreadInit();
bool comThreadRelease();
bool registerUvcBackendId(int32_t id);
bool unregisterUvcBackendId(int32_t id);

}  // namespace celdra
