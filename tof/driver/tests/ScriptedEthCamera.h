/*
 * Runs a small TCP server on a background thread that lives from the constructor to the
 * destructor. For each packet, Serve reads a 16-byte header and the payload, stores type and
 * payload, then asks the reply function what to send. The free functions build answers in the same
 * little-endian layout. m_mutex guards the received list and the peer descriptor, which the test's
 * thread and the server's thread share.
 */
#pragma once
// A camera peer on 127.0.0.1 with an ephemeral port: it accepts one connection, records every
// packet it receives and answers through a reply function (or stays silent).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace celdra::test {

using Bytes = std::vector<uint8_t>;

struct PeerPacket {
    int32_t type;
    Bytes payload;
};

// The cast to uint32_t lets the shifts work on plain bits, low byte first: 540 is 0x21C and
// becomes 1C 02 00 00.
inline void PutLe(Bytes& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
inline int32_t GetLe(const uint8_t* b) {
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// A packet as bytes on the wire.
inline Bytes Packet(int32_t type, const Bytes& payload, int32_t magic = 540, std::optional<int32_t> length = {}) {
    Bytes out;
    PutLe(out, magic);
    PutLe(out, type);
    // A given length goes out even when it differs from the payload, so a test can announce
    // another size; without one, Words({1, 2}) yields 8.
    PutLe(out, length.value_or(static_cast<int32_t>(payload.size())));
    PutLe(out, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
inline Bytes Words(std::initializer_list<int32_t> words) {
    Bytes out;
    for (int32_t w : words)
        PutLe(out, w);
    return out;
}

class ScriptedEthCamera {
public:
    // What to send back for a received packet; an empty answer sends nothing. Returning false
    // closes the connection after the answer.
    using Reply = std::function<bool(const PeerPacket&, Bytes& answer)>;

    explicit ScriptedEthCamera(Reply reply) : m_reply(std::move(reply)) {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listener, 4);
        // The port was left 0, so the kernel picks a free one at bind and it has to be read back
        // here.
        socklen_t size = sizeof a;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ScriptedEthCamera() {
        // On Linux this wakes a blocked accept with an error, so Serve can end even if nobody
        // connected.
        shutdown(m_listener, SHUT_RDWR);
        {
            // The lock keeps Serve from closing the descriptor between the check and the shutdown.
            // It is dropped before the join because Serve takes it on its way out.
            std::lock_guard<std::mutex> g(m_mutex);
            if (m_peer >= 0)
                shutdown(m_peer, SHUT_RDWR);
        }
        m_thread.join();
        ::close(m_listener);
    }

    int Port() const { return m_port; }
    std::vector<PeerPacket> Received() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_received;
    }

private:
    static bool ReadN(int s, uint8_t* d, size_t n) {
        while (n > 0) {
            const ssize_t r = recv(s, d, n, 0);
            if (r <= 0)
                return false;
            d += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }

    void Serve() {
        const int peer = accept(m_listener, nullptr, nullptr);
        if (peer < 0)
            return;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_peer = peer;
        }
        for (;;) {
            uint8_t h[16];
            if (!ReadN(peer, h, 16))
                break;
            PeerPacket p{GetLe(h + 4), Bytes(static_cast<size_t>(GetLe(h + 8)))};
            if (!p.payload.empty() && !ReadN(peer, p.payload.data(), p.payload.size()))
                break;
            {
                std::lock_guard<std::mutex> g(m_mutex);
                m_received.push_back(p);
            }
            Bytes answer;
            // Called without the lock, after the packet is stored, so the reply function may call
            // Received and finds this packet there.
            const bool keep = m_reply(p, answer);
            if (!answer.empty())
                send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (!keep)
                break;
        }
        std::lock_guard<std::mutex> g(m_mutex);
        ::close(peer);
        m_peer = -1;
    }

    Reply m_reply;
    int m_listener = -1;
    int m_peer = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<PeerPacket> m_received;
    std::thread m_thread;
};

}  // namespace celdra::test
