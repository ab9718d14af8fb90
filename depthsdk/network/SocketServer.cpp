/*
 * Listens on an IPv4 address and hands out one peer per successful accept, waiting in poll before
 * taking it. The constructor either ends up listening or marks the object invalid. accept sorts
 * its failures through acceptLacksResources and acceptMayRetry: those two kinds leave the server
 * usable while others invalidate it, so null alone does not mean the listener is lost.
 */
#include "SocketServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace MV {

SocketServer::SocketServer(int port, int backlog, bool nonBlocking, const std::string& address) {
    if (!valid) {
        return;
    }
    if (nonBlocking) {
        setBlocking(false);
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    const int one = 1;
    // The engine listens again on the same port after a broken connection.
    ::setsockopt(getHandle(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // The range must be tested on the int: the cast above turns 65536 into 0, which bind would
    // take as a request for a free port.
    if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::bind(getHandle(), reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::listen(getHandle(), backlog) != 0) {
        close();
        markInvalid();
    }
}

int SocketServer::boundPort() const {
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (!valid || ::getsockname(getHandle(), reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return 0;
    }
    return ntohs(local.sin_port);
}

bool SocketServer::acceptMayRetry(int error) {
    switch (error) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        // Guarded because equal values would make a duplicate case label.
        case EWOULDBLOCK:
#endif
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case ENOPROTOOPT:
        case EOPNOTSUPP:
        case ENETDOWN:
        case ENETUNREACH:
        case ENONET:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case EPERM:
            return true;
        default:
            return false;
    }
}

// acceptMayRetry answers false for these, so accept has to ask this first, or a passing shortage
// would invalidate the server.
bool SocketServer::acceptLacksResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

std::unique_ptr<UNE_Socket> SocketServer::accept(uint32_t timeoutMs) {
    const int d = getHandle();
    if (d < 0) {
        markInvalid();
        return nullptr;
    }
    pollfd waitFor{d, POLLIN, 0};
    const int ready = ::poll(&waitFor, 1, static_cast<int>(timeoutMs));
    // Neither a time-out nor a signal says anything about the listener, so it stays valid; other
    // poll errors go on to accept4.
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
        return nullptr;
    }
    const int peer = ::accept4(d, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
        // Saved at once, before a later call can overwrite errno.
        const int error = errno;
        if (acceptLacksResources(error)) {
            // The listener stays readable while the peer waits: without a pause the caller would
            // spin, even one that asks for no wait. Asking for no event still wakes on the hang-up
            // that a shutdown gives.
            pollfd hangUp{d, 0, 0};
            ::poll(&hangUp, 1, static_cast<int>(std::clamp(timeoutMs, kShortResourcePauseMs, kResourcePauseMs)));
        } else if (!acceptMayRetry(error)) {
            markInvalid();
        }
        return nullptr;
    }
    auto socket = std::make_unique<UNE_Socket>(peer);
    socket->setBlocking(true);
    return socket;
}

}  // namespace MV
