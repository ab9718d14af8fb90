#pragma once
// A TCP socket over POSIX sockets. Copies share the descriptor, which is closed with the last
// copy. Sends never raise SIGPIPE and loop until every byte is written; receives fill exactly
// the asked number of bytes. shutdownBoth ends a call blocked on the socket in another thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace MV {

class UNE_Socket {
public:
    // Buffer sizes of every socket this layer makes (8 MiB each way).
    static constexpr int kBufferBytes = 8 * 1024 * 1024;

    // A new IPv4 stream socket with the engine's options; not valid when it cannot be made.
    UNE_Socket();
    // Takes over an accepted descriptor; sets no option.
    explicit UNE_Socket(int handle);
    UNE_Socket(const UNE_Socket& other);
    UNE_Socket& operator=(const UNE_Socket& other);
    virtual ~UNE_Socket();

    bool isValid() const { return valid; }
    // Whether this is a copy of other (both share one descriptor).
    bool sharesDescriptor(const UNE_Socket& other) const { return handle != nullptr && handle == other.handle; }
    int getHandle() const;

    void setBlocking(bool blocking);
    // Closes the descriptor for every copy; the object holds no socket afterwards.
    void close();
    // Wakes any call blocked on this socket (in any thread) and stops further traffic.
    void shutdownBoth();

    // How long the writes may wait for a peer that does not keep up (0: no limit), however the
    // peer makes room: from the moment a write first waits until the peer has taken what was
    // written before it, however many writes queue in that time. A write still waiting then
    // fails. A peer that takes each byte within this long of its writing keeps up.
    void setSendTimeout(uint32_t timeoutMs);
    // How long receiveWaiting waits for the first byte (kNoLimit: no limit).
    static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
    void setReceiveTimeout(uint32_t timeoutMs);

    // The text followed by one line feed. Without wait, a line that does not fit the send
    // buffer at once is not sent (false).
    bool sendLine(const char* text, bool wait = true);
    bool sendBytes(const void* bytes, size_t length);
    // Two buffers in one gathered write (a header and its payload).
    bool sendBytes(const void* first, size_t firstLength, const void* second, size_t secondLength);
    bool sendBytes(const void* first, size_t firstLength, const void* second, size_t secondLength, int flags);
    // Several buffers, in order, in gathered writes.
    struct Buffer {
        const void* data;
        size_t size;
    };
    bool sendBuffers(const Buffer* buffers, size_t count, int flags = 0);

    // Exactly n bytes into out (resized to n); false on an error or when the peer closes.
    bool receive(uint32_t n, std::vector<uint8_t>& out);
    bool receiveExactly(void* destination, size_t n);
    // At least one and at most capacity bytes; the count, or 0 on an error or a closed peer.
    size_t receiveSome(void* destination, size_t capacity);

    enum class Received { Bytes, NothingYet, Closed };
    // Without waiting: at most capacity bytes that have already arrived (count in got), nothing
    // yet, or Closed on an error, a closed peer or a shut-down socket.
    Received receiveNow(void* destination, size_t capacity, size_t& got);
    // As receiveNow, but sleeps in the receive until bytes come: NothingYet only after the
    // receive time-out. With whole, the receive returns once capacity bytes are there (or
    // earlier on an error, the peer's close or the time-out).
    Received receiveWaiting(void* destination, size_t capacity, size_t& got, bool whole = false);

protected:
    struct Handle;
    void setHandle(int handle);
    void markInvalid() { valid = false; }
    static void setDefaultOptions(int handle);
    Received receiveWith(void* destination, size_t capacity, size_t& got, int flags);
    // Whether the peer has taken the bytes written before the writes began to wait.
    bool caughtUp(int handle) const;

    bool valid;
    std::shared_ptr<Handle> handle;
};

}  // namespace MV
