// The socket layer over real loopback connections.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ulvo_network_testing/DescriptorFill.h"
#include "ulvo_network_testing/RefusingPort.h"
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
    // A closed server's port could be taken by another listener before the client connects.
    const RefusingPort refusing;
    ASSERT_NE(refusing.get(), 0);
    EXPECT_FALSE(SocketClient("127.0.0.1", refusing.get(), 1000).isValid());
}

TEST(Socket, AcceptWithoutPeerTimesOutAndStaysValid) {
    SocketServer server(0, 1, false);
    EXPECT_EQ(server.accept(20), nullptr);
    EXPECT_TRUE(server.isValid());
}

// Out of descriptors, an accept leaves the peer waiting and the listener good, and pauses before
// it returns, even when asked not to wait, so that a caller trying again does not spin: the peer
// is taken once descriptors are free again.
TEST(Socket, AcceptOutOfDescriptorsStaysValidAndTakesThePeerLater) {
    SocketServer server(0, 1, false);
    ASSERT_TRUE(server.isValid());
    DescriptorFill fill(1);
    ASSERT_TRUE(fill.full());
    SocketClient client("127.0.0.1", server.boundPort());
    ASSERT_TRUE(client.isValid());
    struct Row {
        uint32_t timeoutMs;
        uint32_t leastPauseMs;
    };
    // The first row finds the peer waiting, so the one that does not wait finds it too. Checked
    // once the descriptors are free: the undefined-behaviour checker needs some of its own.
    constexpr Row rows[] = {{5000, SocketServer::kResourcePauseMs}, {0, SocketServer::kShortResourcePauseMs}};
    struct Seen {
        bool none = false, valid = false;
        std::chrono::steady_clock::duration took{};
    } seen[std::size(rows)];
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto start = std::chrono::steady_clock::now();
        seen[i].none = server.accept(rows[i].timeoutMs) == nullptr;
        seen[i].took = std::chrono::steady_clock::now() - start;
        seen[i].valid = server.isValid();
    }
    fill.release();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].timeoutMs);
        EXPECT_TRUE(seen[i].none);
        EXPECT_GE(seen[i].took, std::chrono::milliseconds(rows[i].leastPauseMs / 2)) << "no pause before returning";
        EXPECT_TRUE(seen[i].valid);
    }
    const std::unique_ptr<UNE_Socket> accepted = server.accept(5000);
    ASSERT_NE(accepted, nullptr);
    EXPECT_TRUE(accepted->isValid());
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

// A waiting receive sleeps until bytes come (all that were asked for, with whole), gives
// "nothing yet" only once the receive time-out has passed, and ends on a shut-down socket.
TEST(Socket, ReceiveWaitingSleepsUntilBytesOrTheTimeOut) {
    using Received = UNE_Socket::Received;
    char buffer[8] = {};
    size_t got = 0;
    Pair p = connectPair();
    std::thread sender([&] {
        p.client->sendBytes("abc", 3);
        p.client->sendBytes("defgh", 5);
    });
    ASSERT_EQ(p.accepted->receiveWaiting(buffer, sizeof(buffer), got, true), Received::Bytes);
    sender.join();
    EXPECT_EQ(std::string(buffer, got), "abcdefgh");

    p.accepted->setReceiveTimeout(20);
    EXPECT_EQ(p.accepted->receiveWaiting(buffer, sizeof(buffer), got), Received::NothingYet);
    EXPECT_EQ(got, 0u);
    p.accepted->setReceiveTimeout(UNE_Socket::kNoLimit);
    std::thread closer([&] { p.accepted->shutdownBoth(); });
    EXPECT_EQ(p.accepted->receiveWaiting(buffer, sizeof(buffer), got), Received::Closed);
    closer.join();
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
