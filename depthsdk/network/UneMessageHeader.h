#pragma once
// The 27-byte header in front of every message: the 15-character magic, the message type, the
// payload length (24 bits) and the message id (64 bits), both big-endian.
#include <cstdint>
#include <cstring>

namespace MV {

enum UneMessageType : uint8_t {
    FrameRequest = 0,
    SendCommand = 1,
    WaitForReturnValue = 2,
    IsReturnValueReady = 3,
    TryGetReturnValue = 4,
    DataFramePush = 112,
    EventPush = 113,
    ErrorPush = 114,
    SendCommandReply = 128,
    WaitForReturnValueReply = 129,
    IsReturnValueReadyReply = 130,
    TryGetReturnValueReply = 131,
    ConnectionLost = 132,
    Disconnect = 254,
    PushMode = 255,
};

struct UneMessageHeader {
    static constexpr uint32_t kSize = 27;
    static constexpr uint32_t kMagicSize = 15;
    static constexpr char kMagic[kMagicSize + 1] = "UNE_MESSAGE_UNE";
    // The largest payload the 24-bit length field describes.
    static constexpr uint32_t kMaxPayload = 0xFFFFFFu;

    uint8_t type;
    uint32_t length;
    uint64_t id;

    // Types posted by the engine itself; never taken from the wire as messages.
    static bool isLocalType(uint8_t type) { return type >= ConnectionLost && type <= Disconnect; }

    static bool startsWithMagic(const uint8_t* bytes, size_t available) {
        return available >= kMagicSize && std::memcmp(bytes, kMagic, kMagicSize) == 0;
    }

    void encode(uint8_t out[kSize]) const {
        std::memcpy(out, kMagic, kMagicSize);
        out[15] = type;
        out[16] = static_cast<uint8_t>(length >> 16);
        out[17] = static_cast<uint8_t>(length >> 8);
        out[18] = static_cast<uint8_t>(length);
        for (int i = 0; i < 8; ++i) {
            out[19 + i] = static_cast<uint8_t>(id >> (56 - 8 * i));
        }
    }

    // The fields of a header whose magic has been checked.
    static UneMessageHeader decode(const uint8_t in[kSize]) {
        UneMessageHeader header{};
        header.type = in[15];
        header.length = (uint32_t{in[16]} << 16) | (uint32_t{in[17]} << 8) | in[18];
        for (int i = 0; i < 8; ++i) {
            header.id = (header.id << 8) | in[19 + i];
        }
        return header;
    }
};

}  // namespace MV
