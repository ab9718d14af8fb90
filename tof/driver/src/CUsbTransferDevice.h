#pragma once
// A USB camera device's transfers and register access over an open USB transport. Bulk devices
// (option bit 0 clear) send command frames on endpoint 0x01 and read replies on 0x81; control
// devices use vendor requests. Frames come from endpoint 0x82, by bulk or interrupt transfers.
// The transport comes from the back-end that opened the device; without one the device is closed.
#include <memory>

#include "CDeviceBase.h"
#include "CLock.h"
#include "IRegisterAccess.h"
#include "IUsbTransport.h"

namespace celdra {

class CUsbTransferDevice : public CDeviceBase {
public:
    static constexpr int32_t kControlDevice = 0x1;   // deviceOptions bit 0
    static constexpr int32_t kAskHardwareId = 0x4;   // deviceOptions bit 2
    static constexpr uint8_t kCommandEndpoint = 0x01;
    static constexpr uint8_t kReplyEndpoint = 0x81;
    static constexpr uint8_t kFrameEndpoint = 0x82;
    static constexpr uint8_t kVendorOut = 0x40;
    static constexpr uint8_t kVendorIn = 0xC0;
    static constexpr uint32_t kTimeoutMs = 10000;
    static constexpr uint32_t kWritePauseMs = 5;
    static constexpr int32_t kMaxEmptyTransfers = 64;   // interrupt frame reads that bring nothing

    CUsbTransferDevice(int32_t backendId, int32_t deviceOptions);
    ~CUsbTransferDevice() override;

    int32_t DeviceOptions() const { return m_deviceOptions; }
    bool IsControlDevice() const { return (m_deviceOptions & kControlDevice) != 0; }
    // The open transport (not owned), or null when closed.
    void SetTransport(IUsbTransport* transport);
    IUsbTransport* Transport() const { return m_transport; }
    // Bytes per interrupt packet while streaming; 0 when not streaming.
    void SetPacketSize(int32_t packetSize) { m_packetSize = packetSize; }
    int32_t PacketSize() const { return m_packetSize; }
    CLock& TransferLock() { return m_lock; }

    int32_t write(const void* data, int32_t length, int32_t request, int32_t value, int32_t index) override;
    int32_t read(void* data, int32_t length, int32_t request, int32_t value, int32_t index) override;
    int32_t readFrame(void* buffer, int32_t length) override;
    // A failed read becomes a CommunicationException. Unsupported without register access.
    int32_t readRegister8(uint16_t address, uint8_t* value) override;
    int32_t readRegister16(uint16_t address, uint16_t* value) override;
    int32_t readRegister32(uint16_t address, uint32_t* value) override;
    void createRegisterAccess() override;
    void destroyRegisterAccess() override;
    IRegisterAccess* RegisterAccess() const { return m_registerAccess.get(); }
    void releaseFrame() override {}
    const char* getSerialNumber() override { return nullptr; }

protected:
    // The frame reader and register access follow the options from the next call on.
    void SetDeviceOptions(int32_t deviceOptions) { m_deviceOptions = deviceOptions; }

private:
    int32_t ReadFrameBulk(void* buffer, int32_t length);
    int32_t ReadFrameInterrupt(void* buffer, int32_t length);
    IRegisterAccess& RequireRegisterAccess();

    int32_t m_deviceOptions;
    IUsbTransport* m_transport = nullptr;
    int32_t m_packetSize = 0;
    std::unique_ptr<IRegisterAccess> m_registerAccess;
    CLock m_lock;   // every transfer
};

}  // namespace celdra
