#pragma once
// The network engine of one connection: a thread named "NetworkEngine" connects (client role)
// or listens and accepts one peer (server role), parses the incoming stream into messages and
// files each payload in a queue keyed by (message type, message id). Callers send framed
// messages from any thread and wait on the queue of the reply they expect. Requests and
// replies meet by id; pushes carry id 0.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BlockingQueue.h"
#include "ByteString.h"
#include "SocketClient.h"
#include "SocketServer.h"
#include "UneFrameParser.h"
#include "UneMessageHeader.h"
#include "mv/Return.h"
#include "platform/os/Thread.h"

namespace MV {

class UNE_Core {
public:
    struct Timeouts {
        uint32_t receiveMs = kDefaultReceiveTimeoutMs;  // every wait for a message
        uint32_t acceptMs = SocketServer::kDefaultAcceptTimeoutMs;
        uint32_t connectMs = SocketClient::kNoTimeout;
        // A write not done within this long (the peer stopped reading, or reads too slowly)
        // fails, and the connection is dropped.
        uint32_t sendMs = kDefaultReceiveTimeoutMs;
        // A connection whose next message does not begin within this long, or whose message once
        // begun is not complete within this long of its first byte, is closed (kNoLimit: never).
        uint32_t idleMs = UNE_Socket::kNoLimit;
    };

    // Limits on what the peer can make this side hold. One queue (a message type, or one id of
    // a type) holds at most the first two: a message filed into a full queue drops that queue's
    // oldest. The whole engine holds at most the last two: past them the largest queue drops its
    // oldest. So an unread type never keeps the others from being served.
    static constexpr uint32_t kMaxQueueMessages = 4096;
    static constexpr uint64_t kMaxQueueBytes = 32ull * 1024 * 1024;
    static constexpr uint64_t kMaxQueuedBytes = 256ull * 1024 * 1024;
    static constexpr uint32_t kMaxQueuedMessages = 65536;

    // A server that serves one peer turns every other one away at once: it writes this line
    // (followed by a line feed) where a message would begin and closes the connection. A client
    // that reads it makes no new connection, and its waits for replies fail with kBusyMessage.
    static constexpr const char* kRefusal = "BUSY";
    static constexpr const char* kBusyMessage = "Server busy: it serves another client";
    static constexpr uint32_t kBusyCode = 1793;
    // Peers that may wait for the server to accept them once the peer it serves has left.
    static constexpr int kListenBacklog = 128;

    UNE_Core();
    virtual ~UNE_Core();
    UNE_Core(const UNE_Core&) = delete;
    UNE_Core& operator=(const UNE_Core&) = delete;

    // Written by the owner before start.
    std::string host = "127.0.0.1";
    int port = 0;
    int listenPort = 0;  // 0 picks a free port (see boundPort)
    std::string listenAddress = SocketServer::kDefaultAddress;

    const char* getName() const { return "NetworkEngine"; }
    void setServerMode(bool server);
    void setTimeouts(const Timeouts& timeouts);
    // Starts the thread unless it runs; a client whose thread has ended (turned away by a busy
    // server, or after a failed reconnection) connects anew.
    void start();

    bool isConnected() const;
    // How many connections have come up since the engine was made. A client whose connection
    // broke connects again on its own, possibly to a restarted server: a new count means a new peer.
    uint64_t connectionCount() const { return connections.load(); }
    // How many of them have ended; in the server role the payloads a connection left unread
    // are dropped before this count rises.
    uint64_t endedConnectionCount() const { return endedConnections.load(); }
    // Waits until a connection is up; false after timeoutMs without one.
    bool waitConnected(uint32_t timeoutMs) const;
    // Server role: the port listened on once listening, else 0.
    int boundPort() const { return listening.load(); }
    // Server role: how many peers were turned away while another one was served.
    uint64_t refusedCount() const { return refusedPeers.load(); }
    // Client role: whether the server turned this client away (it served another one).
    bool wasRefused() const { return refused.load(); }
    // Whether the connection thread has been started and not yet ended.
    bool isRunning() const;

    uint64_t nextMessageId();
    // Sends under a fresh id and returns it, whether or not anything was sent.
    uint64_t sendMessage(const void* data, uint32_t length, uint8_t type);
    // False when not connected, when the write fails, or when the payload does not fit the
    // 24-bit length field (refused and reported instead of desynchronising the stream).
    bool sendMessageWithId(const void* data, size_t length, uint8_t type, uint64_t id);
    // As above, the payload being the buffers in order.
    bool sendBuffersWithId(const UNE_Socket::Buffer* buffers, size_t count, uint8_t type, uint64_t id);
    // As sendMessageWithId, but only on the connection that connectionCount() counted as
    // `connection` while it was up: once it has ended, nothing is written (and false returned),
    // whoever is connected now.
    bool sendMessageOn(uint64_t connection, const void* data, size_t length, uint8_t type, uint64_t id);

    // The payload of (type, id); "Timeout waiting for value" (256) after the receive time-out.
    // A reply that arrives after its waiter gave up is discarded.
    Return<ByteString> receiveMessage(uint8_t type, uint64_t id);
    // As above, waiting timeoutMs instead of the receive time-out.
    Return<ByteString> receiveMessage(uint8_t type, uint64_t id, uint32_t timeoutMs);
    // The payload under the lowest queued id of the type, with that id.
    Return<ByteString> receiveAnyMessage(uint8_t type, uint64_t& id);
    // Without waiting: the payload under the lowest id of the type that holds one, with that
    // id; false when no queue of the type holds any.
    bool takeAnyMessage(uint8_t type, uint64_t& id, ByteString& payload);
    bool hasMessage(uint8_t type) const;
    uint32_t messageCount(uint8_t type) const;
    void postDummy(uint8_t type);
    void watchType(uint8_t type);
    // Frees the storage kept for the payloads to come (a quiet engine need not hold it).
    void releaseSpareBuffers() { payloadPool->release(); }
    // Payloads filed and not yet taken, over every queue.
    uint32_t queuedMessageCount() const { return queuedMessages.load(); }
    Return<uint8_t> waitReadyType();
    // The next announced type within timeoutMs; then drops the announcements still queued (the
    // caller looks at every queue next).
    Return<uint8_t> waitReadyType(uint32_t timeoutMs);

    // Called on the connection thread right after each message of type has been filed, before
    // the type is announced; nothing is received while it runs, so it does little (it may send).
    // One hook per engine: setting one replaces the other. Removing returns once a call in
    // progress has ended, and removes the hook only while owner's is set. Neither is called
    // from inside the hook.
    using ArrivalHook = std::function<void()>;
    void setArrivalHook(uint8_t type, ArrivalHook hook, const void* owner);
    // The same hook for each of several types.
    void setArrivalHook(std::initializer_list<uint8_t> types, ArrivalHook hook, const void* owner);
    void removeArrivalHook(const void* owner);

    // Says "BYE" when connected (unless a write holds the connection or the farewell does not
    // fit at once), stops the thread and waits for its end. Writes in progress fail.
    void disconnect();

private:
    struct Queue : BlockingQueue<ByteString> {
        std::atomic<uint64_t> bytes{0};  // payload bytes filed and not yet taken
    };
    class SocketSource;

    void run();
    bool openServer();
    int acceptClient(std::unique_ptr<UNE_Socket>& accepted);
    bool connectClient();
    void closeConnection();
    void closeServer();
    void unblock();
    void setConnected(bool value);
    void receiveLoop();
    // Server role, while a peer is served (on served): turns away every other peer that
    // connects, until wake becomes readable or the listener fails. A peer that connects while
    // the served one is leaving (its farewell or its close waits to be read) is kept instead,
    // as the next connection (nextPeer); every one after it is turned away too.
    void refuseOthers(int listener, int wake, int served);
    // Whether the connection on served has ended or is about to: the engine has seen it end,
    // the peer has closed it and nothing of it waits to be read, or the receive loop stands
    // between messages with nothing read ahead and what waits to be read is the farewell.
    bool leaving(int served) const;
    // As leaving, and when the receive loop is reading the start of a message that waits on
    // served, as leaving once that read is done (a peer connecting while its farewell is read).
    bool leavingOnceRead(int served, int wake);
    // Receive loop: whether it stands between messages, with nothing read ahead, and reads
    // nothing now (published in betweenMessages for leaving).
    void setBetweenMessages(bool between);
    // Client role: the server turned this client away; every wait for a reply fails at once.
    void takeRefusal();
    // Sends on the connection up now, or only on the one counted as *on.
    bool sendOn(std::optional<uint64_t> on, const UNE_Socket::Buffer* buffers, size_t count, uint8_t type,
                uint64_t id);
    // A copy of the connection (sharing its descriptor) to write to outside socketLock; none
    // when there is none, or when it is not the one counted as *on.
    std::optional<UNE_Socket> writer(std::optional<uint64_t> on = std::nullopt);
    // The farewell, when no write holds the connection and it fits the send buffer at once.
    void sayFarewell();
    // Drops the payloads of every queue filled from the wire.
    void dropReceivedLocked();
    void emptyLocked(Queue& queue);
    // False when the payload was not filed (a late reply, an unknown id, no room).
    bool file(uint8_t type, uint64_t id, const ByteString& payload, bool local);
    // Drops the oldest payload of a queue (queueLock held); false when it holds none.
    bool dropOldestLocked(Queue& queue, uint8_t type, uint64_t id, const char* why);
    // The queue holding the most bytes (or messages), or null when all are empty (queueLock held).
    Queue* largestQueueLocked(bool byBytes, uint8_t& type, uint64_t& id);
    std::shared_ptr<Queue> getQueue(uint8_t type, uint64_t id);
    std::shared_ptr<Queue> findQueue(uint8_t type, uint64_t id) const;
    void removeQueueLocked(uint8_t type, uint64_t id);
    void takeFromAccount(const Return<ByteString>& result, Queue& queue);
    Return<ByteString> waitOn(Queue& queue, uint8_t type, uint32_t timeoutMs);
    void announce(uint8_t type);
    void runArrivalHook(uint8_t type);

    // connected: guarded by connectedLock, mirrored for lock-free reads.
    bool connected;
    mutable std::mutex connectedLock;
    mutable std::condition_variable connectedChanged;
    std::mutex socketLock;  // held while the connection or the server is replaced or looked up
    std::mutex sendLock;  // held for each write

    std::unique_ptr<SocketServer> server;
    std::unique_ptr<UNE_Socket> connection;
    uint64_t connectionNumber = 0;  // the count connection has (or will have once up); socketLock
    bool serverMode;
    Timeouts timeouts;
    std::atomic<bool> stopRequested;
    std::atomic<bool> connectionError;
    // The server sent its peer away: a peer that connects from then on is the next one served.
    std::atomic<bool> farewellSent{false};
    std::atomic<int> listening;
    std::atomic<uint64_t> connections{0};
    std::atomic<uint64_t> endedConnections{0};
    std::atomic<uint64_t> refusedPeers{0};
    int nextPeer = -1;  // written by the refuser, read after it has ended
    // Odd while the receive loop stands between messages (setBetweenMessages); each change
    // counts one up, so a reader sees whether the loop moved on meanwhile.
    std::atomic<uint64_t> betweenMessages{0};
    // Odd while the receive loop takes the start of a message from the socket, until the
    // connection's end it may bring is set; each change counts one up.
    std::atomic<uint64_t> startReads{0};
    std::atomic<bool> refused{false};

    mutable std::mutex queueLock;
    std::map<uint8_t, std::map<uint64_t, std::shared_ptr<Queue>>> queues;
    std::set<std::pair<uint8_t, uint64_t>> abandoned;  // replies whose waiter timed out
    uint32_t replyQueues;                               // queues with an id other than 0
    std::atomic<uint64_t> queuedBytes;
    std::atomic<uint32_t> queuedMessages;
    uint64_t droppedMessages = 0;  // queueLock; reports go out at powers of two

    std::shared_ptr<ByteStringPool> payloadPool;
    std::atomic<bool> watched[256];
    BlockingQueue<uint8_t> readyTypes;

    std::mutex hookLock;  // held while the hook runs or is replaced
    ArrivalHook arrivalHook;
    const void* hookOwner = nullptr;
    std::atomic<bool> hooked[256];  // the hook's types; read without the lock

    std::mutex threadLock;
    os::Thread thread;
};

}  // namespace MV
