#pragma once
// The device interface every transport implements. Cameras, microphones and the manager see
// nothing else of a transport.
#include <cstdint>

namespace celdra {

class CLockedBuffer;

// Back-end ids; a device handle is the back-end id shifted left 16 bits or-ed with the slot.
enum BackendId : int32_t {
    kBackendUsb = 0,
    kBackendUvcColour = 1,
    kBackendUvcDepth = 2,
    kBackendEthernet = 3,
    kBackendDriverUsb = 4,
    kBackendAudio = 256,
};

inline int32_t MakeDeviceHandle(int32_t backend, int32_t slot) { return (backend << 16) | slot; }

class IDevice {
public:
    virtual ~IDevice() = default;

    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool isOpen() = 0;
    virtual void reset() = 0;
    virtual int32_t getHardwareId() = 0;
    virtual int32_t setStreaming(bool enable) = 0;
    // The transport decides how request, value and index travel. Negative on failure.
    virtual int32_t write(const void* data, int32_t length, int32_t request, int32_t value, int32_t index) = 0;
    virtual int32_t read(void* data, int32_t length, int32_t request, int32_t value, int32_t index) = 0;
    virtual int32_t readFrame(void* buffer, int32_t length) = 0;
    // A negative time-out waits without limit. The frame stays lent until releaseFrame.
    virtual int32_t waitForFrame(CLockedBuffer** frame, int32_t timeoutMs) = 0;
    virtual int32_t getAuxiliaryValues(int32_t* first, int32_t* second) = 0;
    virtual int32_t readRegister8(uint16_t address, uint8_t* value) = 0;
    virtual int32_t readRegister16(uint16_t address, uint16_t* value) = 0;
    virtual int32_t readRegister32(uint16_t address, uint32_t* value) = 0;
    virtual void createRegisterAccess() = 0;
    virtual void destroyRegisterAccess() = 0;
    virtual int32_t getHandle() = 0;
    virtual void setHandle(int32_t handle) = 0;
    virtual void getResolution(int32_t* width, int32_t* height) = 0;
    virtual void releaseFrame() = 0;
    virtual int32_t getVendorId() = 0;
    virtual int32_t getProductId() = 0;
    // The four digits of the USB release number read as a decimal number (0x0102 gives 102).
    virtual int32_t getRevision() = 0;
    // Owned by the device; null when the transport has none.
    virtual const char* getSerialNumber() = 0;
    virtual int32_t setPowerLineFrequency(int32_t hertz) = 0;
    virtual int32_t getPowerLineFrequency() = 0;
    // Called by the manager just before open and just before close.
    virtual int32_t prepare() = 0;
};

}  // namespace celdra
