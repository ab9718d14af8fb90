/*
 * Turns the bytes of a blocking source into messages through a state machine that the caller
 * drives by repeated steps. One buffer collects header bytes across steps; it is emptied once the
 * header is decoded, and the payload is then read straight into its own storage. A well-formed
 * message takes three steps: first three bytes, rest of the header, payload. After garbage the
 * parser creeps forward byte by byte until the magic leads the buffer. State 0 is the end state,
 * left only through a reset.
 */
#include "UneFrameParser.h"

#include <algorithm>
#include <cstring>

namespace MV {

namespace {
constexpr uint8_t kFarewell[3] = {'B', 'Y', 'E'};
constexpr uint8_t kRefusal[5] = {'B', 'U', 'S', 'Y', '\n'};
}  // namespace

UneFrameParser::UneFrameParser(Source& s, std::shared_ptr<ByteStringPool> p)
    : source(s), pool(std::move(p)), state(1), header{}, skipped(0) {
    // The buffer peaks at 28 bytes (a full header plus one resynchronising byte), so this reserve
    // of 54 spares it reallocation.
    buffer.reserve(2 * UneMessageHeader::kSize);
}

// The last decoded header stays, so type() and id() still give the old message's values until the
// next header.
void UneFrameParser::reset() {
    buffer.clear();
    state = 1;
    message = ByteString();
    skipped = 0;
}

// A failed read discards the partial header too, since a new connection can't continue it.
bool UneFrameParser::append(size_t n) {
    const size_t old = buffer.size();
    buffer.resize(old + n);
    if (!source.read(buffer.data() + old, n)) {
        buffer.clear();
        state = 0;
        return false;
    }
    return true;
}

UneFrameParser::Event UneFrameParser::step() {
    switch (state) {
        case 1:  // start of a message
            if (!append(3)) {
                return Event::Broken;
            }
            // Three bytes are enough to decide, and asking for more could wait forever, as no
            // header follows a farewell.
            if (std::memcmp(buffer.data(), kFarewell, 3) == 0) {
                buffer.clear();
                state = 0;
                return Event::Farewell;
            }
            if (std::memcmp(buffer.data(), kRefusal, 3) == 0) {
                if (!append(sizeof(kRefusal) - 3)) {
                    return Event::Broken;
                }
                if (std::memcmp(buffer.data(), kRefusal, sizeof(kRefusal)) == 0) {
                    buffer.clear();
                    state = 0;
                    return Event::Refused;
                }
            }
            state = 2;
            return Event::None;
        case 2:  // rest of the header
            // Asks for 24 bytes normally, or 22 when a "BUS" that wasn't the refusal already
            // brought in five.
            if (!append(UneMessageHeader::kSize - buffer.size())) {
                return Event::Broken;
            }
            state = UneMessageHeader::startsWithMagic(buffer.data(), buffer.size()) ? 4 : 3;
            return Event::None;
        case 3: {  // resynchronising: one more byte, then look for the magic
            if (!append(1)) {
                return Event::Broken;
            }
            const auto* magic = reinterpret_cast<const uint8_t*>(UneMessageHeader::kMagic);
            auto found = std::search(buffer.begin(), buffer.end(), magic, magic + UneMessageHeader::kMagicSize);
            size_t drop = static_cast<size_t>(found - buffer.begin());
            if (found == buffer.end()) {
                // Keep only a tail that could still be the start of the magic, so garbage
                // never grows the buffer.
                const size_t keep = UneMessageHeader::kMagicSize - 1;
                // With 28 bytes and no match, 14 go and 14 stay, so a magic split across reads is
                // still found.
                drop = buffer.size() > keep ? buffer.size() - keep : 0;
            }
            if (drop > 0) {
                buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(drop));
                skipped += drop;
            }
            // A magic found at offset 10 of 28 leaves 18 bytes; nine more steps complete the
            // header. The buffer thus holds exactly 27 bytes in state 4, and clearing it there
            // loses nothing of the payload.
            if (buffer.size() >= UneMessageHeader::kSize &&
                UneMessageHeader::startsWithMagic(buffer.data(), buffer.size())) {
                state = 4;
            }
            return Event::None;
        }
        case 4: {  // header complete
            header = UneMessageHeader::decode(buffer.data());
            buffer.clear();
            state = 1;
            if (UneMessageHeader::isLocalType(header.type)) {
                // Reserved for local posts: only the header is dropped; whatever follows is read
                // as the start of the next message (resynchronising over a payload).
                return Event::None;
            }
            ByteString body = pool ? pool->take(header.length) : ByteString(header.length);
            if (!source.read(body.data(), header.length)) {
                state = 0;
                return Event::Broken;
            }
            message = body;
            return Event::Message;
        }
        default:
            return Event::Broken;
    }
}

}  // namespace MV
