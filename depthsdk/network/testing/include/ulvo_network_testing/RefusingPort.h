#pragma once
// A port on 127.0.0.1 that refuses connections: bound by the test and never listening, so
// nothing else on the machine can listen on it while the test holds it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

class RefusingPort {
public:
    RefusingPort() {
        handle = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (handle >= 0 && ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() {
        if (handle >= 0) {
            ::close(handle);
        }
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // 0 when no port could be bound.
    uint16_t get() const { return port; }

private:
    int handle = -1;
    uint16_t port = 0;
};
