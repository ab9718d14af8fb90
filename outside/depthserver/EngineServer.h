#pragma once
// The engine server: one stand-in engine behind a listening network engine. It runs the four
// command requests of the connected client on the engine (or on the server's own system
// commands), answers each with its reply, and pushes frames (on the client's requests, while push
// mode is on), the engine's events and its errors.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServerCommands.h"
#include "UNE_Core.h"
#include "UNE_PODSerializer.h"
#include "mv/Events.h"
#include "mv/UlvoHandle.h"

namespace depthserver {

class EngineServer {
public:
    EngineServer(MV::UlvoHandle& handle, MV::Device& device);
    ~EngineServer();
    EngineServer(const EngineServer&) = delete;
    EngineServer& operator=(const EngineServer&) = delete;

    // Time limits of the connection, set before listen: a client that has not taken the replies
    // written to it within sendMs of the server's first wait for room (it stopped reading, or
    // reads too slowly for what it asked), however many replies queue, is dropped; a client that
    // begins no message for idleMs, or does not complete a message within idleMs of its first
    // byte (MV::UNE_Socket::kNoLimit: never), is dropped. The server serves one client at a
    // time, so these bound how long one client can keep the next one out.
    static constexpr uint32_t kDefaultSendTimeoutMs = 10000;
    static constexpr uint32_t kDefaultIdleTimeoutMs = 30000;
    void setTimeouts(uint32_t sendMs, uint32_t idleMs);

    // Results of commands that a client sends and never collects: at most this many are kept,
    // the oldest going first.
    static constexpr size_t kMaxPendingResults = 4096;
    uint64_t droppedResults() const { return dropped.load(); }

    // Listens on address:port (0 picks a port); false when no listener could be opened in time.
    bool listen(const std::string& address, int port, uint32_t timeoutMs);
    int port() const { return core.boundPort(); }
    // Serves until stopRequested is set (from any thread, a signal handler included), and
    // within a moment of it, whatever the client does. The connection is closed on return.
    void serve(const std::atomic<bool>& stopRequested);

    // Ends the frame pushing. The engine's threads still call the server's listeners until
    // the engine is finalised, so the server must outlive the engine's end.
    void stopPushing();

    // Sends an event (113) to the client.
    void pushEvent(const MV::String& name, const MV::Array<MV::RawData>& arguments, const MV::FunctionTypeInfo& type);
    // Sends an event the engine threw to the session it belongs to: the events of a run that a
    // session's end stopped go with that session.
    void forwardEvent(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                      const MV::FunctionTypeInfo& type);

private:
    struct Call {
        MV::CommandManager* manager;
        uint64_t ticket;
        uint64_t connection;  // the connection (by count) whose client sent the command
    };
    class EventForwarding;

    void serveRequests(const std::atomic<bool>& stop);
    // Gives the memory the traffic left behind back to the system once nothing has happened
    // for kIdleTrimMs.
    void trimWhenIdle();
    void handleRequest(uint8_t type, uint64_t id, const MV::ByteString& payload);
    // Drops a call and the result the engine keeps for it.
    static void discard(const Call& call);
    void reply(uint8_t requestType, uint64_t id, const MV::ByteString& payload);
    void drainRequests();
    void handleSessionMessages();
    // Takes the push-mode switches and frame requests of the connection whose message arrived.
    void takeFrameRequests();
    // Ends the sessions of the connections that have ended (all up to count).
    void endSessions();
    void resetSession(uint64_t endedCount);
    void onFrame(MV::DataFrameEvent event);
    void onError(MV::ErrorEvent event);
    void pushFrames();
    // Tells the session on connection `asking` that its frame of total bytes was not sent.
    void reportTooLarge(uint64_t asking, size_t total);
    void pushParameters(const MV::Array<int>& ids, const MV::Array<MV::RawData>& values);

    MV::UlvoHandle& handle;
    MV::Device& device;
    MV::UNE_Core core;
    std::unique_ptr<ServerCommands> commands;
    std::unique_ptr<EventForwarding> forwarding;

    std::mutex callLock;
    std::map<uint64_t, Call> calls;
    uint64_t nextTicket = 1;
    std::atomic<uint64_t> dropped{0};
    std::mutex sessionLock;  // taken before frameLock and callLock
    uint64_t sessionsEnded = 0;

    // Frame flow: the client's requests are credits; each engine frame may answer one. They are
    // the session's on connection `session` (by count), the next one to come once it has ended.
    std::mutex frameLock;
    std::condition_variable frameChanged;
    bool pushMode = false;
    uint32_t credits = 0;
    uint64_t framesThrown = 0;
    uint64_t framesSent = 0;
    bool stopping = false;
    bool pushedFrames = false;   // the pusher's buffer holds a frame's encoding
    uint64_t session = 1;
    bool tooLargeReported = false;  // since the last frame sent in this session
    // The engine has still to tell the events of the run that the last session's end stopped,
    // up to the stopped status (it tells its events in order).
    bool endedRunEvents = false;
    // Requests answered (on the connection thread); the traffic last seen and when it changed
    // (serving thread only).
    std::atomic<uint64_t> handled{0};
    uint64_t lastTraffic = ~0ull;
    std::chrono::steady_clock::time_point lastChange;
    bool trimmed = true;
    // The serving thread's buffer for value replies, kept from reply to reply like the pusher's;
    // a large text or image of the result is not copied into it but sent from the result.
    MV::UNE_PODSerializer replyMessage;
    // The pusher's encoding buffer, kept from frame to frame while frames are pushed and sent as
    // it stands: a frame is written once, into storage that is already there.
    std::optional<MV::UNE_PODSerializer> frameMessage;
    std::vector<size_t> itemSizes;  // of the frame last judged
    std::thread pusher;
};

}  // namespace depthserver
