// The client engine against plain TCP on 127.0.0.1, in one run: round-trip latency of a
// request and its reply for payloads from 0 B to 16 MiB - 1, and the rate of pushed images of
// 64 KiB to 1 MiB (received, filed, taken and decoded), each beside the same traffic over raw
// no-delay sockets (the anchor rows), on a quiet machine and with busy loops on every core
// (second argument 1). The peer stands for the engine server, which lies outside the system.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BusyCores.h"
#include "NetworkPODDeserializer.h"
#include "UNE_Core.h"
#include "UNE_PODSerializer.h"

namespace {

using MV::ByteString;
using MV::UNE_Core;

constexpr uint32_t kMaxPayload = MV::UneMessageHeader::kMaxPayload;
// Untimed exchanges before each timed loop, the same for the engine and raw TCP: the first
// messages fault in fresh buffers (socket, payload pool, image), which is start-up, not rate.
constexpr int kWarmUpRoundTrips = 4;
constexpr int kWarmUpFrames = 16;

// A connected pair of raw sockets with the engine's options.
struct RawPair {
    std::unique_ptr<MV::SocketServer> listener;
    std::unique_ptr<MV::SocketClient> client;
    std::unique_ptr<MV::UNE_Socket> server;
    RawPair() {
        listener = std::make_unique<MV::SocketServer>(0, 1, false);
        client = std::make_unique<MV::SocketClient>("127.0.0.1", listener->boundPort());
        server = listener->accept(5000);
    }
};

// The engine server is outside the system: a plain socket peer answers each request with a
// reply of the same size under its id, so the figure is the client engine's own cost.
void BM_EngineRoundTrip(benchmark::State& state) {
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    state.SetLabel("measured=echo");
    MV::SocketServer listener(0, 1, false);
    UNE_Core client;
    client.setServerMode(false);
    client.port = listener.boundPort();
    client.start();
    std::unique_ptr<MV::UNE_Socket> peer = listener.accept(5000);
    client.waitConnected(5000);
    std::thread echo([&] {
        std::vector<uint8_t> message(MV::UneMessageHeader::kSize + size);
        while (peer->receiveExactly(message.data(), MV::UneMessageHeader::kSize)) {
            MV::UneMessageHeader header = MV::UneMessageHeader::decode(message.data());
            if (header.length != size || !peer->receiveExactly(message.data() + MV::UneMessageHeader::kSize, size)) {
                return;
            }
            header.type = MV::SendCommandReply;
            header.encode(message.data());
            if (!peer->sendBytes(message.data(), message.size())) {
                return;
            }
        }
    });
    std::vector<uint8_t> payload(size, 0x5A);
    auto roundTrip = [&] {
        const uint64_t id = client.sendMessage(payload.data(), size, MV::SendCommand);
        MV::Return<ByteString> reply = client.receiveMessage(MV::SendCommandReply, id);
        return reply.succeeded() && reply.get().size() == size;
    };
    BusyCores busy(state.range(1) != 0);
    for (int i = 0; i < kWarmUpRoundTrips; ++i) {
        roundTrip();
    }
    for (auto _ : state) {
        if (!roundTrip()) {
            state.SkipWithError("no reply");
            break;
        }
    }
    client.disconnect();
    peer->shutdownBoth();
    echo.join();
    state.SetBytesProcessed(int64_t(state.iterations()) * size * 2);
}

void BM_RawTcpRoundTrip(benchmark::State& state) {
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    state.SetLabel("anchor=echo");
    RawPair pair;
    std::thread echo([&] {
        std::vector<uint8_t> buffer(size + 4);
        for (;;) {
            uint32_t length = 0;
            if (!pair.server->receiveExactly(&length, 4) || length == UINT32_MAX) {
                return;
            }
            if (!pair.server->receiveExactly(buffer.data(), length) || !pair.server->sendBytes(&length, 4, buffer.data(), length)) {
                return;
            }
        }
    });
    std::vector<uint8_t> payload(size, 0x5A), reply(size);
    auto roundTrip = [&] {
        uint32_t length = size;
        pair.client->sendBytes(&length, 4, payload.data(), size);
        return pair.client->receiveExactly(&length, 4) && pair.client->receiveExactly(reply.data(), size);
    };
    BusyCores busy(state.range(1) != 0);
    for (int i = 0; i < kWarmUpRoundTrips; ++i) {
        roundTrip();
    }
    for (auto _ : state) {
        if (!roundTrip()) {
            state.SkipWithError("no reply");
            break;
        }
    }
    const uint32_t end = UINT32_MAX;
    pair.client->sendBytes(&end, 4);
    echo.join();
    state.SetBytesProcessed(int64_t(state.iterations()) * size * 2);
}

// Images in flight between producer and consumer, so neither side waits for the other's
// every step and no queue grows without end.
class Credits {
public:
    explicit Credits(int n) : available(n) {}
    bool take(const std::atomic<bool>& stop) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return available > 0 || stop; });
        if (stop) {
            return false;
        }
        --available;
        return true;
    }
    void give() {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++available;
        }
        changed.notify_one();
    }
    void wake() { changed.notify_all(); }

private:
    std::mutex lock;
    std::condition_variable changed;
    int available;
};

MV::Image testImage(uint32_t width, uint32_t height, MV::ImageDepthEnum depth, uint32_t channels) {
    MV::Image image(MV::ImageInfos(width, height, channels, depth, channels == 3 ? MV::PIXEL_TYPE_RGB : MV::PIXEL_TYPE_GRAY),
                    16);
    const uint32_t bytes = image.getImageInfos().bytesRAW();
    for (uint32_t i = 0; i < bytes; ++i) {
        image.getRAW()[i] = static_cast<uint8_t>(i * 31);
    }
    return image;
}

// A grey image of 1024-byte rows holding bytes pixel bytes.
MV::Image imageFor(int64_t bytes) {
    return testImage(1024, static_cast<uint32_t>(bytes / 1024), MV::IMAGE_DEPTH_UCHAR, 1);
}

// The pushing server is outside the system: a plain socket peer sends framed, encoded images;
// the client engine receives and files them and the caller decodes each into an image.
void BM_EnginePushImages(benchmark::State& state) {
    const MV::Image image = imageFor(state.range(0));
    state.SetLabel("measured=push");
    MV::UNE_PODSerializer encoded;
    encoded.write(image);
    std::vector<uint8_t> message(MV::UneMessageHeader::kSize + encoded.size());
    MV::UneMessageHeader{MV::DataFramePush, encoded.size(), 0}.encode(message.data());
    std::memcpy(message.data() + MV::UneMessageHeader::kSize, encoded.data(), encoded.size());

    MV::SocketServer listener(0, 1, false);
    UNE_Core client;
    client.setServerMode(false);
    client.port = listener.boundPort();
    client.start();
    std::unique_ptr<MV::UNE_Socket> peer = listener.accept(5000);
    client.waitConnected(5000);
    Credits credits(8);
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        while (credits.take(stop)) {
            if (!peer->sendBytes(message.data(), message.size())) {
                return;
            }
        }
    });
    MV::NetworkPODDeserializer in;
    MV::Image received;
    auto take = [&]() -> uint32_t {
        MV::Return<ByteString> frame = client.receiveMessage(MV::DataFramePush, 0);
        if (frame.failed()) {
            return 0;
        }
        credits.give();
        in.setData(frame.get());
        in.read(received);
        return frame.get().size();
    };
    BusyCores busy(state.range(1) != 0);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        take();
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const uint32_t size = take();
        if (size == 0) {
            state.SkipWithError("no frame");
            break;
        }
        bytes += size;
    }
    stop = true;
    credits.wake();
    producer.join();
    client.disconnect();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_RawTcpStreamImages(benchmark::State& state) {
    const MV::Image image = imageFor(state.range(0));
    state.SetLabel("anchor=push");
    const uint32_t size = image.getImageInfos().bytesRAW() + 20;
    RawPair pair;
    Credits credits(8);
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        std::vector<uint8_t> blob(size, 0x33);
        while (credits.take(stop)) {
            if (!pair.server->sendBytes(blob.data(), blob.size())) {
                return;
            }
        }
    });
    std::vector<uint8_t> received(size);
    auto take = [&] {
        if (!pair.client->receiveExactly(received.data(), size)) {
            return false;
        }
        credits.give();
        return true;
    };
    BusyCores busy(state.range(1) != 0);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        take();
    }
    size_t bytes = 0;
    for (auto _ : state) {
        if (!take()) {
            state.SkipWithError("no frame");
            break;
        }
        bytes += size;
    }
    stop = true;
    credits.wake();
    pair.client->shutdownBoth();
    producer.join();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Encoding and decoding alone, without the connection.
void BM_ImageEncodeDecode(benchmark::State& state) {
    const MV::Image image = imageFor(state.range(0));
    MV::UNE_PODSerializer out;
    MV::NetworkPODDeserializer in;
    MV::Image received;
    for (auto _ : state) {
        out.clear();
        out.write(image);
        in.setData(out.data(), out.size());
        in.read(received);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * out.size());
}

}  // namespace

// Each engine figure runs right after its raw TCP counterpart, so both see the same machine.
int main(int argc, char** argv) {
    for (int64_t busy : {0, 1}) {
        for (int64_t size : {int64_t{0}, int64_t{64}, int64_t{1024}, int64_t{16384}, int64_t{262144},
                             int64_t{1048576}, int64_t{4194304}, int64_t{kMaxPayload}}) {
            benchmark::RegisterBenchmark("BM_RawTcpRoundTrip", BM_RawTcpRoundTrip)->Args({size, busy})->UseRealTime();
            benchmark::RegisterBenchmark("BM_EngineRoundTrip", BM_EngineRoundTrip)->Args({size, busy})->UseRealTime();
        }
        for (int64_t bytes : {int64_t{65536}, int64_t{262144}, int64_t{1048576}}) {
            benchmark::RegisterBenchmark("BM_RawTcpStreamImages", BM_RawTcpStreamImages)->Args({bytes, busy})->UseRealTime();
            benchmark::RegisterBenchmark("BM_EnginePushImages", BM_EnginePushImages)->Args({bytes, busy})->UseRealTime();
        }
    }
    for (int64_t bytes : {int64_t{65536}, int64_t{1048576}}) {
        benchmark::RegisterBenchmark("BM_ImageEncodeDecode", BM_ImageEncodeDecode)->Arg(bytes);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
