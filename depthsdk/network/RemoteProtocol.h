#pragma once
// The messages between a remote client and an engine server: the four command requests and
// their replies, the pushed frames, events and errors, the push-mode switch and the frame
// items. Every decoder reads untrusted bytes with the bounded reader and fails (without
// touching its targets' previous state where it says so) on a malformed payload.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ByteString.h"
#include "UneMessageHeader.h"
#include "mv/Array.h"
#include "mv/DataFrame.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"

namespace MV {

class UNE_PODSerializer;

namespace remote {

// A reply's message type: its request's plus this.
inline constexpr uint8_t kReplyOffset = 127;

// One command request as the server reads it; the fields a type does not carry stay default.
struct CommandRequest {
    uint8_t type = 0;
    String name;
    Array<RawData> arguments;
    FunctionTypeInfo signature;
    bool ignoreReturnValue = false;
    uint64_t ticket = 0;
    TypeInfo valueType;
    int32_t timeout = 0;
};

ByteString encodeSendCommand(const String& name, const Array<RawData>& arguments, const FunctionTypeInfo& signature,
                             bool ignoreReturnValue);
ByteString encodeWaitForValue(uint64_t ticket, const TypeInfo& valueType, int32_t timeout);
ByteString encodeIsValueReady(uint64_t ticket);
ByteString encodeTryGetValue(uint64_t ticket, const TypeInfo& valueType);
// Reads a request of message type 1 to 4; a malformed payload or another type fails (256).
Return<void> decodeRequest(uint8_t type, const ByteString& payload, CommandRequest& request);

ByteString encodeSendReply(const Return<void>& status, uint64_t ticket);
// value: written as it is when it holds a value, else the status stands in for it.
ByteString encodeValueReply(const Return<void>& status, const RawData& value, uint64_t ticket);
// The same into out (emptied first), whose storage a caller may keep from reply to reply.
void writeValueReply(UNE_PODSerializer& out, const Return<void>& status, const RawData& value, uint64_t ticket);
ByteString encodeReadyReply(const Return<bool>& ready);
// On a malformed reply the targets are left as they were and the failure is returned.
Return<void> decodeSendReply(const ByteString& payload, Return<void>& status, uint64_t& ticket);
Return<void> decodeValueReply(const ByteString& payload, Return<void>& status, RawData& value, uint64_t& ticket);
Return<void> decodeReadyReply(const ByteString& payload, Return<bool>& ready);

ByteString encodeEvent(const String& name, const Array<RawData>& arguments, const FunctionTypeInfo& type);
Return<void> decodeEvent(const ByteString& payload, String& name, Array<RawData>& arguments, FunctionTypeInfo& type);
ByteString encodeError(const Return<void>& error, bool fatal, const String& context);
Return<void> decodeError(const ByteString& payload, Return<void>& error, bool& fatal, String& context);
ByteString encodePushMode(bool pushMode);
Return<void> decodePushMode(const ByteString& payload, bool& pushMode);

// The frame's id, item count and items (a present flag, then the value when present; a value
// of the unknown type counts as absent), read under the frame's lock. With itemSizes, the bytes
// each item took (its present flag included), one entry per item.
void writeDataFrameItems(UNE_PODSerializer& out, DataFrame& frame, std::vector<size_t>* itemSizes = nullptr);
// As writeDataFrameItems into out (emptied first), when the payload takes at most limit bytes:
// the frame at hand is sized first, under the same hold of its lock, and one too large is not
// written. itemSizes receives the bytes each item takes either way. Returns the payload's size.
size_t writeDataFrameItemsWithin(UNE_PODSerializer& out, DataFrame& frame, size_t limit,
                                 std::vector<size_t>& itemSizes);
ByteString encodeDataFrame(DataFrame& frame);
// Checks the whole payload first; a malformed one changes nothing in frame. Otherwise sets the
// frame id, then under the frame's lock gives the frame the received item count and stores each
// present item (an absent one keeps its value and turns invalid). With spares (one per item,
// the caller's own), an image is read into the spare image nobody else holds instead of a new
// one, and each replaced image nobody else holds becomes the spare for the next frame.
Return<void> readDataFrameItems(const ByteString& payload, DataFrame& frame,
                                std::vector<RawData>* spares = nullptr);
// The frame id at the head of a data-frame payload; `otherwise` when there is none.
int32_t readDataFrameId(const ByteString& payload, int32_t otherwise);

}  // namespace remote
}  // namespace MV
