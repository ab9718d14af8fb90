// The engine over real loopback connections: a client and a server engine, or an engine and a
// raw socket playing a misbehaving peer.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "NetworkReport.h"
#include "ReportRecorder.h"
#include "UNE_Core.h"
#include "ulvo_network_testing/DescriptorFill.h"
#include "ulvo_network_testing/PacedReader.h"

namespace {
// An errno that the next accept taking a connection reports instead, the connection closed, as
// the system does for a pending connection that failed before it was taken (0: none).
std::atomic<int> acceptFault{0};
// An errno that the next accept reports instead of taking a connection, which stays pending, as
// the system does when it lacks a descriptor or memory for it (0: none).
std::atomic<int> acceptShortage{0};
// Accepts that failed for want of a descriptor.
std::atomic<int> acceptsOutOfDescriptors{0};
// An errno that the next eventfd reports instead of making a descriptor (0: none).
std::atomic<int> eventfdFault{0};

// Clears an injected fault when the test leaves, a failed assertion included, so that it does not
// reach the next test.
class FaultReset {
public:
    explicit FaultReset(std::atomic<int>& fault) : fault(fault) {}
    ~FaultReset() { fault = 0; }
    FaultReset(const FaultReset&) = delete;
    FaultReset& operator=(const FaultReset&) = delete;

private:
    std::atomic<int>& fault;
};
}  // namespace

extern "C" int eventfd(unsigned int count, int flags) noexcept {
    using Make = int (*)(unsigned int, int);
    static const Make next = reinterpret_cast<Make>(::dlsym(RTLD_NEXT, "eventfd"));
    const int fault = eventfdFault.exchange(0);
    if (fault != 0) {
        errno = fault;
        return -1;
    }
    return next(count, flags);
}

extern "C" int accept4(int listener, sockaddr* address, socklen_t* length, int flags) {
    using Accept = int (*)(int, sockaddr*, socklen_t*, int);
    static const Accept next = reinterpret_cast<Accept>(::dlsym(RTLD_NEXT, "accept4"));
    const int shortage = acceptShortage.exchange(0);
    if (shortage != 0) {
        errno = shortage;
        return -1;
    }
    const int peer = next(listener, address, length, flags);
    if (peer < 0 && errno == EMFILE) {
        ++acceptsOutOfDescriptors;
    }
    if (peer >= 0) {
        const int fault = acceptFault.exchange(0);
        if (fault != 0) {
            ::close(peer);
            errno = fault;
            return -1;
        }
    }
    return peer;
}

namespace {

using MV::ByteString;
using MV::UNE_Core;
using MV::UneMessageHeader;

constexpr uint32_t kWaitMs = 5000;

std::string text(const ByteString& bytes) { return std::string(bytes.data(), bytes.data() + bytes.size()); }

std::vector<uint8_t> wireFrame(uint8_t type, uint64_t id, const std::string& payload) {
    std::vector<uint8_t> out(UneMessageHeader::kSize + payload.size());
    UneMessageHeader{type, static_cast<uint32_t>(payload.size()), id}.encode(out.data());
    std::memcpy(out.data() + UneMessageHeader::kSize, payload.data(), payload.size());
    return out;
}

// Short time-outs: no test waits for a real one.
UNE_Core::Timeouts quick(uint32_t receiveMs = kWaitMs) {
    UNE_Core::Timeouts t;
    t.receiveMs = receiveMs;
    t.acceptMs = 20;
    t.connectMs = 2000;
    return t;
}

bool eventually(const std::function<bool()>& condition, int tries = 5000) {
    for (int i = 0; i < tries; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void startServer(UNE_Core& server, const UNE_Core::Timeouts& timeouts) {
    server.setServerMode(true);
    server.setTimeouts(timeouts);
    server.start();
    ASSERT_TRUE(eventually([&] { return server.boundPort() != 0; }));
}

void startServer(UNE_Core& server, uint32_t receiveMs = kWaitMs) { startServer(server, quick(receiveMs)); }

void startClient(UNE_Core& client, int port, uint32_t receiveMs = kWaitMs) {
    client.setServerMode(false);
    client.port = port;
    client.setTimeouts(quick(receiveMs));
    client.start();
}

void send(UNE_Core& engine, uint8_t type, uint64_t id, const std::string& payload) {
    ASSERT_TRUE(engine.sendMessageWithId(payload.data(), payload.size(), type, id));
}

struct Linked {
    UNE_Core server;
    UNE_Core client;
    explicit Linked(uint32_t clientReceiveMs = kWaitMs) {
        startServer(server);
        startClient(client, server.boundPort(), clientReceiveMs);
        EXPECT_TRUE(client.waitConnected(kWaitMs));
        EXPECT_TRUE(server.waitConnected(kWaitMs));
    }
};

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A raw peer on 127.0.0.1 with a small receive buffer, so that a writer to it fills up soon.
int rawPeer(int port);

// A server with the given send and idle time-outs, and a raw peer connected to it.
int serverWithRawPeer(UNE_Core& server, uint32_t sendMs, uint32_t idleMs) {
    UNE_Core::Timeouts timeouts = quick();
    timeouts.sendMs = sendMs;
    timeouts.idleMs = idleMs;
    startServer(server, timeouts);
    const int peer = rawPeer(server.boundPort());
    EXPECT_GE(peer, 0);
    EXPECT_TRUE(server.waitConnected(kWaitMs));
    return peer;
}

int rawPeer(int port) {
    const int d = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 4096;
    ::setsockopt(d, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(d, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(d);
        return -1;
    }
    return d;
}

// The first line a raw peer reads within timeoutMs (without its line feed); empty when none
// comes.
std::string readLine(int d, int timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{d, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) {
            continue;
        }
        char c = 0;
        if (::recv(d, &c, 1, 0) != 1) {
            break;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return {};
}

// Whether the peer's side of a raw connection was closed within timeoutMs.
bool closedByPeer(int d, int timeoutMs) {
    // What the peer wrote before it closed can fill megabytes of socket buffers: read it in blocks.
    std::vector<char> block(1 << 16);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{d, POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            const ssize_t got = ::recv(d, block.data(), block.size(), 0);
            if (got <= 0) {
                return true;
            }
        }
    }
    return false;
}

// Writes 1 MiB pushes until one fails (at most 64, far more than the socket buffers hold).
class StuckWriter {
public:
    explicit StuckWriter(UNE_Core& engine)
        : thread([this, &engine] {
              const std::vector<uint8_t> frame(1 << 20, 0x5A);
              for (int i = 0; i < 64; ++i) {
                  if (!engine.sendMessageWithId(frame.data(), frame.size(), MV::DataFramePush, 0)) {
                      failed = true;
                      break;
                  }
                  ++sent;
              }
              done = true;
          }) {}
    ~StuckWriter() { thread.join(); }
    std::atomic<int> sent{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> done{false};

private:
    std::thread thread;
};

// Starts next as a client of server, and starts it again each time the server turns it away
// (while it serves another peer), until the server has taken it as its connection number
// count; false when that does not happen within the wait.
bool connectServed(UNE_Core& server, UNE_Core& next, uint64_t count) {
    startClient(next, server.boundPort());
    return eventually([&] {
        if (next.wasRefused()) {
            next.start();
        }
        return server.connectionCount() >= count && next.isConnected();
    }, static_cast<int>(kWaitMs));
}

// Holds the server's thread in the arrival hook of each command message (up to kWaitMs) until
// released.
class HeldThread {
public:
    explicit HeldThread(UNE_Core& s) : server(s) {
        server.setArrivalHook(MV::SendCommand, [this] {
            std::unique_lock<std::mutex> guard(lock);
            held = true;
            changed.notify_all();
            changed.wait_for(guard, std::chrono::milliseconds(kWaitMs), [this] { return open; });
        }, this);
    }
    ~HeldThread() {
        release();
        server.removeArrivalHook(this);
    }
    HeldThread(const HeldThread&) = delete;
    HeldThread& operator=(const HeldThread&) = delete;

    // Whether the thread came into the hook within kWaitMs.
    bool waitHeld() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(kWaitMs), [this] { return held; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> guard(lock);
            open = true;
        }
        changed.notify_all();
    }

private:
    UNE_Core& server;
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool open = false;
};

// A new peer connects to the server (again while it is turned away), and its request is answered.
void expectNextPeerServed(UNE_Core& server) {
    UNE_Core next;
    ASSERT_TRUE(connectServed(server, next, server.connectionCount() + 1));
    const uint64_t id = next.sendMessage("hello", 5, MV::SendCommand);
    EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, id).get()), "hello");
    send(server, MV::SendCommandReply, id, "served");
    EXPECT_EQ(text(next.receiveMessage(MV::SendCommandReply, id).get()), "served");
}

TEST(Connection, FirstMessageIdOfAProcessIsOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whatever ran before
    EXPECT_EXIT(
        {
            UNE_Core engine;
            std::exit(engine.sendMessage("x", 1, 1) == 1 && engine.nextMessageId() == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Connection, IdsAreUniqueAcrossEnginesAndThreads) {
    UNE_Core a, b;
    std::vector<uint64_t> ids[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                ids[t].push_back((t % 2 ? a : b).nextMessageId());
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::set<uint64_t> all;
    for (auto& list : ids) {
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), 4000u);
}

TEST(Connection, RequestsAndRepliesMeetByIdAndPushesByType) {
    Linked link;
    const uint64_t id = link.client.sendMessage("ask", 3, MV::SendCommand);
    uint64_t receivedId = 0;
    MV::Return<ByteString> request = link.server.receiveMessage(MV::SendCommand, id);
    ASSERT_TRUE(request.succeeded());
    EXPECT_EQ(text(request.get()), "ask");
    send(link.server, MV::SendCommandReply, id, "answer");
    send(link.server, MV::DataFramePush, 0, "");  // an empty payload is a 27-byte message
    send(link.server, MV::DataFramePush, 0, "second");
    MV::Return<ByteString> reply = link.client.receiveMessage(MV::SendCommandReply, id);
    ASSERT_TRUE(reply.succeeded());
    EXPECT_EQ(text(reply.get()), "answer");

    ASSERT_TRUE(eventually([&] { return link.client.messageCount(MV::DataFramePush) == 2; }));
    EXPECT_TRUE(link.client.hasMessage(MV::DataFramePush));
    EXPECT_FALSE(link.client.hasMessage(MV::SendCommandReply));  // only id 0 counts
    EXPECT_EQ(link.client.receiveMessage(MV::DataFramePush, 0).get().size(), 0u);
    EXPECT_EQ(text(link.client.receiveMessage(MV::DataFramePush, 0).get()), "second");
    EXPECT_EQ(link.client.queuedMessageCount(), 0u);

    // receiveAnyMessage takes the lowest id of a type.
    const uint64_t first = link.client.sendMessage("1", 1, MV::IsReturnValueReady);
    const uint64_t second = link.client.sendMessage("2", 1, MV::IsReturnValueReady);
    ASSERT_TRUE(eventually([&] { return link.server.queuedMessageCount() == 2; }));
    EXPECT_EQ(text(link.server.receiveAnyMessage(MV::IsReturnValueReady, receivedId).get()), "1");
    EXPECT_EQ(receivedId, first);
    EXPECT_EQ(text(link.server.receiveAnyMessage(MV::IsReturnValueReady, receivedId).get()), "2");
    EXPECT_EQ(receivedId, second);
    MV::Return<ByteString> none = link.server.receiveAnyMessage(MV::IsReturnValueReady, receivedId);
    EXPECT_STREQ(none.getError().getMessage().ptr(), "No message are ready");
}

TEST(Connection, SendersOnSeveralThreadsNeverInterleaveOnTheWire) {
    Linked link;
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::pair<uint64_t, std::string>> sent[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Sizes up to 96 KiB, so that writes are split by the kernel.
                const std::string payload(static_cast<size_t>((i * 7919 + t * 104729) % 98304), static_cast<char>('a' + t));
                sent[t].push_back({link.client.sendMessage(payload.data(), static_cast<uint32_t>(payload.size()), MV::SendCommand),
                                   payload});
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (const auto& list : sent) {
        for (const auto& [id, payload] : list) {
            MV::Return<ByteString> got = link.server.receiveMessage(MV::SendCommand, id);
            ASSERT_TRUE(got.succeeded()) << id;
            EXPECT_EQ(text(got.get()), payload) << id;
        }
    }
}

TEST(Connection, LateRepliesAndRepliesToUnknownIdsAreDropped) {
    test::ReportRecorder reports;
    Linked link(/*clientReceiveMs=*/30);
    const uint64_t id = link.client.sendMessage("slow", 4, MV::WaitForReturnValue);
    MV::Return<ByteString> timedOut = link.client.receiveMessage(MV::WaitForReturnValueReply, id);
    ASSERT_TRUE(timedOut.failed());
    EXPECT_STREQ(timedOut.getError().getMessage().ptr(), "Timeout waiting for value");
    link.client.watchType(MV::WaitForReturnValueReply);
    link.client.watchType(MV::TryGetReturnValueReply);
    send(link.server, MV::WaitForReturnValueReply, id, "too late");
    send(link.server, MV::TryGetReturnValueReply, id + 1000000, "never asked");
    send(link.server, MV::EventPush, 0, "marker");
    ASSERT_TRUE(eventually([&] { return link.client.hasMessage(MV::EventPush); }));
    EXPECT_EQ(link.client.queuedMessageCount(), 1u);  // the marker alone
    EXPECT_EQ(reports.count("Received message dropped (no request carries its id): type 131, id " +
                            std::to_string(id + 1000000)),
              1u);
    // Neither dropped reply is announced as ready.
    EXPECT_TRUE(link.client.waitReadyType().failed());
}

std::string indexPayload(uint32_t i) { return std::string(reinterpret_cast<const char*>(&i), sizeof(i)); }

TEST(Connection, AFloodOfOneUnreadTypeLeavesTheOthersServed) {
    test::ReportRecorder reports;
    UNE_Core server;
    startServer(server);
    MV::SocketClient raw("127.0.0.1", server.boundPort());
    ASSERT_TRUE(raw.isValid());
    constexpr uint32_t kFlood = 200000;
    constexpr uint32_t kRequests = 20000;
    std::vector<uint8_t> bytes;
    bytes.reserve(kFlood * 31 + kRequests * 31 + 64);
    for (uint32_t i = 0; i < kFlood; ++i) {
        const auto part = wireFrame(7, 0, indexPayload(i));
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    // Requests with ids of their own, as a busy client sends them, then a push of another type.
    for (uint32_t i = 0; i < kRequests; ++i) {
        const auto part = wireFrame(1, 1000 + i, indexPayload(i));
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    const auto last = wireFrame(8, 0, "served");
    bytes.insert(bytes.end(), last.begin(), last.end());
    ASSERT_TRUE(raw.sendBytes(bytes.data(), bytes.size()));

    // Parsing the flood takes seconds in a sanitizer build: wait well past the usual time-out.
    MV::Return<ByteString> served = server.receiveMessage(8, 0, 120000);
    ASSERT_TRUE(served.succeeded()) << served.getDescription().ptr();
    EXPECT_EQ(text(served.get()), "served");
    // The unread type kept only its newest messages.
    EXPECT_EQ(server.messageCount(7), UNE_Core::kMaxQueueMessages);
    EXPECT_EQ(text(server.receiveMessage(7, 0).get()), indexPayload(kFlood - UNE_Core::kMaxQueueMessages));
    EXPECT_GE(reports.count("Received message dropped (queue full, oldest dropped): type 7, id 0 (1 dropped so far)"),
              1u);
    // Every request is there to be answered, in id order.
    for (uint32_t i = 0; i < kRequests; ++i) {
        uint64_t id = 0;
        MV::Return<ByteString> request = server.receiveAnyMessage(1, id);
        ASSERT_TRUE(request.succeeded()) << i;
        ASSERT_EQ(id, 1000 + i);
        ASSERT_EQ(text(request.get()), indexPayload(i));
    }
    EXPECT_EQ(server.queuedMessageCount(), UNE_Core::kMaxQueueMessages - 1);
}

TEST(Connection, OversizedPayloadIsRefusedAtSendAndTheConnectionSurvives) {
    test::ReportRecorder reports;
    Linked link;
    std::vector<uint8_t> huge(UneMessageHeader::kMaxPayload + 1);
    EXPECT_FALSE(link.client.sendMessageWithId(huge.data(), huge.size(), MV::SendCommand, 5));
    EXPECT_EQ(reports.count("Message of 16777216 bytes refused: a payload holds at most 16777215 bytes"), 1u);
    const uint64_t id = link.client.sendMessage("ok", 2, MV::SendCommand);
    EXPECT_EQ(text(link.server.receiveMessage(MV::SendCommand, id).get()), "ok");
}

TEST(Connection, SendingWhileNotConnectedWritesNothingButTakesAnId) {
    UNE_Core idle;
    const uint64_t first = idle.sendMessage("x", 1, 1);
    EXPECT_EQ(idle.sendMessage("x", 1, 1), first + 1);
    EXPECT_FALSE(idle.sendMessageWithId("x", 1, 1, 3));
}

// The next client may connect while the server is still closing the first connection: it must
// not be reset with its first message lost.
TEST(Connection, FarewellIsFiledAndTheServerAcceptsTheNextClient) {
    UNE_Core server;
    server.watchType(MV::Disconnect);
    startServer(server);
    {
        UNE_Core client;
        startClient(client, server.boundPort());
        ASSERT_TRUE(client.waitConnected(kWaitMs));
        client.disconnect();
        EXPECT_FALSE(client.isRunning());
        EXPECT_FALSE(client.isConnected());
    }
    MV::Return<uint8_t> ready = server.waitReadyType();
    ASSERT_TRUE(ready.succeeded());
    EXPECT_EQ(ready.get(), MV::Disconnect);
    EXPECT_EQ(text(server.receiveMessage(MV::Disconnect, 0).get()), "DISCONNECT");

    UNE_Core again;
    startClient(again, server.boundPort());
    ASSERT_TRUE(again.waitConnected(kWaitMs));
    const uint64_t id = again.sendMessage("hello", 5, MV::SendCommand);
    EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, id).get()), "hello");
}

// A client that connects while the server is busy with another waits in the listen queue; what it
// sends is read once the first client has left.
// While the server serves one client it turns every other one away at once, with the refusal
// on the wire: that client does not connect again by itself, its waits for replies fail at once
// with the busy server's error, and the served client goes on undisturbed. Once the first
// client has left, the second one is served when it tries again.
TEST(Connection, ASecondClientIsTurnedAwayWhileTheFirstIsServedAndServedOnceItLeaves) {
    Linked first;
    MV::SocketClient raw("127.0.0.1", first.server.boundPort());
    ASSERT_TRUE(raw.isValid());
    raw.setReceiveTimeout(kWaitMs);
    std::vector<uint8_t> refusal;
    ASSERT_TRUE(raw.receive(5, refusal));
    EXPECT_EQ(std::string(refusal.begin(), refusal.end()), "BUSY\n");
    EXPECT_FALSE(raw.receive(1, refusal)) << "the refused connection stays open";

    UNE_Core second;
    startClient(second, first.server.boundPort());
    ASSERT_TRUE(eventually([&] { return second.wasRefused() && !second.isRunning(); }));
    const auto asked = std::chrono::steady_clock::now();
    MV::Return<ByteString> reply = second.receiveMessage(MV::SendCommandReply, second.nextMessageId());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(kWaitMs / 2));
    ASSERT_TRUE(reply.failed());
    EXPECT_EQ(reply.getErrorCode(), UNE_Core::kBusyCode);
    EXPECT_EQ(std::string(reply.getDescription().ptr()), UNE_Core::kBusyMessage);
    EXPECT_EQ(first.server.refusedCount(), 2u);

    const uint64_t id = first.client.sendMessage("still served", 12, MV::SendCommand);
    EXPECT_EQ(text(first.server.receiveMessage(MV::SendCommand, id).get()), "still served");
    EXPECT_EQ(first.server.connectionCount(), 1u);

    first.client.disconnect();
    ASSERT_TRUE(connectServed(first.server, second, 2));
    const uint64_t again = second.sendMessage("served", 6, MV::SendCommand);
    EXPECT_EQ(text(first.server.receiveMessage(MV::SendCommand, again).get()), "served");
}

// A connection that fails before the server takes it (the accept reports its network error)
// costs only that connection: the server listens on and serves the next peer, and while it
// serves one it goes on turning the others away.
TEST(Connection, AnAcceptFailingForOnePendingPeerLeavesTheServerListening) {
    for (const int fault : {EPROTO, ENOPROTOOPT, EOPNOTSUPP, ENETDOWN, ENETUNREACH, ENONET, EHOSTDOWN,
                            EHOSTUNREACH, ECONNABORTED, EPERM}) {
        SCOPED_TRACE(std::strerror(fault));
        UNE_Core server;
        startServer(server);
        UNE_Core client;
        const FaultReset reset(acceptFault);
        for (const bool serving : {false, true}) {
            acceptFault = fault;
            const int lost = rawPeer(server.boundPort());
            ASSERT_GE(lost, 0);
            EXPECT_TRUE(closedByPeer(lost, kWaitMs));
            ::close(lost);
            EXPECT_EQ(acceptFault.load(), 0) << "no accept took the failing connection";
            if (!serving) {
                ASSERT_TRUE(connectServed(server, client, 1)) << "the server stopped listening";
                continue;
            }
            const int other = rawPeer(server.boundPort());
            ASSERT_GE(other, 0);
            EXPECT_EQ(readLine(other, kWaitMs), "BUSY") << "the server stopped turning peers away";
            ::close(other);
        }
        acceptFault = 0;
        const uint64_t id = client.sendMessage("hello", 5, MV::SendCommand);
        EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, id).get()), "hello");
    }
}

// A server that runs out of descriptors listens on: the peer that connected meanwhile is served
// once descriptors are free again, and so is the next one.
TEST(Connection, AServerOutOfDescriptorsListensOnAndServesOnceTheyAreFree) {
    UNE_Core server;
    startServer(server);
    int waiting = -1;
    {
        DescriptorFill fill(1);
        ASSERT_TRUE(fill.full());
        acceptsOutOfDescriptors = 0;
        waiting = rawPeer(server.boundPort());
        ASSERT_GE(waiting, 0);
        // Tried again after a failure: the listener is still open.
        EXPECT_TRUE(eventually([] { return acceptsOutOfDescriptors.load() >= 2; }));
    }
    ASSERT_TRUE(server.waitConnected(kWaitMs)) << "the server stopped listening";
    const auto frame = wireFrame(MV::SendCommand, 1, "waited");
    ASSERT_EQ(::send(waiting, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, 1).get()), "waited");
    ::close(waiting);
    UNE_Core next;
    ASSERT_TRUE(connectServed(server, next, 2));
    const uint64_t id = next.sendMessage("hello", 5, MV::SendCommand);
    EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, id).get()), "hello");
}

// The other shortages an accept reports (system-wide descriptors, buffers, memory) leave the
// peer waiting in the backlog too: the server takes it on a later try.
TEST(Connection, AnAcceptShortOfResourcesTakesTheWaitingPeerLater) {
    for (const int fault : {ENFILE, ENOBUFS, ENOMEM}) {
        SCOPED_TRACE(std::strerror(fault));
        UNE_Core server;
        startServer(server);
        const FaultReset reset(acceptShortage);
        acceptShortage = fault;
        UNE_Core client;
        ASSERT_TRUE(connectServed(server, client, 1)) << "the server stopped listening";
        EXPECT_EQ(acceptShortage.load(), 0) << "no accept reported the shortage";
        const uint64_t id = client.sendMessage("hello", 5, MV::SendCommand);
        EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, id).get()), "hello");
    }
}

// A server that has no way to turn others away while it serves a client (no wake-up
// descriptor) says so in its log, and serves its client all the same.
TEST(Connection, AServerThatCannotTurnOthersAwaySaysSoAndServesItsClient) {
    std::mutex lock;
    std::vector<std::string> lines;
    MV::NetworkReport::setLogSink([&](int, const char* line) {
        std::lock_guard<std::mutex> guard(lock);
        lines.emplace_back(line);
    });
    {
        const FaultReset reset(eventfdFault);
        eventfdFault = EMFILE;
        Linked linked;
        const uint64_t id = linked.client.sendMessage("hello", 5, MV::SendCommand);
        EXPECT_EQ(text(linked.server.receiveMessage(MV::SendCommand, id).get()), "hello");
        // Looked at once a message has come through: the server makes its wake-up descriptor just
        // after it reports the connection.
        EXPECT_EQ(eventfdFault.load(), 0);
    }
    MV::NetworkReport::setLogSink(nullptr);
    const std::string expected = "Other clients are not turned away while this one is served (no wake-up descriptor: " +
                                 std::string(std::strerror(EMFILE)) + ").\n";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << "the log does not say why";
}

// A client that connects as the one served leaves (its farewell or its close not yet read by
// the server, whose thread is still busy with the last request) is the next one served, not
// turned away.
TEST(Connection, AClientConnectingAsTheServedOneLeavesIsServedNext) {
    for (const bool farewell : {true, false}) {
        SCOPED_TRACE(farewell ? "left with a farewell" : "closed the connection");
        UNE_Core server;
        HeldThread held(server);
        startServer(server);
        const int leaving = rawPeer(server.boundPort());
        ASSERT_GE(leaving, 0);
        const auto last = wireFrame(MV::SendCommand, 1, "last");
        ASSERT_EQ(::send(leaving, last.data(), last.size(), MSG_NOSIGNAL), static_cast<ssize_t>(last.size()));
        ASSERT_TRUE(held.waitHeld());
        if (farewell) {
            ASSERT_EQ(::send(leaving, "BYE\n", 4, MSG_NOSIGNAL), 4);
        }
        ::close(leaving);
        UNE_Core next;
        startClient(next, server.boundPort());
        const bool settled = eventually([&] { return next.wasRefused() || server.refusedCount() != 0; }, 300);
        EXPECT_FALSE(settled) << "turned away";
        // One that comes after the next one, while the server is still busy, is turned away at once.
        ASSERT_TRUE(next.waitConnected(kWaitMs));
        const int third = rawPeer(server.boundPort());
        ASSERT_GE(third, 0);
        EXPECT_EQ(readLine(third, kWaitMs), "BUSY") << "the peer after the next one was not turned away";
        EXPECT_EQ(server.connectionCount(), 1u) << "turned away only once the next one was served";
        ::close(third);
        held.release();
        EXPECT_TRUE(eventually([&] { return server.connectionCount() == 2 && server.isConnected(); }));
        EXPECT_FALSE(next.wasRefused());
        EXPECT_EQ(server.refusedCount(), 1u);
    }
}

// Over and over, the served peer leaves (an engine's disconnect, a farewell and a close, or a
// close alone) and the next one connects at once: the next one is always served, never turned
// away, however the server's thread and its refuser interleave.
TEST(Connection, APeerConnectingTheMomentTheServedOneHasLeftIsAlwaysServed) {
    enum class Leave { Disconnect, FarewellAndClose, Close };
    UNE_Core server;
    startServer(server);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    uint64_t served = 0;
    for (int round = 0; round < 3000 && std::chrono::steady_clock::now() < until; ++round) {
        const Leave leave = static_cast<Leave>(round % 3);
        SCOPED_TRACE("round " + std::to_string(round));
        std::unique_ptr<UNE_Core> engine;
        int raw = -1;
        if (leave == Leave::Disconnect) {
            engine = std::make_unique<UNE_Core>();
            startClient(*engine, server.boundPort());
            ASSERT_TRUE(engine->waitConnected(kWaitMs));
        } else {
            raw = rawPeer(server.boundPort());
            ASSERT_GE(raw, 0);
        }
        ++served;
        ASSERT_TRUE(eventually([&] { return server.connectionCount() == served && server.isConnected(); }))
            << "not served";
        ASSERT_EQ(server.refusedCount(), 0u);
        // The last request of the one leaving, read by the server before it leaves.
        const uint64_t id = 1000 + static_cast<uint64_t>(round);
        if (engine) {
            send(*engine, MV::SendCommand, id, "last");
        } else {
            const auto last = wireFrame(MV::SendCommand, id, "last");
            ASSERT_EQ(::send(raw, last.data(), last.size(), MSG_NOSIGNAL), static_cast<ssize_t>(last.size()));
        }
        EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, id).get()), "last");
        if (engine) {
            engine->disconnect();
        } else {
            if (leave == Leave::FarewellAndClose) {
                ASSERT_EQ(::send(raw, "BYE\n", 4, MSG_NOSIGNAL), 4);
            }
            ::close(raw);
        }
        const int next = rawPeer(server.boundPort());
        ASSERT_GE(next, 0);
        ++served;
        EXPECT_TRUE(eventually([&] { return server.connectionCount() == served || server.refusedCount() != 0; }));
        ASSERT_EQ(server.refusedCount(), 0u) << "turned away though the served peer had left";
        ::close(next);
    }
}

// The farewell's bytes within a message are no farewell: while the server is busy with one
// message and holds the start of the next one, whose payload goes on with "BYE", a peer that
// connects is turned away, and the served one goes on.
TEST(Connection, FarewellBytesWithinAMessageDoNotMakeTheServedPeerLeave) {
    UNE_Core server;
    HeldThread held(server);
    startServer(server);
    const int served = rawPeer(server.boundPort());
    ASSERT_GE(served, 0);
    // The first message, then the header and the first bytes of the second one, in one write.
    const std::string payload = "head" + std::string("BYE\n") + std::string(200, 'p');
    std::vector<uint8_t> burst = wireFrame(MV::SendCommand, 1, "first");
    const auto second = wireFrame(MV::SendCommand, 2, payload);
    const size_t cut = UneMessageHeader::kSize + 4;
    burst.insert(burst.end(), second.begin(), second.begin() + static_cast<std::ptrdiff_t>(cut));
    ASSERT_EQ(::send(served, burst.data(), burst.size(), MSG_NOSIGNAL), static_cast<ssize_t>(burst.size()));
    ASSERT_TRUE(held.waitHeld());
    const size_t rest = second.size() - cut;
    ASSERT_EQ(::send(served, second.data() + cut, rest, MSG_NOSIGNAL), static_cast<ssize_t>(rest));
    std::string answers[2];
    for (std::string& answer : answers) {
        const int other = rawPeer(server.boundPort());
        ASSERT_GE(other, 0);
        answer = readLine(other, kWaitMs);
        ::close(other);
    }
    held.release();
    EXPECT_EQ(answers[0], "BUSY") << "a peer was kept waiting while the served one was not leaving";
    EXPECT_EQ(answers[1], "BUSY");
    EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, 1).get()), "first");
    EXPECT_TRUE(text(server.receiveMessage(MV::SendCommand, 2).get()) == payload) << "the payload differs";
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_EQ(server.endedConnectionCount(), 0u);
    EXPECT_EQ(server.refusedCount(), 2u);
    ::close(served);
}

// A peer that connects and never reads: the write that finds no room gives up after the send
// time-out, the connection is dropped and the next peer is served.
TEST(Connection, AWriteToAPeerThatReadsNothingFailsAndTheNextPeerIsServed) {
    UNE_Core server;
    const int stuck = serverWithRawPeer(server, 200, MV::UNE_Socket::kNoLimit);
    ASSERT_GE(stuck, 0);
    {
        StuckWriter writer(server);
        const bool gaveUp = eventually([&] { return writer.done.load(); }, 20000);
        if (!gaveUp) {
            ::close(stuck);  // lets the writer go, so the test can end
        }
        ASSERT_TRUE(gaveUp) << "the write to a peer that reads nothing never ended";
        EXPECT_TRUE(writer.failed.load());
    }
    EXPECT_TRUE(closedByPeer(stuck, 30000));
    ::close(stuck);
    expectNextPeerServed(server);
}

// The send time-out bounds a whole write: a peer that reads a little now and then, each time
// well within the time-out, cannot hold the connection for longer, and one that reads nothing is
// dropped after one time-out (a write taken in pieces does not start it again).
TEST(Connection, TheSendTimeOutBoundsAWholeWriteHoweverThePeerReads) {
    constexpr uint32_t kSendMs = 1000;
    for (const int readEveryMs : {0, 100}) {
        SCOPED_TRACE(readEveryMs == 0 ? "a peer that reads nothing" : "a peer that reads 2 KiB every 100 ms");
        UNE_Core server;
        const int peer = serverWithRawPeer(server, kSendMs, MV::UNE_Socket::kNoLimit);
        ASSERT_GE(peer, 0);
        std::atomic<bool> stopReading{false};
        std::thread reader([&] {
            std::vector<char> block(2048);
            while (readEveryMs != 0 && !stopReading.load()) {
                pollfd none{-1, 0, 0};
                ::poll(&none, 0, readEveryMs);
                ::recv(peer, block.data(), block.size(), MSG_DONTWAIT);
            }
        });
        // Messages of 3 MiB until one fails (at most 64, far more than the socket buffers hold);
        // how long the failing one took.
        const std::vector<uint8_t> payload(3 << 20, 0x5A);
        std::atomic<bool> done{false};
        std::atomic<bool> written{true};
        std::chrono::steady_clock::duration took{};
        std::thread writer([&] {
            for (int i = 0; i < 64 && written.load(); ++i) {
                const auto started = std::chrono::steady_clock::now();
                written = server.sendMessageWithId(payload.data(), payload.size(), MV::DataFramePush, 0);
                took = std::chrono::steady_clock::now() - started;
            }
            done = true;
        });
        const bool ended = eventually([&] { return done.load(); }, 20000);
        if (!ended) {
            ::shutdown(peer, SHUT_RDWR);  // lets the writer go, so the test can end
        }
        writer.join();
        stopReading = true;
        reader.join();
        ::close(peer);
        ASSERT_TRUE(ended) << "the write outlived its send time-out many times over";
        EXPECT_FALSE(written.load());
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
        EXPECT_GE(ms, kSendMs - 10);
        EXPECT_LT(ms, 2 * kSendMs) << "the write took more than one send time-out";
    }
}

// Many queued writes share one send time-out: a peer that takes one 1 MiB message every 300 ms,
// each write done well within the 500 ms time-out, does not keep up with the queue behind them
// and is dropped soon after the first write had to wait, not after the last of them.
TEST(Connection, QueuedWritesToAPeerThatDoesNotKeepUpShareOneSendTimeOut) {
    constexpr uint32_t kSendMs = 500;
    constexpr int kMessages = 64;  // 64 MiB: far more than the socket buffers hold
    UNE_Core server;
    const int peer = serverWithRawPeer(server, kSendMs, MV::UNE_Socket::kNoLimit);
    ASSERT_GE(peer, 0);
    // One message's worth every 300 ms.
    PacedReader reader(peer, 1u << 20, 300);
    const std::vector<uint8_t> payload(1 << 20, 0x5A);
    std::atomic<bool> done{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        for (int i = 0; i < kMessages; ++i) {
            if (!server.sendMessageWithId(payload.data(), payload.size(), MV::DataFramePush, 0)) {
                break;
            }
            ++written;
        }
        done = true;
    });
    // Without one deadline for the queue the writes go on for about 17 s.
    const bool ended = eventually([&] { return done.load(); }, 6000);
    if (!ended) {
        ::shutdown(peer, SHUT_RDWR);  // lets the writer go, so the test can end
    }
    writer.join();
    reader.stop();
    ::close(peer);
    ASSERT_TRUE(ended) << "the queued writes held the connection for more than one send time-out, " << written.load()
                       << " of " << kMessages << " written";
    EXPECT_LT(written.load(), kMessages);
    expectNextPeerServed(server);
}

// A peer that keeps up is not dropped for once falling behind: 64 KiB every millisecond, a
// peer that pauses until the writes wait, then 100 ms more, and then reads only 1.1 times as
// fast as they come. The writes wait for room until the end, but each byte is taken soon after
// it was written, far within the 1 s send time-out; catching up takes longer than the test.
TEST(Connection, APeerCatchingUpSlightlyFasterThanTheWritesAfterAPauseIsKept) {
    constexpr uint32_t kSendMs = 1000;
    constexpr int kMessages = 2000;
    constexpr size_t kPayload = 64 * 1024;
    constexpr size_t kFrame = UneMessageHeader::kSize + kPayload;
    constexpr uint64_t kTotal = static_cast<uint64_t>(kMessages) * kFrame;
    using Clock = std::chrono::steady_clock;
    UNE_Core server;
    const int peer = serverWithRawPeer(server, kSendMs, MV::UNE_Socket::kNoLimit);
    ASSERT_GE(peer, 0);
    const auto start = Clock::now();
    auto elapsedMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::atomic<int> written{0};
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        const std::vector<uint8_t> payload(kPayload, 0x5A);
        for (int i = 0; i < kMessages; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(i));
            if (!server.sendMessageWithId(payload.data(), payload.size(), MV::DataFramePush, 0)) {
                failed = true;
                return;
            }
            ++written;
        }
    });
    uint64_t taken = 0;
    bool closed = false;
    std::vector<char> block(1 << 16);
    // The pause: until the writes lag 20 ms behind (they wait for room), then 100 ms more.
    while (!failed.load() && written.load() < kMessages && elapsedMs() - written.load() < 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto resumed = Clock::now();
    const double bytesPerMs = 1.1 * static_cast<double>(kFrame);
    while (taken < kTotal && !closed) {
        const double sinceMs = std::chrono::duration<double, std::milli>(Clock::now() - resumed).count();
        const uint64_t allowed = std::min<uint64_t>(kTotal, static_cast<uint64_t>(sinceMs * bytesPerMs));
        if (taken >= allowed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const size_t want = static_cast<size_t>(std::min<uint64_t>(allowed - taken, block.size()));
        pollfd ready{peer, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            closed = failed.load();
            continue;
        }
        const ssize_t got = ::recv(peer, block.data(), want, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closed = true;
        }
        taken += got > 0 ? static_cast<uint64_t>(got) : 0;
    }
    writer.join();
    ::close(peer);
    EXPECT_FALSE(failed.load()) << "dropped at " << written.load() << " of " << kMessages << " messages, "
                                << taken << " bytes taken";
    EXPECT_EQ(written.load(), kMessages);
    EXPECT_EQ(taken, kTotal);
}

// Stopping the engine does not wait for a write that a peer holds up, however long its time-out.
TEST(Connection, DisconnectDoesNotWaitForAStuckWrite) {
    UNE_Core server;
    const int stuck = serverWithRawPeer(server, 600000, MV::UNE_Socket::kNoLimit);
    ASSERT_GE(stuck, 0);
    StuckWriter writer(server);
    ASSERT_TRUE(eventually([&] { return writer.sent.load() >= 4; }));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        server.disconnect();
        stopped = true;
    });
    const bool prompt = eventually([&] { return stopped.load() && writer.done.load(); }, 20000);
    if (!prompt) {
        ::close(stuck);  // lets the writer and the stop go, so the test can end
    }
    stopper.join();
    EXPECT_TRUE(prompt) << "disconnect waited for the stuck write";
    EXPECT_FALSE(server.isRunning());
    if (prompt) {
        ::close(stuck);
    }
}

// A peer that stops reading and then says goodbye (or half-closes): the end of its connection
// ends a write still held up on it, whatever the send time-out, so the write lock is free for the
// next peer and the old descriptor is closed.
TEST(Connection, TheEndOfAConnectionEndsAWriteHeldUpOnIt) {
    UNE_Core server;
    const int stuck = serverWithRawPeer(server, 600000, MV::UNE_Socket::kNoLimit);
    ASSERT_GE(stuck, 0);
    {
        StuckWriter writer(server);
        ASSERT_TRUE(eventually([&] { return writer.sent.load() >= 4; }));
        ASSERT_EQ(::send(stuck, "BYE\n", 4, MSG_NOSIGNAL), 4);
        ::shutdown(stuck, SHUT_WR);
        const bool ended = eventually([&] { return writer.done.load(); }, 20000);
        if (!ended) {
            ::close(stuck);  // lets the writer go, so the test can end
        }
        ASSERT_TRUE(ended) << "a write outlived the connection it was held up on";
        EXPECT_TRUE(writer.failed.load());
    }
    ::close(stuck);
    expectNextPeerServed(server);
}

// Threads pushing 256 KiB messages through an engine as fast as it takes them, until destroyed.
class PushingThreads {
public:
    PushingThreads(UNE_Core& engine, int count) {
        for (int w = 0; w < count; ++w) {
            threads.emplace_back([this, &engine] {
                const std::vector<uint8_t> push(256 * 1024, 0x33);
                while (!stop.load()) {
                    if (!engine.sendMessageWithId(push.data(), push.size(), MV::EventPush, 0)) {
                        engine.waitConnected(20);
                    }
                }
            });
        }
    }
    ~PushingThreads() {
        stop = true;
        for (auto& t : threads) {
            t.join();
        }
    }

private:
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};

// Writers that still hold the connection of a peer that has left fail on it; that failure
// concerns the old connection only, never the peer served next.
TEST(Connection, AWriteFailingOnALeftConnectionSparesTheNextOne) {
    UNE_Core server;
    startServer(server);
    const PushingThreads writers(server, 3);
    constexpr uint64_t kRounds = 40;
    for (uint64_t round = 0; round < kRounds; ++round) {
        // A peer that reads nothing leaves while the writers are held up on it; the next one
        // is already waiting to be accepted.
        const int leaving = rawPeer(server.boundPort());
        ASSERT_GE(leaving, 0);
        ASSERT_TRUE(eventually([&] { return server.connectionCount() > 2 * round; }));
        ASSERT_EQ(::send(leaving, "BYE\n", 4, MSG_NOSIGNAL), 4);
        UNE_Core next;
        std::thread closer([&] { ::close(leaving); });
        const bool served = connectServed(server, next, 2 * round + 2);
        closer.join();
        ASSERT_TRUE(served) << "round " << round;
        for (int i = 0; i < 3; ++i) {
            next.receiveMessage(MV::EventPush, 0).ignoreError();
        }
        // Only the peer that left has gone; the one served next was never dropped.
        EXPECT_EQ(server.connectionCount(), 2 * round + 2) << "round " << round;
        EXPECT_EQ(server.endedConnectionCount(), 2 * round + 1) << "round " << round;
        if (server.connectionCount() != 2 * round + 2) {
            break;
        }
        next.disconnect();
        ASSERT_TRUE(eventually([&] { return server.endedConnectionCount() == 2 * round + 2; }, 20000));
    }
}

// A message meant for one connection goes to it alone: before it is up and once it has ended
// nothing is written, also while the next peer is served, whom a message meant for it reaches.
TEST(Connection, AMessageMeantForAConnectionGoesToItAlone) {
    UNE_Core server;
    startServer(server);
    EXPECT_FALSE(server.sendMessageOn(1, "early", 5, MV::EventPush, 0));
    UNE_Core first;
    ASSERT_TRUE(connectServed(server, first, 1));
    EXPECT_TRUE(server.sendMessageOn(1, "first", 5, MV::EventPush, 0));
    EXPECT_EQ(text(first.receiveMessage(MV::EventPush, 0).get()), "first");
    const uint64_t id = first.nextMessageId();
    EXPECT_TRUE(first.sendMessageOn(first.connectionCount(), "up", 2, MV::SendCommand, id));
    EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, id).get()), "up");
    first.disconnect();
    UNE_Core second;
    ASSERT_TRUE(connectServed(server, second, 2));
    EXPECT_FALSE(server.sendMessageOn(1, "stale", 5, MV::EventPush, 0));
    EXPECT_TRUE(server.sendMessageOn(2, "second", 6, MV::EventPush, 0));
    EXPECT_EQ(text(second.receiveMessage(MV::EventPush, 0).get()), "second");
}

// Payloads of a type nobody reads do not outlive the connection that brought them.
TEST(Connection, PayloadsNobodyReadGoWithTheirConnection) {
    UNE_Core server;
    startServer(server);
    MV::SocketClient raw("127.0.0.1", server.boundPort());
    ASSERT_TRUE(raw.isValid());
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 5; ++i) {
        const auto part = wireFrame(7, 0, std::string(100000, 'x'));
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    const auto request = wireFrame(MV::SendCommand, 42, "never answered");
    bytes.insert(bytes.end(), request.begin(), request.end());
    ASSERT_TRUE(raw.sendBytes(bytes.data(), bytes.size()));
    ASSERT_TRUE(eventually([&] { return server.queuedMessageCount() == 6; }));
    raw.close();
    EXPECT_TRUE(eventually([&] { return server.queuedMessageCount() == 0; }))
        << server.queuedMessageCount() << " payloads held after the peer left";
    EXPECT_EQ(server.messageCount(7), 0u);
    uint64_t id = 0;
    ByteString payload;
    EXPECT_FALSE(server.takeAnyMessage(MV::SendCommand, id, payload));
}

// What the engine notes for itself about a connection (the peer's farewell) outlives it: its
// owner reads it after the connection has gone.
TEST(Connection, TheNoteOfAFarewellOutlivesItsConnection) {
    UNE_Core server;
    startServer(server);
    MV::SocketClient raw("127.0.0.1", server.boundPort());
    ASSERT_TRUE(raw.isValid());
    const auto unread = wireFrame(7, 0, "never read");
    ASSERT_TRUE(raw.sendBytes(unread.data(), unread.size()));
    ASSERT_TRUE(raw.sendLine("BYE"));
    ASSERT_TRUE(eventually([&] { return server.endedConnectionCount() == 1; }));
    EXPECT_EQ(server.messageCount(7), 0u);
    EXPECT_EQ(server.messageCount(MV::Disconnect), 1u);
}

// A peer that sends part of a header and then nothing is closed after the idle time; the peer
// waiting behind it is served.
TEST(Connection, AnIdleHalfOpenPeerIsClosedAndTheNextServed) {
    UNE_Core server;
    const int halfOpen = serverWithRawPeer(server, quick().sendMs, 300);
    ASSERT_GE(halfOpen, 0);
    const auto header = wireFrame(MV::SendCommand, 9, "never finished");
    ASSERT_EQ(::send(halfOpen, header.data(), 12, MSG_NOSIGNAL), 12);

    UNE_Core next;
    ASSERT_TRUE(connectServed(server, next, 2));
    const uint64_t id = next.sendMessage("hello", 5, MV::SendCommand);
    MV::Return<ByteString> got = server.receiveMessage(MV::SendCommand, id, 30000);
    EXPECT_TRUE(got.succeeded()) << "the peer behind an idle one was not served";
    if (got.succeeded()) {
        EXPECT_EQ(text(got.get()), "hello");
    }
    EXPECT_TRUE(closedByPeer(halfOpen, 30000));
    ::close(halfOpen);
}

TEST(Connection, DisconnectSaysByeOnTheWire) {
    MV::SocketServer listener(0, 1, false);
    UNE_Core client;
    startClient(client, listener.boundPort());
    std::unique_ptr<MV::UNE_Socket> peer = listener.accept(kWaitMs);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(client.waitConnected(kWaitMs));
    client.disconnect();
    EXPECT_FALSE(client.isRunning());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(peer->receive(4, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "BYE\n");
}

// A peer that answers the farewell by closing at once races the disconnect; the client never
// takes that close for a broken connection to make again.
TEST(Connection, APeerClosingOnTheFarewellBringsNoNewConnection) {
    MV::SocketServer listener(0, 4, false);
    for (int round = 0; round < 1000; ++round) {
        UNE_Core client;
        startClient(client, listener.boundPort());
        std::unique_ptr<MV::UNE_Socket> peer = listener.accept(kWaitMs);
        ASSERT_NE(peer, nullptr);
        ASSERT_TRUE(client.waitConnected(kWaitMs));
        std::thread closer([&] {
            std::vector<uint8_t> bytes;
            peer->receive(4, bytes);
            peer->close();
        });
        client.disconnect();
        closer.join();
        // The client's thread has ended: a connection it made is already waiting to be accepted.
        ASSERT_TRUE(listener.accept(0) == nullptr) << "connected again after the disconnect, round " << round;
    }
}

TEST(Connection, StrayBytesAndReservedTypesFromARawPeer) {
    UNE_Core server;
    startServer(server);
    MV::SocketClient raw("127.0.0.1", server.boundPort());
    ASSERT_TRUE(raw.isValid());
    std::vector<uint8_t> bytes = {'g', 'a', 'r', 'b', 'x'};
    for (const auto& part : {wireFrame(200, 0, "ignored"), wireFrame(132, 0, "DUMMY"), wireFrame(1, 77, "after")}) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    ASSERT_TRUE(raw.sendBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(text(server.receiveMessage(1, 77).get()), "after");
    EXPECT_FALSE(server.hasMessage(200));
    EXPECT_FALSE(server.hasMessage(132));
}

// A large payload whose pieces come with pauses between them, so that the engine has read part
// of it before the rest comes: it arrives whole, each byte in its place, and the message after
// it is read as one.
TEST(Connection, ALargePayloadInPiecesWithPausesArrivesWhole) {
    UNE_Core server;
    startServer(server);
    server.watchType(MV::DataFramePush);
    MV::SocketClient raw("127.0.0.1", server.boundPort());
    ASSERT_TRUE(raw.isValid());
    std::string payload(300000, '\0');
    for (size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<char>(i * 31 + i / 256);
    }
    std::vector<uint8_t> bytes = wireFrame(MV::DataFramePush, 0, payload);
    const auto after = wireFrame(1, 77, "after");
    bytes.insert(bytes.end(), after.begin(), after.end());
    const size_t cuts[] = {0, UneMessageHeader::kSize + 9000, 150001, bytes.size() - after.size() - 1, bytes.size()};
    for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
        ASSERT_TRUE(raw.sendBytes(bytes.data() + cuts[i], cuts[i + 1] - cuts[i]));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    MV::Return<ByteString> got = server.receiveMessage(MV::DataFramePush, 0);
    ASSERT_TRUE(got.succeeded()) << got.getDescription().ptr();
    // Compared as a whole, not printed.
    EXPECT_TRUE(text(got.get()) == payload) << "the payload differs";
    EXPECT_EQ(text(server.receiveMessage(1, 77).get()), "after");
}

// Frames whose pieces come with pauses shorter than the idle time, each frame complete within
// the idle time of its first byte (a header cut in two, a payload in pieces), keep the
// connection however long all of them take.
TEST(Connection, PausesShorterThanTheIdleTimeKeepFramesInPiecesAlive) {
    constexpr uint32_t kIdleMs = 1200;
    UNE_Core server;
    const int peer = serverWithRawPeer(server, quick().sendMs, kIdleMs);
    ASSERT_GE(peer, 0);
    const std::string payload(300000, 'p');
    for (const uint64_t id : {9, 10, 11}) {
        const std::vector<uint8_t> bytes = wireFrame(MV::SendCommand, id, payload);
        const size_t cuts[] = {0, 5, UneMessageHeader::kSize + 50000, 150000, bytes.size()};
        for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs / 6));
            const size_t length = cuts[i + 1] - cuts[i];
            ASSERT_EQ(::send(peer, bytes.data() + cuts[i], length, MSG_NOSIGNAL), static_cast<ssize_t>(length));
        }
    }
    const auto after = wireFrame(MV::SendCommand, 12, "after");
    ASSERT_EQ(::send(peer, after.data(), after.size(), MSG_NOSIGNAL), static_cast<ssize_t>(after.size()));
    for (const uint64_t id : {9, 10, 11}) {
        MV::Return<ByteString> got = server.receiveMessage(MV::SendCommand, id);
        ASSERT_TRUE(got.succeeded()) << got.getDescription().ptr();
        EXPECT_TRUE(text(got.get()) == payload) << "the payload differs";
    }
    EXPECT_EQ(text(server.receiveMessage(MV::SendCommand, 12).get()), "after");
    EXPECT_EQ(server.endedConnectionCount(), 0u);
    ::close(peer);
}

// A message must be complete within the idle time of its first byte, however its bytes trickle
// in: a peer that sends one byte of a frame every 150 ms (each pause well within the 600 ms idle
// time; the frame would take 20 s) is dropped, and the next peer served.
TEST(Connection, AMessageTrickledInByteByByteIsDroppedWithinTheIdleTime) {
    constexpr uint32_t kIdleMs = 600;
    UNE_Core server;
    const int peer = serverWithRawPeer(server, quick().sendMs, kIdleMs);
    ASSERT_GE(peer, 0);
    std::atomic<bool> stopSending{false};
    std::thread trickler([&] {
        const std::vector<uint8_t> bytes = wireFrame(MV::SendCommand, 9, std::string(100, 't'));
        for (const uint8_t byte : bytes) {
            if (stopSending.load() || ::send(peer, &byte, 1, MSG_NOSIGNAL) != 1) {
                return;
            }
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 150);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    const bool dropped = closedByPeer(peer, 4000);
    const auto took = std::chrono::steady_clock::now() - started;
    stopSending = true;
    trickler.join();
    ::close(peer);
    ASSERT_TRUE(dropped) << "a trickling peer kept the connection";
    EXPECT_LT(took, std::chrono::milliseconds(3 * kIdleMs));
    EXPECT_FALSE(server.hasMessage(MV::SendCommand));
    expectNextPeerServed(server);
}

// A peer that falls silent within a large payload is dropped once the idle time has passed
// since its last bytes, not an idle time after the receive that was waiting for them.
TEST(Connection, APeerSilentWithinALargePayloadIsDroppedAfterTheIdleTime) {
    constexpr uint32_t kIdleMs = 1500;
    UNE_Core server;
    const int peer = serverWithRawPeer(server, quick().sendMs, kIdleMs);
    ASSERT_GE(peer, 0);
    const std::vector<uint8_t> bytes = wireFrame(MV::SendCommand, 9, std::string(300000, 'p'));
    const size_t sent = UneMessageHeader::kSize + 100000;
    ASSERT_EQ(::send(peer, bytes.data(), sent, MSG_NOSIGNAL), static_cast<ssize_t>(sent));
    const auto silentSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(closedByPeer(peer, 30000));
    // Two idle times or more when the time-out counts from the start of each receive; up to
    // almost one idle time of lateness on a loaded machine still tells the two apart.
    EXPECT_LT(std::chrono::steady_clock::now() - silentSince, std::chrono::milliseconds(kIdleMs * 2 - 100));
    ::close(peer);
}

TEST(Connection, TheArrivalHookAnswersEachFiledMessageOfItsTypeUntilItsOwnerRemovesIt) {
    Linked link;
    std::mutex lock;
    std::vector<std::pair<int, uint32_t>> calls;  // hook, messages then queued
    const auto hook = [&](int which) {
        return [&, which] {
            {
                const std::lock_guard<std::mutex> guard(lock);
                calls.emplace_back(which, link.client.messageCount(MV::DataFramePush));
            }
            // Sending from the connection thread, as a frame request does.
            link.client.sendMessageWithId(nullptr, 0, MV::FrameRequest, 0);
        };
    };
    const auto seen = [&] {
        const std::lock_guard<std::mutex> guard(lock);
        return calls;
    };
    const int first = 0, second = 0;
    link.client.setArrivalHook(MV::DataFramePush, hook(1), &first);
    send(link.server, MV::EventPush, 0, "not watched");
    send(link.server, MV::DataFramePush, 0, "a");
    send(link.server, MV::DataFramePush, 0, "b");
    ASSERT_TRUE(eventually([&] { return link.server.messageCount(MV::FrameRequest) == 2; }));
    EXPECT_EQ(seen(), (std::vector<std::pair<int, uint32_t>>{{1, 1}, {1, 2}}));

    link.client.setArrivalHook(MV::DataFramePush, hook(2), &second);  // replaces the first
    link.client.removeArrivalHook(&first);                            // no longer the one set
    send(link.server, MV::DataFramePush, 0, "c");
    ASSERT_TRUE(eventually([&] { return link.server.messageCount(MV::FrameRequest) == 3; }));
    EXPECT_EQ(seen().back(), (std::pair<int, uint32_t>{2, 3}));

    link.client.removeArrivalHook(&second);
    send(link.server, MV::DataFramePush, 0, "d");
    ASSERT_TRUE(eventually([&] { return link.client.messageCount(MV::DataFramePush) == 4; }));
    EXPECT_EQ(seen().size(), 3u);

    // Removing waits for a call in progress.
    std::atomic<bool> inside{false}, finished{false};
    link.client.setArrivalHook(
        MV::DataFramePush,
        [&] {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        },
        &first);
    send(link.server, MV::DataFramePush, 0, "e");
    ASSERT_TRUE(eventually([&] { return inside.load(); }));
    link.client.removeArrivalHook(&first);
    EXPECT_TRUE(finished.load());
}

TEST(Connection, ClientReconnectsOnceThenReportsTheLostConnection) {
    test::ReportRecorder reports;
    MV::SocketServer listener(0, 1, false);
    UNE_Core client;
    client.watchType(MV::ConnectionLost);
    startClient(client, listener.boundPort());
    std::unique_ptr<MV::UNE_Socket> peer = listener.accept(kWaitMs);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(client.waitConnected(kWaitMs));
    peer.reset();  // closed without a farewell: the client connects again
    std::unique_ptr<MV::UNE_Socket> second = listener.accept(kWaitMs);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(eventually([&] { return client.isConnected(); }));

    listener.close();  // nobody to reconnect to any more
    second.reset();
    MV::Return<uint8_t> ready = client.waitReadyType();
    ASSERT_TRUE(ready.succeeded());
    EXPECT_EQ(ready.get(), MV::ConnectionLost);
    EXPECT_EQ(text(client.receiveMessage(MV::ConnectionLost, 0).get()), "DUMMY_MSG");
    ASSERT_TRUE(eventually([&] { return !client.isRunning(); }));
    ASSERT_EQ(reports.count("Client connection failed"), 1u);
    EXPECT_TRUE(reports.reports().back().fatal);
}

TEST(Connection, DisconnectEndsAServerStillWaitingForAPeer) {
    UNE_Core server;
    UNE_Core::Timeouts t = quick();
    t.acceptMs = 60000;  // only the unblock can end the wait in time
    server.setTimeouts(t);
    server.start();
    ASSERT_TRUE(eventually([&] { return server.boundPort() != 0; }));
    const auto before = std::chrono::steady_clock::now();
    server.disconnect();
    EXPECT_FALSE(server.isRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
}


// What a sleeping wait may cost beyond the same receive that times out at once plus a bare
// condition variable's timed wait, both in the same process: their cost follows the build
// (sanitizers instrument every lock and allocation) and the load. A waiter that polls first burns
// its whole polling time (200 us) on top.
constexpr double kSleepingWaitExtra = 100e-6;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A wait for a payload that does not come sleeps from its start, also right after waits that
// ended at once (a waiter that polls first burns the processor for its polling time).
TEST(Connection, AWaitWithNothingComingCostsNoProcessorTime) {
    UNE_Core engine;
    constexpr uint32_t kWaitMs = 5;
    bool timedOut = true, quickFound = true;
    // The processor time of one receive with nothing posted, right after three that found theirs.
    const auto emptyReceive = [&](uint32_t timeoutMs) {
        for (int quick = 0; quick < 3; ++quick) {
            engine.postDummy(MV::ConnectionLost);
        }
        for (int quick = 0; quick < 3; ++quick) {
            MV::Return<ByteString> posted = engine.receiveMessage(MV::ConnectionLost, 0, kWaitMs);
            quickFound = quickFound && posted.succeeded();
            posted.ignoreError();
        }
        const double before = threadCpuSeconds();
        MV::Return<ByteString> none = engine.receiveMessage(MV::ConnectionLost, 0, timeoutMs);
        const double cost = threadCpuSeconds() - before;
        timedOut = timedOut && none.failed();
        none.ignoreError();
        return cost;
    };
    // The same timed wait on a bare condition variable, in this build and under this load.
    std::mutex lock;
    std::condition_variable never;
    const auto bareWait = [&] {
        const double before = threadCpuSeconds();
        std::unique_lock<std::mutex> guard(lock);
        never.wait_for(guard, std::chrono::milliseconds(kWaitMs), [] { return false; });
        return threadCpuSeconds() - before;
    };
    // Taken in turns, so that the load's changes fall on the three alike; atOnce is the engine's
    // own bookkeeping of a receive that fails, without any wait.
    std::vector<double> waits, atOnces, bares;
    for (int round = 0; round < 41; ++round) {
        waits.push_back(emptyReceive(kWaitMs));
        atOnces.push_back(emptyReceive(0));
        bares.push_back(bareWait());
    }
    ASSERT_TRUE(quickFound) << "a posted payload was not found at once";
    ASSERT_TRUE(timedOut) << "a wait with nothing posted found a payload";
    const double waited = median(waits), atOnce = median(atOnces), bare = median(bares);
    // Going to sleep and waking costs microseconds; polling, the whole polling time. The median
    // wait counts, not one the machine's load happened to slow.
    EXPECT_LT(waited, atOnce + bare + kSleepingWaitExtra)
        << "a wait cost " << waited * 1e6 << " us of processor time, the same receive timing out at once "
        << atOnce * 1e6 << " us, a bare timed wait " << bare * 1e6 << " us";
    // Failing at once is a timed wait's bookkeeping without the sleep; a waiter that polls however
    // short its timeout burns its polling time here too.
    EXPECT_LT(atOnce, bare + kSleepingWaitExtra)
        << "a receive timing out at once cost " << atOnce * 1e6 << " us of processor time, a bare timed wait "
        << bare * 1e6 << " us";
}

// Answers each framed request on the socket with "done" under its id, after working on it for
// workUs (a busy loop), until the peer closes. Runs in a child process: only system calls.
[[noreturn]] void answerInChild(int listener, int workUs) {
    const int d = ::accept(listener, nullptr, nullptr);
    uint8_t message[64];
    for (;;) {
        size_t got = 0;
        while (got < UneMessageHeader::kSize) {
            const ssize_t n = ::recv(d, message + got, UneMessageHeader::kSize - got, 0);
            if (n <= 0) {
                ::_exit(0);
            }
            got += static_cast<size_t>(n);
        }
        UneMessageHeader header = UneMessageHeader::decode(message);
        for (uint32_t left = header.length; left > 0;) {
            const ssize_t n = ::recv(d, message, std::min<uint32_t>(left, sizeof(message)), 0);
            if (n <= 0) {
                ::_exit(0);
            }
            left -= static_cast<uint32_t>(n);
        }
        timespec start{}, now{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        do {
            clock_gettime(CLOCK_MONOTONIC, &now);
        } while ((now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000 < workUs);
        header.type = MV::SendCommandReply;
        header.length = 4;
        header.encode(message);
        std::memcpy(message + UneMessageHeader::kSize, "done", 4);
        if (::send(d, message, UneMessageHeader::kSize + 4, MSG_NOSIGNAL) <= 0) {
            ::_exit(0);
        }
    }
}

// Replies that come a little later than at once, from a server (another process) that works
// briefly on each request: the threads of this process that wait for them (the caller, the
// connection thread) sleep until they come instead of polling for them.
TEST(Connection, WaitsForQuickRepliesCostNoProcessorTime) {
    MV::SocketServer listener(0, 1, false);
    ASSERT_TRUE(listener.isValid());
    const pid_t child = ::fork();  // before this test starts any thread
    if (child == 0) {
        answerInChild(listener.getHandle(), 120);
    }
    ASSERT_GT(child, 0);
    {
        UNE_Core client;
        startClient(client, listener.boundPort());
        ASSERT_TRUE(client.waitConnected(kWaitMs));
        const auto roundTrip = [&] {
            const uint64_t id = client.sendMessage("work", 4, MV::SendCommand);
            return client.receiveMessage(MV::SendCommandReply, id).succeeded();
        };
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(roundTrip());
        }
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        for (int i = 0; i < 500; ++i) {
            ASSERT_TRUE(roundTrip()) << i;
        }
        const double cpu = processCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        // Two threads polling through every wait would take more than the whole wall time;
        // sleeping ones, only what waking costs.
        EXPECT_LT(cpu, 0.8 * wall) << "process time " << cpu << " s in " << wall << " s";
        client.disconnect();
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// A stream of large payloads, whose pieces come quickly, arrives whole and in order; once it
// stops, the connection threads and the waiters sleep instead of polling.
TEST(Connection, StreamsArriveWholeAndQuietConnectionsSleep) {
    Linked link;
    link.client.watchType(MV::DataFramePush);
    constexpr uint32_t kFrameBytes = 640 * 480 * 2 + 64;
    for (uint32_t frame = 0; frame < 24; ++frame) {
        std::string payload(kFrameBytes, '\0');
        for (uint32_t i = 0; i < kFrameBytes; ++i) {
            payload[i] = static_cast<char>(i * 31 + frame);
        }
        send(link.server, MV::DataFramePush, 0, payload);
        MV::Return<ByteString> got = link.client.receiveMessage(MV::DataFramePush, 0);
        ASSERT_TRUE(got.succeeded()) << frame;
        // Compared as a whole, not printed: a mismatch would fill the log with 600 KB.
        ASSERT_TRUE(text(got.get()) == payload) << "frame " << frame << " differs";
        ASSERT_TRUE(link.client.waitReadyType(kWaitMs).succeeded());
        // Replies that come at once, as over loopback.
        const uint64_t id = link.client.sendMessage("ask", 3, MV::SendCommand);
        ASSERT_TRUE(link.server.receiveMessage(MV::SendCommand, id).succeeded());
        send(link.server, MV::SendCommandReply, id, "answer");
        ASSERT_TRUE(link.client.receiveMessage(MV::SendCommandReply, id).succeeded());
    }

    // Quiet: a reader waits for the next push, an idle loop waits for announcements, as the
    // remote device's pulse thread does.
    std::atomic<bool> quiet{true};
    std::thread reader([&] { EXPECT_TRUE(link.client.receiveMessage(MV::DataFramePush, 0, 60000).succeeded()); });
    std::thread idler([&] {
        while (quiet.load()) {
            link.client.waitReadyType(5).ignoreError();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A long window, so that a late thread start or one slow wake-up on a loaded machine weighs
    // little next to a thread that never sleeps.
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const double cpu = processCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    quiet = false;
    send(link.server, MV::DataFramePush, 0, "wake");
    reader.join();
    idler.join();
    // Four threads polling would take several times the wall time; sleeping ones almost none.
    EXPECT_LT(cpu, 0.25 * wall) << "process time " << cpu << " s in " << wall << " s";
}

}  // namespace
