#pragma once
// A recording tool for the tests: a loopback TCP client that sends control messages and
// collects what the manager sends back, split into messages.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager/RecordingProtocol.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"

namespace recording_test {

struct Message {
    int32_t type;
    std::vector<uint8_t> bytes;
};

// A port free right now on 127.0.0.1.
inline uint16_t FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    return ntohs(a.sin_port);
}

// The configuration of a service that plays `file` and serves the recording tool on `port`,
// recording into `folder`, with no idle limit (sanitizer builds play slowly).
inline std::map<std::string, std::string> FileServiceConfig(const std::string& file, uint16_t port,
                                                            const std::string& folder) {
    return {{"/Manager/ImageAcquisition/Source", "File"},
            {"/Manager/ImageAcquisition/SourceFile", file},
            {"/Manager/AdditionalServices/EnableRecording", "true"},
            {"/Manager/AdditionalServices/ServerPort", std::to_string(port)},
            {"/Manager/AdditionalServices/ServerIdleTimeoutMs", "0"},
            {"/Manager/AdditionalServices/RecordingFolder", folder},
            {manager_test::kRecordingFolderLimitKey, manager_test::kNoFolderBound}};
}

// The service initialised with `config` and a scripted engine, closed when the object goes;
// its pauses take no time.
class FileService {
public:
    explicit FileService(const std::map<std::string, std::string>& config) {
        SManagerTimings timings;
        timings.sleep = [](uint32_t) {};
        CVyr3dManager::SetTimings(timings);
        m_config = std::make_unique<manager_test::ConfigFolder>(config);
        SetServiceEngineFactory([] { return new manager_test::ScriptedEngine(); });
        SImageInfo info;
        m_initialized = VYR3D_SDK_SERVICE_Init(0x5eed, VYR3D_RANGE_NEAR, &info, nullptr) == VYR3D_SUCCESS;
    }
    ~FileService() {
        VYR3D_SDK_SERVICE_Close();
        SetServiceEngineFactory({});
        CVyr3dManager::SetTimings(SManagerTimings{});
    }
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;
    bool Initialized() const { return m_initialized; }

private:
    std::unique_ptr<manager_test::ConfigFolder> m_config;
    bool m_initialized = false;
};

class ToolClient {
public:
    // The socket alone, for a connection made later.
    bool Open() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        return m_socket >= 0;
    }
    // With `receiveBuffer`, the socket's receive buffer is made that small first; an opened socket
    // is used as it is.
    bool Connect(uint16_t port, int receiveBuffer = 0) {
        if (m_socket < 0) m_socket = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // From an IPv6 socket, to the IPv4 loopback address in its IPv6 form.
    bool ConnectMapped(uint16_t port) {
        m_socket = socket(AF_INET6, SOCK_STREAM, 0);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(port);
        inet_pton(AF_INET6, "::ffff:127.0.0.1", &a.sin6_addr);
        return connect(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~ToolClient() { Close(); }
    void Close() {
        if (m_socket >= 0) ::close(m_socket);
        m_socket = -1;
    }
    // Waits until bytes from the peer have arrived, reading none of them.
    bool WaitReadable() {
        pollfd fd{m_socket, POLLIN, 0};
        return poll(&fd, 1, 30000) > 0;
    }
    // Closes with a reset instead of an orderly close.
    void Reset() {
        const linger immediate{1, 0};
        setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
        Close();
    }
    bool Send(const void* data, size_t size) {
        return send(m_socket, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }
    template <typename T>
    bool Send(const T& message) {
        return Send(&message, sizeof message);
    }
    // Reads until `done` says so over what has arrived, or 30 s pass.
    bool ReadUntil(const std::function<bool(const std::vector<Message>&)>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done(m_messages)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            pollfd fd{m_socket, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
            uint8_t buffer[8192];
            const ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
            if (n <= 0) return done(m_messages);
            m_pending.insert(m_pending.end(), buffer, buffer + n);
            while (m_pending.size() >= 8) {
                SCommandBase header;
                std::memcpy(&header, m_pending.data(), sizeof header);
                if (header.m_commandSize < 8 || m_pending.size() < static_cast<size_t>(header.m_commandSize)) break;
                m_messages.push_back({header.m_commandType, std::vector<uint8_t>(m_pending.begin(),
                                                                                 m_pending.begin() + header.m_commandSize)});
                m_pending.erase(m_pending.begin(), m_pending.begin() + header.m_commandSize);
            }
        }
        return true;
    }
    // Whether the peer closed the connection (what it sent before is read and dropped).
    bool Closed() {
        for (;;) {
            pollfd fd{m_socket, POLLIN, 0};
            if (poll(&fd, 1, 5000) <= 0) return false;
            uint8_t buffer[4096];
            const ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
            if (n == 0) return true;
            if (n < 0) return errno == ECONNRESET;
        }
    }
    // Sends `message` again and again without ever reading until the peer takes no more
    // bytes: its echo is then stuck in a send.
    template <typename T>
    bool FloodUntilStuck(const T& message) {
        const std::vector<T> burst(512, message);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            if (send(m_socket, burst.data(), burst.size() * sizeof(T), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) continue;
            pollfd fd{m_socket, POLLOUT, 0};
            if (poll(&fd, 1, 500) == 0) return true;
        }
        return false;
    }
    std::vector<Message>& Messages() { return m_messages; }
    size_t Count(int32_t type) const {
        size_t n = 0;
        for (const Message& m : m_messages) n += m.type == type ? 1 : 0;
        return n;
    }

private:
    int m_socket = -1;
    std::vector<uint8_t> m_pending;
    std::vector<Message> m_messages;
};

inline void PutName(char16_t* field, const std::string& name) {
    for (size_t i = 0; i < name.size() && i < kWireNameUnits - 1; ++i) field[i] = static_cast<char16_t>(name[i]);
}

inline SRecordCommand RecordCommand(const std::string& name, int32_t source, int32_t frameLimit = 0,
                                    bool toNextFile = false) {
    SRecordCommand c{};
    c.m_commandType = START_RECORDING;
    c.m_commandSize = sizeof c;
    PutName(c.m_fileName, name);
    c.frameLimit = frameLimit;
    c.recordToNextFile = toNextFile ? 1 : 0;
    c.m_recorderSource = source;
    return c;
}

inline SFileCommand FileCommand(const std::string& name) {
    SFileCommand c{};
    c.m_commandType = SET_PLAYBACK_FILE;
    c.m_commandSize = sizeof c;
    PutName(c.m_fileName, name);
    return c;
}

// The first four bytes of every frame of an AVI file, in file order. With `upright`, those of
// the frame as the file source delivers it: a bottom-up 24-bit file's last stored row comes
// first, each pixel's bytes reversed.
inline std::vector<uint32_t> FrameTimeWords(const std::string& path, bool upright = false) {
    constexpr size_t kStride = 1920, kHeight = 480;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> words;
    const std::string movi = "movi";
    auto at = std::search(data.begin(), data.end(), movi.begin(), movi.end());
    if (at == data.end()) return words;
    size_t offset = static_cast<size_t>(at - data.begin()) + 4;
    while (offset + 8 <= data.size()) {
        const std::string id(data.begin() + offset, data.begin() + offset + 4);
        uint32_t size;
        std::memcpy(&size, data.data() + offset + 4, 4);
        if (id == "idx1" || offset + 8 + size > data.size()) break;
        if (id.substr(2) == "db" || id.substr(2) == "dc") {
            const uint8_t* frame = data.data() + offset + 8;
            uint8_t bytes[4];
            if (upright && size >= kStride * kHeight) {
                const uint8_t* last = frame + (kHeight - 1) * kStride;
                const uint8_t reordered[4] = {last[2], last[1], last[0], last[5]};
                std::memcpy(bytes, reordered, 4);
            } else {
                std::memcpy(bytes, frame, 4);
            }
            uint32_t word;
            std::memcpy(&word, bytes, 4);
            words.push_back(word);
        }
        offset += 8 + size + (size & 1);
    }
    return words;
}

}  // namespace recording_test
