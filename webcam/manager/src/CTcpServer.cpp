#include "manager/CTcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Vyr3dLogger/Logger.h"
#include "infra/CConfig.h"
#include "infra/WideText.h"
#include "platform/os/Files.h"

namespace {
ILoggerPointer s_serverLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CTcpServer");
ILoggerPointer s_connectionLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CTcpConnection");

constexpr uint16_t kDefaultPort = 5150;
// How long an accept short of descriptors or memory waits before it tries again.
constexpr std::chrono::milliseconds kAcceptPause{50};

// A wire name, bounded to its field and terminated; UTF-16 pairs are joined, and a lone
// surrogate makes the name empty (refused).
std::wstring WireName(const char16_t* units) {
    std::wstring name;
    for (int32_t i = 0; i < kWireNameUnits - 1 && units[i] != 0; ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < kWireNameUnits - 1 && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            name.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return {};
        } else {
            name.push_back(static_cast<wchar_t>(unit));
        }
    }
    return name;
}

void ToWire(const wchar_t* text, char16_t* units) {
    int32_t i = 0;
    for (; text != nullptr && i < kWireNameUnits - 1 && text[i] != 0; ++i) units[i] = static_cast<char16_t>(text[i]);
    for (; i < kWireNameUnits; ++i) units[i] = 0;
}

// The messages a client may send; the others are the server's notifications or unknown.
bool IsCommand(int32_t type) {
    switch (type) {
    case START_RECORDING:
    case STOP_RECORDING:
    case START_PLAYING:
    case STOP_PLAYING:
    case SET_PLAYBACK_FILE:
    case PAUSE_PLAYBACK:
    case RESUME_PLAYBACK:
    case SET_SOURCE:
        return true;
    default:
        return false;
    }
}

bool EndsWithAvi(const std::wstring& name) {
    if (name.size() < 4) return false;
    const std::wstring tail = name.substr(name.size() - 4);
    return tail[0] == L'.' && std::towlower(tail[1]) == L'a' && std::towlower(tail[2]) == L'v' &&
           std::towlower(tail[3]) == L'i';
}
}  // namespace

namespace {
bool ResolvePath(const std::wstring& folder, const std::wstring& name, std::wstring& resolved);
}

std::wstring RecordingFolder() {
    CConfig& config = CConfig::GetInstance();
    std::wstring folder = config.GetWstring(L"/Manager/AdditionalServices/RecordingFolder");
    if (config.GetLastRequestError() != CConfig::STATUS_OK || folder.empty()) {
        folder = Utf8ToWide(os::GetSpecialFolder(os::SpecialFolder::LocalAppData) + "/Recordings");
    }
    return folder;
}

bool ResolveRecordingFile(const std::wstring& folder, const std::wstring& name, std::wstring& resolved) {
    try {
        return ResolvePath(folder, name, resolved);
    } catch (const std::exception&) {
        return false;   // a name that is no valid text
    }
}

namespace {
bool ResolvePath(const std::wstring& folder, const std::wstring& name, std::wstring& resolved) {
    namespace fs = std::filesystem;
    if (name.empty() || folder.empty() || !EndsWithAvi(name)) return false;
    const fs::path given(name);
    for (const fs::path& part : given) {
        if (part == "..") return false;
    }
    fs::path base = fs::path(folder).lexically_normal();
    if (base.filename().empty()) base = base.parent_path();   // a trailing separator
    const fs::path full = (given.is_absolute() ? given : base / given).lexically_normal();
    // Every component of the folder must start the file's path, and something must follow.
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (f == full.end() || *f != *b) return false;
    }
    if (f == full.end() || full.filename().empty()) return false;
    // Links inside the folder must not lead out of it.
    std::error_code error;
    const fs::path realBase = fs::weakly_canonical(base, error);
    if (error) return false;
    const fs::path realFull = fs::weakly_canonical(full, error);
    if (error) return false;
    auto rb = realBase.begin();
    auto rf = realFull.begin();
    for (; rb != realBase.end(); ++rb, ++rf) {
        if (rf == realFull.end() || *rf != *rb) return false;
    }
    if (rf == realFull.end()) return false;
    // A dangling link is not followed by the check above but would be by the file's creation.
    fs::path prefix = base;
    for (; f != full.end(); ++f) {
        prefix /= *f;
        if (fs::is_symlink(fs::symlink_status(prefix, error)) && !fs::exists(prefix, error)) return false;
    }
    resolved = full.wstring();
    return true;
}
}  // namespace

// ---- connection

CTcpConnection::CTcpConnection() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CTcpConnection::~CTcpConnection() {
    if (m_connectionThread.joinable()) {
        if (m_connectionThread.get_id() == std::this_thread::get_id()) {
            m_connectionThread.detach();
        } else {
            m_closing = true;
            ShutdownSocket();
            Wake();
            m_connectionThread.join();
        }
    }
    CloseSocket();
    if (m_wake >= 0) ::close(m_wake);
}

int CTcpConnection::ShutdownSocket() {
    // Not behind m_sendLock: a send blocked on a client that does not read fails at once.
    std::lock_guard lock(m_socketLock);
    if (m_connectionSocket < 0) return 0;
    return shutdown(m_connectionSocket, SHUT_RDWR);
}

void CTcpConnection::CloseSocket() {
    std::lock_guard send(m_sendLock);
    std::lock_guard lock(m_socketLock);
    if (m_connectionSocket >= 0) {
        shutdown(m_connectionSocket, SHUT_RDWR);
        ::close(m_connectionSocket);
        m_connectionSocket = -1;
    }
}

void CTcpConnection::Wake() {
    const uint64_t one = 1;
    if (m_wake >= 0 && write(m_wake, &one, sizeof one) < 0 && errno != EAGAIN) {
        VYR_ERROR(s_connectionLogger, "Error " << errno << " waking the connection thread");
    }
}

VYR3D_ERROR_e CTcpConnection::Start(ITcpConnectionListener* listener, ITcpConnectionController* controller,
                                    int socket) {
    VYR_INFO(s_connectionLogger, "starting");
    m_listener = listener;
    m_controller = controller;
    m_connectionSocket = socket;
    m_closing = false;
    m_lastActivity = std::chrono::steady_clock::now();
    if (m_wake < 0) {
        VYR_ERROR(s_connectionLogger, "eventfd() failed");
        return VYR3D_ERROR_GENERAL;
    }
    // A client that does not read makes a send give up instead of holding the thread.
    const int32_t sendMs = std::max<int32_t>(m_timeouts.sendMs, 1);
    const timeval limit{sendMs / 1000, static_cast<suseconds_t>((sendMs % 1000) * 1000)};
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    try {
        // The thread keeps its connection alive until it has told the server.
        m_connectionThread = std::thread([self = shared_from_this()] { self->SingleTcpConnectionProc(); });
    } catch (const std::system_error& e) {
        VYR_ERROR(s_connectionLogger, "CreateThread() failed: " << e.code().value());
        return VYR3D_ERROR_GENERAL;
    }
    VYR_INFO(s_connectionLogger, "started successfully");
    return VYR3D_SUCCESS;
}

namespace {
// A client that went away (closed with bytes unread, or reset): information, not an error.
bool PeerWentAway(int error) { return error == ECONNRESET || error == EPIPE; }

void LogSendFailure(int error) {
    if (PeerWentAway(error)) {
        VYR_INFO(s_connectionLogger, "the client went away (send() failed: " << error << ")");
    } else {
        VYR_ERROR(s_connectionLogger, "send() failed: " << error);
    }
}
}  // namespace

bool CTcpConnection::SendAll(const uint8_t* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(m_connectionSocket, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                VYR_ERROR(s_connectionLogger, "send() timed out after " << m_timeouts.sendMs << " ms");
            }
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

VYR3D_ERROR_e CTcpConnection::Post(const SCommandBase* command) {
    if (command == nullptr) {
        VYR_ERROR(s_connectionLogger, "pointer command is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (m_closing || command->m_commandSize < static_cast<int32_t>(sizeof(SCommandBase)) ||
        command->m_commandSize > static_cast<int32_t>(sizeof(Outgoing))) {
        return VYR3D_ERROR_GENERAL;
    }
    {
        std::lock_guard lock(m_outboxLock);
        if (m_outbox.size() >= kOutboxMessages) {
            m_outbox.pop_front();
            ++m_dropped;
        }
        Outgoing& message = m_outbox.emplace_back();
        std::memcpy(message.data(), command, static_cast<size_t>(command->m_commandSize));
    }
    Wake();
    return VYR3D_SUCCESS;
}

bool CTcpConnection::FlushOutbox() {
    std::deque<Outgoing> pending;
    {
        std::lock_guard lock(m_outboxLock);
        pending.swap(m_outbox);
    }
    const uint64_t dropped = m_dropped.load();
    if (dropped != m_droppedReported) {
        VYR_WARNING(s_connectionLogger, (dropped - m_droppedReported)
                                            << " notifications dropped: the client does not read them");
        m_droppedReported = dropped;
    }
    if (pending.empty()) return true;
    // Notifications the client has taken off its socket count as its activity.
    if (m_lastNotification > m_lastActivity && PeerTookEverything()) m_lastActivity = m_lastNotification;
    for (const Outgoing& message : pending) {
        if (SendToClient(reinterpret_cast<const SCommandBase*>(message.data())) != VYR3D_SUCCESS) return false;
    }
    m_lastNotification = std::chrono::steady_clock::now();
    return true;
}

bool CTcpConnection::PeerGone() {
    std::lock_guard lock(m_socketLock);
    if (m_connectionSocket < 0) return true;
    pollfd fd{m_connectionSocket, POLLRDHUP, 0};
    return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool CTcpConnection::WaitEnded(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_endLock);
    return m_endSignal.wait_for(lock, limit, [this] { return m_ended; });
}

// Waits for bytes from the client, sending queued notifications meanwhile; false when the
// connection is to end.
bool CTcpConnection::Receive() {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        if (m_closing) return false;
        if (!FlushOutbox()) return false;   // SendToClient said why
        const auto quiet = [this] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_lastActivity).count();
        };
        // The idle limit is judged only after a poll found nothing: a thread that ran late must
        // not close a connection whose bytes are already waiting.
        const int wait = m_timeouts.idleMs > 0 ? static_cast<int>(std::max<int64_t>(m_timeouts.idleMs - quiet(), 0)) : -1;
        pollfd fds[2] = {{m_connectionSocket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = poll(fds, 2, wait);
        if (ready < 0 && errno != EINTR) {
            VYR_ERROR(s_connectionLogger, "poll() failed: " << errno);
            return false;
        }
        if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
            uint64_t count;
            if (read(m_wake, &count, sizeof count) < 0 && errno != EAGAIN) return false;
        }
        if (ready > 0 && fds[0].revents != 0) {
            m_lastActivity = Clock::now();
            return true;
        }
        if (ready == 0 && m_timeouts.idleMs > 0 && quiet() >= m_timeouts.idleMs) {
            // A client that takes notifications (of a long recording, say) is not idle; one that
            // leaves them unread is.
            if (m_lastNotification > m_lastActivity && PeerTookEverything()) {
                m_lastActivity = m_lastNotification;
                continue;
            }
            VYR_WARNING(s_connectionLogger, "Nothing received or sent for " << quiet() << " ms: closing the connection");
            return false;
        }
    }
}

void CTcpConnection::SingleTcpConnectionProc() {
    VYR_INFO(s_connectionLogger, "Entering SingleTcpConnectionProc()");
    alignas(8) uint8_t buffer[kReceiveBytes];
    while (Receive()) {
        const ssize_t n = recv(m_connectionSocket, buffer, sizeof buffer, 0);
        if (n == 0) {
            VYR_INFO(s_connectionLogger, "received 0 bytes");   // the client closed: no error
            break;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            if (PeerWentAway(errno)) {
                VYR_INFO(s_connectionLogger, "the client reset the connection (recv() failed: " << errno << ")");
            } else {
                VYR_ERROR(s_connectionLogger, "recv() failed: " << errno);
            }
            break;
        }
        m_assembler.Feed(buffer, static_cast<int32_t>(n), [this](const SCommandBase* command) {
            const bool known = IsCommand(command->m_commandType);
            const VYR3D_ERROR_e result = HandleCommand(command);
            if (result == VYR3D_SUCCESS) return;
            if (known) {
                VYR_ERROR(s_connectionLogger, "Error handling command" << ". Error is: " << result);
            } else if (!m_unknownReported) {
                // A client that floods with unknown messages fills no log: once per connection.
                m_unknownReported = true;
                VYR_ERROR(s_connectionLogger, "Unknown command " << command->m_commandType
                                                                 << " received; further unknown commands are ignored silently");
            }
        });
        bool echoed;
        {
            std::lock_guard lock(m_sendLock);
            echoed = m_connectionSocket >= 0 && SendAll(buffer, static_cast<size_t>(n));
        }
        if (!echoed) {
            LogSendFailure(errno);
            break;
        }
        // The client waited for the answer meanwhile: its idle time starts now.
        m_lastActivity = std::chrono::steady_clock::now();
    }
    VYR_INFO(s_connectionLogger, "Exiting SingleTcpConnectionProc()");
    m_closing = true;   // no more notifications are queued
    // The client is gone: its socket goes with it.
    CloseSocket();
    if (m_controller != nullptr) m_controller->OnConnectionTerminated(this);
    {
        std::lock_guard lock(m_endLock);
        m_ended = true;
    }
    m_endSignal.notify_all();
}

VYR3D_ERROR_e CTcpConnection::Close() {
    VYR_INFO(s_connectionLogger, "closing");
    m_closing = true;
    if (m_connectionThread.joinable()) {
        if (ShutdownSocket() != 0 && errno != ENOTCONN) {
            VYR_ERROR(s_connectionLogger, "Error " << errno << " when shutting down connection socket");
        }
        Wake();
        if (m_connectionThread.get_id() != std::this_thread::get_id()) {
            VYR_DEBUG(s_connectionLogger, "Waiting for connectionThread");
            m_connectionThread.join();
            VYR_INFO(s_connectionLogger, "connectionThread terminated");
        }
    }
    CloseSocket();
    VYR_INFO(s_connectionLogger, "closed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CTcpConnection::SendToClient(const SCommandBase* command) {
    VYR_TRACE(s_connectionLogger, "Entering SendToClient with message");
    if (command == nullptr) {
        VYR_ERROR(s_connectionLogger, "pointer command is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    std::lock_guard lock(m_sendLock);
    if (m_connectionSocket < 0) {
        VYR_ERROR(s_connectionLogger, "Error sending message to client.");
        return VYR3D_ERROR_GENERAL;
    }
    if (!SendAll(reinterpret_cast<const uint8_t*>(command), static_cast<size_t>(command->m_commandSize))) {
        LogSendFailure(errno);
        return VYR3D_ERROR_GENERAL;
    }
    VYR_TRACE(s_connectionLogger, "Exiting SendToCLient");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CTcpConnection::HandleCommand(const SCommandBase* command) {
    if (command == nullptr) {
        VYR_ERROR(s_connectionLogger, "pointer command is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    const SCommandBase failure{0, static_cast<int32_t>(sizeof(SCommandBase))};
    switch (command->m_commandType) {
    case START_RECORDING: {
        VYR_DEBUG(s_connectionLogger, "Start recording message received");
        const VYR3D_ERROR_e result = HandleStartRecording(reinterpret_cast<const SRecordCommand*>(command));
        if (result == VYR3D_ERROR_RECORDER_START) {
            VYR_ERROR(s_connectionLogger, "Error starting recording");
            SCommandBase reply = failure;
            reply.m_commandType = START_RECORDING_FAILED;
            SendToClient(&reply);
        }
        return result;
    }
    case STOP_RECORDING:
        VYR_DEBUG(s_connectionLogger, "Stop recording message received");
        return HandleStopRecording(command);
    case START_PLAYING: {
        VYR_DEBUG(s_connectionLogger, "Start playing message received");
        const VYR3D_ERROR_e result = HandleStartPlaying(command);
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_connectionLogger, "Error starting playing");
            SCommandBase reply = failure;
            reply.m_commandType = START_PLAYING_FAILED;
            SendToClient(&reply);
        }
        return result;
    }
    case STOP_PLAYING:
        VYR_DEBUG(s_connectionLogger, "Stop playing message received");
        return HandleStopPlaying(command);
    case SET_PLAYBACK_FILE: {
        VYR_DEBUG(s_connectionLogger, "Set playback file message received");
        const VYR3D_ERROR_e result = HandleSetPlaybackFile(reinterpret_cast<const SFileCommand*>(command));
        if (result != VYR3D_SUCCESS) {
            // The file the tool asked for will not play: it is told so, as for a failed start.
            SCommandBase reply = failure;
            reply.m_commandType = START_PLAYING_FAILED;
            SendToClient(&reply);
        }
        return result;
    }
    case PAUSE_PLAYBACK:
        VYR_DEBUG(s_connectionLogger, "Pause playback message received");
        return HandlePausePlayback(command);
    case RESUME_PLAYBACK:
        VYR_DEBUG(s_connectionLogger, "Resume playback message received");
        return HandleResumePlayback(command);
    case SET_SOURCE:
        VYR_DEBUG(s_connectionLogger, "Set source message received");
        return HandleSetSource(reinterpret_cast<const SSourceCommand*>(command));
    default:
        VYR_DEBUG(s_connectionLogger, "Unknown command received");
        return VYR3D_ERROR_GENERAL;
    }
}

VYR3D_ERROR_e CTcpConnection::HandleStartRecording(const SRecordCommand* command) {
    VYR_DEBUG(s_connectionLogger, "Handling Start Recording");
    const std::wstring name = WireName(command->m_fileName);
    VYR_DEBUG(s_connectionLogger, "Filename: " << WideToUtf8(name) << " . Source " << command->m_recorderSource);
    if (name.empty()) return VYR3D_ERROR_GENERAL;
    std::wstring path;
    if (!ResolveRecordingFile(RecordingFolder(), name, path)) {
        VYR_ERROR(s_connectionLogger, "Refused recording file " << WideToUtf8(name)
                                                                << ": not an .avi file inside the recording folder");
        return VYR3D_ERROR_RECORDER_START;
    }
    const ERecorderSource source =
        command->m_recorderSource == 0 ? RECORDER_SOURCE_CAMERA : static_cast<ERecorderSource>(command->m_recorderSource);
    SRecordingLimits limits{};
    limits.timeLimitSeconds = command->timeLimitSeconds;
    limits.fileSizeLimitMB = command->fileSizeLimitMB;
    limits.frameLimit = command->frameLimit;
    limits.recordToNextFile = command->recordToNextFile;
    const VYR3D_ERROR_e result = m_listener->OnStartRecording(path.c_str(), source, limits);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_connectionLogger, "Error starting recording");
        return result;
    }
    VYR_DEBUG(s_connectionLogger, "Handle Start Recording to file: " << WideToUtf8(path) << "completed successfully");
    return VYR3D_SUCCESS;
}

namespace {
template <typename Call>
VYR3D_ERROR_e Forward(const char* entry, const char* failure, const char* success, Call&& call) {
    VYR_DEBUG(s_connectionLogger, entry);
    const VYR3D_ERROR_e result = call();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_connectionLogger, failure);
        return result;
    }
    VYR_DEBUG(s_connectionLogger, success);
    return VYR3D_SUCCESS;
}
}  // namespace

VYR3D_ERROR_e CTcpConnection::HandleStopRecording(const SCommandBase*) {
    return Forward("Handle Stop Recording", "Error stopping recording", "Handling Stop Recording completed successfully",
                   [this] { return m_listener->OnStopRecording(); });
}

VYR3D_ERROR_e CTcpConnection::HandleStartPlaying(const SCommandBase*) {
    return Forward("Handle Start Playing", "Error starting playback", "HandleStartPlaying completed successfully ",
                   [this] { return m_listener->OnStartPlayback(); });
}

VYR3D_ERROR_e CTcpConnection::HandleStopPlaying(const SCommandBase*) {
    return Forward("Handling Stop Playing", "Error stopping playback", "Handling Stop Playing completed successfully ",
                   [this] { return m_listener->OnStopPlayback(); });
}

VYR3D_ERROR_e CTcpConnection::HandleSetPlaybackFile(const SFileCommand* command) {
    VYR_DEBUG(s_connectionLogger, "Handle Set Playback File");
    const std::wstring name = WireName(command->m_fileName);
    std::wstring path;
    if (!ResolveRecordingFile(RecordingFolder(), name, path)) {
        VYR_ERROR(s_connectionLogger, "Refused playback file " << WideToUtf8(name)
                                                               << ": not an .avi file inside the recording folder");
        return VYR3D_ERROR_GENERAL;
    }
    const VYR3D_ERROR_e result = m_listener->OnSetSourcePlaybackFile(path.c_str());
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_connectionLogger, "Error setting playback file");
        return result;
    }
    VYR_DEBUG(s_connectionLogger, "HandleSetPlaybackFile with file " << WideToUtf8(path) << "completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CTcpConnection::HandlePausePlayback(const SCommandBase*) {
    return Forward("Handle Pause Playback", "Error pausing playback", "Handle Pause Playback completed successfully",
                   [this] { return m_listener->OnPausePlayback(); });
}

VYR3D_ERROR_e CTcpConnection::HandleResumePlayback(const SCommandBase*) {
    return Forward("Handle Resume Playback", "Error resuming playback", "Handle Resume Playback completed successfully",
                   [this] { return m_listener->OnResumePlayback(); });
}

VYR3D_ERROR_e CTcpConnection::HandleSetSource(const SSourceCommand* command) {
    VYR_DEBUG(s_connectionLogger, "Handle SetSource");
    const VYR3D_ERROR_e result =
        m_listener->OnSetImageAcquisitionSource(static_cast<EImageAcquisitionType>(command->m_sourceType));
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_connectionLogger, "Error setting source " << command->m_sourceType);
        return result;
    }
    VYR_DEBUG(s_connectionLogger, "HandleSetSource completed successfully");
    return VYR3D_SUCCESS;
}

// ---- server

namespace {
// The /proc/net/tcp form of an IPv4 address and port: the address word as the kernel holds it.
std::string ProcAddress(const sockaddr_in& address, bool mapped) {
    char text[64];
    const uint32_t word = address.sin_addr.s_addr;
    if (mapped) {
        std::snprintf(text, sizeof text, "0000000000000000FFFF0000%08X:%04X", word, ntohs(address.sin_port));
    } else {
        std::snprintf(text, sizeof text, "%08X:%04X", word, ntohs(address.sin_port));
    }
    return text;
}
}  // namespace

namespace {
struct SLoopbackSocket {
    uid_t owner = 0;
    uint32_t unread = 0;   // received bytes its user has not read yet
};

// The open local socket that runs from `from` to `to`, from the kernel's socket tables. A socket
// that its process has closed already (no inode; listed as user 0) is not found.
bool FindLoopbackSocket(const sockaddr_in& from, const sockaddr_in& to, SLoopbackSocket& found) {
    const char* tables[] = {"/proc/net/tcp", "/proc/net/tcp6"};
    for (int t = 0; t < 2; ++t) {
        const std::string local = ProcAddress(from, t == 1);
        const std::string remote = ProcAddress(to, t == 1);
        std::ifstream table(tables[t]);
        std::string line;
        std::getline(table, line);   // the heading
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, localField, remoteField, state, queues, timer, retransmits;
            unsigned long owner = 0, timeout = 0, inode = 0;
            if (!(fields >> slot >> localField >> remoteField >> state >> queues >> timer >> retransmits >> owner >>
                  timeout >> inode)) {
                continue;
            }
            if (strcasecmp(localField.c_str(), local.c_str()) == 0 && strcasecmp(remoteField.c_str(), remote.c_str()) == 0) {
                if (inode == 0) return false;
                found.owner = static_cast<uid_t>(owner);
                const size_t colon = queues.find(':');
                found.unread = colon == std::string::npos
                                   ? 0
                                   : static_cast<uint32_t>(std::strtoul(queues.c_str() + colon + 1, nullptr, 16));
                return true;
            }
        }
    }
    return false;
}
}  // namespace

// The user owning the local socket that runs from `from` to `to`, as `ss -p` finds it.
bool LoopbackSocketOwner(const sockaddr_in& from, const sockaddr_in& to, uid_t& uid) {
    SLoopbackSocket found;
    if (!FindLoopbackSocket(from, to, found)) return false;
    uid = found.owner;
    return true;
}

bool CTcpConnection::PeerTookEverything() {
    std::lock_guard lock(m_socketLock);
    if (m_connectionSocket < 0) return false;
    sockaddr_in local{}, peer{};
    socklen_t length = sizeof local;
    if (getsockname(m_connectionSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return false;
    length = sizeof peer;
    if (getpeername(m_connectionSocket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
    SLoopbackSocket client;
    return FindLoopbackSocket(peer, local, client) && client.unread == 0;
}

bool CTcpServer::PeerAllowed(int socket, const sockaddr_in& peer) {
    if (m_allowOtherUsers) return true;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    uid_t owner = 0;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0 || !LoopbackSocketOwner(peer, local, owner)) {
        VYR_WARNING(s_serverLogger, "Refused client " << text << " " << ntohs(peer.sin_port)
                                                      << ": its user cannot be found");
        return false;
    }
    if (owner != geteuid()) {
        VYR_WARNING(s_serverLogger, "Refused client " << text << " " << ntohs(peer.sin_port) << ": it runs as user "
                                                      << owner << ", the service as user " << geteuid());
        return false;
    }
    return true;
}

CTcpServer::~CTcpServer() { StopServer(); }

VYR3D_ERROR_e CTcpServer::StartServer(ITcpConnectionListener* listener) {
    VYR_INFO(s_serverLogger, "Starting server...");
    if (listener == nullptr) {
        VYR_ERROR(s_serverLogger, "pointer listener is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    m_listener = listener;
    m_stopServer = false;
    CConfig& config = CConfig::GetInstance();
    std::wstring address = config.GetWstring(L"/Manager/AdditionalServices/ServerAddress");
    if (config.GetLastRequestError() != CConfig::STATUS_OK || address.empty()) address = L"127.0.0.1";
    int32_t port = config.GetInteger(L"/Manager/AdditionalServices/ServerPort");
    if (config.GetLastRequestError() != CConfig::STATUS_OK || port < 0 || port > 65535) port = kDefaultPort;
    const int32_t sendMs = config.GetInteger(L"/Manager/AdditionalServices/ServerSendTimeoutMs");
    m_timeouts.sendMs = config.GetLastRequestError() == CConfig::STATUS_OK && sendMs > 0 ? sendMs : STcpTimeouts{}.sendMs;
    const int32_t idleMs = config.GetInteger(L"/Manager/AdditionalServices/ServerIdleTimeoutMs");
    m_timeouts.idleMs = config.GetLastRequestError() == CConfig::STATUS_OK && idleMs >= 0 ? idleMs : STcpTimeouts{}.idleMs;
    m_allowOtherUsers = config.GetBoolean(L"/Manager/AdditionalServices/ServerAllowOtherUsers") &&
                        config.GetLastRequestError() == CConfig::STATUS_OK;

    sockaddr_in bindAddress{};
    bindAddress.sin_family = AF_INET;
    bindAddress.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, WideToUtf8(address).c_str(), &bindAddress.sin_addr) != 1) {
        VYR_ERROR(s_serverLogger, "bind() failed: address " << WideToUtf8(address) << " is not an IPv4 address");
        return VYR3D_ERROR_GENERAL;
    }
    m_serverSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_serverSocket < 0) {
        VYR_ERROR(s_serverLogger, "socket() failed: " << errno);
        return VYR3D_ERROR_GENERAL;
    }
    const int reuse = 1;
    setsockopt(m_serverSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (bind(m_serverSocket, reinterpret_cast<sockaddr*>(&bindAddress), sizeof bindAddress) != 0) {
        VYR_ERROR(s_serverLogger, "bind() failed: " << errno);
        ::close(m_serverSocket);
        m_serverSocket = -1;
        return VYR3D_ERROR_GENERAL;
    }
    listen(m_serverSocket, 8);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(m_serverSocket, reinterpret_cast<sockaddr*>(&bound), &length);
    m_port = ntohs(bound.sin_port);
    m_connectionsThread = std::thread([this] { Accept(); });
    VYR_INFO(s_serverLogger, "Server started.");
    return VYR3D_SUCCESS;
}

unsigned CTcpServer::Accept() {
    VYR_DEBUG(s_serverLogger, "Entering Accept()");
    bool lacking = false;
    while (!m_stopServer) {
        sockaddr_in client{};
        socklen_t length = sizeof client;
        const int socket = accept4(m_serverSocket, reinterpret_cast<sockaddr*>(&client), &length, SOCK_CLOEXEC);
        if (socket < 0) {
            const int error = errno;
            if (m_stopServer) break;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                // The client stays queued and is taken once descriptors or memory are free again;
                // a pause keeps this thread from spinning meanwhile, and a stop cuts it short.
                if (!lacking) VYR_ERROR(s_serverLogger, "accept() failed: " << error << ", trying again");
                lacking = true;
                std::unique_lock lock(m_connectionLock);
                m_stopping.wait_for(lock, kAcceptPause, [this] { return m_stopServer.load(); });
                continue;
            }
            VYR_ERROR(s_serverLogger, "accept() failed: " << error);
            if (error == EBADF || error == EINVAL) break;
            continue;
        }
        lacking = false;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &client.sin_addr, text, sizeof text);
        VYR_INFO(s_serverLogger, "Accepted client: " << text << " " << ntohs(client.sin_port));
        if (!PeerAllowed(socket, client)) {
            ::close(socket);
            continue;
        }
        // A client that has just left: its connection is released before the next is served.
        if (const std::shared_ptr<CTcpConnection> held = Connection(); held && held->PeerGone()) {
            held->WaitEnded(std::chrono::milliseconds(m_timeouts.sendMs) + std::chrono::seconds(1));
        }
        std::lock_guard lock(m_connectionLock);
        if (m_tcpConnection || m_stopServer) {
            // One client at a time: a second one is closed at once.
            VYR_WARNING(s_serverLogger, "A client is already served: closing the new connection");
            ::close(socket);
            continue;
        }
        auto connection = std::make_shared<CTcpConnection>();
        connection->SetTimeouts(m_timeouts);
        m_tcpConnection = connection;
        // A connection that cannot start (no descriptor or thread left) costs only its client.
        if (connection->Start(m_listener, this, socket) != VYR3D_SUCCESS) {
            VYR_ERROR(s_serverLogger, "Error starting TcpConnection");
            m_tcpConnection.reset();
            ::close(socket);
        }
    }
    VYR_INFO(s_serverLogger, "Accept terminated");
    return 0;
}

VYR3D_ERROR_e CTcpServer::StopServer() {
    if (!m_connectionsThread.joinable() && m_serverSocket < 0 && !Connection()) return VYR3D_SUCCESS;
    VYR_INFO(s_serverLogger, "Stopping TCP server");
    {
        std::lock_guard lock(m_connectionLock);
        m_stopServer = true;
    }
    m_stopping.notify_all();
    // The accept thread still uses the socket: it is closed once the thread has ended.
    if (m_serverSocket >= 0) shutdown(m_serverSocket, SHUT_RDWR);
    if (m_connectionsThread.joinable()) {
        VYR_DEBUG(s_serverLogger, "Waiting for connectionsThread");
        m_connectionsThread.join();
        VYR_DEBUG(s_serverLogger, "connectionThread terminated");
    }
    if (m_serverSocket >= 0) {
        ::close(m_serverSocket);
        m_serverSocket = -1;
    }
    std::shared_ptr<CTcpConnection> connection;
    {
        std::lock_guard lock(m_connectionLock);
        connection = std::move(m_tcpConnection);
    }
    if (connection) {
        const VYR3D_ERROR_e result = connection->Close();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_serverLogger, "Error Closing tcpConnection");
            return result;
        }
    }
    {
        std::unique_lock lock(m_connectionLock);
        m_left.wait(lock, [this] { return m_leaving == 0; });
    }
    VYR_INFO(s_serverLogger, "TCP server stopped ");
    return VYR3D_SUCCESS;
}

bool CTcpServer::IsServing() const { return Connection() != nullptr; }

void CTcpServer::OnConnectionTerminated(CTcpConnection* connection) {
    {
        std::lock_guard lock(m_connectionLock);
        if (m_tcpConnection.get() != connection) return;
        m_tcpConnection.reset();
        if (m_listener == nullptr || m_stopServer) return;
        ++m_leaving;
    }
    m_listener->OnClientLeft();
    // Told under the lock: once it is free the server may go.
    std::lock_guard lock(m_connectionLock);
    --m_leaving;
    m_left.notify_all();
}

std::shared_ptr<CTcpConnection> CTcpServer::Connection() const {
    std::lock_guard lock(m_connectionLock);
    return m_tcpConnection;
}

VYR3D_ERROR_e CTcpServer::Send(const SCommandBase* message, const char* errorText) {
    // The connection lives while this send uses it.
    const std::shared_ptr<CTcpConnection> connection = Connection();
    if (!connection) {
        VYR_DEBUG(s_serverLogger, "No client is connected: nothing sent");   // nobody to tell is no error
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    // Queued for the connection's thread: a client that does not read never holds the caller.
    const VYR3D_ERROR_e result = connection->Post(message);
    if (result != VYR3D_SUCCESS) VYR_ERROR(s_serverLogger, errorText);
    return result;
}

VYR3D_ERROR_e CTcpServer::SendFrameRate(int32_t frameRate) {
    VYR_TRACE(s_serverLogger, "Entering SendFrameRate");
    const SFrameRateCommand message{FRAME_RATE, static_cast<int32_t>(sizeof(SFrameRateCommand)), frameRate};
    return Send(reinterpret_cast<const SCommandBase*>(&message), "Error sending FRAME_RATE command to client");
}

VYR3D_ERROR_e CTcpServer::SendFrameLost() {
    VYR_TRACE(s_serverLogger, "Sending frame lost message to client");
    const SCommandBase message{RECORDER_FRAME_LOST, static_cast<int32_t>(sizeof(SCommandBase))};
    return Send(&message, "Error sending RECORDER_FRAME_LOST command to client");
}

VYR3D_ERROR_e CTcpServer::SendPlaybackCompleted() {
    VYR_INFO(s_serverLogger, "Sending playback completed");
    const SCommandBase message{PLAYBACK_COMPLETED, static_cast<int32_t>(sizeof(SCommandBase))};
    return Send(&message, "Error sending PLAYBACK_COMPLETED command to client");
}

VYR3D_ERROR_e CTcpServer::SendRecordingStopped() {
    VYR_INFO(s_serverLogger, "Sending recording stopped");
    const SCommandBase message{LIMIT_REACHED_RECORDING_STOPPED, static_cast<int32_t>(sizeof(SCommandBase))};
    return Send(&message, "Error sending LIMIT_REACHED_RECORDING_STOPPED command to client");
}

VYR3D_ERROR_e CTcpServer::SendStartedRecordingToNewFile(const wchar_t* fileName) {
    const std::string name = fileName != nullptr ? WideToUtf8(fileName) : std::string();
    VYR_INFO(s_serverLogger, "Started Recording to new file, file name: " << name);
    SFileCommand message{};
    message.m_commandType = STARTED_RECORDING_NEW_FILE;
    message.m_commandSize = static_cast<int32_t>(sizeof(SFileCommand));
    ToWire(fileName, message.m_fileName);
    const VYR3D_ERROR_e result = Send(reinterpret_cast<const SCommandBase*>(&message),
                                      "Error sending STARTED_RECORDING_NEW_FILE command to client");
    if (result == VYR3D_SUCCESS) VYR_INFO(s_serverLogger, "ended, file name: " << name);
    return result;
}
