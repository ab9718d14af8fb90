#pragma once
// A peer that reads at a pace: every period it takes one portion of what comes (as fast as it
// comes), then pauses again; on its own thread until stopped or until the connection ends.
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <thread>
#include <vector>

class PacedReader {
public:
    PacedReader(int descriptor, size_t portionBytes, int periodMs)
        : thread([this, descriptor, portionBytes, periodMs] { run(descriptor, portionBytes, periodMs); }) {}
    ~PacedReader() { stop(); }
    PacedReader(const PacedReader&) = delete;
    PacedReader& operator=(const PacedReader&) = delete;

    void stop() {
        stopping = true;
        if (thread.joinable()) {
            thread.join();
        }
    }
    // Whether the other side closed or reset the connection.
    bool ended() const { return closed.load(); }

private:
    void run(int d, size_t portion, int periodMs) {
        std::vector<char> block(1 << 16);
        while (!stopping.load()) {
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, periodMs);
            for (size_t taken = 0; taken < portion && !stopping.load();) {
                pollfd ready{d, POLLIN, 0};
                if (::poll(&ready, 1, 100) <= 0) {
                    continue;
                }
                const ssize_t got = ::recv(d, block.data(), block.size(), MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    closed = true;
                    return;
                }
                taken += got > 0 ? static_cast<size_t>(got) : 0;
            }
        }
    }

    std::atomic<bool> stopping{false};
    std::atomic<bool> closed{false};
    std::thread thread;
};
