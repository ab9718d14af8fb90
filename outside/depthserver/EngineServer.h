#pragma once
// The engine server: one stand-in engine behind a listening network engine. It runs the four
// command requests of the connected client on the engine (or on the server's own system
// commands), answers each with its reply, and pushes frames (on the client's requests, while push
// mode is on), the engine's events and its errors.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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

    // Listens on address:port (0 picks a port); false when no listener could be opened in time.
    bool listen(const std::string& address, int port, uint32_t timeoutMs);
    int port() const { return core.boundPort(); }
    // Serves until stop is called (from any thread, a signal handler's flag included).
    void serve(const std::atomic<bool>& stopRequested);

    // Ends the frame pushing. The engine's threads still call the server's listeners until
    // the engine is finalised, so the server must outlive the engine's end.
    void stopPushing();

    // Sends an event (113) to the client.
    void pushEvent(const MV::String& name, const MV::Array<MV::RawData>& arguments, const MV::FunctionTypeInfo& type);

private:
    struct Call {
        MV::CommandManager* manager;
        uint64_t ticket;
    };
    class EventForwarding;

    void handleRequest(uint8_t type, uint64_t id, const MV::ByteString& payload);
    void reply(uint8_t requestType, uint64_t id, const MV::ByteString& payload);
    void drainRequests();
    void handleSessionMessages();
    void resetSession();
    void onFrame(MV::DataFrameEvent event);
    void onError(MV::ErrorEvent event);
    void pushFrames();
    void pushParameters(const MV::Array<int>& ids, const MV::Array<MV::RawData>& values);

    MV::UlvoHandle& handle;
    MV::Device& device;
    MV::UNE_Core core;
    std::unique_ptr<ServerCommands> commands;
    std::unique_ptr<EventForwarding> forwarding;

    std::mutex callLock;
    std::map<uint64_t, Call> calls;
    uint64_t nextTicket = 1;

    // Frame flow: the client's requests are credits; each engine frame may answer one.
    std::mutex frameLock;
    std::condition_variable frameChanged;
    bool pushMode = false;
    uint32_t credits = 0;
    uint64_t framesThrown = 0;
    uint64_t framesSent = 0;
    bool stopping = false;
    // The pusher's encoding buffer, kept from frame to frame and sent as it stands: a frame is
    // written once, into storage that is already there.
    MV::UNE_PODSerializer frameMessage;
    std::thread pusher;
};

}  // namespace depthserver
