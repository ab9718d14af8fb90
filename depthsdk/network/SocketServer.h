#pragma once
// A listening TCP socket that hands out one accepted peer at a time. It binds the configured
// address, 127.0.0.1 unless the owner asks for another one.
#include <cstdint>
#include <memory>
#include <string>

#include "UNE_Socket.h"

namespace MV {

class SocketServer : public UNE_Socket {
public:
    static constexpr const char* kDefaultAddress = "127.0.0.1";
    static constexpr uint32_t kDefaultAcceptTimeoutMs = 1000;

    // Port 0 picks a free port (see boundPort). Not valid when the address is not a dotted
    // IPv4 address or binding or listening fails.
    SocketServer(int port, int backlog, bool nonBlocking, const std::string& address = kDefaultAddress);

    // The port the socket is bound to; 0 when it is not valid.
    int boundPort() const;

    // A connected peer (blocking), or null when none arrived within the time-out. A failure
    // other than "try again" makes the server not valid.
    std::unique_ptr<UNE_Socket> accept(uint32_t timeoutMs = kDefaultAcceptTimeoutMs);
};

}  // namespace MV
