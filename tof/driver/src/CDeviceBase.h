#pragma once
// The state every device shares (back-end id and handle) and the default of every operation a
// transport lacks: a NotImplementedException, logged as a warning.
#include "IDevice.h"

namespace celdra {

class CDeviceBase : public IDevice {
public:
    explicit CDeviceBase(int32_t backendId) : m_backendId(backendId) {}

    int32_t BackendId() const { return m_backendId; }

    bool open() override;
    bool close() override;
    bool isOpen() override;
    void reset() override;
    int32_t getHardwareId() override;
    int32_t setStreaming(bool enable) override;
    int32_t write(const void* data, int32_t length, int32_t request, int32_t value, int32_t index) override;
    int32_t read(void* data, int32_t length, int32_t request, int32_t value, int32_t index) override;
    int32_t readFrame(void* buffer, int32_t length) override;
    int32_t waitForFrame(CLockedBuffer** frame, int32_t timeoutMs) override;
    int32_t getAuxiliaryValues(int32_t* first, int32_t* second) override;
    int32_t readRegister8(uint16_t address, uint8_t* value) override;
    int32_t readRegister16(uint16_t address, uint16_t* value) override;
    int32_t readRegister32(uint16_t address, uint32_t* value) override;
    void createRegisterAccess() override;
    void destroyRegisterAccess() override;
    int32_t getHandle() override { return m_handle; }
    void setHandle(int32_t handle) override { m_handle = handle; }
    void getResolution(int32_t* width, int32_t* height) override;
    void releaseFrame() override;
    int32_t getVendorId() override;
    int32_t getProductId() override;
    int32_t getRevision() override;
    const char* getSerialNumber() override;
    int32_t setPowerLineFrequency(int32_t hertz) override;
    int32_t getPowerLineFrequency() override;
    int32_t prepare() override { return 0; }

protected:
    [[noreturn]] static void Unsupported();

private:
    const int32_t m_backendId;
    int32_t m_handle = -1;
};

}  // namespace celdra
