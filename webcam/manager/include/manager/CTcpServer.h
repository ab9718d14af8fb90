#pragma once
// The recording tool's control connection: a TCP server that serves one client at a time,
// hands each received command to its listener, echoes every receive and sends notifications.
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "acquisition/IImageAcquisition.h"
#include "manager/CFileRecorder.h"
#include "manager/CRecorderClient.h"
#include "manager/ManagerExport.h"
#include "manager/RecordingProtocol.h"
#include "webcam/Vyr3dErrors.h"

class VYR3D_MANAGER_API ITcpConnectionListener {
public:
    virtual ~ITcpConnectionListener() = default;
    virtual VYR3D_ERROR_e OnStartRecording(const wchar_t* fileName, ERecorderSource source,
                                           SRecordingLimits limits) = 0;
    virtual VYR3D_ERROR_e OnStopRecording() = 0;
    virtual VYR3D_ERROR_e OnStartPlayback() = 0;
    virtual VYR3D_ERROR_e OnStopPlayback() = 0;
    virtual VYR3D_ERROR_e OnSetSourcePlaybackFile(const wchar_t* fileName) = 0;
    virtual void SetRecordingBackEnabled(bool enabled) = 0;
    virtual VYR3D_ERROR_e OnPausePlayback() = 0;
    virtual VYR3D_ERROR_e OnResumePlayback() = 0;
    virtual VYR3D_ERROR_e OnSetImageAcquisitionSource(EImageAcquisitionType type) = 0;
    // The served client has gone (closed, or dropped by the server).
    virtual void OnClientLeft() {}
};

class CTcpConnection;
struct sockaddr_in;

// The user of the open local TCP socket that runs from `from` to `to` (IPv4, or IPv4 in IPv6
// form), from the kernel's socket tables; false when no open socket matches.
VYR3D_MANAGER_API bool LoopbackSocketOwner(const sockaddr_in& from, const sockaddr_in& to, uid_t& uid);

class VYR3D_MANAGER_API ITcpConnectionController {
public:
    virtual ~ITcpConnectionController() = default;
    virtual void OnConnectionTerminated(CTcpConnection* connection) = 0;
};

// Whether a file name from the wire names an ".avi" file (any case) inside `folder`; relative
// names are taken inside it, and ".." is refused. The full path goes to `resolved`.
VYR3D_MANAGER_API bool ResolveRecordingFile(const std::wstring& folder, const std::wstring& name,
                                            std::wstring& resolved);
// The recording folder: "/Manager/AdditionalServices/RecordingFolder", or "Recordings" under
// the user's data folder.
VYR3D_MANAGER_API std::wstring RecordingFolder();

// Joins received bytes into whole messages. A message is handed on once all the bytes its size
// announces are held; a size below its type's layout, or beyond kMaxMessage, ends the parse
// and drops what is held.
class VYR3D_MANAGER_API CCommandAssembler {
public:
    static constexpr int32_t kMaxMessage = 4096;
    // The largest layout: every handed message is copied into a zero-filled record this big.
    static constexpr int32_t kRecordBytes = static_cast<int32_t>(sizeof(SRecordCommand));

    // Calls `handle` with each whole message (its first kRecordBytes bytes); the number handed.
    template <typename Handle>
    int32_t Feed(const uint8_t* data, int32_t size, Handle&& handle);
    int32_t Held() const { return m_held; }

private:
    alignas(8) uint8_t m_pending[kMaxMessage] = {};
    int32_t m_held = 0;
};

// Time limits of a connection: a send that takes longer, or a connection on which nothing is
// received or sent for longer, is closed (0 = no idle limit).
struct STcpTimeouts {
    int32_t sendMs = 5000;
    int32_t idleMs = 60000;
};

class VYR3D_MANAGER_API CTcpConnection : public std::enable_shared_from_this<CTcpConnection> {
public:
    static constexpr int32_t kReceiveBytes = 4096;
    // Notifications waiting for the connection's thread; the oldest goes when one more comes.
    static constexpr size_t kOutboxMessages = 64;

    CTcpConnection();
    ~CTcpConnection();
    CTcpConnection(const CTcpConnection&) = delete;
    CTcpConnection& operator=(const CTcpConnection&) = delete;

    void SetTimeouts(const STcpTimeouts& timeouts) { m_timeouts = timeouts; }
    VYR3D_ERROR_e Start(ITcpConnectionListener* listener, ITcpConnectionController* controller, int socket);
    VYR3D_ERROR_e Close();
    // Sends at once; for the connection's own thread.
    VYR3D_ERROR_e SendToClient(const SCommandBase* command);
    // Queues a notification for the connection's thread; never waits for the client.
    VYR3D_ERROR_e Post(const SCommandBase* command);
    uint64_t DroppedNotifications() const { return m_dropped.load(); }
    // Whether the client has closed its side (what it sent may still be unread).
    bool PeerGone();
    // Waits until the connection's thread has ended and told its controller.
    bool WaitEnded(std::chrono::milliseconds limit);

protected:
    void SingleTcpConnectionProc();
    VYR3D_ERROR_e HandleCommand(const SCommandBase* command);
    VYR3D_ERROR_e HandleStartRecording(const SRecordCommand* command);
    VYR3D_ERROR_e HandleStopRecording(const SCommandBase* command);
    VYR3D_ERROR_e HandleStartPlaying(const SCommandBase* command);
    VYR3D_ERROR_e HandleStopPlaying(const SCommandBase* command);
    VYR3D_ERROR_e HandleSetPlaybackFile(const SFileCommand* command);
    VYR3D_ERROR_e HandlePausePlayback(const SCommandBase* command);
    VYR3D_ERROR_e HandleResumePlayback(const SCommandBase* command);
    VYR3D_ERROR_e HandleSetSource(const SSourceCommand* command);

    ITcpConnectionListener* m_listener = nullptr;

private:
    using Outgoing = std::array<uint8_t, sizeof(SFileCommand)>;

    bool SendAll(const uint8_t* data, size_t size);
    bool FlushOutbox();
    bool Receive();
    // Whether the client has read everything sent to it (a loopback client's socket queue).
    bool PeerTookEverything();
    int ShutdownSocket();
    void CloseSocket();
    void Wake();

    int m_connectionSocket = -1;
    ITcpConnectionController* m_controller = nullptr;
    std::thread m_connectionThread;
    std::atomic<bool> m_closing{false};
    std::mutex m_sendLock;     // one message at a time on the socket; taken before m_socketLock
    std::mutex m_socketLock;   // the socket's number: shutting down and closing
    CCommandAssembler m_assembler;
    bool m_unknownReported = false;   // an unknown command was logged on this connection
    STcpTimeouts m_timeouts;
    int m_wake = -1;   // an event that wakes the thread for queued notifications
    std::mutex m_outboxLock;
    std::deque<Outgoing> m_outbox;
    std::atomic<uint64_t> m_dropped{0};
    uint64_t m_droppedReported = 0;
    std::chrono::steady_clock::time_point m_lastActivity;       // bytes received from the client
    std::chrono::steady_clock::time_point m_lastNotification;   // a notification sent
    std::mutex m_endLock;
    std::condition_variable m_endSignal;
    bool m_ended = false;
};

class VYR3D_MANAGER_API CTcpServer : public ITcpConnectionController {
public:
    CTcpServer() = default;
    ~CTcpServer() override;
    CTcpServer(const CTcpServer&) = delete;
    CTcpServer& operator=(const CTcpServer&) = delete;

    VYR3D_ERROR_e StartServer(ITcpConnectionListener* listener);
    VYR3D_ERROR_e StopServer();
    uint16_t GetPort() const { return m_port; }   // the bound port
    bool IsServing() const;

    VYR3D_ERROR_e SendFrameRate(int32_t frameRate);
    VYR3D_ERROR_e SendFrameLost();
    VYR3D_ERROR_e SendPlaybackCompleted();
    VYR3D_ERROR_e SendRecordingStopped();
    VYR3D_ERROR_e SendStartedRecordingToNewFile(const wchar_t* fileName);

    void OnConnectionTerminated(CTcpConnection* connection) override;

protected:
    unsigned Accept();

private:
    std::shared_ptr<CTcpConnection> Connection() const;
    VYR3D_ERROR_e Send(const SCommandBase* message, const char* errorText);

    bool PeerAllowed(int socket, const sockaddr_in& peer);

    std::thread m_connectionsThread;
    ITcpConnectionListener* m_listener = nullptr;
    STcpTimeouts m_timeouts;
    bool m_allowOtherUsers = false;
    int m_serverSocket = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopServer{false};
    mutable std::mutex m_connectionLock;
    std::shared_ptr<CTcpConnection> m_tcpConnection;
    // Connection threads telling the listener that their client left; StopServer waits for them,
    // so the listener outlives every call.
    int m_leaving = 0;
    std::condition_variable m_left;
    // Wakes an accept paused for lack of descriptors or memory when the server stops.
    std::condition_variable m_stopping;
};

template <typename Handle>
int32_t CCommandAssembler::Feed(const uint8_t* data, int32_t size, Handle&& handle) {
    int32_t handed = 0;
    int32_t offset = 0;
    while (offset < size || m_held >= static_cast<int32_t>(sizeof(SCommandBase))) {
        // Take in as many bytes as the message being joined can still use.
        const int32_t room = kMaxMessage - m_held;
        const int32_t take = std::min(room, size - offset);
        if (take > 0) {
            std::memcpy(m_pending + m_held, data + offset, static_cast<size_t>(take));
            m_held += take;
            offset += take;
        }
        if (m_held < static_cast<int32_t>(sizeof(SCommandBase))) break;
        SCommandBase header;
        std::memcpy(&header, m_pending, sizeof header);
        if (header.m_commandSize < CommandLayoutSize(header.m_commandType) || header.m_commandSize > kMaxMessage) {
            m_held = 0;   // no valid message boundary any more
            return handed;
        }
        if (header.m_commandSize > m_held) {
            if (offset < size) continue;
            break;   // the rest comes with a later receive
        }
        alignas(8) uint8_t record[kRecordBytes] = {};
        std::memcpy(record, m_pending, static_cast<size_t>(std::min(header.m_commandSize, kRecordBytes)));
        handle(reinterpret_cast<const SCommandBase*>(record));
        ++handed;
        m_held -= header.m_commandSize;
        std::memmove(m_pending, m_pending + header.m_commandSize, static_cast<size_t>(m_held));
    }
    return handed;
}
