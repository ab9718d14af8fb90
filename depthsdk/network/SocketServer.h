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
    // other than one that leaves the listener good (acceptMayRetry, acceptLacksResources) makes
    // the server not valid. Out of descriptors or memory, it pauses before it returns null (the
    // time-out, but kShortResourcePauseMs at least and kResourcePauseMs at most), the peer left
    // waiting in the backlog for the next call; a shutdown of the socket ends the pause.
    std::unique_ptr<UNE_Socket> accept(uint32_t timeoutMs = kDefaultAcceptTimeoutMs);

    static constexpr uint32_t kShortResourcePauseMs = 10;
    static constexpr uint32_t kResourcePauseMs = 50;

    // Whether an accept that failed with this errno leaves the listener good, to be tried again:
    // nothing waits, the call was interrupted, or the peer's connection went, failed or was
    // refused by a firewall rule before it was taken (the system reports a new connection's
    // pending network error from the accept).
    static bool acceptMayRetry(int error);

    // Whether an accept failed with this errno for want of a descriptor or memory: the listener
    // stays good and the peer waits in the backlog until the process has them again.
    static bool acceptLacksResources(int error);
};

}  // namespace MV
