#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DriverExceptions.h"
#include "ETHDevice.h"
#include "LogCapture.h"
#include "ScriptedEthCamera.h"

using namespace celdra;
using namespace celdra::test;

namespace {

// A camera that answers register reads with address + 1 and frames with `frame`.
struct Camera {
    explicit Camera(Bytes frameBytes = Bytes(100, 7))
        : frame(std::move(frameBytes)), peer([this](const PeerPacket& p, Bytes& out) { return Answer(p, out); }) {}

    bool Answer(const PeerPacket& p, Bytes& out) {
        if (p.type == 0)
            out = Packet(4, frame);
        else if (p.type == 10)
            out = Packet(5, Words({0, 0, 4, GetLe(p.payload.data() + 4) + 1}));
        else if (p.type == 12)
            out = Packet(5, Words({4, 0, 0, 0}));
        return true;
    }

    Bytes frame;
    ScriptedEthCamera peer;
};

std::unique_ptr<ETHDevice> Connect(int port, int32_t timeoutMs = 2000) {
    auto device = std::make_unique<ETHDevice>(kBackendEthernet, "127.0.0.1", port);
    device->SetTimeoutMs(timeoutMs);
    EXPECT_TRUE(device->open());
    return device;
}

}  // namespace

TEST(EthDevice, IdentityWithoutConnection) {
    ETHDevice device(kBackendEthernet, nullptr);
    EXPECT_EQ(device.getHardwareId(), 71);
    EXPECT_EQ(device.getVendorId(), 0x3C5A);
    EXPECT_EQ(device.getProductId(), 71);
    EXPECT_EQ(device.getRevision(), 0);
    EXPECT_EQ(device.getSerialNumber(), nullptr);
    int32_t w = 0, h = 0;
    device.getResolution(&w, &h);
    EXPECT_EQ(w * 1000 + h, 160120);
    EXPECT_FALSE(device.close());   // never connected: nothing sent
    EXPECT_FALSE(device.open());    // no host
    EXPECT_THROW(device.readRegister16(0, nullptr), NotImplementedException);
    EXPECT_THROW(device.waitForFrame(nullptr, 0), NotImplementedException);
}

TEST(EthDevice, UnresolvableHostFailsOpen) {
    LogCapture log;
    ETHDevice device(kBackendEthernet, "no-such-host.invalid");
    EXPECT_FALSE(device.open());
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"ERROR: ERROR opening socket"});
}

TEST(EthDevice, PacketsOfEachOperation) {
    Camera camera;
    auto device = Connect(camera.peer.Port());
    EXPECT_TRUE(device->isOpen());
    EXPECT_FALSE(device->open());

    uint8_t value = 0;
    EXPECT_EQ(device->readRegister8(0x1234, &value), 0);
    EXPECT_EQ(value, 0x35);
    EXPECT_EQ(device->read(&value, 1, 0, 0, 0x20), 0);
    EXPECT_EQ(value, 0x21);
    const uint16_t word = 0xBEEF;
    EXPECT_EQ(device->write(&word, 2, 1, 0, 0x8012), 0);
    const uint16_t threshold = 300;
    EXPECT_EQ(device->write(&threshold, 2, 9, 0, 0), 0);
    EXPECT_EQ(device->setStreaming(true), 0);

    // Refused without sending anything.
    uint32_t four = 0;
    EXPECT_EQ(device->write(&four, 4, 1, 0, 0), -1);
    EXPECT_EQ(device->write(&four, 4, 0, 0, 0), -1);
    const Bytes big(17, 1);
    EXPECT_EQ(device->write(big.data(), 17, 9, 0, 0), -1);
    EXPECT_EQ(device->read(&four, 2, 0, 0, 0), -1);
    EXPECT_EQ(device->read(&four, 1, 3, 0, 0), -1);

    EXPECT_TRUE(device->close());
    EXPECT_FALSE(device->close());
    // Wait for the peer to see the last packet.
    for (int i = 0; i < 200 && camera.peer.Received().size() < 6; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto got = camera.peer.Received();
    ASSERT_EQ(got.size(), 6u);
    const std::vector<std::pair<int32_t, Bytes>> expected = {
        {10, Words({0, 0x1234})}, {10, Words({0, 0x20})},   {12, Words({1, 0x8012, 0xBEEF})},
        {9, Bytes{0x2C, 0x01}},   {8, Words({1})},          {8, Words({0})},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].first) << i;
        EXPECT_EQ(got[i].payload, expected[i].second) << i;
    }
}

TEST(EthDevice, FramesLargerOrSmallerThanTheBuffer) {
    Bytes frame(300);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i);
    Camera camera(frame);
    auto device = Connect(camera.peer.Port());
    Bytes small(100, 0xEE);
    EXPECT_EQ(device->readFrame(small.data(), 100), 0);
    EXPECT_EQ(small, Bytes(frame.begin(), frame.begin() + 100));
    Bytes large(400, 0xEE);
    EXPECT_EQ(device->readFrame(large.data(), 400), 0);
    EXPECT_EQ(Bytes(large.begin(), large.begin() + 300), frame);
    EXPECT_EQ(large[300], 0xEE);
}

TEST(EthDevice, LargestFrameIsTakenAndOneByteMoreRefused) {
    Camera camera(Bytes(3840032, 3));
    auto device = Connect(camera.peer.Port());
    EXPECT_EQ(device->ReceiveBufferSize(), 38432u);
    Bytes out(16);
    EXPECT_EQ(device->readFrame(out.data(), 16), 0);
    EXPECT_EQ(device->ReceiveBufferSize(), 3840032u);
    EXPECT_EQ(out, Bytes(16, 3));
}

// Replies that end a frame pull with -1, each against a fresh camera.
TEST(EthDevice, BadRepliesFailTheRead) {
    struct Case {
        const char* name;
        Bytes reply;
        bool closeAfter;
        const char* logLine;   // null: no driver log line expected beyond the read's own
    };
    Bytes header15 = Packet(4, {});
    header15.resize(15);
    Bytes midPacket = Packet(4, Bytes(10, 1), 540, 100);
    const std::vector<Case> cases = {
        {"header of 15 bytes", header15, true, "ERROR: invalid packet received"},
        {"magic 541", Packet(4, Bytes(8, 1), 541), false, "ERROR: invalid packet received"},
        {"length 3840033", Packet(4, {}, 540, 3840033), false, nullptr},
        {"negative length", Packet(4, {}, 540, -5), false, "ERROR: invalid packet received"},
        {"peer closes mid-packet", midPacket, true, "ERROR: receive error"},
        {"silent peer", {}, false, "ERROR: invalid packet received"},
        {"wrong type", Packet(5, Bytes(4, 1)), false, "ERROR: wrong packet type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ScriptedEthCamera peer([&](const PeerPacket&, Bytes& out) {
            out = c.reply;
            return !c.closeAfter;
        });
        auto device = Connect(peer.Port(), 300);
        Bytes buffer(64);
        EXPECT_EQ(device->readFrame(buffer.data(), 64), -1);
        const auto lines = log.Messages();
        if (c.logLine) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), c.logLine);
        }
        if (c.reply.empty() || c.closeAfter) {
            EXPECT_EQ(lines.back(), "ERROR: could not receive packet");
        }
    }
}

TEST(EthDevice, RegisterRepliesBeyondTheOperationBufferAreRefused) {
    ScriptedEthCamera peer([](const PeerPacket& p, Bytes& out) {
        out = Packet(5, p.type == 10 ? Words({0, 0, 4, 9, 0, 0}) : Words({4, 0, 0, 0, 0}));
        return true;
    });
    auto device = Connect(peer.Port());
    uint8_t value = 0xAB;
    EXPECT_EQ(device->readRegister8(1, &value), -1);
    EXPECT_EQ(value, 0xAB);
    const uint16_t word = 1;
    EXPECT_EQ(device->write(&word, 2, 1, 0, 1), -1);
    // The stream stays in step: a well-formed exchange still works afterwards.
    EXPECT_EQ(device->setStreaming(true), 0);
}

TEST(EthDevice, ShortRegisterReplyIsAFailureResult) {
    ScriptedEthCamera peer([](const PeerPacket&, Bytes& out) {
        out = Packet(5, Words({0, 0, 3, 9}));
        return true;
    });
    auto device = Connect(peer.Port());
    uint8_t value = 0;
    EXPECT_EQ(device->readRegister8(1, &value), 16);   // the payload length: not 0, so a failure
}

// Frame pulls and register reads from two threads never take each other's replies.
TEST(EthDevice, TwoThreadsShareTheConnection) {
    Camera camera(Bytes(2000, 5));
    auto device = Connect(camera.peer.Port());
    std::atomic<int> failures{0};
    std::thread frames([&] {
        Bytes buffer(2000);
        for (int i = 0; i < 200; ++i)
            if (device->readFrame(buffer.data(), 2000) != 0 || buffer[1999] != 5)
                ++failures;
    });
    for (int i = 0; i < 200; ++i) {
        uint8_t v = 0;
        if (device->readRegister8(static_cast<uint16_t>(i), &v) != 0 || v != static_cast<uint8_t>(i + 1))
            ++failures;
    }
    frames.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(EthDevice, ResetForgetsTheHost) {
    Camera camera;
    auto device = Connect(camera.peer.Port());
    device->setHandle(0x30000);
    device->reset();
    EXPECT_EQ(device->getHandle(), -1);
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(device->Host(), nullptr);
    EXPECT_FALSE(device->open());
}

TEST(EthDevice, RefusedConnectionFailsOpen) {
    int port;
    {
        ScriptedEthCamera closed([](const PeerPacket&, Bytes&) { return false; });
        port = closed.Port();
    }   // nothing listens there now
    LogCapture log;
    ETHDevice device(kBackendEthernet, "127.0.0.1", port);
    device.SetTimeoutMs(500);
    EXPECT_FALSE(device.open());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"ERROR: ERROR connecting"});
    EXPECT_EQ(device.setStreaming(true), -1);   // no connection: the send fails
}
