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
    // other than one that leaves the listener good (acceptMayRetry) makes the server not valid.
    std::unique_ptr<UNE_Socket> accept(uint32_t timeoutMs = kDefaultAcceptTimeoutMs);

    // Whether an accept that failed with this errno leaves the listener good, to be tried again:
    // nothing waits, the call was interrupted, or the peer's connection went or failed before it
    // was taken (the system reports a new connection's pending network error from the accept).
    static bool acceptMayRetry(int error);
};

}  // namespace MV
