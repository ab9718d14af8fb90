/*
 * Moves whole packets over a stream socket, where one system call may transfer only part of what
 * was asked. The reader takes the fixed-size header first, checks it, then has ReceiveAll fetch
 * the payload straight into the caller's memory or into its own buffer. That buffer is reused by
 * later packets, so a payload pointer into it holds only until the next Receive or Clear.
 */
#include "EthPacket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "CDriverLog.h"

namespace celdra {

namespace {

// Built byte by byte, so the result depends neither on the host's byte order nor on alignment: 1C
// 02 00 00 gives 0x1C + (0x02 << 8) = 540.
int32_t Word(const uint8_t* bytes, int index) {
    const uint8_t* b = bytes + 4 * index;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

bool ReceiveAll(int socket, uint8_t* data, int32_t length) {
    int32_t got = 0;
    while (got < length) {
        const ssize_t n = recv(socket, data + got, static_cast<size_t>(length - got), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)   // an error, the time-out, or the peer closed the connection
            return false;
        got += static_cast<int32_t>(n);
    }
    return true;
}

bool SendAll(int socket, const uint8_t* data, int32_t length) {
    int32_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE, which by
        // default ends the process.
        const ssize_t n = send(socket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<int32_t>(n);
    }
    return true;
}

EthPacketReader::EthPacketReader() : m_buffer(kEthReceiveBufferSize, 0) {}

void EthPacketReader::Clear() { std::fill(m_buffer.begin(), m_buffer.end(), 0); }

int32_t EthPacketReader::Receive(int socket, EthPacket* packet, uint8_t* destination, int32_t capacity) {
    if (packet == nullptr) {
        std::fprintf(stderr, "ETHDevice: NULL packet structure");
        return -1;
    }
    uint8_t header[kEthHeaderSize];
    ssize_t n;
    do {
        n = recv(socket, header, sizeof header, MSG_WAITALL);
    } while (n < 0 && errno == EINTR);
    // Even with MSG_WAITALL a time-out or a closing peer can leave a short count, so the size is
    // tested before Word reads the bytes.
    if (n < kEthHeaderSize || Word(header, 0) != ETH_PACKET_MAGIC) {
        LogError("invalid packet received\n");
        return -1;
    }
    packet->magic = Word(header, 0);
    packet->type = Word(header, 1);
    packet->length = Word(header, 2);
    packet->reserved = Word(header, 3);
    const int32_t length = packet->length;
    if (length > kEthMaxPayload) {
        std::fprintf(stderr, "ETHDevice: packet length %d exceeds maximum %d\n", length, kEthMaxPayload);
        return -1;
    }
    if (length < 0) {
        LogError("invalid packet received\n");
        return -1;
    }
    // The buffer grows and never shrinks; growing may move the storage, which ends pointers taken
    // from it earlier.
    if (static_cast<size_t>(length) > m_buffer.size()) {
        try {
            m_buffer.resize(static_cast<size_t>(length), 0);
        } catch (const std::bad_alloc& e) {
            std::fprintf(stderr, "ETHDevice: error allocating memory for the receiving buffer - %s\n", e.what());
            return -1;
        }
    }
    // A payload that does not fit the caller's buffer is still read, to keep the stream in step.
    const bool fits = destination != nullptr && length <= capacity;
    uint8_t* into = fits ? destination : m_buffer.data();
    if (!ReceiveAll(socket, into, length)) {
        LogError("receive error\n");
        return -1;
    }
    if (destination != nullptr && !fits) {
        LogError("invalid packet received\n");
        return -1;
    }
    packet->payload = into;
    return length;
}

}  // namespace celdra
