#pragma once
// The microphone of a model-61 camera (back-end 256): a sound capture node of the camera's USB
// device. Its identifying text is the node's interface path, so the listing, the identity
// parse and the open all read the same text. Buffers are lent one at a time.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CCaptureName.h"
#include "CDeviceBase.h"
#include "CLock.h"
#include "CLockedBuffer.h"
#include "platform/devices/DeviceInterfaces.h"
#include "platform/sound/Capture.h"

namespace celdra {

class AudioDevice : public CDeviceBase {
public:
    using CaptureOpener = std::function<std::unique_ptr<sound::ICaptureStream>(const devices::DeviceInterface&)>;
    // Tests put a scripted capture in place of OpenAL's.
    static void SetPlatform(CaptureOpener opener);

    AudioDevice();
    explicit AudioDevice(int32_t type);
    AudioDevice(int32_t type, const char* displayName, int32_t deviceOptions);
    AudioDevice(const AudioDevice& source);
    AudioDevice& operator=(const AudioDevice& source);
    ~AudioDevice() override;

    bool open() override;
    bool close() override;
    bool isOpen() override { return m_open; }
    void reset() override;
    int32_t getHardwareId() override;
    int32_t setStreaming(bool enable) override;
    int32_t waitForFrame(CLockedBuffer** frame, int32_t timeoutMs) override;
    void releaseFrame() override;
    int32_t getVendorId() override;
    int32_t getProductId() override;
    int32_t getRevision() override;
    const char* getSerialNumber() override { return nullptr; }

    void setDisplayName(const char* name) { m_displayName.Set(name); }
    const char* DisplayName() const { return m_displayName.Get(); }
    int32_t DeviceOptions() const { return m_deviceOptions; }
    static bool sameDevice(const AudioDevice& a, const AudioDevice& b);

private:
    void FindIdentity();
    std::shared_ptr<sound::ICaptureStream> Stream();

    int32_t m_type = -1;
    CCaptureName m_displayName;
    bool m_closing = false;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_capturing{false};
    std::mutex m_streamMutex;   // guards the pointer, which the capture routine reads
    std::shared_ptr<sound::ICaptureStream> m_stream;
    CLock m_lock;
    int32_t m_vendorId = 0, m_productId = 0, m_revision = 0;
    int32_t m_deviceOptions = 0;
    CLentFrame m_frame;
};

int32_t enumerateAudioDevices(int32_t type, std::vector<std::unique_ptr<AudioDevice>>* out, int32_t maximum);

// The audio family's own thread and back-end id bookkeeping.
bool audioThreadInit();
bool audioThreadRelease();
bool registerAudioBackendId(int32_t id);
bool unregisterAudioBackendId(int32_t id);

}  // namespace celdra
