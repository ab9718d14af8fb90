// Frames of ulvo-server (a process of its own) reaching a remote client's "DEVICE.DataFrame"
// listener, which takes the frame as the game does and reads every pixel of the depth image;
// beside it, raw TCP between two processes moving the same bytes. Raw TCP runs with the client's
// flow control (argument 1: one request at the start, the next sent as soon as a frame has
// arrived, before its pixels are read, so one frame is read while the next travels) and, for
// comparison, two requests ahead (argument 2: the next asked for once a frame has been read). Each figure is
// one run of a fixed number of frames; "engine_frames_per_frame" above 1 means the engine threw
// frames the link could not carry, 1 means the engine's own rate was the bound. The stand-in
// engine renders too slowly to load the link, so a frame source of this program (run as a child
// process through the network core, answering the commands a client sends on its own) pushes a
// ready-encoded depth frame for every frame the client asks for.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "BusyCores.h"
#include "DataFrameImpl.h"
#include "RemoteProtocol.h"
#include "ulvo_server_testing/ScriptedCommands.h"
#include "ulvo_server_testing/ServerProcess.h"
#include "ulvo_context_testing/TempFolder.h"
#include "UNE_Core.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/Array.h"
#include "mv/Context.h"
#include "mv/DataFrame.h"
#include "mv/Device.h"
#include "mv/EventManager.h"
#include "mv/Events.h"
#include "mv/Image.h"
#include "mv/ImageInfos.h"
#include "mv/UlvoHandle.h"
#include "mv/Vector3.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 240;
// Raw TCP and the frame source run ten times as many frames: a run of 240 lasts a tenth of a
// second, too short to stand out of a loaded machine's noise.
constexpr int kFastFrames = 2400;
constexpr uint32_t kDepthBytes = kWidth * kHeight * 2;
// Frame id, item count, present flag, the image's type id and description on the remote link.
constexpr uint32_t kFrameOverhead = 64;
constexpr auto kPatience = std::chrono::seconds(60);

// The sum of a 16-bit image's values: every pixel is read. Out of line, so that both sides run
// the same code: inlined where the size is a constant the loop was vectorised, and where it is
// read from the image it was not, which made the listener's read three times the raw one's.
// Blocks of a fixed size vectorise whatever the count.
[[gnu::noinline]] uint64_t readPixels(const uint8_t* bytes, size_t count) {
    constexpr size_t kBlockBytes = 256;
    uint64_t sum = 0;
    size_t i = 0;
    for (; i + kBlockBytes <= count; i += kBlockBytes) {
        uint32_t block = 0;  // 128 values of at most 65535 fit
        for (size_t j = 0; j < kBlockBytes; j += 2) {
            uint16_t value = 0;
            std::memcpy(&value, bytes + i + j, sizeof(value));
            block += value;
        }
        sum += block;
    }
    for (; i + 1 < count; i += 2) {
        uint16_t value = 0;
        std::memcpy(&value, bytes + i, sizeof(value));
        sum += value;
    }
    return sum;
}

// The engine at the benchmark's size and its highest frame rate, the server's and a client's
// configuration, written once.
class Setup {
public:
    Setup() {
        const std::string bin = folder.file("engine");
        std::filesystem::create_directories(bin);
        std::filesystem::create_symlink(ULVO_ENGINE_PATH, bin + "/libulvo.so");
        folder.write("engine/ulvo_config.xml",
                     "<?xml version=\"1.0\"?><CONFIG><OPTIONS><AUTOCONFIG>1</AUTOCONFIG>"
                     "<LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT></OPTIONS>"
                     "<ENGINE><FRAME_RATE>240</FRAME_RATE><TIME_SCALE>1</TIME_SCALE><IMAGE_WIDTH>" +
                         std::to_string(kWidth) + "</IMAGE_WIDTH><IMAGE_HEIGHT>" + std::to_string(kHeight) +
                         "</IMAGE_HEIGHT></ENGINE></CONFIG>");
        server = folder.write("server.xml", "<?xml version=\"1.0\"?><CONFIG><ULVO_BIN_DIR>" + bin +
                                                "</ULVO_BIN_DIR><ULVO_CONFIG_FILE>ulvo_config.xml</ULVO_CONFIG_FILE>"
                                                "<OPTIONS><LOG_PATH>" + folder.file("logs") +
                                                "</LOG_PATH><LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT>"
                                                "</OPTIONS></CONFIG>");
    }

    std::string client(int port) const {
        return folder.write("client.xml",
                            "<?xml version=\"1.0\"?><CONFIG><CAMERA>NETWORK_CLIENT</CAMERA><OPTIONS><NETWORK>"
                            "<IP_ADDRESS>127.0.0.1</IP_ADDRESS><CLIENT_PORT_NUMBER>" +
                                std::to_string(port) + "</CLIENT_PORT_NUMBER></NETWORK></OPTIONS></CONFIG>");
    }

    TempFolder folder;
    std::string server;
};

Setup& setup() {
    static Setup made;
    return made;
}

// ---- the frame source process ----------------------------------------------------------------

std::atomic<bool> sourceStopping{false};

// Answers a client's commands (ScriptedCommands) and pushes a ready-encoded depth frame, under the
// next frame id, for every frame the client asks for while it is in push mode. A request is
// answered on the connection thread that reads it, as the raw sender answers in the thread that
// reads the request; the main thread serves the commands and the switch to push mode.
class FrameSource {
public:
    FrameSource() {
        MV::Image image(MV::ImageInfos(kWidth, kHeight, 1, MV::IMAGE_DEPTH_USHORT, MV::PIXEL_TYPE_GRAY), 16);
        uint8_t* pixels = image.getRAW();
        const uint32_t bytes = image.getImageInfos().bytesRAW();
        for (uint32_t i = 0; i < bytes; ++i) {
            pixels[i] = static_cast<uint8_t>(i * 13);
        }
        MV::DataFrameImpl frame(0);
        frame.getAll().resize(1);
        frame.getAll()[0].data = MV::RawData(&image, false);
        frame.getAll()[0].valid = true;
        const MV::ByteString encoded = MV::remote::encodeDataFrame(frame);
        message.assign(encoded.data(), encoded.data() + encoded.size());
        core.listenAddress = "127.0.0.1";
        core.listenPort = 0;
        core.setServerMode(true);
        for (const uint8_t type : {MV::SendCommand, MV::WaitForReturnValue, MV::PushMode}) {
            core.watchType(type);
        }
        core.setArrivalHook(MV::FrameRequest, [this] { takeRequests(); }, this);
    }
    ~FrameSource() {
        core.removeArrivalHook(this);
        core.disconnect();
    }
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    int run() {
        core.start();
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (core.boundPort() == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::cout << "frame source listening on 127.0.0.1:" << core.boundPort() << std::endl;
        while (!sourceStopping.load()) {
            core.waitReadyType(5).ignoreError();
            serve();
        }
        return 0;
    }

private:
    void serve() {
        commands.serve();
        uint64_t id = 0;
        MV::ByteString payload;
        while (core.takeAnyMessage(MV::PushMode, id, payload)) {
            bool on = false;
            if (MV::remote::decodePushMode(payload, on).succeeded()) {
                const std::lock_guard<std::mutex> guard(pushLock);
                pushMode = on;
            }
        }
        takeRequests();  // those that came before push mode
    }

    void takeRequests() {
        const std::lock_guard<std::mutex> guard(pushLock);
        uint64_t id = 0;
        MV::ByteString payload;
        while (core.takeAnyMessage(MV::FrameRequest, id, payload)) {
            ++credits;
        }
        for (; pushMode && credits > 0; --credits) {
            push();
        }
    }

    // The ready frame under the next id (the id leads the payload, big-endian); pushLock held.
    void push() {
        const uint32_t frameId = ++frames;
        for (int i = 0; i < 4; ++i) {
            message[static_cast<size_t>(i)] = static_cast<uint8_t>(frameId >> (24 - 8 * i));
        }
        core.sendMessageWithId(message.data(), static_cast<uint32_t>(message.size()), MV::DataFramePush, 0);
    }

    MV::UNE_Core core;
    ScriptedCommands commands{core};
    std::mutex pushLock;
    std::vector<uint8_t> message;
    bool pushMode = false;
    uint32_t credits = 0;
    uint32_t frames = 0;
};

int runFrameSource() {
    std::signal(SIGTERM, [](int) { sourceStopping.store(true); });
    FrameSource source;
    return source.run();
}

// The listener side: release, update, read the registered item, release.
class Reader {
public:
    Reader(MV::Device* d, int id, bool image) : device(d), dataId(id), isImage(image) {}

    void onFrame(MV::DataFrameEvent) {
        device->releaseFrame();
        const MV::Return<void> updated = device->updateFrame(false, 2000);
        bool read = false;
        if (updated.succeeded()) {
            MV::Return<MV::DataFrame::Handle> item =
                isImage ? device->getDataFrame().get(dataId, MV::typeInfoOf<MV::Image>())
                        : device->getDataFrame().get(dataId, MV::typeInfoOf<MV::Array<MV::Vector3>>());
            if (item.succeeded()) {
                read = true;
                if (isImage) {
                    const auto* image = static_cast<const MV::Image*>(item.get().data.getData());
                    benchmark::DoNotOptimize(readPixels(image->getRAW(), image->getImageInfos().bytesRAW()));
                } else {
                    const auto* points = static_cast<const MV::Array<MV::Vector3>*>(item.get().data.getData());
                    benchmark::DoNotOptimize(points->size());
                }
            } else {
                item.ignoreError();
            }
        } else {
            updated.ignoreError();
        }
        const int32_t id = device->getFrameId();
        device->releaseFrame();
        bool reached = false;
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (read) {
                if (frames == 0) {
                    firstId = id;
                }
                lastId = id;
                ++frames;
            }
            reached = frames >= awaited;
        }
        // Only the awaited count wakes the waiting thread: a wake-up per frame would cost the
        // listener's thread a system call that the raw receiver does not pay.
        if (reached) {
            changed.notify_all();
        }
    }

    int count() {
        const std::lock_guard<std::mutex> guard(lock);
        return frames;
    }

    bool waitFor(int count) {
        std::unique_lock<std::mutex> guard(lock);
        awaited = count;
        const bool arrived = changed.wait_for(guard, kPatience, [&] { return frames >= count; });
        awaited = 0;
        return arrived;
    }

    MV::Device* device;
    int dataId;
    bool isImage;
    std::mutex lock;
    std::condition_variable changed;
    int frames = 0;
    int awaited = 0;
    int32_t firstId = 0;
    int32_t lastId = 0;
};

void streamRemote(benchmark::State& state, ServerProcess& server, const char* path, bool image) {
    if (server.getPort() == 0) {
        state.SkipWithError("the server did not start");
        return;
    }
    MV::Return<MV::ApplicationConfigurator> configurator =
        MV::ApplicationConfigurator::create(setup().client(server.getPort()).c_str());
    MV::Return<MV::UlvoHandle*> handle =
        configurator.succeeded() ? MV::Context::Instance().createHandle(configurator.get())
                                 : MV::Return<MV::UlvoHandle*>(configurator.toResult());
    if (handle.failed()) {
        state.SkipWithError(handle.getDescription().ptr());
        return;
    }
    MV::Return<MV::Device*> device = handle.get()->initializeDevice(MV::Device::Configuration());
    std::unique_ptr<Reader> reader;
    if (device.succeeded()) {
        MV::Return<int> id = image ? device.get()->registerData(path, MV::typeInfoOf<MV::Image>(), false)
                                   : device.get()->registerData(path, MV::typeInfoOf<MV::Array<MV::Vector3>>(), false);
        if (id.succeeded()) {
            reader = std::make_unique<Reader>(device.get(), id.get(), image);
        } else {
            state.SkipWithError(id.getDescription().ptr());
        }
    } else {
        state.SkipWithError(device.getDescription().ptr());
    }
    if (reader) {
        MV::EventManager& events = device.get()->getEventManager();
        events.registerEventListener("DEVICE.DataFrame", reader.get(), &Reader::onFrame).ignoreError();
        device.get()->start().ignoreError();
        // The first frame is untimed: it carries the connection's start.
        if (!reader->waitFor(1)) {
            state.SkipWithError("no frame arrived");
        }
        // The first iteration waits for the whole run's frames (one wake-up, as the raw
        // receiver reads on the timing thread); the others find theirs already read. The run
        // counts from the frames already read when the clock starts: the listener goes on
        // reading while this thread wakes from the first frame's wait.
        int before = 0;
        bool first = true;
        for (auto _ : state) {
            if (first) {
                first = false;
                before = reader->count();
                if (!reader->waitFor(before + static_cast<int>(state.max_iterations))) {
                    state.SkipWithError("the stream stopped");
                    break;
                }
            }
        }
        device.get()->stop(false).ignoreError();
        const std::lock_guard<std::mutex> guard(reader->lock);
        const int spans = reader->frames - 1;
        // Frames that arrived after the timed wait (while the stream was being stopped) are not timed.
        const int timed = std::min(reader->frames - before, static_cast<int>(state.iterations()));
        state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(timed), benchmark::Counter::kIsRate);
        state.counters["engine_frames_per_frame"] =
            spans > 0 ? static_cast<double>(reader->lastId - reader->firstId) / spans : 0.0;
    }
    MV::Context::Instance().destroyHandle(*handle.get()).ignoreError();
    server.stop(SIGTERM);
}

void BM_RemoteDepthFrames(benchmark::State& state) {
    ServerProcess server(setup().server);
    streamRemote(state, server, "SOURCE.CAMERA.DEPTH.Image", true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDepthBytes);
}

void BM_RemoteSkeletonFrames(benchmark::State& state) {
    ServerProcess server(setup().server);
    streamRemote(state, server, "USER1.SKELETON.KeyPoints", false);
}

// The remote path alone: the frame source process is faster than the link.
void BM_RemoteDepthFramesFromFrameSource(benchmark::State& state) {
    state.SetLabel("measured=depth_stream");   // beside raw TCP with the same flow control
    ServerProcess source({std::filesystem::read_symlink("/proc/self/exe").string(), "--frame-source"});
    streamRemote(state, source, "SOURCE.CAMERA.DEPTH.Image", true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDepthBytes);
}

// ---- raw TCP -------------------------------------------------------------------------------

bool sendAll(int socket, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t sent = ::send(socket, bytes, count, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes += sent;
        count -= static_cast<size_t>(sent);
    }
    return true;
}

bool receiveAll(int socket, uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t got = ::recv(socket, bytes, count, 0);
        if (got <= 0) {
            return false;
        }
        bytes += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

void noDelay(int socket) {
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// A child process's no-delay connection to port on 127.0.0.1; the child ends when it fails.
int connectOrExit(uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 || ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::_exit(1);
    }
    noDelay(socket);
    return socket;
}

// A listening socket on 127.0.0.1 and a child process that connects to it and runs serve;
// the accepted socket, or -1.
template <typename Serve>
int rawPeerProcess(pid_t& child, Serve serve) {
    child = -1;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) {
            ::close(listener);
        }
        return -1;
    }
    child = ::fork();
    if (child == 0) {
        ::close(listener);
        serve(ntohs(address.sin_port));
    }
    const int socket = child > 0 ? ::accept(listener, nullptr, nullptr) : -1;
    ::close(listener);
    if (socket >= 0) {
        noDelay(socket);
    }
    return socket;
}

// The sending process: one frame (length, then bytes) per one-byte request, until the
// receiver closes.
[[noreturn]] void rawSender(uint16_t port, const std::vector<uint8_t>& frame) {
    const int socket = connectOrExit(port);
    const uint32_t size = static_cast<uint32_t>(frame.size());
    uint8_t request = 0;
    while (::recv(socket, &request, 1, 0) == 1) {
        if (!sendAll(socket, reinterpret_cast<const uint8_t*>(&size), sizeof(size)) ||
            !sendAll(socket, frame.data(), frame.size())) {
            break;
        }
    }
    ::close(socket);
    ::_exit(0);
}

void BM_RawTcpDepthFrames(benchmark::State& state) {
    if (state.range(0) == 1) {
        state.SetLabel("anchor=depth_stream");   // the client's flow control
    }
    std::vector<uint8_t> frame(kDepthBytes + kFrameOverhead);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> received(frame.size());

    pid_t child = -1;
    const int socket = rawPeerProcess(child, [&](uint16_t port) { rawSender(port, frame); });
    if (socket < 0) {
        state.SkipWithError("the sending process did not connect");
    } else {
        const uint8_t request = 1;
        const bool twoAhead = state.range(0) == 2;
        bool ok = sendAll(socket, &request, 1) && (!twoAhead || sendAll(socket, &request, 1));
        const auto readFrame = [&] {
            uint32_t size = 0;
            if (!receiveAll(socket, reinterpret_cast<uint8_t*>(&size), sizeof(size)) || size != received.size() ||
                !receiveAll(socket, received.data(), size)) {
                return false;
            }
            if (!twoAhead && !sendAll(socket, &request, 1)) {
                return false;
            }
            benchmark::DoNotOptimize(readPixels(received.data() + kFrameOverhead, kDepthBytes));
            return !twoAhead || sendAll(socket, &request, 1);
        };
        ok = ok && readFrame();  // untimed, as the remote run's first frame
        int frames = 0;
        for (auto _ : state) {
            if (!ok || !readFrame()) {
                state.SkipWithError("the raw stream stopped");
                break;
            }
            ++frames;
        }
        state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
        state.SetBytesProcessed(static_cast<int64_t>(frames) * kDepthBytes);
        ::close(socket);
    }
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}

// ---- command round trips ------------------------------------------------------------------------
// A command whose result is a text of the given size ("SYSTEM.CONFIG.getString" through the remote
// handle) against ulvo-server, beside raw TCP between two processes making the same two exchanges
// with the same byte counts: the command (about 100 bytes) answered by its ticket (about 60), then
// the collection (about 45) answered by the result (the text and about 110 bytes). The second
// argument 1 runs them with busy loops on every core.

constexpr uint32_t kCommandBytes = 100;
constexpr uint32_t kTicketReplyBytes = 60;
constexpr uint32_t kCollectBytes = 45;
constexpr uint32_t kResultOverhead = 110;

void BM_CommandRoundTrip(benchmark::State& state) {
    state.SetLabel("measured=command");
    const size_t size = static_cast<size_t>(state.range(0));
    ServerProcess server(setup().server);
    MV::Return<MV::ApplicationConfigurator> configurator =
        MV::ApplicationConfigurator::create(setup().client(server.getPort()).c_str());
    MV::Return<MV::UlvoHandle*> created =
        configurator.succeeded() ? MV::Context::Instance().createHandle(configurator.get())
                                 : MV::Return<MV::UlvoHandle*>(configurator.toResult());
    if (created.failed()) {
        state.SkipWithError(created.getDescription().ptr());
        return;
    }
    MV::UlvoHandle* handle = created.get();
    const MV::String key("/CONFIG/BENCH/Value");
    handle->setConfigString(key, MV::String(std::string(size, 'v').c_str()), true).ignoreError();
    const auto roundTrip = [&] {
        MV::Return<MV::String> value = handle->getConfigString(key);
        return value.succeeded() && value.get().size() == size;
    };
    BusyCores busy(state.range(1) != 0);
    bool ok = roundTrip() && roundTrip() && roundTrip() && roundTrip();
    for (auto _ : state) {
        if (!ok || !roundTrip()) {
            state.SkipWithError("the command failed");
            ok = false;
            break;
        }
    }
    MV::Context::Instance().destroyHandle(*handle).ignoreError();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The answering process: for each request (its length and the length of the reply wanted, then
// its bytes) the reply's length and bytes, until the asker closes. The buffers only grow: shrinking
// for the short reply and growing again for the long one filled the long reply anew every time.
[[noreturn]] void rawAnswerer(uint16_t port) {
    const int socket = connectOrExit(port);
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
    uint32_t lengths[2] = {0, 0};
    while (receiveAll(socket, reinterpret_cast<uint8_t*>(lengths), sizeof(lengths))) {
        const size_t replyBytes = sizeof(uint32_t) + lengths[1];
        request.resize(std::max<size_t>(request.size(), lengths[0]));
        reply.resize(std::max(reply.size(), replyBytes), 0x61);
        std::memcpy(reply.data(), &lengths[1], sizeof(uint32_t));
        if (!receiveAll(socket, request.data(), lengths[0]) || !sendAll(socket, reply.data(), replyBytes)) {
            break;
        }
    }
    ::close(socket);
    ::_exit(0);
}

void BM_RawTcpCommandRoundTrip(benchmark::State& state) {
    state.SetLabel("anchor=command");
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    pid_t child = -1;
    const int socket = rawPeerProcess(child, [](uint16_t port) { rawAnswerer(port); });
    if (socket < 0) {
        state.SkipWithError("the answering process did not connect");
    } else {
        std::vector<uint8_t> message(2 * sizeof(uint32_t) + kCommandBytes, 0x62);
        std::vector<uint8_t> received(sizeof(uint32_t) + size + kResultOverhead);
        const auto exchange = [&](uint32_t requestBytes, uint32_t replyBytes) {
            const uint32_t lengths[2] = {requestBytes, replyBytes};
            std::memcpy(message.data(), lengths, sizeof(lengths));
            uint32_t length = 0;
            return sendAll(socket, message.data(), sizeof(lengths) + requestBytes) &&
                   receiveAll(socket, reinterpret_cast<uint8_t*>(&length), sizeof(length)) && length == replyBytes &&
                   receiveAll(socket, received.data(), length);
        };
        const auto roundTrip = [&] {
            return exchange(kCommandBytes, kTicketReplyBytes) && exchange(kCollectBytes, size + kResultOverhead);
        };
        BusyCores busy(state.range(1) != 0);
        bool ok = roundTrip() && roundTrip() && roundTrip() && roundTrip();
        for (auto _ : state) {
            if (!ok || !roundTrip()) {
                state.SkipWithError("the raw exchange stopped");
                ok = false;
                break;
            }
        }
        ::close(socket);
    }
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

}  // namespace

// Each command figure runs right after its raw TCP counterpart, so both see the same machine.
void registerCommandBenchmarks() {
    for (int64_t busy : {0, 1}) {
        for (int64_t size : {int64_t{64}, int64_t{16384}, int64_t{262144}, int64_t{1048576}}) {
            benchmark::RegisterBenchmark("BM_RawTcpCommandRoundTrip", BM_RawTcpCommandRoundTrip)
                ->Args({size, busy})
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_CommandRoundTrip", BM_CommandRoundTrip)
                ->Args({size, busy})
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

BENCHMARK(BM_RawTcpDepthFrames)->Arg(1)->Arg(2)->Iterations(kFastFrames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteDepthFramesFromFrameSource)->Iterations(kFastFrames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteDepthFrames)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteSkeletonFrames)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--frame-source") {
        return runFrameSource();
    }
    registerCommandBenchmarks();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    MV::Context::Instance().finalize();
    return 0;
}
