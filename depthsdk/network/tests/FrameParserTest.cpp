// The receive state machine over bytes in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UneFrameParser.h"

namespace {

using MV::UneFrameParser;
using MV::UneMessageHeader;
using Event = UneFrameParser::Event;

// Stands in for the connection: each read delivers all n bytes or fails, and once the vector is
// used up any read of one byte or more fails. That failure is how these tests model a peer that
// stops sending.
class MemorySource : public UneFrameParser::Source {
public:
    explicit MemorySource(std::vector<uint8_t> b) : bytes(std::move(b)) {}
    bool read(void* destination, size_t n) override {
        // Subtracting cannot wrap because at stays at or below bytes.size(), whereas at + n could
        // overflow for a huge n. A failed read consumes nothing and leaves the destination
        // untouched.
        if (n > bytes.size() - at) {
            return false;
        }
        // An empty vector may return a null data(), which memcpy must not be given even for zero
        // bytes.
        if (n != 0) {
            std::memcpy(destination, bytes.data() + at, n);
        }
        at += n;
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t at = 0;
};

// The length field comes from the payload, and the type is written unchecked, so tests can also
// build frames of reserved types.
std::vector<uint8_t> frame(uint8_t type, uint64_t id, const std::string& payload) {
    std::vector<uint8_t> out(UneMessageHeader::kSize + payload.size());
    UneMessageHeader{type, static_cast<uint32_t>(payload.size()), id}.encode(out.data());
    std::memcpy(out.data() + UneMessageHeader::kSize, payload.data(), payload.size());
    return out;
}

struct Parsed {
    uint8_t type;
    uint64_t id;
    std::string payload;
};

// Every message up to the end of the bytes, and the event that ended the parse.
std::vector<Parsed> parseAll(std::vector<uint8_t> bytes, Event* last = nullptr, uint64_t* skipped = nullptr) {
    // Declared before the parser that reads from it, so it is destroyed after it.
    MemorySource source(std::move(bytes));
    UneFrameParser parser(source);
    std::vector<Parsed> out;
    for (;;) {
        const Event e = parser.step();
        if (e == Event::Message) {
            const auto& p = parser.payload();
            // The payload is copied into a string because the results outlive the parser, which is
            // local to this call.
            out.push_back({parser.type(), parser.id(), std::string(p.data(), p.data() + p.size())});
        } else if (e != Event::None) {
            // None means there is no message yet, so the loop steps again. Any other event ends
            // the parse, and the outputs are written just here.
            if (last != nullptr) {
                *last = e;
            }
            if (skipped != nullptr) {
                *skipped = parser.skippedBytes();
            }
            return out;
        }
    }
}

// The two vectors must be distinct: inserting a vector's own range into itself is undefined.
void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

TEST(FrameParser, HeaderFieldsAreBigEndian) {
    uint8_t header[UneMessageHeader::kSize];
    UneMessageHeader{113, 0xFFFFFF, 0x0102030405060708ull}.encode(header);
    EXPECT_EQ(std::memcmp(header, "UNE_MESSAGE_UNE", 15), 0);
    // Type in one byte, length in three, id in eight: with the 15-byte marker that makes the
    // 27-byte header.
    const uint8_t rest[] = {113, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(header + 15, rest, sizeof(rest)), 0);
    const UneMessageHeader back = UneMessageHeader::decode(header);
    EXPECT_EQ(back.length, 0xFFFFFFu);
    EXPECT_EQ(back.id, 0x0102030405060708ull);
}

TEST(FrameParser, MessagesStrayBytesAndTheFarewell) {
    std::vector<uint8_t> bytes = frame(1, 7, "");
    // After this UNE the real marker begins with another U where an underscore would be needed, so
    // the parser has to give up the partial match without losing that U.
    append(bytes, {'x', 'y', 'U', 'N', 'E'});  // five stray bytes, one of them a false start
    append(bytes, frame(128, 7, "reply"));
    append(bytes, frame(200, 0, "DROP"));  // a type reserved for local posts: header dropped
    append(bytes, frame(112, 0, "frame"));
    append(bytes, {'B', 'Y', 'E', '\n'});
    Event last = Event::None;
    uint64_t skipped = 0;
    const std::vector<Parsed> got = parseAll(bytes, &last, &skipped);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, 1);
    EXPECT_EQ(got[0].id, 7u);
    EXPECT_EQ(got[0].payload, "");
    EXPECT_EQ(got[1].payload, "reply");
    EXPECT_EQ(got[2].type, 112);
    EXPECT_EQ(got[2].payload, "frame");
    EXPECT_EQ(last, Event::Farewell);
    // The 27 header bytes of the type 200 frame are not in this count, which is 9.
    EXPECT_EQ(skipped, 5u + 4u);  // the stray bytes, then the local type's payload
}

TEST(FrameParser, ALocalTypesPayloadIsReadAsTheNextMessage) {
    // Only the 27 header bytes of a reserved type are dropped: a frame inside its payload is
    // the next message.
    const std::vector<uint8_t> inner = frame(5, 9, "inner");
    // The outer length field says 32, 27 header bytes plus 5 of payload, yet the parser does not
    // jump over that many.
    std::vector<uint8_t> bytes = frame(133, 0, std::string(inner.begin(), inner.end()));
    append(bytes, frame(6, 0, "after"));
    Event last = Event::None;
    const std::vector<Parsed> got = parseAll(bytes, &last, nullptr);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, 5);
    EXPECT_EQ(got[0].id, 9u);
    EXPECT_EQ(got[0].payload, "inner");
    EXPECT_EQ(got[1].payload, "after");
}

TEST(FrameParser, ByeInsideGarbageIsNotAFarewellAndGarbageIsSkipped) {
    std::vector<uint8_t> bytes(3000, 'q');
    bytes[1500] = 'B';
    bytes[1501] = 'Y';
    bytes[1502] = 'E';
    append(bytes, frame(4, 9, "after"));
    Event last = Event::None;
    const std::vector<Parsed> got = parseAll(bytes, &last);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, "after");
    // Running out of bytes without a farewell is reported as Broken, even right after a complete
    // message.
    EXPECT_EQ(last, Event::Broken);
}

// The refusal of a busy server ends the parse where a header would begin; anywhere else, or
// spelled otherwise, its bytes are garbage that is skipped.
TEST(FrameParser, TheRefusalIsRecognisedOnlyWhereAHeaderBegins) {
    const std::vector<uint8_t> refusal = {'B', 'U', 'S', 'Y', '\n'};
    struct Case {
        const char* what;
        std::vector<uint8_t> before;
        std::vector<uint8_t> refusalBytes;
        size_t messages;
        Event last;
    };
    std::vector<uint8_t> afterAMessage = frame(128, 3, "reply");
    std::vector<uint8_t> garbage = {'q', 'q'};
    // Where Refused is expected, the frame appended after the refusal must not be counted: the
    // single message in the second case is "reply", while in the garbage case it is "after".
    const Case cases[] = {
        {"at the start", {}, refusal, 0, Event::Refused},
        {"after a message", afterAMessage, refusal, 1, Event::Refused},
        {"inside garbage", garbage, refusal, 1, Event::Broken},
        {"without its line feed", {}, {'B', 'U', 'S', 'Y', ' '}, 1, Event::Broken},
        {"cut short", {}, {'B', 'U', 'S', 'Y'}, 0, Event::Broken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.before;
        append(bytes, c.refusalBytes);
        // False just for the four-byte case, which must end in mid-word. An appended frame would
        // supply a fifth byte and turn it into another misspelling.
        if (c.refusalBytes.size() == refusal.size()) {
            append(bytes, frame(4, 9, "after"));
        }
        Event last = Event::None;
        const std::vector<Parsed> got = parseAll(bytes, &last);
        EXPECT_EQ(got.size(), c.messages);
        EXPECT_EQ(last, c.last);
    }
}

TEST(FrameParser, TruncatedMessageBreaksTheConnection) {
    std::vector<uint8_t> bytes = frame(1, 1, "complete");
    std::vector<uint8_t> cut = frame(1, 2, "cut short");
    // The header still promises 9 payload bytes but 6 remain, so the second message must not be
    // delivered in part.
    cut.resize(cut.size() - 3);
    append(bytes, cut);
    Event last = Event::None;
    EXPECT_EQ(parseAll(bytes, &last).size(), 1u);
    EXPECT_EQ(last, Event::Broken);
}

TEST(FrameParser, LargestPayloadIsDelivered) {
    std::string payload(UneMessageHeader::kMaxPayload, 'p');
    // A distinct last byte shows that the end of the payload arrived, which the size alone would
    // not prove.
    payload.back() = 'z';
    const std::vector<Parsed> got = parseAll(frame(112, 0, payload));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload.size(), UneMessageHeader::kMaxPayload);
    EXPECT_EQ(got[0].payload.back(), 'z');
}

}  // namespace
