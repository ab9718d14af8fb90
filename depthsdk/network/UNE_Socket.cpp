#include "UNE_Socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <climits>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <vector>

namespace MV {

// The descriptor shared by the copies of one socket; -1 once closed.
struct UNE_Socket::Handle {
    explicit Handle(int d) : fd(d) {}
    ~Handle() { closeNow(); }
    void closeNow() {
        const int d = fd.exchange(-1);
        if (d >= 0) {
            ::close(d);
        }
    }
    std::atomic<int> fd;
    std::atomic<uint32_t> sendTimeoutMs{0};  // 0: no limit
    // Since when the writes have waited for the peer to make room, in steady-clock ticks (0:
    // they do not), and how many bytes had been written then; written only under the writers'
    // lock.
    std::atomic<int64_t> stalledSince{0};
    std::atomic<uint64_t> stalledAt{0};
    std::atomic<uint64_t> written{0};  // every byte the socket has taken from the writes
};

UNE_Socket::UNE_Socket() : valid(false) {
    const int d = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (d < 0) {
        return;
    }
    setDefaultOptions(d);
    setHandle(d);
    valid = true;
}

UNE_Socket::UNE_Socket(int d) : valid(d >= 0) {
    if (d >= 0) {
        setHandle(d);
    }
}

UNE_Socket::UNE_Socket(const UNE_Socket& other) = default;
UNE_Socket& UNE_Socket::operator=(const UNE_Socket& other) = default;
UNE_Socket::~UNE_Socket() = default;

void UNE_Socket::setHandle(int d) { handle = std::make_shared<Handle>(d); }

int UNE_Socket::getHandle() const { return handle ? handle->fd.load() : -1; }

void UNE_Socket::setDefaultOptions(int d) {
    const int bytes = kBufferBytes;
    const int one = 1;
    ::setsockopt(d, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
    ::setsockopt(d, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    ::setsockopt(d, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

void UNE_Socket::setBlocking(bool blocking) {
    const int d = getHandle();
    if (d < 0) {
        return;
    }
    const int flags = ::fcntl(d, F_GETFL, 0);
    if (flags >= 0) {
        ::fcntl(d, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
    }
}

void UNE_Socket::close() {
    if (handle) {
        handle->closeNow();
    }
    handle.reset();
}

void UNE_Socket::shutdownBoth() {
    const int d = getHandle();
    if (d >= 0) {
        ::shutdown(d, SHUT_RDWR);
    }
}

namespace {

void setTimeoutOption(int d, int option, uint32_t timeoutMs) {
    if (d < 0) {
        return;
    }
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(timeoutMs / 1000);
    limit.tv_usec = static_cast<suseconds_t>((timeoutMs % 1000) * 1000);
    ::setsockopt(d, SOL_SOCKET, option, &limit, sizeof(limit));
}

}  // namespace

void UNE_Socket::setSendTimeout(uint32_t timeoutMs) {
    if (handle) {
        handle->sendTimeoutMs.store(timeoutMs);
    }
}

void UNE_Socket::setReceiveTimeout(uint32_t timeoutMs) {
    setTimeoutOption(getHandle(), SO_RCVTIMEO, timeoutMs == kNoLimit ? 0 : std::max<uint32_t>(timeoutMs, 1));
}

bool UNE_Socket::sendLine(const char* text, bool wait) {
    const size_t n = std::strlen(text);
    return sendBytes(text, n, "\n", 1, wait ? 0 : MSG_DONTWAIT);
}

bool UNE_Socket::sendBytes(const void* bytes, size_t length) { return sendBytes(bytes, length, nullptr, 0); }

bool UNE_Socket::sendBytes(const void* first, size_t firstLength, const void* second, size_t secondLength) {
    return sendBytes(first, firstLength, second, secondLength, 0);
}

bool UNE_Socket::sendBytes(const void* first, size_t firstLength, const void* second, size_t secondLength,
                           int flags) {
    const Buffer buffers[2] = {{first, firstLength}, {second, secondLength}};
    return sendBuffers(buffers, secondLength != 0 ? 2 : 1, flags);
}

namespace {

// Bytes written and not yet acknowledged by the peer; false when that cannot be told.
bool unacknowledgedBytes(int d, uint64_t& bytes) {
    int queued = 0;
    if (::ioctl(d, TIOCOUTQ, &queued) != 0 || queued < 0) {
        return false;
    }
    bytes = static_cast<uint64_t>(queued);
    return true;
}

}  // namespace

// Without a count of what the peer has not taken, the deadline runs from the first wait.
bool UNE_Socket::caughtUp(int d) const {
    const uint64_t written = handle->written.load();
    uint64_t unacknowledged = 0;
    return unacknowledgedBytes(d, unacknowledged) &&
           written - std::min(written, unacknowledged) >= handle->stalledAt.load();
}

// One deadline for every write to a peer that does not keep up: it starts when a write first
// has to wait for room, with the bytes written until then, and holds for the writes queued
// behind it until the peer has taken those bytes; the next wait starts a new one. So each byte
// has the send time-out to be taken once it is written, however many writes queue. A write
// still waiting at the deadline (the peer stopped reading, or reads too slowly) fails, however
// the peer makes room.
bool UNE_Socket::sendBuffers(const Buffer* buffers, size_t bufferCount, int flags) {
    const int d = getHandle();
    if (d < 0) {
        return false;
    }
    const bool wait = (flags & MSG_DONTWAIT) == 0;
    const uint32_t limitMs = handle->sendTimeoutMs.load();
    using Clock = std::chrono::steady_clock;
    if (wait && handle->stalledSince.load() != 0 && caughtUp(d)) {
        handle->stalledSince.store(0);
    }
    // A message is a header and a few pieces: no allocation per write unless it has many.
    iovec inlineParts[8];
    std::vector<iovec> manyParts;
    iovec* parts = inlineParts;
    if (bufferCount > std::size(inlineParts)) {
        manyParts.resize(bufferCount);
        parts = manyParts.data();
    }
    for (size_t i = 0; i < bufferCount; ++i) {
        parts[i] = iovec{const_cast<void*>(buffers[i].data), buffers[i].size};
    }
    iovec* next = parts;
    size_t count = bufferCount;
    // The socket takes a large buffer in pieces, as room comes: loop until all of it is out.
    while (count > 0) {
        if (next->iov_len == 0) {
            ++next;
            --count;
            continue;
        }
        msghdr message{};
        message.msg_iov = next;
        message.msg_iovlen = std::min<size_t>(count, IOV_MAX);
        const ssize_t sent = ::sendmsg(d, &message, MSG_NOSIGNAL | MSG_DONTWAIT | flags);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (!wait || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                return false;
            }
            if (handle->stalledSince.load() == 0 || caughtUp(d)) {
                handle->stalledAt.store(handle->written.load());
                handle->stalledSince.store(std::max<int64_t>(Clock::now().time_since_epoch().count(), 1));
            }
            int pollMs = -1;
            if (limitMs != 0) {
                const Clock::time_point deadline =
                    Clock::time_point(Clock::duration(handle->stalledSince.load())) + std::chrono::milliseconds(limitMs);
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) {
                    return false;
                }
                pollMs = static_cast<int>(std::min<int64_t>(left.count(), 0x7FFFFFFF));
            }
            // A shut-down socket reports itself ready, and the next write fails.
            pollfd room{d, POLLOUT, 0};
            if (::poll(&room, 1, pollMs) < 0 && errno != EINTR) {
                return false;
            }
            continue;
        }
        handle->written += static_cast<uint64_t>(sent);
        size_t done = static_cast<size_t>(sent);
        while (count > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<uint8_t*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return true;
}

bool UNE_Socket::receive(uint32_t n, std::vector<uint8_t>& out) {
    out.resize(n);
    return n == 0 || receiveExactly(out.data(), n);
}

bool UNE_Socket::receiveExactly(void* destination, size_t n) {
    const int d = getHandle();
    if (d < 0) {
        return n == 0;
    }
    auto* target = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::recv(d, target + done, n - done, MSG_WAITALL);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

size_t UNE_Socket::receiveSome(void* destination, size_t capacity) {
    const int d = getHandle();
    if (d < 0 || capacity == 0) {
        return 0;
    }
    for (;;) {
        const ssize_t got = ::recv(d, destination, capacity, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
}

UNE_Socket::Received UNE_Socket::receiveNow(void* destination, size_t capacity, size_t& got) {
    return receiveWith(destination, capacity, got, MSG_DONTWAIT);
}

// One system call when bytes are there or come within the receive time-out.
UNE_Socket::Received UNE_Socket::receiveWaiting(void* destination, size_t capacity, size_t& got, bool whole) {
    return receiveWith(destination, capacity, got, whole ? MSG_WAITALL : 0);
}

UNE_Socket::Received UNE_Socket::receiveWith(void* destination, size_t capacity, size_t& got, int flags) {
    got = 0;
    const int d = getHandle();
    if (d < 0) {
        return Received::Closed;
    }
    if (capacity == 0) {
        return Received::NothingYet;
    }
    for (;;) {
        const ssize_t n = ::recv(d, destination, capacity, flags);
        if (n > 0) {
            got = static_cast<size_t>(n);
            return Received::Bytes;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Received::NothingYet;
        }
        return Received::Closed;
    }
}

}  // namespace MV
