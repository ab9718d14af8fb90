/*
 * Runs the USB device code and its two register protocols against a fake transport that logs
 * transfers, answers from a register map or a queue of frame chunks, and fails on request. A
 * fixture selects the protocol through the device options, attaches the transport and creates the
 * register access; the tests then call the device or its registers and compare the logged
 * transfers with literal bytes. The bulk protocol splits a value into one command per byte, high
 * byte first, while the control protocol sends one little-endian request per value. The transfer
 * log and the fault settings are shared by successive calls within a test, so clearing the log or
 * arming a fault has to come right before the call it concerns.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CBulkRegisterAccess.h"
#include "CControlRegisterAccess.h"
#include "CDeviceBase.h"
#include "CUsbTransferDevice.h"
#include "DriverExceptions.h"
#include "FakeUsbTransport.h"
#include "LogCapture.h"
#include "platform/os/Clock.h"

using namespace celdra;
using namespace celdra::test;

namespace {

using Bytes = std::vector<uint8_t>;

// The transport has to be attached before anything is sent, so the constructor does that first and
// then creates the register access that the tests reach through Registers().
struct UsbDeviceFixture {
    explicit UsbDeviceFixture(int32_t options) : device(kBackendUsb, options) {
        device.SetTransport(&usb);
        device.createRegisterAccess();
    }
    // Dereferences without a check, so it relies on the register access created in the constructor
    // still being there.
    IRegisterAccess& Registers() { return *device.RegisterAccess(); }
    // Declared before device because members are destroyed in reverse order: the device, which was
    // given this object's address, goes first.
    FakeUsbTransport usb;
    CUsbTransferDevice device;
};

// With this option register commands travel as bulk transfers, and readFrame() takes the frame
// from endpoint 0x82.
struct BulkDevice : UsbDeviceFixture {
    BulkDevice() : UsbDeviceFixture(CUsbTransferDevice::kAskHardwareId) {}
};
// With this option register values travel as control requests, and readFrame() assembles a frame
// from queued chunks once a packet size is set.
struct ControlDevice : UsbDeviceFixture {
    ControlDevice() : UsbDeviceFixture(CUsbTransferDevice::kControlDevice) {}
};

const std::string kUnsupported = "WARNING: This function is not supported by this camera version.";

}  // namespace

// Each base class operation listed must throw and log the same warning. The handle functions and
// prepare() are checked separately at the end because they do work in the base class.
TEST(DeviceBase, EveryMissingOperationIsUnsupported) {
    CDeviceBase device(kBackendEthernet);
    int32_t a, b;
    uint8_t r8;
    uint16_t r16;
    uint32_t r32;
    CLockedBuffer* frame;
    const std::vector<std::function<void()>> operations = {
        [&] { device.open(); },
        [&] { device.close(); },
        [&] { device.isOpen(); },
        [&] { device.reset(); },
        [&] { device.getHardwareId(); },
        [&] { device.setStreaming(true); },
        [&] { device.write(nullptr, 0, 0, 0, 0); },
        [&] { device.read(&a, 4, 0, 0, 0); },
        [&] { device.readFrame(&a, 4); },
        [&] { device.waitForFrame(&frame, 0); },
        [&] { device.getAuxiliaryValues(&a, &b); },
        [&] { device.readRegister8(0, &r8); },
        [&] { device.readRegister16(0, &r16); },
        [&] { device.readRegister32(0, &r32); },
        [&] { device.createRegisterAccess(); },
        [&] { device.destroyRegisterAccess(); },
        [&] { device.getResolution(&a, &b); },
        [&] { device.releaseFrame(); },
        [&] { device.getVendorId(); },
        [&] { device.getProductId(); },
        [&] { device.getRevision(); },
        [&] { device.getSerialNumber(); },
        [&] { device.setPowerLineFrequency(50); },
        [&] { device.getPowerLineFrequency(); },
    };
    // A new capture per operation makes the comparison exact: one warning for this call, with
    // nothing carried over from the previous one.
    for (size_t i = 0; i < operations.size(); ++i) {
        LogCapture log;
        EXPECT_THROW(operations[i](), NotImplementedException) << "operation " << i;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{kUnsupported}) << "operation " << i;
    }
    EXPECT_EQ(device.getHandle(), -1);
    // The expected 0x30002 has 3 in the upper 16 bits and the second argument, 2, in the lower 16.
    device.setHandle(MakeDeviceHandle(kBackendEthernet, 2));
    EXPECT_EQ(device.getHandle(), 0x30002);
    EXPECT_EQ(device.prepare(), 0);
}

// A bulk command is the request byte, the value byte and then the data. A request or value of -1
// drops its byte from the frame instead of sending 0xFF, so {-1, 5} goes out as the single byte 5.
TEST(UsbTransfers, BulkCommandFrames) {
    const struct {
        int32_t request, value;
        Bytes data;
        bool nullData;
        Bytes frame;   // empty: nothing goes out
    } cases[] = {
        {0xAA, 0x0D, {0x12, 0x34}, false, {0xAA, 0x0D, 0x12, 0x34}},
        {0x1AA, 0x10D, {}, false, {0xAA, 0x0D}},   // low bytes only
        {0xAA, -1, {7}, false, {0xAA, 7}},
        {-1, 5, {}, false, {5}},
        {0xF0, 1, {0, 0}, true, {0xF0, 1, 0, 0}},   // no data: zero bytes
        {-1, -1, {}, false, {}},
    };
    for (const auto& c : cases) {
        BulkDevice d;
        LogCapture log;
        const int32_t length = static_cast<int32_t>(c.data.size());
        // The index argument 77 appears in none of the expected frames: the bulk form has no place
        // for it.
        const int32_t r = d.device.write(c.nullData ? nullptr : c.data.data(), length, c.request, c.value, 77);
        // With request and value both -1 and no data there is nothing to send. That counts as an
        // error, yet the transport must not see an empty transfer.
        if (c.frame.empty()) {
            EXPECT_EQ(r, -1);
            EXPECT_TRUE(d.usb.log.empty());
            EXPECT_EQ(log.Messages(), std::vector<std::string>{"ERROR: send error -1"});
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(d.usb.Sent(), std::vector<UsbTransfer>{BulkOut(c.frame)});
        }
    }
}

TEST(UsbTransfers, ControlRequestsAndFailures) {
    ControlDevice d;
    const uint8_t data[2] = {1, 2};
    // Control fields keep their low bits: request 0x1F0 becomes 0xF0, value 0x12345 becomes 0x2345
    // and index 0x10100 becomes 0x0100. Success returns the byte count, here 2, where a bulk write
    // returns 0.
    EXPECT_EQ(d.device.write(data, 2, 0x1F0, 0x12345, 0x10100), 2);
    EXPECT_EQ(d.usb.Sent(), std::vector<UsbTransfer>{ControlOut(0xF0, 0x2345, 0x0100, {1, 2})});

    uint8_t in[4] = {};
    // The fake answers a control read from the register whose address is the request's index, so
    // the 9 stored here comes back in in[0].
    d.usb.registers[0x0100] = 9;
    EXPECT_EQ(d.device.read(in, 4, 0xE0, 3, 0x0100), 4);
    EXPECT_EQ(d.usb.log.back().requestType, 0xC0);
    EXPECT_EQ(in[0], 9);

    LogCapture log;
    // Each counter makes one following transfer fail. The device hands the transport's code back
    // to the caller and logs the same number, -1 for the write and -7 for the read.
    d.usb.failOut = 1;
    d.usb.failIn = 1;
    EXPECT_EQ(d.device.write(data, 2, 1, 2, 3), kUsbErrorIo);
    EXPECT_EQ(d.device.read(in, 4, 1, 2, 3), kUsbErrorTimeout);
    EXPECT_EQ(d.device.read(nullptr, 4, 1, 2, 3), -1);   // refused before any transfer, not logged
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"ERROR: send error -1", "ERROR: receive error -7"}));

    // Without a transport both directions return -1 instead of dereferencing the null pointer.
    d.device.SetTransport(nullptr);
    EXPECT_EQ(d.device.write(data, 2, 1, 2, 3), -1);
    EXPECT_EQ(d.device.read(in, 4, 1, 2, 3), -1);
}

// A bulk register write is 0xAA, 0xFE, address high byte, address low byte, value; a read has 0xFF
// in second place and is followed by a transfer from endpoint 0x81.
TEST(BulkRegisterAccess, WireBytesOfReadsAndWrites) {
    BulkDevice d;
    EXPECT_EQ(d.Registers().write16(0x0100, 0x1234), 0);
    EXPECT_EQ(d.usb.Sent(), (std::vector<UsbTransfer>{BulkOut({0xAA, 0xFE, 0x01, 0x00, 0x12}),
                                                      BulkOut({0xAA, 0xFE, 0x01, 0x01, 0x34})}));
    EXPECT_EQ(d.usb.registers[0x0100], 0x12);
    EXPECT_EQ(d.usb.registers[0x0101], 0x34);

    // The checks below index the log from 0, so the two writes above have to be removed first.
    d.usb.log.clear();
    uint8_t v8 = 0;
    EXPECT_EQ(d.Registers().read8(0x0101, &v8), 0);
    EXPECT_EQ(v8, 0x34);
    ASSERT_EQ(d.usb.log.size(), 2u);
    EXPECT_EQ(d.usb.log[0], BulkOut({0xAA, 0xFF, 0x01, 0x01}));
    EXPECT_EQ(d.usb.log[1].endpoint, 0x81);
    // The reply has two bytes even for an 8-bit read; the value is the first of them.
    EXPECT_EQ(d.usb.log[1].bytes, (Bytes{0x34, 0}));

    // Addresses wrap at 16 bits.
    d.usb.registers[0xFFFF] = 0xAB;
    d.usb.registers[0x0000] = 0xCD;
    uint16_t v16 = 0;
    // The high byte comes from 0xFFFF and the low byte from the next address, which wraps to
    // 0x0000: 0xAB and 0xCD give 0xABCD.
    EXPECT_EQ(d.Registers().read16(0xFFFF, &v16), 0);
    EXPECT_EQ(v16, 0xABCD);

    EXPECT_EQ(d.Registers().write32(0x0200, static_cast<int32_t>(0xDEADBEEF)), 0);
    EXPECT_EQ((Bytes{d.usb.registers[0x200], d.usb.registers[0x201], d.usb.registers[0x202], d.usb.registers[0x203]}),
              (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
    uint32_t v32 = 0;
    EXPECT_EQ(d.Registers().read32(0x0200, &v32), 0);
    EXPECT_EQ(v32, 0xDEADBEEFu);
    // Only the low byte of the argument is stored, so 0x1FF ends up as 0xFF.
    EXPECT_EQ(d.Registers().write8(0x0300, 0x1FF), 0);
    EXPECT_EQ(d.usb.registers[0x300], 0xFF);
}

// Covers both ways an attempt can fail: the command goes out but no answer comes, or the command
// itself cannot be sent. Either way there are three attempts, and the final message tells which
// step failed.
TEST(BulkRegisterAccess, ReadRetriesThreeTimesThenFails) {
    const struct {
        bool sendFails;
        const char* message;
    } cases[] = {{false, "ERROR: could not get device data"}, {true, "ERROR: could not send data to device"}};
    for (const auto& c : cases) {
        BulkDevice d;
        d.usb.answerReads = false;
        if (c.sendFails)
            d.usb.failOut = 3;
        LogCapture log(2);
        // A preset value, so the check below can show that a failed read leaves the caller's
        // variable alone.
        uint8_t value = 0x5A;
        const int64_t start = os::QueryCounter();
        EXPECT_EQ(d.Registers().read8(0x10, &value), -1);
        // The counter runs in units of 100 ns, so 10000 of them make a millisecond.
        const int64_t elapsedMs = (os::QueryCounter() - start) / 10000;
        EXPECT_EQ(value, 0x5A);
        EXPECT_EQ(d.usb.Sent().size(), 3u);
        // The lower bound is 75 ms; pausing only between attempts would guarantee just 50.
        EXPECT_GE(elapsedMs, 3 * 25);   // three pauses after the three attempts
        const std::vector<std::string> messages = log.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), c.message);
        // The failure is reported once for the whole read, not once per attempt.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), c.message), 1);
    }
    BulkDevice silent;
    silent.usb.answerReads = false;
    EXPECT_EQ(silent.Registers().readId(), -1);
}

TEST(BulkRegisterAccess, MultiByteOperationsStopAtTheFirstFailure) {
    BulkDevice d;
    // A single armed failure also shows that writes are not retried: a second try would succeed
    // and appear as another transfer.
    d.usb.failOut = 1;
    EXPECT_EQ(d.Registers().write16(0x0100, 0x1234), -1);
    EXPECT_EQ(d.usb.Sent().size(), 1u);   // the second byte is not sent

    d.usb.log.clear();
    d.usb.failOut = 1;
    EXPECT_EQ(d.Registers().write32(0x0100, 0x01020304), -1);
    EXPECT_EQ(d.usb.Sent().size(), 1u);

    // The armed failure is used up by now, so this read of the id goes through.
    d.usb.registers[0] = 0x00;
    d.usb.registers[1] = 42;
    EXPECT_EQ(d.Registers().readId(), 42);
}

// Return values differ by direction: a write gives the number of bytes sent (1, 2 or 4), a read
// gives 0.
TEST(ControlRegisterAccess, OneLittleEndianRequestPerValue) {
    ControlDevice d;
    EXPECT_EQ(d.Registers().write16(0x0100, 0x1234), 2);
    EXPECT_EQ(d.usb.Sent(), std::vector<UsbTransfer>{ControlOut(0xE0, 3, 0x0100, {0x34, 0x12})});
    EXPECT_EQ(d.Registers().write32(0x0200, 0x01020304), 4);
    EXPECT_EQ(d.usb.Sent().back(), ControlOut(0xE0, 3, 0x0200, {0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(d.Registers().write8(0x0300, 0x1FF), 1);
    EXPECT_EQ(d.usb.Sent().back(), ControlOut(0xE0, 3, 0x0300, {0xFF}));

    uint8_t v8;
    uint16_t v16;
    uint32_t v32;
    EXPECT_EQ(d.Registers().read8(0x0300, &v8), 0);
    EXPECT_EQ(v8, 0xFF);
    EXPECT_EQ(d.Registers().read16(0x0100, &v16), 0);
    EXPECT_EQ(v16, 0x1234);
    EXPECT_EQ(d.Registers().read32(0x0200, &v32), 0);
    EXPECT_EQ(v32, 0x01020304u);
    // A reference into the log, so it is examined before readId() below can add entries and move
    // the storage.
    const UsbTransfer& last = d.usb.log.back();
    EXPECT_EQ(last.requestType, 0xC0);
    EXPECT_EQ(last.request, 0xE0);
    EXPECT_EQ(last.value, 3);
    EXPECT_EQ(last.index, 0x0200);
    EXPECT_EQ(d.Registers().readId(), 0);
}

TEST(ControlRegisterAccess, ReadsFailAfterThreeAttempts) {
    const char* messages[] = {"ERROR: could not get device data #1", "ERROR: could not get device data #2",
                              "ERROR: could not get device data #3"};
    // Width 0, 1 and 2 stand for 8, 16 and 32 bits, and the number in the expected message is
    // width + 1.
    for (int width = 0; width < 3; ++width) {
        ControlDevice d;
        d.usb.failIn = 3;
        LogCapture log(2);
        uint8_t v8 = 0;
        uint16_t v16 = 0;
        uint32_t v32 = 0;
        const int32_t r = width == 0 ? d.Registers().read8(1, &v8)
                        : width == 1 ? d.Registers().read16(1, &v16)
                                     : d.Registers().read32(1, &v32);
        EXPECT_EQ(r, -1);
        // Three requests in total for every width: a wide read is repeated as a whole, not byte by
        // byte.
        EXPECT_EQ(d.usb.log.size(), 3u);
        EXPECT_EQ(log.Messages().back(), messages[width]);
    }
    ControlDevice recovers;
    // Two failures leave the third and last attempt, which must still deliver the value.
    recovers.usb.failIn = 2;
    recovers.usb.registers[7] = 0x77;
    uint8_t v = 0;
    EXPECT_EQ(recovers.Registers().read8(7, &v), 0);
    EXPECT_EQ(v, 0x77);
}

// The device's own register reads turn the -1 of the register access into a logged
// CommunicationException. Once the register access is destroyed, they throw
// NotImplementedException instead.
TEST(UsbTransfers, RegisterReadsOfTheDevice) {
    BulkDevice d;
    d.usb.registers[5] = 0x21;
    uint8_t v = 0;
    EXPECT_EQ(d.device.readRegister8(5, &v), 0);
    EXPECT_EQ(v, 0x21);
    d.usb.answerReads = false;
    {
        LogCapture log(2);
        uint16_t v16;
        EXPECT_THROW(d.device.readRegister16(5, &v16), CommunicationException);
        EXPECT_EQ(log.Messages().back(), "ERROR: Error communicating with the device.");
    }
    d.device.destroyRegisterAccess();
    EXPECT_THROW(d.device.readRegister8(5, &v), NotImplementedException);
}

TEST(UsbTransfers, BulkFrameRead) {
    BulkDevice d;
    d.usb.frames.push_back({0, {1, 2, 3, 4}});
    uint8_t frame[4] = {};
    EXPECT_EQ(d.device.readFrame(frame, 4), 0);
    EXPECT_EQ(d.usb.log.back().endpoint, 0x82);
    EXPECT_EQ(frame[3], 4);
    // The one queued frame was consumed by the read above.
    EXPECT_EQ(d.device.readFrame(frame, 4), -1);   // nothing comes: time-out
}

// A frame is put together from chunks of any size until the requested length is reached. Stall and
// overflow call for clearing the endpoint; a time-out or a lost device ends the read without a
// message, other errors with one.
TEST(UsbTransfers, InterruptFrameReader) {
    struct Case {
        const char* name;
        std::vector<FrameChunk> chunks;
        int32_t clearHalt;
        int32_t result;
        const char* message;   // null: no message
    };
    // In the stall case the byte 3 arrives together with the error and still belongs to the frame:
    // 2 + 1 + 3 bytes fill the six requested.
    const Case cases[] = {
        {"chunks", {{0, {1, 2}}, {0, {3}}, {0, {4, 5, 6}}}, 0, 0, nullptr},
        {"stall cleared", {{0, {1, 2}}, {kUsbErrorPipe, {3}}, {0, {4, 5, 6}}}, 0, 0, nullptr},
        {"overflow not cleared", {{kUsbErrorOverflow, {}}}, kUsbErrorIo, -1, "ERROR: transfer error #1: -1"},
        {"time-out", {{kUsbErrorTimeout, {}}}, 0, -1, nullptr},
        {"device gone", {{kUsbErrorNoDevice, {}}}, 0, -1, nullptr},
        {"other error", {{kUsbErrorIo, {}}}, 0, -1, "ERROR: transfer error #2: -1"},
    };
    for (const Case& c : cases) {
        ControlDevice d;
        // Without a packet size the reader counts as not streaming and refuses, as the idle device
        // below shows.
        d.device.SetPacketSize(512);
        d.usb.frames.assign(c.chunks.begin(), c.chunks.end());
        d.usb.clearHaltResult = c.clearHalt;
        LogCapture log(2);
        uint8_t frame[6] = {};
        EXPECT_EQ(d.device.readFrame(frame, 6), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ((Bytes(frame, frame + 6)), (Bytes{1, 2, 3, 4, 5, 6})) << c.name;
        }
        EXPECT_EQ(log.Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.name;
    }

    ControlDevice idle;
    uint8_t frame[4];
    EXPECT_EQ(idle.device.readFrame(frame, 4), -1);   // not streaming
    idle.device.SetPacketSize(64);
    // A request for zero bytes succeeds at once, although no chunk is queued.
    EXPECT_EQ(idle.device.readFrame(frame, 0), 0);
    // Empty transfers that report success bring the frame no further, so the reader gives up after
    // this many instead of looping on.
    for (int i = 0; i < CUsbTransferDevice::kMaxEmptyTransfers; ++i)
        idle.usb.frames.push_back({0, {}});
    EXPECT_EQ(idle.device.readFrame(frame, 4), -1);
}
