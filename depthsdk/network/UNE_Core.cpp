#include "UNE_Core.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "NetworkReport.h"

namespace MV {

namespace {

// Message ids are unique across every engine of the process; the first one is 1.
std::atomic<uint64_t> messageIdCounter{0};

constexpr uint32_t kGeneralFailure = 256;
constexpr uint32_t kAbandonedLimit = 4096;
constexpr size_t kReceiveChunk = 64 * 1024;
constexpr std::chrono::milliseconds kFarewellWait{200};
// How long a peer that connects waits at most for the read of the served peer's message start
// (one that trickles in keeps the read going).
constexpr std::chrono::milliseconds kStartReadWait{1000};
constexpr const char* kDummyPayload = "DUMMY_MSG";
constexpr const char* kDisconnectPayload = "DISCONNECT";

void logInfo(const char* text) { NetworkReport::log(NetworkReport::kInfoLevel, text); }

std::string describeDrop(const char* why, uint8_t type, uint64_t id) {
    return std::string("Received message dropped (") + why + "): type " + std::to_string(type) + ", id " +
           std::to_string(id);
}

}  // namespace

// Reads the connection through a small buffer, so that a header costs no system call of its
// own; large payloads go straight from the socket into their destination. A read sleeps in the
// receive itself (one system call). A connection counts as broken when the first byte of a
// message does not come within the idle time, or when a message once begun is not complete
// within the idle time of its first byte, however its bytes trickle in.
class UNE_Core::SocketSource : public UneFrameParser::Source {
public:
    SocketSource(UNE_Socket& s, uint32_t idle)
        : socket(s), idleMs(idle), waitMs(idle), staging(kReceiveChunk), begin(0), end(0) {
        socket.setReceiveTimeout(idle);
    }

    // A message starts with the next byte; one whose bytes are already here has begun.
    void startMessage() {
        begun = false;
        if (end > begin) {
            beginNow();
        }
    }

    bool read(void* destination, size_t n) override {
        auto* out = static_cast<uint8_t*>(destination);
        const size_t buffered = std::min(n, end - begin);
        if (buffered != 0) {
            std::memcpy(out, staging.data() + begin, buffered);
            begin += buffered;
            out += buffered;
            n -= buffered;
        }
        while (n > 0) {
            if (n >= kReceiveChunk) {
                const size_t got = receive(out, n, true);
                if (got == 0) {
                    return false;
                }
                out += got;
                n -= got;
                continue;
            }
            const size_t got = receive(staging.data(), staging.size());
            if (got == 0) {
                return false;
            }
            const size_t used = std::min(n, got);
            std::memcpy(out, staging.data(), used);
            begin = used;
            end = got;
            out += used;
            n -= used;
        }
        return true;
    }

    bool timedOut() const { return idle; }
    // Whether bytes read from the socket wait here to be taken.
    bool holdsBytes() const { return end > begin; }

private:
    using Clock = std::chrono::steady_clock;

    void beginNow() {
        begun = true;
        deadline = Clock::now() + std::chrono::milliseconds(idleMs);
    }

    // At least one byte (at most capacity); 0 when the connection is closed, broken or idle.
    size_t receive(void* into, size_t capacity, bool whole = false) {
        if (idleMs != UNE_Socket::kNoLimit) {
            uint32_t wait = idleMs;
            if (begun) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0) {
                    idle = true;
                    return 0;
                }
                wait = static_cast<uint32_t>(std::min<int64_t>(left, idleMs));
            }
            if (wait != waitMs) {
                socket.setReceiveTimeout(wait);
                waitMs = wait;
            }
        }
        size_t got = 0;
        const UNE_Socket::Received state = socket.receiveWaiting(into, capacity, got, whole);
        if (state == UNE_Socket::Received::NothingYet) {
            idle = true;
            return 0;
        }
        if (!begun && got != 0 && idleMs != UNE_Socket::kNoLimit) {
            beginNow();
        }
        return got;
    }

    UNE_Socket& socket;
    uint32_t idleMs;
    uint32_t waitMs;  // the receive time-out the socket has now
    std::vector<uint8_t> staging;
    size_t begin;
    size_t end;
    bool idle = false;
    bool begun = false;
    Clock::time_point deadline;
};

UNE_Core::UNE_Core()
    : connected(false),
      serverMode(true),
      stopRequested(false),
      connectionError(false),
      listening(0),
      replyQueues(0),
      queuedBytes(0),
      queuedMessages(0),
      payloadPool(ByteStringPool::create()) {
    for (auto& w : watched) {
        w.store(false);
    }
    for (auto& h : hooked) {
        h.store(false);
    }
}

UNE_Core::~UNE_Core() {
    disconnect();
    std::lock_guard<std::mutex> guard(queueLock);
    queues.clear();
    connection.reset();
    server.reset();
}

void UNE_Core::setServerMode(bool serverRole) { serverMode = serverRole; }
void UNE_Core::setTimeouts(const Timeouts& t) { timeouts = t; }

void UNE_Core::start() {
    std::lock_guard<std::mutex> guard(threadLock);
    if (thread.IsStarted()) {
        if (!thread.HasEnded()) {
            return;
        }
        thread.Join(os::kInfinite);
    }
    stopRequested = false;
    refused = false;
    thread.Start([this] { run(); }, getName());
}

bool UNE_Core::isRunning() const {
    return thread.IsStarted() && !thread.HasEnded();
}

bool UNE_Core::isConnected() const {
    std::lock_guard<std::mutex> guard(connectedLock);
    return connected;
}

bool UNE_Core::waitConnected(uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> guard(connectedLock);
    return connectedChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return connected; });
}

void UNE_Core::setConnected(bool value) {
    {
        std::lock_guard<std::mutex> guard(connectedLock);
        connected = value;
    }
    connectedChanged.notify_all();
}

uint64_t UNE_Core::nextMessageId() { return messageIdCounter.fetch_add(1) + 1; }

uint64_t UNE_Core::sendMessage(const void* data, uint32_t length, uint8_t type) {
    const uint64_t id = nextMessageId();
    sendMessageWithId(data, length, type, id);
    return id;
}

bool UNE_Core::sendMessageWithId(const void* data, size_t length, uint8_t type, uint64_t id) {
    const UNE_Socket::Buffer payload{data, length};
    return sendBuffersWithId(&payload, 1, type, id);
}

bool UNE_Core::sendBuffersWithId(const UNE_Socket::Buffer* buffers, size_t count, uint8_t type, uint64_t id) {
    return sendOn(std::nullopt, buffers, count, type, id);
}

bool UNE_Core::sendMessageOn(uint64_t connection, const void* data, size_t length, uint8_t type, uint64_t id) {
    const UNE_Socket::Buffer payload{data, length};
    return sendOn(connection, &payload, 1, type, id);
}

bool UNE_Core::sendOn(std::optional<uint64_t> on, const UNE_Socket::Buffer* buffers, size_t count, uint8_t type,
                      uint64_t id) {
    if (serverMode && type == Disconnect) {
        farewellSent = true;
    }
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        length += buffers[i].size;
    }
    if (length > UneMessageHeader::kMaxPayload) {
        NetworkReport::reportError(("Message of " + std::to_string(length) +
                                    " bytes refused: a payload holds at most 16777215 bytes")
                                       .c_str(),
                                   kGeneralFailure, false);
        return false;
    }
    if (!isConnected()) {
        return false;
    }
    uint8_t header[UneMessageHeader::kSize];
    UneMessageHeader{type, static_cast<uint32_t>(length), id}.encode(header);
    // The write holds a share of the connection, not socketLock: a peer that stops reading
    // delays other writers by the send time-out at most, and never the thread that closes it.
    // The connection is picked under the lock that replaces it: a write meant for one that has
    // ended cannot reach the next.
    std::optional<UNE_Socket> socket = writer(on);
    if (!socket) {
        return false;
    }
    // The header and the pieces, without an allocation per message unless it has many pieces.
    UNE_Socket::Buffer inlineParts[8];
    std::vector<UNE_Socket::Buffer> manyParts;
    UNE_Socket::Buffer* parts = inlineParts;
    if (count + 1 > std::size(inlineParts)) {
        manyParts.resize(count + 1);
        parts = manyParts.data();
    }
    parts[0] = UNE_Socket::Buffer{header, sizeof(header)};
    std::copy(buffers, buffers + count, parts + 1);
    bool written;
    {
        std::lock_guard<std::mutex> sendGuard(sendLock);
        written = socket->sendBuffers(parts, count + 1);
    }
    if (!written) {
        // The connection is broken (or its peer reads no more): wake the receive so the
        // thread drops it now. One that has already been replaced is no concern of the next.
        {
            std::lock_guard<std::mutex> socketGuard(socketLock);
            if (connection && connection->sharesDescriptor(*socket)) {
                connectionError = true;
            }
        }
        socket->shutdownBoth();
    }
    return written;
}

std::optional<UNE_Socket> UNE_Core::writer(std::optional<uint64_t> on) {
    std::lock_guard<std::mutex> socketGuard(socketLock);
    if (!connection || (on && *on != connectionNumber)) {
        return std::nullopt;
    }
    return *connection;
}

void UNE_Core::sayFarewell() {
    std::optional<UNE_Socket> socket = writer();
    // A write in progress ends soon unless the peer holds it up; then the farewell is left out.
    // (Tried every millisecond: the sanitizer builds do not follow timed locks.)
    std::unique_lock<std::mutex> sendGuard(sendLock, std::try_to_lock);
    const auto giveUp = std::chrono::steady_clock::now() + kFarewellWait;
    while (!sendGuard.owns_lock() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sendGuard.try_lock();
    }
    if (socket && sendGuard.owns_lock()) {
        socket->sendLine("BYE", false);
    }
}

std::shared_ptr<UNE_Core::Queue> UNE_Core::getQueue(uint8_t type, uint64_t id) {
    std::lock_guard<std::mutex> guard(queueLock);
    auto& slot = queues[type][id];
    if (!slot) {
        slot = std::make_shared<Queue>();
        if (id != 0) {
            ++replyQueues;
        }
    }
    return slot;
}

std::shared_ptr<UNE_Core::Queue> UNE_Core::findQueue(uint8_t type, uint64_t id) const {
    std::lock_guard<std::mutex> guard(queueLock);
    auto byType = queues.find(type);
    if (byType == queues.end()) {
        return nullptr;
    }
    auto byId = byType->second.find(id);
    return byId == byType->second.end() ? nullptr : byId->second;
}

void UNE_Core::removeQueueLocked(uint8_t type, uint64_t id) {
    auto byType = queues.find(type);
    if (byType == queues.end()) {
        return;
    }
    auto byId = byType->second.find(id);
    if (byId == byType->second.end()) {
        return;
    }
    emptyLocked(*byId->second);
    byType->second.erase(byId);
    if (id != 0) {
        --replyQueues;
    }
}

void UNE_Core::takeFromAccount(const Return<ByteString>& result, Queue& queue) {
    if (result.succeeded()) {
        queue.bytes -= result.get().size();
        queuedBytes -= result.get().size();
        --queuedMessages;
    }
}

Return<ByteString> UNE_Core::waitOn(Queue& queue, uint8_t, uint32_t timeoutMs) { return queue.pop(timeoutMs); }

Return<ByteString> UNE_Core::receiveMessage(uint8_t type, uint64_t id) {
    return receiveMessage(type, id, timeouts.receiveMs);
}

Return<ByteString> UNE_Core::receiveMessage(uint8_t type, uint64_t id, uint32_t timeoutMs) {
    std::shared_ptr<Queue> queue = getQueue(type, id);
    if (id != 0 && refused) {
        queue->fail(kBusyMessage, kBusyCode);  // no reply comes from a server that turned us away
    }
    Return<ByteString> result = waitOn(*queue, type, timeoutMs);
    takeFromAccount(result, *queue);
    if (id != 0) {
        std::lock_guard<std::mutex> guard(queueLock);
        removeQueueLocked(type, id);
        if (result.failed()) {
            // Nobody waits any more: a reply that comes later is dropped on arrival.
            abandoned.insert({type, id});
            if (abandoned.size() > kAbandonedLimit) {
                abandoned.erase(abandoned.begin());
            }
        }
    }
    return result;
}

Return<ByteString> UNE_Core::receiveAnyMessage(uint8_t type, uint64_t& id) {
    std::shared_ptr<Queue> queue;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        auto byType = queues.find(type);
        if (byType == queues.end() || byType->second.empty()) {
            return Return<ByteString>(Return<void>("No message are ready", kGeneralFailure, 0));
        }
        id = byType->second.begin()->first;
        queue = byType->second.begin()->second;
    }
    Return<ByteString> result = waitOn(*queue, type, timeouts.receiveMs);
    takeFromAccount(result, *queue);
    if (id != 0 && result.succeeded()) {
        std::lock_guard<std::mutex> guard(queueLock);
        auto byType = queues.find(type);
        if (byType != queues.end()) {
            auto byId = byType->second.find(id);
            if (byId != byType->second.end() && byId->second == queue) {
                removeQueueLocked(type, id);
            }
        }
    }
    return result;
}

bool UNE_Core::takeAnyMessage(uint8_t type, uint64_t& id, ByteString& payload) {
    std::lock_guard<std::mutex> guard(queueLock);
    auto byType = queues.find(type);
    if (byType == queues.end()) {
        return false;
    }
    for (auto it = byType->second.begin(); it != byType->second.end(); ++it) {
        Queue& queue = *it->second;
        if (!queue.tryPop(payload)) {
            continue;
        }
        takeFromAccount(Return<ByteString>(payload), queue);
        id = it->first;
        if (id != 0 && queue.size() == 0 && it->second.use_count() == 1) {
            removeQueueLocked(type, id);
        }
        return true;
    }
    return false;
}

bool UNE_Core::hasMessage(uint8_t type) const { return messageCount(type) != 0; }

uint32_t UNE_Core::messageCount(uint8_t type) const {
    std::shared_ptr<Queue> queue = findQueue(type, 0);
    return queue ? queue->size() : 0;
}

void UNE_Core::postDummy(uint8_t type) {
    if (file(type, 0, ByteString(kDummyPayload, static_cast<uint32_t>(std::strlen(kDummyPayload))), true)) {
        readyTypes.push(type);
    }
}

void UNE_Core::watchType(uint8_t type) { watched[type].store(true); }

Return<uint8_t> UNE_Core::waitReadyType() { return readyTypes.pop(timeouts.receiveMs); }

Return<uint8_t> UNE_Core::waitReadyType(uint32_t timeoutMs) {
    Return<uint8_t> ready = readyTypes.pop(timeoutMs);
    readyTypes.clear();
    return ready;
}

void UNE_Core::setArrivalHook(uint8_t type, ArrivalHook hook, const void* owner) {
    setArrivalHook({type}, std::move(hook), owner);
}

void UNE_Core::setArrivalHook(std::initializer_list<uint8_t> types, ArrivalHook hook, const void* owner) {
    const std::lock_guard<std::mutex> guard(hookLock);
    for (auto& h : hooked) {
        h.store(false);
    }
    if (hook) {
        for (const uint8_t type : types) {
            hooked[type].store(true);
        }
    }
    arrivalHook = std::move(hook);
    hookOwner = arrivalHook ? owner : nullptr;
}

void UNE_Core::removeArrivalHook(const void* owner) {
    const std::lock_guard<std::mutex> guard(hookLock);
    if (owner != nullptr && owner == hookOwner) {
        for (auto& h : hooked) {
            h.store(false);
        }
        arrivalHook = nullptr;
        hookOwner = nullptr;
    }
}

void UNE_Core::runArrivalHook(uint8_t type) {
    if (!hooked[type].load(std::memory_order_relaxed)) {
        return;
    }
    const std::lock_guard<std::mutex> guard(hookLock);
    if (arrivalHook && hooked[type].load(std::memory_order_relaxed)) {
        arrivalHook();
    }
}

void UNE_Core::announce(uint8_t type) {
    if (watched[type].load()) {
        readyTypes.push(type);
    }
}

bool UNE_Core::dropOldestLocked(Queue& queue, uint8_t type, uint64_t id, const char* why) {
    ByteString oldest;
    if (!queue.tryPop(oldest)) {
        return false;
    }
    queue.bytes -= oldest.size();
    queuedBytes -= oldest.size();
    --queuedMessages;
    // Reported at the first drop and then at each power of two, so a flood cannot flood the log.
    const uint64_t dropped = ++droppedMessages;
    if ((dropped & (dropped - 1)) == 0) {
        NetworkReport::reportError((describeDrop(why, type, id) + " (" + std::to_string(dropped) +
                                    " dropped so far)")
                                       .c_str(),
                                   kGeneralFailure, false);
    }
    return true;
}

UNE_Core::Queue* UNE_Core::largestQueueLocked(bool byBytes, uint8_t& type, uint64_t& id) {
    Queue* largest = nullptr;
    uint64_t most = 0;
    for (auto& [t, byId] : queues) {
        for (auto& [i, queue] : byId) {
            const uint64_t size = byBytes ? queue->bytes.load() : queue->size();
            if (size > most) {
                most = size;
                largest = queue.get();
                type = t;
                id = i;
            }
        }
    }
    return largest;
}

void UNE_Core::dropReceivedLocked() {
    for (auto& [type, byId] : queues) {
        if (UneMessageHeader::isLocalType(type)) {
            continue;
        }
        for (auto it = byId.begin(); it != byId.end();) {
            emptyLocked(*it->second);
            // A reply queue nobody waits on goes; a waiter keeps its own.
            if (it->first != 0 && it->second.use_count() == 1) {
                it = byId.erase(it);
                --replyQueues;
            } else {
                ++it;
            }
        }
    }
}

void UNE_Core::emptyLocked(Queue& queue) {
    ByteString left;
    while (queue.tryPop(left)) {
        queue.bytes -= left.size();
        queuedBytes -= left.size();
        --queuedMessages;
    }
}

bool UNE_Core::file(uint8_t type, uint64_t id, const ByteString& payload, bool local) {
    const char* refused = nullptr;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        if (!local && id != 0) {
            if (abandoned.erase({type, id}) != 0) {
                return false;  // a late reply: its waiter has given up
            }
            if (!serverMode && id > messageIdCounter.load()) {
                refused = "no request carries its id";
            }
        }
        if (refused == nullptr) {
            auto& slot = queues[type][id];
            if (!slot) {
                slot = std::make_shared<Queue>();
                if (id != 0) {
                    ++replyQueues;
                }
            }
            std::shared_ptr<Queue> queue = slot;
            // A full queue makes room from its own oldest.
            while ((queue->size() >= kMaxQueueMessages || queue->bytes + payload.size() > kMaxQueueBytes) &&
                   dropOldestLocked(*queue, type, id, "queue full, oldest dropped")) {
            }
            // A full engine makes room from the largest queue.
            while (!local && (queuedBytes.load() + payload.size() > kMaxQueuedBytes ||
                              queuedMessages.load() >= kMaxQueuedMessages)) {
                const bool byBytes = queuedBytes.load() + payload.size() > kMaxQueuedBytes;
                uint8_t largestType = 0;
                uint64_t largestId = 0;
                Queue* largest = largestQueueLocked(byBytes, largestType, largestId);
                if (largest == nullptr || !dropOldestLocked(*largest, largestType, largestId,
                                                            "receive queues full, oldest of the largest queue dropped")) {
                    refused = "receive queues full";
                    break;
                }
                // An emptied queue of one id that nobody waits on goes, so no reader waits on it.
                const std::shared_ptr<Queue>& held = queues[largestType][largestId];
                if (largestId != 0 && held->size() == 0 && held.use_count() == 1) {
                    removeQueueLocked(largestType, largestId);
                }
            }
            if (refused == nullptr) {
                queue->bytes += payload.size();
                queuedBytes += payload.size();
                ++queuedMessages;
                queue->push(payload);
            } else if (id != 0 && queue->size() == 0 && queue.use_count() == 2) {
                removeQueueLocked(type, id);  // made for this payload alone
            }
        }
    }
    if (refused != nullptr) {
        NetworkReport::reportError(describeDrop(refused, type, id).c_str(), kGeneralFailure, false);
        return false;
    }
    return true;
}

bool UNE_Core::openServer() {
    // Not blocking: a peer that goes between the wake-up and the accept leaves no accept waiting.
    auto candidate = std::make_unique<SocketServer>(listenPort, kListenBacklog, true, listenAddress);
    if (!candidate->isValid()) {
        return false;
    }
    // A free port picked by the system is kept for the next listen after a broken connection.
    listenPort = candidate->boundPort();
    std::lock_guard<std::mutex> guard(socketLock);
    server = std::move(candidate);
    listening = listenPort;
    return true;
}

int UNE_Core::acceptClient(std::unique_ptr<UNE_Socket>& accepted) {
    accepted = server->accept(timeouts.acceptMs);
    if (!accepted) {
        return server->isValid() || stopRequested ? 0 : 2;
    }
    return accepted->isValid() ? 1 : 2;
}

bool UNE_Core::connectClient() {
    auto candidate = std::make_unique<SocketClient>(host, port, timeouts.connectMs);
    if (candidate->isValid()) {
        candidate->setSendTimeout(timeouts.sendMs);
        std::lock_guard<std::mutex> guard(socketLock);
        connection = std::move(candidate);
        connectionNumber = connections.load() + 1;  // counted on this thread once it is up
        return true;
    }
    if (connectionError) {
        // The connection broke before and could not be made again.
        postDummy(ConnectionLost);
        connectionError = false;
    }
    return false;
}

void UNE_Core::closeConnection() {
    std::lock_guard<std::mutex> guard(socketLock);
    if (connection) {
        // Ends a write still held up on it; the descriptor closes with the writer's copy.
        connection->shutdownBoth();
    }
    connection.reset();
    connectionNumber = 0;
}

void UNE_Core::closeServer() {
    std::lock_guard<std::mutex> guard(socketLock);
    server.reset();
    listening = 0;
    if (nextPeer >= 0) {
        ::close(nextPeer);
        nextPeer = -1;
    }
}

void UNE_Core::run() {
    bool announceWait = true;
    for (;;) {
        closeConnection();
        if (serverMode) {
            if (announceWait) {
                logInfo("Server waiting for client connection...\n");
            }
            if (!server && !openServer()) {
                NetworkReport::reportError(("Server could not listen on " + listenAddress + ":" +
                                            std::to_string(listenPort))
                                               .c_str(),
                                           kGeneralFailure, true);
                return;
            }
            std::unique_ptr<UNE_Socket> accepted;
            int outcome = 1;
            if (nextPeer >= 0) {
                // Connected while the last peer was leaving.
                accepted = std::make_unique<UNE_Socket>(nextPeer);
                accepted->setBlocking(true);
                nextPeer = -1;
            } else {
                outcome = acceptClient(accepted);
            }
            if (outcome == 0) {
                // No peer yet: listen on (the socket stays open) unless asked to stop.
                announceWait = false;
                if (stopRequested) {
                    closeServer();
                    return;
                }
                continue;
            }
            if (outcome == 2) {
                NetworkReport::reportError("Client connection failed", kGeneralFailure, true);
                closeConnection();
                closeServer();
                return;
            }
            accepted->setSendTimeout(timeouts.sendMs);
            {
                std::lock_guard<std::mutex> guard(socketLock);
                connection = std::move(accepted);
                connectionNumber = connections.load() + 1;
            }
            logInfo("Client connected.\n");
            announceWait = true;
        } else {
            logInfo("Client try to connect to server.\n");
            if (!connectClient()) {
                NetworkReport::reportError("Client connection failed", kGeneralFailure, true);
                closeConnection();
                closeServer();
                return;
            }
            logInfo("Connected to server.\n");
        }
        if (stopRequested) {
            closeConnection();
            closeServer();
            return;
        }
        connectionError = false;
        farewellSent = false;
        ++connections;
        setConnected(true);
        if (serverMode) {
            // The others are turned away while this peer is served.
            const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            int listener = -1;
            int served = -1;
            {
                std::lock_guard<std::mutex> guard(socketLock);
                listener = server ? server->getHandle() : -1;
                served = connection ? connection->getHandle() : -1;
            }
            std::thread refuser;
            if (wake < 0) {
                logInfo(("Other clients are not turned away while this one is served (no wake-up descriptor: " +
                         std::string(std::strerror(errno)) + ").\n")
                            .c_str());
            } else if (listener >= 0) {
                try {
                    refuser = std::thread([this, listener, wake, served] { refuseOthers(listener, wake, served); });
                } catch (const std::system_error& error) {
                    logInfo(("Other clients are not turned away while this one is served (no thread: " +
                             std::string(error.what()) + ").\n")
                                .c_str());
                }
            }
            receiveLoop();
            if (refuser.joinable()) {
                const uint64_t one = 1;
                if (::write(wake, &one, sizeof(one)) != static_cast<ssize_t>(sizeof(one))) {
                    unblock();  // not expected; ends the refuser through the listener
                }
                refuser.join();
            }
            if (wake >= 0) {
                ::close(wake);
            }
        } else {
            receiveLoop();
        }
        if (stopRequested) {
            std::unique_lock<std::mutex> connectedGuard(connectedLock);
            if (connected) {
                sayFarewell();
            }
        }
        setConnected(false);
        closeConnection();
        if (serverMode) {
            // What the peer sent and nobody read goes with it.
            std::lock_guard<std::mutex> guard(queueLock);
            dropReceivedLocked();
        }
        ++endedConnections;
        if (!connectionError || stopRequested) {
            closeServer();
            return;
        }
        if (refused) {
            // Connecting again would be turned away again: the caller learns it from the waits.
            logInfo("The server is busy: it serves another client.\n");
            postDummy(ConnectionLost);
            return;
        }
        // The listener stays open for the next peer: closing it here would reset a client
        // that connected while this one was leaving, losing what it had already sent.
    }
}

void UNE_Core::receiveLoop() {
    SocketSource source(*connection, timeouts.idleMs);
    UneFrameParser parser(source, payloadPool);
    while (isConnected() && !stopRequested && !connectionError) {
        if (parser.atMessageStart()) {
            source.startMessage();
        }
        // The step takes the start of a message from the socket itself: odd until its outcome is known.
        const bool readsStart = parser.atMessageStart() && !source.holdsBytes();
        if (readsStart) {
            startReads.fetch_add(1);
        }
        setBetweenMessages(false);  // the step may read
        const UneFrameParser::Event event = parser.step();
        setBetweenMessages(parser.atMessageStart() && !source.holdsBytes());
        switch (event) {
            case UneFrameParser::Event::Message:
                if (file(parser.type(), parser.id(), parser.takePayload(), false)) {
                    runArrivalHook(parser.type());
                    announce(parser.type());
                }
                break;
            case UneFrameParser::Event::Farewell:
                connectionError = true;
                file(Disconnect, 0,
                     ByteString(kDisconnectPayload, static_cast<uint32_t>(std::strlen(kDisconnectPayload))), true);
                announce(Disconnect);
                break;
            case UneFrameParser::Event::Refused:
                connectionError = true;
                if (!serverMode) {
                    takeRefusal();
                }
                break;
            case UneFrameParser::Event::Broken:
                connectionError = true;
                if (source.timedOut()) {
                    logInfo("Connection closed: nothing received within the idle time.\n");
                }
                break;
            case UneFrameParser::Event::None:
                break;
        }
        if (readsStart) {
            startReads.fetch_add(1);
        }
    }
    setBetweenMessages(false);
}

void UNE_Core::setBetweenMessages(bool between) {
    const uint64_t mark = betweenMessages.load();
    if (((mark & 1) != 0) != between) {
        betweenMessages.store(mark + 1);
    }
}

namespace {

// Writes the refusal, then closes without resetting what the peer may have sent meanwhile (a
// reset could take the refusal with it).
void refuse(int peer) {
    const std::string line = std::string(UNE_Core::kRefusal) + "\n";
    if (::send(peer, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0) {
        ::shutdown(peer, SHUT_WR);
        char sink[4096];
        for (int i = 0; i < 16 && ::recv(peer, sink, sizeof(sink), MSG_DONTWAIT) > 0; ++i) {
        }
    }
    ::close(peer);
}

}  // namespace

bool UNE_Core::leaving(int served) const {
    if (connectionError || stopRequested || farewellSent || served < 0) {
        return true;
    }
    // The bytes waiting are the start of a message only while the receive loop stands between
    // messages, from before the look until after it.
    const uint64_t mark = betweenMessages.load();
    char next[3];
    const ssize_t got = ::recv(served, next, sizeof(next), MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) {
        return true;
    }
    return got == static_cast<ssize_t>(sizeof(next)) && std::memcmp(next, "BYE", sizeof(next)) == 0 &&
           (mark & 1) != 0 && betweenMessages.load() == mark;
}

bool UNE_Core::leavingOnceRead(int served, int wake) {
    const auto giveUp = std::chrono::steady_clock::now() + kStartReadWait;
    for (int look = 0; look < 4; ++look) {
        // Whether the receive loop reads the start of a message, and whether bytes wait for it.
        const uint64_t reading = startReads.load();
        char next = 0;
        const bool waiting = ::recv(served, &next, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
        if (leaving(served)) {
            return true;
        }
        if (startReads.load() != reading) {
            continue;  // the loop moved on meanwhile: look again
        }
        if ((reading & 1) == 0 || !waiting) {
            return false;
        }
        // The loop takes the bytes that wait (a farewell perhaps) at once; what they were is
        // known once that read is done.
        while (startReads.load() == reading && std::chrono::steady_clock::now() < giveUp) {
            pollfd onlyWake{wake, POLLIN, 0};
            if (::poll(&onlyWake, 1, 1) != 0) {
                return leaving(served);
            }
        }
    }
    return leaving(served);
}

void UNE_Core::refuseOthers(int listener, int wake, int served) {
    for (;;) {
        pollfd ready[2] = {{listener, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (ready[1].revents != 0 || (ready[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return;
        }
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer >= 0 && nextPeer < 0 && leavingOnceRead(served, wake)) {
            nextPeer = peer;
            continue;
        }
        if (peer >= 0) {
            // Counted before the peer can read its refusal.
            const uint64_t count = ++refusedPeers;
            refuse(peer);
            // Logged at the first refusal and then at each power of two, so a flood cannot flood the log.
            if ((count & (count - 1)) == 0) {
                logInfo(("Client turned away: another client is being served (" + std::to_string(count) +
                         " so far).\n")
                            .c_str());
            }
            continue;
        }
        if (SocketServer::acceptLacksResources(errno)) {
            // No descriptor for the peer now: it waits in the backlog; tried again shortly.
            pollfd onlyWake{wake, POLLIN, 0};
            if (::poll(&onlyWake, 1, 100) != 0) {
                return;
            }
            continue;
        }
        if (!SocketServer::acceptMayRetry(errno)) {
            return;
        }
    }
}

void UNE_Core::takeRefusal() {
    refused = true;
    std::lock_guard<std::mutex> guard(queueLock);
    for (auto& [type, byId] : queues) {
        for (auto& [id, queue] : byId) {
            if (id != 0) {
                queue->fail(kBusyMessage, kBusyCode);
            }
        }
    }
}

void UNE_Core::unblock() {
    std::lock_guard<std::mutex> guard(socketLock);
    if (connection) {
        connection->shutdownBoth();
    }
    if (server) {
        server->shutdownBoth();
    }
}

void UNE_Core::disconnect() {
    // Asked before the farewell: a peer that answers it by closing would otherwise send the
    // thread back to connect (or accept) again, making a connection nobody asked for.
    stopRequested = true;
    {
        std::lock_guard<std::mutex> connectedGuard(connectedLock);
        if (connected) {
            sayFarewell();
        }
        connected = false;
    }
    connectedChanged.notify_all();
    std::lock_guard<std::mutex> guard(threadLock);
    if (!thread.IsStarted()) {
        return;
    }
    // Again under the thread lock: a start in between clears the flag for the thread it makes.
    stopRequested = true;
    unblock();
    thread.Join(os::kInfinite);
}

}  // namespace MV
