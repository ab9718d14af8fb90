#include "ETHDevice.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CDriverLog.h"

namespace celdra {

namespace {

void PutWord(uint8_t* at, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

int32_t GetWord(const uint8_t* bytes, int index) {
    const uint8_t* b = bytes + 4 * index;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// Connects within the time-out; the socket is blocking again afterwards.
bool ConnectWithin(int socket, const sockaddr* address, socklen_t length, int32_t timeoutMs) {
    const int flags = fcntl(socket, F_GETFL, 0);
    fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    int r = connect(socket, address, length);
    if (r != 0 && errno == EINPROGRESS) {
        pollfd p{socket, POLLOUT, 0};
        do {
            r = poll(&p, 1, timeoutMs);
        } while (r < 0 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof error;
        r = (r == 1 && getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) ? 0 : -1;
    }
    fcntl(socket, F_SETFL, flags);
    return r == 0;
}

}  // namespace

ETHDevice::ETHDevice(int32_t backendId, const char* host, int32_t port)
    : CDeviceBase(backendId), m_hasHost(host != nullptr), m_port(port) {
    if (host != nullptr)
        m_host = host;
}

ETHDevice::~ETHDevice() { close(); }

bool ETHDevice::isOpen() { return m_connected; }

bool ETHDevice::open() {
    CLockGuard guard(m_lock);
    if (m_connected)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(m_port);
    // A host that does not resolve (or no host at all) cannot be opened.
    if (!m_hasHost || getaddrinfo(m_host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        LogError("ERROR opening socket\n");
        return false;
    }
    m_socket = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    if (m_socket < 0) {
        freeaddrinfo(found);
        LogError("ERROR opening socket\n");
        return false;
    }
    const bool connected = ConnectWithin(m_socket, found->ai_addr, found->ai_addrlen, m_timeoutMs);
    freeaddrinfo(found);
    if (!connected) {
        ::close(m_socket);
        m_socket = -1;
        LogError("ERROR connecting\n");
        return false;
    }
    timeval limit{m_timeoutMs / 1000, (m_timeoutMs % 1000) * 1000};
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    m_connected = true;
    return true;
}

bool ETHDevice::close() {
    CLockGuard guard(m_lock);
    if (!m_connected || m_closing)
        return false;
    m_closing = true;
    setStreaming(false);
    bool result = false;
    if (shutdown(m_socket, SHUT_RDWR) != 0) {
        LogError("failed to close socket\n");
    } else {
        ::close(m_socket);
        m_socket = -1;
        result = true;
    }
    m_connected = false;
    m_closing = false;
    return result;
}

void ETHDevice::reset() {
    CLockGuard guard(m_lock);
    close();
    if (m_socket >= 0) {   // a shutdown that failed left the socket open
        ::close(m_socket);
        m_socket = -1;
    }
    m_reader.Clear();
    m_host.clear();
    m_hasHost = false;
    setHandle(-1);
}

bool ETHDevice::SendPacket(int32_t type, const void* payload, int32_t length) {
    PutWord(m_send, ETH_PACKET_MAGIC);
    PutWord(m_send + 4, type);
    PutWord(m_send + 8, length);
    PutWord(m_send + 12, 0);
    if (length > 0)
        std::memcpy(m_send + kEthHeaderSize, payload, static_cast<size_t>(length));
    if (m_socket < 0 || !SendAll(m_socket, m_send, kEthHeaderSize + length)) {
        LogError("send error\n");
        return false;
    }
    return true;
}

bool ETHDevice::SendWords(int32_t type, std::initializer_list<int32_t> words) {
    uint8_t payload[kEthMaxSendPayload];
    int32_t n = 0;
    for (int32_t w : words) {
        PutWord(payload + n, w);
        n += 4;
    }
    return SendPacket(type, payload, n);
}

int32_t ETHDevice::setStreaming(bool enable) {
    CLockGuard guard(m_lock);
    if (!SendWords(8, {enable ? 1 : 0})) {
        LogError("could not %s streaming\n", enable ? "enable" : "disable");
        return -1;
    }
    return 0;
}

int32_t ETHDevice::write(const void* data, int32_t length, int32_t request, int32_t, int32_t index) {
    CLockGuard guard(m_lock);
    if (!m_connected || request == 0)
        return -1;
    if (request == 1) {
        if (length != 2 || data == nullptr)
            return -1;
        uint16_t value;
        std::memcpy(&value, data, 2);
        int32_t result = -1;
        if (!SendWords(12, {1, index & 0xFFFF, value})) {
            LogError("could not send packet\n");
        } else {
            uint8_t reply[16] = {};
            EthPacket packet;
            if (m_reader.Receive(m_socket, &packet, reply, sizeof reply) >= 0 && GetWord(reply, 0) == 4)
                result = 0;
        }
        if (result != 0)
            LogError("could not send data to device\n");
        return result;
    }
    // Refused before anything is sent: the send buffer holds 16 payload bytes.
    if (length < 0 || length > kEthMaxSendPayload || (length > 0 && data == nullptr))
        return -1;
    if (!SendPacket(request, data, length)) {
        LogError("could not send packet to device\n");
        return -1;
    }
    return 0;
}

int32_t ETHDevice::read(void* data, int32_t length, int32_t request, int32_t, int32_t index) {
    CLockGuard guard(m_lock);
    if (!m_connected || request != 0 || length != 1 || data == nullptr)
        return -1;
    const int32_t result = ReadRegister8Locked(static_cast<uint16_t>(index), static_cast<uint8_t*>(data));
    if (result != 0)
        LogError("could not get data from device\n");
    return result;
}

int32_t ETHDevice::readRegister8(uint16_t address, uint8_t* value) {
    CLockGuard guard(m_lock);
    return ReadRegister8Locked(address, value);
}

int32_t ETHDevice::ReadRegister8Locked(uint16_t address, uint8_t* value) {
    if (!SendWords(10, {0, address}))
        return -1;
    uint8_t reply[16] = {};
    EthPacket packet;
    const int32_t received = m_reader.Receive(m_socket, &packet, reply, sizeof reply);
    if (received < 0)
        return -1;
    if (GetWord(reply, 2) != 4)
        return received;   // callers take every non-zero result as a failure
    if (value != nullptr)
        *value = static_cast<uint8_t>(GetWord(reply, 3));
    return 0;
}

int32_t ETHDevice::readFrame(void* buffer, int32_t length) {
    CLockGuard guard(m_lock);
    if (!SendWords(0, {2})) {
        LogError("could not send request packet\n");
        LogError("could not send frame request\n");
        return -1;
    }
    EthPacket packet;
    const int32_t received = m_socket >= 0 ? m_reader.Receive(m_socket, &packet) : -1;
    if (received < 0) {
        LogError("could not receive packet\n");
        return -1;
    }
    if (packet.type != 4) {
        LogError("wrong packet type\n");
        return -1;
    }
    const int32_t n = received < length ? received : length;
    if (n > 0 && buffer != nullptr)
        std::memcpy(buffer, packet.payload, static_cast<size_t>(n));
    return 0;
}

void ETHDevice::getResolution(int32_t* width, int32_t* height) {
    if (width)
        *width = 160;
    if (height)
        *height = 120;
}

}  // namespace celdra
