#include "RemoteProtocol.h"

#include <utility>
#include <vector>

#include "NetworkPODDeserializer.h"
#include "UNE_PODSerializer.h"
#include "mv/ErrorMessage.h"
#include "mv/Image.h"
#include "mv/TypeTraits.h"

namespace MV::remote {

namespace {

bool reusable(const RawData& spare);

// The payload reader of one message, able to fail on what the generic reads let through:
// values of a type this side cannot read, and bytes left over.
class MessageReader : public NetworkPODDeserializer {
public:
    explicit MessageReader(const ByteString& payload) { setData(payload); }

    void readTypedValue(RawData& value) {
        RawData read;
        NetworkPODDeserializer::read(read);
        if (!failed() && !read.isValid()) {
            fail("value of a type that cannot be read");
            return;
        }
        value = read;
    }

    // Reads a typed value into spare's own image when spare is the only owner of an image of
    // the type that comes: no allocation per frame. spare is private to its caller, so a message
    // that fails later leaves nothing half-written in sight.
    void readTypedValue(RawData& value, RawData& spare) {
        if (reusable(spare) && remaining() >= 4) {
            uint32_t id = 0;
            for (uint32_t i = 0; i < 4; ++i) {
                id = (id << 8) | bytes[position + i];
            }
            if (id == spare.getType().typeID()) {
                position += 4;
                read(*static_cast<Image*>(spare.getData()));
                if (!failed()) {
                    value = spare;
                }
                return;
            }
        }
        readTypedValue(value);
    }

    void readArguments(Array<RawData>& values) {
        uint32_t count = 0;
        read(count);
        // Each value takes at least its four-byte type id.
        if (failed() || count > remaining() / 4) {
            if (!failed()) {
                fail("array count exceeds the payload");
            }
            return;
        }
        Array<RawData> made;
        for (uint32_t i = 0; i < count && !failed(); ++i) {
            RawData value;
            readTypedValue(value);
            made.pushBack(value);
        }
        values.swap(made);
    }

    Return<void> finish() {
        if (!failed() && remaining() != 0) {
            fail("bytes left after the message");
        }
        return status();
    }
};

bool reusable(const RawData& spare) {
    if (!spare.isValid() || !spare.hasManagedContent() || !spare.isUnique()) {
        return false;
    }
    const uint32_t id = spare.getType().typeID();
    bool image = id == TypeTraits<Image>::id;
    if constexpr (RegisteredType<const Image&>) {
        image = image || id == TypeTraits<const Image&>::id;
    }
    return image;
}

void writeArguments(UNE_PODSerializer& out, const Array<RawData>& values) {
    out.write(values.size());
    for (uint32_t i = 0; i < values.size(); ++i) {
        out.write(values[i]);
    }
}

void writeTicket(UNE_PODSerializer& out, uint64_t ticket) {
    out.write(static_cast<unsigned long long>(ticket));
}

uint64_t readTicket(MessageReader& in) {
    unsigned long long ticket = 0;
    in.read(ticket);
    return ticket;
}

// A value of the unknown type travels as an absent item.
bool isPresentItem(const RawData& value) {
    return value.isValid() && value.getType().typeID() != TypeTraits<UnknownType>::id;
}

}  // namespace

ByteString encodeSendCommand(const String& name, const Array<RawData>& arguments, const FunctionTypeInfo& signature,
                             bool ignoreReturnValue) {
    UNE_PODSerializer out;
    out.write(name);
    writeArguments(out, arguments);
    out.write(signature);
    out.write(ignoreReturnValue);
    return out.toByteString();
}

ByteString encodeWaitForValue(uint64_t ticket, const TypeInfo& valueType, int32_t timeout) {
    UNE_PODSerializer out;
    writeTicket(out, ticket);
    out.write(valueType);
    out.write(static_cast<int>(timeout));
    return out.toByteString();
}

ByteString encodeIsValueReady(uint64_t ticket) {
    UNE_PODSerializer out;
    writeTicket(out, ticket);
    return out.toByteString();
}

ByteString encodeTryGetValue(uint64_t ticket, const TypeInfo& valueType) {
    UNE_PODSerializer out;
    writeTicket(out, ticket);
    out.write(valueType);
    return out.toByteString();
}

Return<void> decodeRequest(uint8_t type, const ByteString& payload, CommandRequest& request) {
    MessageReader in(payload);
    CommandRequest read;
    read.type = type;
    switch (type) {
        case SendCommand:
            in.read(read.name);
            in.readArguments(read.arguments);
            in.read(read.signature);
            in.read(read.ignoreReturnValue);
            break;
        case WaitForReturnValue: {
            read.ticket = readTicket(in);
            in.read(read.valueType);
            int timeout = 0;
            in.read(timeout);
            read.timeout = timeout;
            break;
        }
        case IsReturnValueReady:
            read.ticket = readTicket(in);
            break;
        case TryGetReturnValue:
            read.ticket = readTicket(in);
            in.read(read.valueType);
            break;
        default: {
            ErrorMessage message("Unknown request type ");
            message << static_cast<int>(type);
            return Return<void>(message, 256, 0);
        }
    }
    Return<void> done = in.finish();
    if (done.succeeded()) {
        request = std::move(read);
    }
    return done;
}

ByteString encodeSendReply(const Return<void>& status, uint64_t ticket) {
    UNE_PODSerializer out;
    out.writeReturn(status);
    writeTicket(out, ticket);
    return out.toByteString();
}

ByteString encodeValueReply(const Return<void>& status, const RawData& value, uint64_t ticket) {
    UNE_PODSerializer out;
    writeValueReply(out, status, value, ticket);
    return out.toByteString();
}

void writeValueReply(UNE_PODSerializer& out, const Return<void>& status, const RawData& value, uint64_t ticket) {
    out.clear();
    out.writeReturn(status);
    if (value.isValid()) {
        out.write(value);
    } else {
        const RawData standIn(const_cast<Return<void>*>(&status), TypeTraits<Return<void>>::info(), false);
        out.write(standIn);
    }
    writeTicket(out, ticket);
}

ByteString encodeReadyReply(const Return<bool>& ready) {
    UNE_PODSerializer out;
    out.writeReturn(ready);
    return out.toByteString();
}

Return<void> decodeSendReply(const ByteString& payload, Return<void>& status, uint64_t& ticket) {
    MessageReader in(payload);
    Return<void> readStatus;
    in.readReturn(readStatus);
    const uint64_t readTicketValue = readTicket(in);
    Return<void> done = in.finish();
    if (done.succeeded()) {
        status = readStatus;
        ticket = readTicketValue;
    }
    readStatus.ignoreError();
    return done;
}

Return<void> decodeValueReply(const ByteString& payload, Return<void>& status, RawData& value, uint64_t& ticket) {
    MessageReader in(payload);
    Return<void> readStatus;
    in.readReturn(readStatus);
    RawData readValue;
    in.readTypedValue(readValue);
    const uint64_t readTicketValue = readTicket(in);
    Return<void> done = in.finish();
    if (done.succeeded()) {
        status = readStatus;
        value = readValue;
        ticket = readTicketValue;
    }
    readStatus.ignoreError();
    return done;
}

Return<void> decodeReadyReply(const ByteString& payload, Return<bool>& ready) {
    MessageReader in(payload);
    Return<bool> readReady;
    in.readReturn(readReady);
    Return<void> done = in.finish();
    if (done.succeeded()) {
        ready = readReady;
    }
    readReady.ignoreError();
    return done;
}

ByteString encodeEvent(const String& name, const Array<RawData>& arguments, const FunctionTypeInfo& type) {
    UNE_PODSerializer out;
    out.write(name);
    writeArguments(out, arguments);
    out.write(type);
    return out.toByteString();
}

Return<void> decodeEvent(const ByteString& payload, String& name, Array<RawData>& arguments, FunctionTypeInfo& type) {
    MessageReader in(payload);
    String readName;
    Array<RawData> readArguments;
    FunctionTypeInfo readType;
    in.read(readName);
    in.readArguments(readArguments);
    in.read(readType);
    Return<void> done = in.finish();
    if (done.succeeded()) {
        name = readName;
        arguments.swap(readArguments);
        type = readType;
    }
    return done;
}

ByteString encodeError(const Return<void>& error, bool fatal, const String& context) {
    UNE_PODSerializer out;
    out.writeReturn(error);
    out.write(fatal);
    out.write(context);
    return out.toByteString();
}

Return<void> decodeError(const ByteString& payload, Return<void>& error, bool& fatal, String& context) {
    MessageReader in(payload);
    Return<void> readError;
    bool readFatal = false;
    String readContext;
    in.readReturn(readError);
    in.read(readFatal);
    in.read(readContext);
    Return<void> done = in.finish();
    if (done.succeeded()) {
        error = readError;
        fatal = readFatal;
        context = readContext;
    }
    readError.ignoreError();
    return done;
}

ByteString encodePushMode(bool pushMode) {
    UNE_PODSerializer out;
    out.write(0u);
    out.write(pushMode);
    return out.toByteString();
}

Return<void> decodePushMode(const ByteString& payload, bool& pushMode) {
    MessageReader in(payload);
    unsigned int zero = 0;
    bool readMode = false;
    in.read(zero);
    in.read(readMode);
    Return<void> done = in.finish();
    if (done.succeeded()) {
        pushMode = readMode;
    }
    return done;
}

namespace {

// The frame's id, item count and items (the frame's lock held).
void writeItemsLocked(UNE_PODSerializer& out, DataFrame& frame, std::vector<size_t>* itemSizes) {
    const Array<DataFrame::Handle>& items = frame.getAll();
    out.write(static_cast<int>(frame.getFrameID()));
    out.write(items.size());
    if (itemSizes != nullptr) {
        itemSizes->assign(items.size(), 0);
    }
    for (uint32_t i = 0; i < items.size(); ++i) {
        const size_t start = out.payloadSize();
        const RawData& value = items[i].data;
        const bool present = isPresentItem(value);
        out.write(present);
        if (present) {
            out.write(value);
        }
        if (itemSizes != nullptr) {
            (*itemSizes)[i] = out.payloadSize() - start;
        }
    }
}

}  // namespace

void writeDataFrameItems(UNE_PODSerializer& out, DataFrame& frame, std::vector<size_t>* itemSizes) {
    frame.lock().ignoreError();
    writeItemsLocked(out, frame, itemSizes);
    frame.unlock().ignoreError();
}

size_t writeDataFrameItemsWithin(UNE_PODSerializer& out, DataFrame& frame, size_t limit,
                                 std::vector<size_t>& itemSizes) {
    out.clear();
    frame.lock().ignoreError();
    const Array<DataFrame::Handle>& items = frame.getAll();
    itemSizes.assign(items.size(), 0);
    // The id and the count, then each item's present flag and value.
    size_t total = 2 * sizeof(uint32_t);
    for (uint32_t i = 0; i < items.size(); ++i) {
        const RawData& value = items[i].data;
        itemSizes[i] = 1 + (isPresentItem(value) ? UNE_PODSerializer::wireSize(value) : 0);
        total += itemSizes[i];
    }
    if (total <= limit) {
        writeItemsLocked(out, frame, &itemSizes);
        total = out.payloadSize();
    }
    frame.unlock().ignoreError();
    return total;
}

ByteString encodeDataFrame(DataFrame& frame) {
    UNE_PODSerializer out;
    writeDataFrameItems(out, frame);
    return out.toByteString();
}

int32_t readDataFrameId(const ByteString& payload, int32_t otherwise) {
    MessageReader in(payload);
    int frameId = 0;
    in.read(frameId);
    return in.failed() ? otherwise : frameId;
}

Return<void> readDataFrameItems(const ByteString& payload, DataFrame& frame, std::vector<RawData>* spares) {
    MessageReader in(payload);
    int frameId = 0;
    uint32_t count = 0;
    in.read(frameId);
    in.read(count);
    // Each item takes at least its present flag.
    if (!in.failed() && count > in.remaining()) {
        return Return<void>("Malformed message payload: item count exceeds the payload", 256, 0);
    }
    std::vector<std::pair<bool, RawData>> received;
    received.reserve(in.failed() ? 0 : count);
    for (uint32_t i = 0; i < count && !in.failed(); ++i) {
        bool present = false;
        in.read(present);
        RawData value;
        if (present) {
            if (spares != nullptr && i < spares->size()) {
                in.readTypedValue(value, (*spares)[i]);
            } else {
                in.readTypedValue(value);
            }
        }
        received.emplace_back(present, value);
    }
    Return<void> done = in.finish();
    if (done.failed()) {
        return done;
    }
    std::vector<RawData> replaced(count);
    frame.setFrameID(frameId);
    frame.lock().ignoreError();
    Array<DataFrame::Handle>& items = frame.getAll();
    items.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        DataFrame::Handle& item = items[i];
        item.valid = received[i].first;
        if (received[i].first) {
            replaced[i] = item.data;
            item.data = received[i].second;
        }
    }
    frame.unlock().ignoreError();
    if (spares != nullptr) {
        // The replaced image becomes the spare, unless someone still holds a copy of it: then it
        // is theirs and never read into again.
        spares->resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            if (received[i].first) {
                (*spares)[i] = reusable(replaced[i]) ? replaced[i] : RawData();
            }
        }
    }
    return done;
}

}  // namespace MV::remote
