#include "EngineServer.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <optional>
#include <string>

#include "RemoteProtocol.h"
#include "UneMessageHeader.h"
#include "mv/ArgumentPacking.h"
#include "mv/Context.h"
#include "mv/Logger.h"
#include "mv/TypeList.h"
#include "mv/TypeTraits.h"
#include "mv/UnknownType.h"

namespace depthserver {

namespace {

constexpr uint32_t kIdleWaitMs = 50;
constexpr std::chrono::milliseconds kIdleTrimMs{1000};
constexpr unsigned int kUnknownTicketCode = 1282;
// A frame the client asked for and cannot have: the code of a failed frame update.
constexpr unsigned int kFrameNotSentCode = 1286;

MV::Return<void> unknownTicket(uint64_t ticket) {
    MV::ErrorMessage message("No call under ticket ");
    message << std::to_string(ticket).c_str();
    return MV::Return<void>(message, kUnknownTicketCode, 0);
}

// Registers one listener of an event's own signature that hands the event on unchanged.
template <typename Sig>
struct Forwarder;
template <typename... P>
struct Forwarder<void(P...)> {
    EngineServer* server;
    void on(P... arguments) {
        const MV::Array<MV::RawData> packed = MV::detail::packArguments<P...>(arguments...);
        const MV::String& name = *static_cast<const MV::String*>(packed[0].getData());
        server->forwardEvent(name, packed, MV::FunctionTraits<void(P...)>::info());
    }
};

// The result that carries an error as the engine reported it, causes included.
class ReportedError : public MV::Return<void> {
public:
    explicit ReportedError(MV::Error error) : MV::Return<void>(error) {}
};

}  // namespace

// A forwarder for every event the engine declares, but the frames and errors, which travel
// in messages of their own.
class EngineServer::EventForwarding {
public:
    EventForwarding(EngineServer& server, MV::EventManager& events) {
        const uint32_t count = value(events.getEventCount(), 0u);
        for (uint32_t i = 0; i < count; ++i) {
            const MV::String name = value(events.getEventName(i), MV::String());
            const std::string text = name.ptr();
            if (text.empty() || text == "DEVICE.DataFrame" || text == "SYSTEM.Error") {
                continue;
            }
            MV::Return<MV::FunctionTypeInfo> type = events.getEventType(name);
            if (type.failed()) {
                type.ignoreError();
                continue;
            }
            add(server, events, name, type.get().typeID());
        }
    }

private:
    template <typename T>
    static T value(MV::Return<T> result, T fallback) {
        if (result.failed()) {
            result.ignoreError();
            return fallback;
        }
        return result.get();
    }

    template <typename E>
    bool addFor(EngineServer& server, MV::EventManager& events, const MV::String& name, uint32_t signatureId) {
        using Sig = MV::ListenerSignatureOf<E>;
        if (MV::FunctionTraits<Sig>::id != signatureId) {
            return false;
        }
        auto forwarder = std::make_shared<Forwarder<Sig>>(Forwarder<Sig>{&server});
        events.registerEventListener(name, MV::Function<Sig>(forwarder.get(), &Forwarder<Sig>::on)).ignoreError();
        keep.push_back(std::move(forwarder));
        return true;
    }

    void add(EngineServer& server, MV::EventManager& events, const MV::String& name, uint32_t signatureId) {
#define MV_FORWARD(k, E) || addFor<MV::E>(server, events, name, signatureId)
        (void)(false MV_EVENT_CLASSES(MV_FORWARD));
#undef MV_FORWARD
    }

    std::vector<std::shared_ptr<void>> keep;
};

EngineServer::EngineServer(MV::UlvoHandle& h, MV::Device& d) : handle(h), device(d) {
    commands = std::make_unique<ServerCommands>(
        handle, device, [this](const MV::Array<int>& ids, const MV::Array<MV::RawData>& values) {
            pushParameters(ids, values);
        });
    MV::EventManager& events = handle.getEventManager();
    forwarding = std::make_unique<EventForwarding>(*this, events);
    events.registerEventListener(MV::String("DEVICE.DataFrame"), this, &EngineServer::onFrame).ignoreError();
    events.registerEventListener(MV::String("SYSTEM.Error"), this, &EngineServer::onError).ignoreError();
    for (const uint8_t type : {MV::Disconnect, MV::ConnectionLost}) {
        core.watchType(type);
    }
    // Requests are answered on the connection thread as they arrive: a reply waits for no other
    // thread to wake. A reply that the client does not read holds the connection (not the
    // server) up to the send time-out, for the whole reply. The push mode and the frame
    // requests are taken there too, where the connection they came on is known.
    core.setArrivalHook({MV::SendCommand, MV::WaitForReturnValue, MV::IsReturnValueReady, MV::TryGetReturnValue,
                         MV::PushMode, MV::FrameRequest},
                        [this] { drainRequests(); }, this);
    // A large value is sent from where it lies, not copied into the reply first.
    replyMessage.lendLargeRuns(true);
    pusher = std::thread([this] { pushFrames(); });
}

EngineServer::~EngineServer() {
    stopPushing();
    core.disconnect();
}

void EngineServer::stopPushing() {
    {
        const std::lock_guard<std::mutex> guard(frameLock);
        stopping = true;
    }
    frameChanged.notify_all();
    if (pusher.joinable()) {
        pusher.join();
    }
}

bool EngineServer::listen(const std::string& address, int listenPort, uint32_t timeoutMs) {
    core.listenAddress = address;
    core.listenPort = listenPort;
    core.setServerMode(true);
    core.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (core.boundPort() == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void EngineServer::setTimeouts(uint32_t sendMs, uint32_t idleMs) {
    MV::UNE_Core::Timeouts timeouts;
    timeouts.sendMs = sendMs;
    timeouts.idleMs = idleMs;
    core.setTimeouts(timeouts);
}

// The session messages are served on a thread of their own, the requests on the connection
// thread: a reply may wait for room in the send buffer (up to the send time-out), and the stop
// must not wait for it.
void EngineServer::serve(const std::atomic<bool>& stopRequested) {
    std::atomic<bool> stop{false};
    std::thread serving([this, &stop] { serveRequests(stop); });
    while (!stopRequested.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWaitMs));
    }
    stop = true;
    // Fails the writes in progress, so the serving thread and the pusher go on at once.
    core.disconnect();
    serving.join();
}

void EngineServer::serveRequests(const std::atomic<bool>& stop) {
    while (!stop.load()) {
        core.waitReadyType(kIdleWaitMs).ignoreError();
        handleSessionMessages();
        trimWhenIdle();
    }
}

// The allocator keeps freed blocks for reuse (see ServerMain) and the engine keeps payload
// storage: both are for a busy server. Once quiet, what a burst left behind is given back.
void EngineServer::trimWhenIdle() {
    uint64_t framesPushed = 0;
    {
        const std::lock_guard<std::mutex> guard(frameLock);
        framesPushed = framesSent;
    }
    const uint64_t traffic = handled.load() + framesPushed + core.connectionCount() + core.endedConnectionCount() +
                             core.queuedMessageCount();
    const auto now = std::chrono::steady_clock::now();
    if (traffic != lastTraffic) {
        lastTraffic = traffic;
        lastChange = now;
        trimmed = false;
        return;
    }
    if (!trimmed && now - lastChange >= kIdleTrimMs) {
        core.releaseSpareBuffers();
        malloc_trim(0);
        trimmed = true;
    }
}

void EngineServer::handleSessionMessages() {
    uint64_t id = 0;
    MV::ByteString payload;
    for (const uint8_t type : {MV::Disconnect, MV::ConnectionLost}) {
        while (core.takeAnyMessage(type, id, payload)) {
        }
    }
    endSessions();
}

// On the connection thread, whose connection sent them: the session they belong to is the
// connection's.
void EngineServer::takeFrameRequests() {
    const uint64_t from = core.connectionCount();
    uint64_t id = 0;
    MV::ByteString payload;
    std::optional<bool> on;
    while (core.takeAnyMessage(MV::PushMode, id, payload)) {
        bool read = false;
        if (MV::remote::decodePushMode(payload, read).succeeded()) {
            on = read;
        }
    }
    uint32_t requested = 0;
    while (core.takeAnyMessage(MV::FrameRequest, id, payload)) {
        ++requested;
    }
    if (!on && requested == 0) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(frameLock);
        if (from != session) {
            return;  // not expected: the session of a connection starts before its messages are taken
        }
        if (on) {
            pushMode = *on;
        }
        credits += requested;
    }
    frameChanged.notify_all();
}

// A connection may end without a farewell (broken, dropped, idle): the count of ended ones tells.
// The count rises before the next connection is accepted, so the requests of a new session find
// the old one ended.
void EngineServer::endSessions() {
    const std::lock_guard<std::mutex> guard(sessionLock);
    const uint64_t ended = core.endedConnectionCount();
    if (ended != sessionsEnded) {
        sessionsEnded = ended;
        resetSession(ended);
    }
}

void EngineServer::resetSession(uint64_t endedCount) {
    const bool runStops = commands->updatesRunning();
    {
        const std::lock_guard<std::mutex> guard(frameLock);
        pushMode = false;
        credits = 0;
        // The next connection's requests are the next session's; a frame, report or event in
        // flight for this one goes nowhere.
        session = endedCount + 1;
        tooLargeReported = false;
        endedRunEvents = endedRunEvents || runStops;
    }
    frameChanged.notify_all();
    // The engine stops what the client left running.
    commands->endSession();
    // The results nobody collected go with the session that asked for them.
    std::vector<Call> ended;
    {
        const std::lock_guard<std::mutex> guard(callLock);
        for (auto it = calls.begin(); it != calls.end();) {
            if (it->second.connection <= endedCount) {
                ended.push_back(it->second);
                it = calls.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Call& call : ended) {
        discard(call);
    }
}

void EngineServer::discard(const Call& call) {
    uint64_t ticket = call.ticket;
    MV::RawData any(nullptr, MV::TypeTraits<MV::UnknownType>::info(), false);
    call.manager->tryGetReturnValue(ticket, any).ignoreError();
}

void EngineServer::drainRequests() {
    endSessions();
    for (const uint8_t type :
         {MV::SendCommand, MV::WaitForReturnValue, MV::IsReturnValueReady, MV::TryGetReturnValue}) {
        uint64_t id = 0;
        MV::ByteString payload;
        while (core.takeAnyMessage(type, id, payload)) {
            handleRequest(type, id, payload);
            ++handled;
        }
    }
    takeFrameRequests();
}

void EngineServer::reply(uint8_t requestType, uint64_t id, const MV::ByteString& payload) {
    core.sendMessageWithId(payload.data(), payload.size(), static_cast<uint8_t>(requestType + MV::remote::kReplyOffset),
                           id);
}

void EngineServer::handleRequest(uint8_t type, uint64_t id, const MV::ByteString& payload) {
    MV::remote::CommandRequest request;
    MV::Return<void> decoded = MV::remote::decodeRequest(type, payload, request);
    if (decoded.failed()) {
        switch (type) {
            case MV::SendCommand:
                reply(type, id, MV::remote::encodeSendReply(decoded, 0));
                break;
            case MV::IsReturnValueReady:
                reply(type, id, MV::remote::encodeReadyReply(MV::Return<bool>(decoded)));
                break;
            default:
                reply(type, id, MV::remote::encodeValueReply(decoded, MV::RawData(), 0));
                break;
        }
        return;
    }
    if (type == MV::SendCommand) {
        MV::CommandManager& manager = commands->managerOf(request.name);
        uint64_t inner = 0;
        const MV::Return<void> sent =
            manager.sendCommand(request.name, request.arguments, request.signature, inner, request.ignoreReturnValue);
        uint64_t ticket = 0;
        if (sent.succeeded() && !request.ignoreReturnValue) {
            Call oldest{nullptr, 0, 0};
            {
                const std::lock_guard<std::mutex> guard(callLock);
                ticket = nextTicket++;
                calls[ticket] = Call{&manager, inner, core.connectionCount()};
                if (calls.size() > kMaxPendingResults) {
                    oldest = calls.begin()->second;
                    calls.erase(calls.begin());
                }
            }
            if (oldest.manager != nullptr) {
                discard(oldest);
                ++dropped;
            }
        }
        reply(type, id, MV::remote::encodeSendReply(sent, ticket));
        return;
    }
    Call call{nullptr, 0, 0};
    {
        const std::lock_guard<std::mutex> guard(callLock);
        const auto found = calls.find(request.ticket);
        if (found != calls.end()) {
            call = found->second;
        }
    }
    if (type == MV::IsReturnValueReady) {
        reply(type, id,
              MV::remote::encodeReadyReply(call.manager == nullptr ? MV::Return<bool>(unknownTicket(request.ticket))
                                                                    : call.manager->isReturnValueReady(call.ticket)));
        return;
    }
    if (call.manager == nullptr) {
        reply(type, id, MV::remote::encodeValueReply(unknownTicket(request.ticket), MV::RawData(), request.ticket));
        return;
    }
    MV::RawData value(nullptr, request.valueType, false);
    const MV::Return<void> status = type == MV::WaitForReturnValue
                                        ? call.manager->waitForReturnValue(call.ticket, value, request.timeout)
                                        : call.manager->tryGetReturnValue(call.ticket, value);
    uint64_t ticket = request.ticket;
    if (status.succeeded()) {
        const std::lock_guard<std::mutex> guard(callLock);
        calls.erase(request.ticket);
        ticket = 0;
    }
    MV::remote::writeValueReply(replyMessage, status, value, ticket);
    const std::vector<MV::UNE_PODSerializer::Piece> pieces = replyMessage.pieces();
    std::vector<MV::UNE_Socket::Buffer> buffers;
    buffers.reserve(pieces.size());
    for (const MV::UNE_PODSerializer::Piece& piece : pieces) {
        buffers.push_back(MV::UNE_Socket::Buffer{piece.data, piece.size});
    }
    core.sendBuffersWithId(buffers.data(), buffers.size(), static_cast<uint8_t>(type + MV::remote::kReplyOffset), id);
}

void EngineServer::pushEvent(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                             const MV::FunctionTypeInfo& type) {
    const MV::ByteString message = MV::remote::encodeEvent(name, arguments, type);
    core.sendMessageWithId(message.data(), message.size(), MV::EventPush, 0);
}

namespace {

// The status the engine tells once the device has stopped.
bool tellsStopped(const MV::String& name, const MV::Array<MV::RawData>& arguments) {
    if (std::string(name.ptr()) != "DEVICE.Status" || arguments.size() != 2) {
        return false;
    }
    const MV::RawData& status = arguments[1];
    const uint32_t type = status.getType().typeID();
    return status.getData() != nullptr &&
           (type == MV::TypeTraits<MV::Enum>::id || type == MV::TypeTraits<const MV::Enum&>::id) &&
           static_cast<unsigned int>(*static_cast<const MV::Enum*>(status.getData())) == 0;
}

}  // namespace

void EngineServer::forwardEvent(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                                const MV::FunctionTypeInfo& type) {
    uint64_t to = 0;
    {
        const std::lock_guard<std::mutex> guard(frameLock);
        if (endedRunEvents) {
            endedRunEvents = !tellsStopped(name, arguments);
            return;
        }
        to = session;
    }
    const MV::ByteString message = MV::remote::encodeEvent(name, arguments, type);
    core.sendMessageOn(to, message.data(), message.size(), MV::EventPush, 0);
}

void EngineServer::pushParameters(const MV::Array<int>& ids, const MV::Array<MV::RawData>& values) {
    const MV::String name("DEVICE.ParametersChanged");
    const MV::Array<MV::RawData> arguments =
        MV::detail::packArguments<const MV::String&, const MV::Array<int>&, const MV::Array<MV::RawData>&>(name, ids,
                                                                                                        values);
    pushEvent(name, arguments, MV::FunctionTraits<MV::ListenerSignatureOf<MV::ParameterChangedEvent>>::info());
}

void EngineServer::onFrame(MV::DataFrameEvent) {
    {
        const std::lock_guard<std::mutex> guard(frameLock);
        ++framesThrown;
    }
    frameChanged.notify_all();
}

void EngineServer::onError(MV::ErrorEvent event) {
    const ReportedError error(event.getError());
    const MV::ByteString message = MV::remote::encodeError(error, event.isFatal(), MV::String(""));
    core.sendMessageWithId(message.data(), message.size(), MV::ErrorPush, 0);
}

void EngineServer::pushFrames() {
    std::unique_lock<std::mutex> guard(frameLock);
    for (;;) {
        frameChanged.wait(guard, [this] {
            return stopping || (pushMode && credits > 0 && framesThrown > framesSent) || (!pushMode && pushedFrames);
        });
        if (stopping) {
            return;
        }
        if (!pushMode) {
            // The frames stopped with the push mode or the session: their buffer goes with them.
            pushedFrames = false;
            frameMessage.reset();
            continue;
        }
        pushedFrames = true;
        framesSent = framesThrown;
        --credits;
        // The frame answers a request of this session, and goes to its connection alone.
        const uint64_t asking = session;
        guard.unlock();
        device.updateFrame(false, 0).ignoreError();
        if (!frameMessage) {
            frameMessage.emplace();
        }
        // The frame at hand is judged: one too large is not written (18 MB at the engine's rate
        // would keep most of a core busy), and the next one that fits is sent whatever came before.
        const size_t size = MV::remote::writeDataFrameItemsWithin(*frameMessage, device.getDataFrame(),
                                                                  MV::UneMessageHeader::kMaxPayload, itemSizes);
        const bool fits = size <= MV::UneMessageHeader::kMaxPayload;
        if (fits) {
            core.sendMessageOn(asking, frameMessage->data(), frameMessage->size(), MV::DataFramePush, 0);
        }
        guard.lock();
        if (asking != session) {
            continue;  // the session ended meanwhile
        }
        if (fits) {
            tooLargeReported = false;
            continue;
        }
        // The request stays open for a frame that fits (once the client drops what does not).
        ++credits;
        if (!tooLargeReported) {
            tooLargeReported = true;
            guard.unlock();
            reportTooLarge(asking, size);
            guard.lock();
        }
    }
}

// Tells the client and the log which items make the frame too large for a message, largest
// first, as many as must go for the rest to fit.
void EngineServer::reportTooLarge(uint64_t asking, size_t total) {
    const int32_t frameId = device.getFrameId();
    std::vector<size_t> order(itemSizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return itemSizes[a] > itemSizes[b]; });
    std::string text = "Frame " + std::to_string(frameId) + " of " + std::to_string(total) +
                       " bytes cannot be sent: a message holds at most " +
                       std::to_string(MV::UneMessageHeader::kMaxPayload) + " bytes;";
    size_t left = total;
    for (size_t k = 0; k < order.size() && left > MV::UneMessageHeader::kMaxPayload; ++k) {
        const int32_t id = static_cast<int32_t>(order[k]);
        std::string path = commands->dataPath(id);
        if (path.empty()) {
            path = "data " + std::to_string(id);
        }
        text += std::string(k == 0 ? " '" : ", '") + path + "' takes " + std::to_string(itemSizes[order[k]]) + " bytes";
        // Left out, an item would still take its present flag.
        left -= itemSizes[order[k]] - 1;
    }
    MV::Context::LogLine(MV::LogLevel::kError) << text << "\n";
    const MV::ByteString message = MV::remote::encodeError(
        MV::Return<void>(MV::ErrorMessage(text.c_str()), kFrameNotSentCode, 0), false, MV::String("DEVICE.DataFrame"));
    core.sendMessageOn(asking, message.data(), message.size(), MV::ErrorPush, 0);
}

}  // namespace depthserver
