#pragma once
// A scripted USB camera for tests: a 64 KiB register file behind the bulk command protocol or
// the vendor control requests, a record of every transfer with its bytes, failure injection and
// queued frame chunks on endpoint 0x82.
#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "IUsbTransport.h"

namespace celdra::test {

struct UsbTransfer {
    enum Kind { kControl, kBulk, kInterrupt, kClearHalt } kind;
    uint8_t requestType = 0;   // control
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    uint8_t endpoint = 0;      // bulk, interrupt, clear halt
    std::vector<uint8_t> bytes;   // sent (OUT) or received (IN)

    bool operator==(const UsbTransfer&) const = default;
};

inline UsbTransfer BulkOut(std::vector<uint8_t> bytes) {
    return {UsbTransfer::kBulk, 0, 0, 0, 0, 0x01, std::move(bytes)};
}
inline UsbTransfer ControlOut(uint8_t request, uint16_t value, uint16_t index, std::vector<uint8_t> bytes) {
    return {UsbTransfer::kControl, 0x40, request, value, index, 0, std::move(bytes)};
}

struct FrameChunk {
    int32_t result;     // what the transfer returns
    std::vector<uint8_t> bytes;
};

class FakeUsbTransport : public IUsbTransport {
public:
    std::array<uint8_t, 65536> registers{};
    std::vector<UsbTransfer> log;
    int failOut = 0;            // the next n OUT transfers fail with an I/O error
    int failNthOut = 0;         // the n-th OUT transfer from now fails (1 = the next)
    int failIn = 0;             // the next n IN transfers fail with a time-out
    bool answerReads = true;    // bulk register reads get a reply
    std::deque<FrameChunk> frames;
    int32_t clearHaltResult = 0;

    int32_t ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                            uint16_t length, uint32_t) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        UsbTransfer t{UsbTransfer::kControl, requestType, request, value, index, 0, {}};
        const bool in = (requestType & 0x80) != 0;
        if (in) {
            if (failIn > 0) {
                --failIn;
                log.push_back(t);
                return kUsbErrorTimeout;
            }
            for (uint16_t i = 0; i < length; ++i)
                data[i] = registers[static_cast<uint16_t>(index + i)];
            t.bytes.assign(data, data + length);
            log.push_back(t);
            return length;
        }
        if (data)
            t.bytes.assign(data, data + length);
        log.push_back(t);
        if (OutFails())
            return kUsbErrorIo;
        if (request == 0xE0 && value == 3)
            for (uint16_t i = 0; i < length; ++i)
                registers[static_cast<uint16_t>(index + i)] = data[i];
        return length;
    }

    int32_t BulkTransfer(uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred, uint32_t) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        *transferred = 0;
        if (endpoint & 0x80)
            return BulkIn(endpoint, data, length, transferred);
        log.push_back({UsbTransfer::kBulk, 0, 0, 0, 0, endpoint, std::vector<uint8_t>(data, data + length)});
        if (OutFails())
            return kUsbErrorIo;
        *transferred = length;
        if (length >= 4 && data[0] == 0xAA && data[1] == 0xFF && answerReads)
            m_reply = {registers[static_cast<uint16_t>(data[2] << 8 | data[3])], 0};
        else if (length >= 5 && data[0] == 0xAA && data[1] == 0xFE)
            registers[static_cast<uint16_t>(data[2] << 8 | data[3])] = data[4];
        return 0;
    }

    int32_t InterruptTransfer(uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred, uint32_t) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return NextChunk(UsbTransfer::kInterrupt, endpoint, data, length, transferred);
    }

    int32_t ClearHalt(uint8_t endpoint) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        log.push_back({UsbTransfer::kClearHalt, 0, 0, 0, 0, endpoint, {}});
        return clearHaltResult;
    }

    // The OUT transfers only, in order.
    std::vector<UsbTransfer> Sent() const {
        std::vector<UsbTransfer> out;
        for (const UsbTransfer& t : log)
            if ((t.kind == UsbTransfer::kBulk && !(t.endpoint & 0x80)) ||
                (t.kind == UsbTransfer::kControl && !(t.requestType & 0x80)))
                out.push_back(t);
        return out;
    }

private:
    bool OutFails() {
        if (failNthOut > 0 && --failNthOut == 0)
            return true;
        if (failOut > 0) {
            --failOut;
            return true;
        }
        return false;
    }

    int32_t BulkIn(uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred) {
        if (endpoint == 0x82)
            return NextChunk(UsbTransfer::kBulk, endpoint, data, length, transferred);
        UsbTransfer t{UsbTransfer::kBulk, 0, 0, 0, 0, endpoint, {}};
        if (failIn > 0 || m_reply.empty()) {
            if (failIn > 0)
                --failIn;
            log.push_back(t);
            return kUsbErrorTimeout;
        }
        const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(m_reply.size()));
        std::memcpy(data, m_reply.data(), static_cast<size_t>(n));
        t.bytes.assign(data, data + n);
        log.push_back(t);
        m_reply.clear();
        *transferred = n;
        return 0;
    }

    int32_t NextChunk(UsbTransfer::Kind kind, uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred) {
        *transferred = 0;
        UsbTransfer t{kind, 0, 0, 0, 0, endpoint, {}};
        if (frames.empty()) {
            log.push_back(t);
            return kUsbErrorTimeout;
        }
        FrameChunk chunk = std::move(frames.front());
        frames.pop_front();
        const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(chunk.bytes.size()));
        if (n > 0)
            std::memcpy(data, chunk.bytes.data(), static_cast<size_t>(n));
        *transferred = n;
        t.bytes.assign(data, data + n);
        log.push_back(t);
        return chunk.result;
    }

    std::mutex m_mutex;
    std::vector<uint8_t> m_reply;
};

}  // namespace celdra::test
