#pragma once
// A TCP socket connected to a dotted IPv4 address and port (no name lookup).
#include <cstdint>
#include <string>

#include "UNE_Socket.h"

namespace MV {

class SocketClient : public UNE_Socket {
public:
    static constexpr uint32_t kNoTimeout = 0xFFFFFFFFu;

    // Not valid when the host is not a dotted IPv4 address or the connection is not made
    // within connectTimeoutMs (kNoTimeout waits as long as the system does).
    SocketClient(const std::string& host, int port, uint32_t connectTimeoutMs = kNoTimeout);
};

}  // namespace MV
