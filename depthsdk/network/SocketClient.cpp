/*
 * Opens an IPv4 TCP connection inside the constructor, so success is read from the object's
 * validity, not from a return value. With a time-out the socket is non-blocking only while
 * connectWithin waits for the handshake, then blocking again.
 */
#include "SocketClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace MV {

namespace {

bool connectWithin(int d, const sockaddr_in& peer, uint32_t timeoutMs) {
    const auto* address = reinterpret_cast<const sockaddr*>(&peer);
    if (timeoutMs == SocketClient::kNoTimeout) {
        return ::connect(d, address, sizeof(peer)) == 0;
    }
    if (::connect(d, address, sizeof(peer)) == 0) {
        return true;
    }
    // EINPROGRESS means the handshake goes on in the background; other errors end the attempt.
    if (errno != EINPROGRESS) {
        return false;
    }
    pollfd waitFor{d, POLLOUT, 0};
    int ready;
    do {
        // poll reads a negative time-out as no limit, so 3000000000 is cut to 2147483647 before
        // the cast.
        ready = ::poll(&waitFor, 1, static_cast<int>(timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : timeoutMs));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        return false;
    }
    // A failed connect also wakes poll; SO_ERROR tells it from success.
    int error = 0;
    socklen_t length = sizeof(error);
    return ::getsockopt(d, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace

SocketClient::SocketClient(const std::string& host, int port, uint32_t connectTimeoutMs) {
    if (!valid) {
        return;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 0 || port > 65535 || ::inet_pton(AF_INET, host.c_str(), &peer.sin_addr) != 1) {
        markInvalid();
        return;
    }
    if (connectTimeoutMs != kNoTimeout) {
        setBlocking(false);
    }
    if (!connectWithin(getHandle(), peer, connectTimeoutMs)) {
        markInvalid();
        return;
    }
    setBlocking(true);
}

}  // namespace MV
