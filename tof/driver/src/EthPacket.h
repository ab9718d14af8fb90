#pragma once
// The Ethernet camera's packets: a 16-byte little-endian header (magic 540, type, payload length,
// reserved) and the payload. The reader checks every header before it reads a payload.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace celdra {

constexpr int32_t ETH_PACKET_MAGIC = 540;
constexpr int32_t kEthHeaderSize = 16;
constexpr int32_t kEthMaxPayload = 3840032;
constexpr int32_t kEthMaxSendPayload = 16;     // the send buffer holds 32 bytes
constexpr int32_t kEthReceiveBufferSize = 38432;

struct EthPacket {
    int32_t magic = 0;
    int32_t type = 0;
    int32_t length = 0;
    int32_t reserved = 0;
    uint8_t* payload = nullptr;   // where the payload was received
};

class EthPacketReader {
public:
    EthPacketReader();
    // Receives one packet from a connected socket into `destination` (at least `capacity`
    // bytes) or, when null, into the growing receive buffer. A payload larger than the
    // destination is taken into the receive buffer and refused. Payload length or -1.
    int32_t Receive(int socket, EthPacket* packet, uint8_t* destination = nullptr, int32_t capacity = 0);
    const uint8_t* Buffer() const { return m_buffer.data(); }
    size_t BufferSize() const { return m_buffer.size(); }
    // Forgets the contents; the storage stays.
    void Clear();

private:
    std::vector<uint8_t> m_buffer;
};

// Receives exactly `length` bytes; false on an error, a time-out or a closed peer.
bool ReceiveAll(int socket, uint8_t* data, int32_t length);
// Sends every byte; false on failure.
bool SendAll(int socket, const uint8_t* data, int32_t length);

}  // namespace celdra
