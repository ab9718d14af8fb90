#pragma once
// The receive side of the framing: turns a byte stream into messages. It recognises the
// farewell "BYE" and the refusal "BUSY" (a server that serves another client, followed by a
// line feed) where a header would begin, skips bytes until it finds the magic again after
// garbage, and reads (then drops) the payload of the locally reserved types so the stream stays
// in step. The bytes come from a source; complete messages go to a sink.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ByteString.h"
#include "UneMessageHeader.h"

namespace MV {

class UneFrameParser {
public:
    // Reads exactly n bytes, or fails (connection broken or closed).
    struct Source {
        virtual bool read(void* destination, size_t n) = 0;
        virtual ~Source() = default;
    };

    enum class Event { None, Message, Farewell, Refused, Broken };

    // Payload storage comes from pool when one is given.
    explicit UneFrameParser(Source& source, std::shared_ptr<ByteStringPool> pool = nullptr);

    // Starts over at a message boundary (a new connection).
    void reset();

    // One step of the state machine. A complete message leaves Event::Message with type(),
    // id() and payload(); the farewell gives Event::Farewell, the refusal Event::Refused; a
    // failed read Event::Broken.
    Event step();

    // Whether the next step begins a message (reads where a header or the farewell starts).
    bool atMessageStart() const { return state == 1; }

    uint8_t type() const { return header.type; }
    uint64_t id() const { return header.id; }
    const ByteString& payload() const { return message; }
    // Hands the payload on; the parser keeps no share of it, so pooled storage comes back as
    // soon as its reader is done.
    ByteString takePayload() {
        ByteString out = message;
        message = ByteString();
        return out;
    }
    // Bytes skipped while looking for the magic since the last reset.
    uint64_t skippedBytes() const { return skipped; }

private:
    bool append(size_t n);

    Source& source;
    std::shared_ptr<ByteStringPool> pool;
    std::vector<uint8_t> buffer;
    int state;
    UneMessageHeader header;
    ByteString message;
    uint64_t skipped;
};

}  // namespace MV
