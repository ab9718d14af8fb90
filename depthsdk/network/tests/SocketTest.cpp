// The socket layer over real loopback connections.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "SocketClient.h"
#include "SocketServer.h"

namespace {

using MV::SocketClient;
using MV::SocketServer;
using MV::UNE_Socket;

struct Pair {
    std::unique_ptr<SocketServer> server;
    std::unique_ptr<SocketClient> client;
    std::unique_ptr<UNE_Socket> accepted;
};

Pair connectPair() {
    Pair p;
    p.server = std::make_unique<SocketServer>(0, 1, false);
    EXPECT_TRUE(p.server->isValid());
    p.client = std::make_unique<SocketClient>("127.0.0.1", p.server->boundPort());
    EXPECT_TRUE(p.client->isValid());
    p.accepted = p.server->accept(5000);
    EXPECT_NE(p.accepted, nullptr);
    return p;
}

TEST(Socket, ServerListensOnLoopbackByDefaultAndSetsNoDelay) {
    SocketServer server(0, 1, false);
    ASSERT_TRUE(server.isValid());
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    ASSERT_EQ(::getsockname(server.getHandle(), reinterpret_cast<sockaddr*>(&local), &length), 0);
    EXPECT_EQ(ntohl(local.sin_addr.s_addr), INADDR_LOOPBACK);
    int noDelay = 0;
    length = sizeof(noDelay);
    ::getsockopt(server.getHandle(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length);
    EXPECT_EQ(noDelay, 1);
}

TEST(Socket, ClientNeedsADottedAddressAndAListener) {
    SocketServer server(0, 1, false);
    EXPECT_FALSE(SocketClient("localhost", server.boundPort()).isValid());
    EXPECT_FALSE(SocketClient("127.0.0.1", 70000).isValid());
    EXPECT_FALSE(SocketServer(0, 1, false, "not an address").isValid());
    const int port = server.boundPort();
    server.close();
    EXPECT_FALSE(SocketClient("127.0.0.1", port, 1000).isValid());
}

TEST(Socket, AcceptWithoutPeerTimesOutAndStaysValid) {
    SocketServer server(0, 1, false);
    EXPECT_EQ(server.accept(20), nullptr);
    EXPECT_TRUE(server.isValid());
}

TEST(Socket, LinesBytesAndLargeBuffersArriveWhole) {
    Pair p = connectPair();
    ASSERT_TRUE(p.client->sendLine("BYE"));
    std::vector<uint8_t> received;
    ASSERT_TRUE(p.accepted->receive(4, received));
    EXPECT_EQ(received, (std::vector<uint8_t>{0x42, 0x59, 0x45, 0x0A}));
    EXPECT_TRUE(p.accepted->receive(0, received));
    EXPECT_TRUE(received.empty());

    // More than the socket buffers hold: the sender loops over partial writes.
    std::vector<uint8_t> big(4u << 20);
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<uint8_t>(i * 7);
    }
    std::thread sender([&] { EXPECT_TRUE(p.client->sendBytes(big.data(), 16, big.data() + 16, big.size() - 16)); });
    ASSERT_TRUE(p.accepted->receive(static_cast<uint32_t>(big.size()), received));
    sender.join();
    EXPECT_EQ(received, big);
}

TEST(Socket, PeerClosingOrShutdownEndsAReceive) {
    Pair p = connectPair();
    ASSERT_TRUE(p.client->sendBytes("ab", 2));
    p.client.reset();
    std::vector<uint8_t> received;
    EXPECT_FALSE(p.accepted->receive(4, received));

    Pair q = connectPair();
    bool result = true;
    std::thread blocked([&] { result = q.accepted->receive(1, received); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    q.accepted->shutdownBoth();
    blocked.join();
    EXPECT_FALSE(result);
    // A write on a connection the peer closed fails instead of raising SIGPIPE.
    q.client->shutdownBoth();
    std::vector<uint8_t> chunk(1 << 20);
    bool sent = true;
    for (int i = 0; i < 64 && sent; ++i) {
        sent = q.client->sendBytes(chunk.data(), chunk.size());
    }
    EXPECT_FALSE(sent);
}

// A whole read whose bytes come in pieces: it returns them all once the last has come, also
// when part of them waited already when it began, and leaves the socket as it found it. A peer
// that leaves or a shutdown ends it.
TEST(Socket, ReceiveWholeWaitsForPiecesThatComeLater) {
    // The read in a thread of its own; a read that does not end in time is woken by a shutdown
    // and counts as failed.
    const auto readWhole = [](UNE_Socket& socket, std::vector<uint8_t>& into) {
        std::promise<bool> done;
        std::future<bool> result = done.get_future();
        std::thread reader([&] { done.set_value(socket.receiveWhole(into.data(), into.size())); });
        const bool ended = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!ended) {
            socket.shutdownBoth();
        }
        reader.join();
        EXPECT_TRUE(ended) << "the whole read did not end";
        return ended && result.get();
    };
    std::vector<uint8_t> message(300000);
    for (size_t i = 0; i < message.size(); ++i) {
        message[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    const size_t pieces[] = {0, 1000, 120000, 299999, 300000};
    std::vector<uint8_t> received(message.size());

    // Every piece comes after the read began; or the first already waits when it begins (a read
    // that took those bytes and then waited for the whole count would never end).
    for (const bool firstWaiting : {false, true}) {
        SCOPED_TRACE(firstWaiting ? "first piece waiting" : "all pieces later");
        Pair p = connectPair();
        size_t first = 0;
        if (firstWaiting) {
            ASSERT_TRUE(p.client->sendBytes(message.data(), pieces[1]));
            int waiting = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (::ioctl(p.accepted->getHandle(), FIONREAD, &waiting) == 0 && waiting < static_cast<int>(pieces[1]) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_EQ(waiting, static_cast<int>(pieces[1]));
            first = 1;
        }
        std::thread sender([&] {
            for (size_t i = first; i + 1 < std::size(pieces); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                EXPECT_TRUE(p.client->sendBytes(message.data() + pieces[i], pieces[i + 1] - pieces[i]));
            }
        });
        std::fill(received.begin(), received.end(), 0);
        EXPECT_TRUE(readWhole(*p.accepted, received));
        sender.join();
        EXPECT_EQ(received, message);
        int mark = 0;
        socklen_t length = sizeof(mark);
        ASSERT_EQ(::getsockopt(p.accepted->getHandle(), SOL_SOCKET, SO_RCVLOWAT, &mark, &length), 0);
        EXPECT_EQ(mark, 1);
    }

    // The peer leaves part-way.
    Pair p = connectPair();
    ASSERT_TRUE(p.client->sendBytes(message.data(), 1000));
    p.client.reset();
    EXPECT_FALSE(readWhole(*p.accepted, received));

    // A shutdown here while nothing comes.
    Pair q = connectPair();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        q.accepted->shutdownBoth();
    });
    EXPECT_FALSE(readWhole(*q.accepted, received));
    stopper.join();
}

// A look without waiting tells "nothing yet" (a live, quiet peer) from a peer that left or a
// socket shut down here; bytes that arrived before the close are still handed out first.
TEST(Socket, ReceiveNowTellsNothingYetFromClosed) {
    using Received = UNE_Socket::Received;
    const auto lookUntilNotQuiet = [](UNE_Socket& socket, char* into, size_t capacity, size_t& got) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        Received state = socket.receiveNow(into, capacity, got);
        while (state == Received::NothingYet && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            state = socket.receiveNow(into, capacity, got);
        }
        return state;
    };
    char buffer[8] = {};
    size_t got = 99;

    Pair p = connectPair();
    EXPECT_EQ(p.accepted->receiveNow(buffer, sizeof(buffer), got), Received::NothingYet);
    EXPECT_EQ(got, 0u);
    ASSERT_TRUE(p.client->sendBytes("abcde", 5));
    ASSERT_EQ(lookUntilNotQuiet(*p.accepted, buffer, 3, got), Received::Bytes);
    EXPECT_EQ(std::string(buffer, got), "abc");
    p.client.reset();
    // What came before the close, then the close.
    ASSERT_EQ(lookUntilNotQuiet(*p.accepted, buffer, sizeof(buffer), got), Received::Bytes);
    EXPECT_EQ(std::string(buffer, got), "de");
    EXPECT_EQ(lookUntilNotQuiet(*p.accepted, buffer, sizeof(buffer), got), Received::Closed);
    EXPECT_EQ(got, 0u);

    Pair q = connectPair();
    q.accepted->shutdownBoth();
    EXPECT_EQ(q.accepted->receiveNow(buffer, sizeof(buffer), got), Received::Closed);
    q.accepted->close();
    EXPECT_EQ(q.accepted->receiveNow(buffer, sizeof(buffer), got), Received::Closed);
    // The peer of a shut-down socket sees the close.
    EXPECT_EQ(lookUntilNotQuiet(*q.client, buffer, sizeof(buffer), got), Received::Closed);
}

}  // namespace
