#pragma once
// The Ethernet camera (model 71) over TCP: request and reply packets on one connection, frames
// pulled one per request. Each request and its reply run under the device lock, so frame pulls
// and register reads from two threads never take each other's replies.
#include <string>

#include "CDeviceBase.h"
#include "CLock.h"
#include "EthPacket.h"

namespace celdra {

class ETHDevice : public CDeviceBase {
public:
    static constexpr int32_t kDefaultPort = 2345;
    static constexpr int32_t kDefaultTimeoutMs = 10000;
    static constexpr int32_t kHardwareId = 71;
    static constexpr int32_t kVendorId = 0x3C5A;

    // `host` is copied; null leaves the device unable to connect.
    ETHDevice(int32_t backendId, const char* host, int32_t port = kDefaultPort);
    ~ETHDevice() override;
    ETHDevice(const ETHDevice&) = delete;
    ETHDevice& operator=(const ETHDevice&) = delete;

    // Bounds connecting and every receive and send, so a silent camera cannot hang a caller.
    void SetTimeoutMs(int32_t milliseconds) { m_timeoutMs = milliseconds; }

    bool open() override;
    bool close() override;
    bool isOpen() override;
    void reset() override;
    int32_t getHardwareId() override { return kHardwareId; }
    int32_t setStreaming(bool enable) override;
    int32_t write(const void* data, int32_t length, int32_t request, int32_t value, int32_t index) override;
    int32_t read(void* data, int32_t length, int32_t request, int32_t value, int32_t index) override;
    int32_t readFrame(void* buffer, int32_t length) override;
    int32_t readRegister8(uint16_t address, uint8_t* value) override;
    void getResolution(int32_t* width, int32_t* height) override;
    void releaseFrame() override {}
    int32_t getVendorId() override { return kVendorId; }
    int32_t getProductId() override { return kHardwareId; }
    int32_t getRevision() override { return 0; }
    const char* getSerialNumber() override { return nullptr; }

    const char* Host() const { return m_hasHost ? m_host.c_str() : nullptr; }
    // Capacity of the receive buffer: 38432 bytes, grown to the largest payload so far.
    size_t ReceiveBufferSize() const { return m_reader.BufferSize(); }

private:
    // Header and payload words assembled in the send buffer, then sent whole.
    bool SendPacket(int32_t type, const void* payload, int32_t length);
    bool SendWords(int32_t type, std::initializer_list<int32_t> words);
    int32_t ReadRegister8Locked(uint16_t address, uint8_t* value);

    CLock m_lock;   // one request and its reply at a time
    bool m_closing = false;
    bool m_connected = false;
    int m_socket = -1;
    std::string m_host;
    bool m_hasHost = false;
    int32_t m_port;
    int32_t m_timeoutMs = kDefaultTimeoutMs;
    uint8_t m_send[kEthHeaderSize + kEthMaxSendPayload] = {};
    EthPacketReader m_reader;
};

}  // namespace celdra
