// The remote link's decoders over arbitrary bytes: the first byte picks the message (a request
// as the server reads it, a reply or push as the client reads it, a frame's items). A decoder
// either refuses the payload or reads it whole; what it read must encode again.
#include <cstddef>
#include <cstdint>

#include "DataFrameImpl.h"
#include "RemoteProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const MV::ByteString payload(data + 1, static_cast<uint32_t>(size - 1));
    switch (data[0] % 8) {
        case 0:
        case 1: {
            MV::remote::CommandRequest request;
            const uint8_t type = static_cast<uint8_t>(1 + data[0] / 8 % 4);
            if (MV::remote::decodeRequest(type, payload, request).succeeded() && type == MV::SendCommand) {
                MV::remote::encodeSendCommand(request.name, request.arguments, request.signature, request.ignoreReturnValue);
            }
            break;
        }
        case 2: {
            MV::Return<void> status;
            uint64_t ticket = 0;
            MV::remote::decodeSendReply(payload, status, ticket).ignoreError();
            status.ignoreError();
            break;
        }
        case 3: {
            MV::Return<void> status;
            MV::RawData value;
            uint64_t ticket = 0;
            if (MV::remote::decodeValueReply(payload, status, value, ticket).succeeded()) {
                MV::remote::encodeValueReply(status, value, ticket);
            }
            status.ignoreError();
            break;
        }
        case 4: {
            MV::Return<bool> ready(false);
            MV::remote::decodeReadyReply(payload, ready).ignoreError();
            ready.ignoreError();
            break;
        }
        case 5: {
            MV::String name;
            MV::Array<MV::RawData> arguments;
            MV::FunctionTypeInfo type;
            if (MV::remote::decodeEvent(payload, name, arguments, type).succeeded()) {
                MV::remote::encodeEvent(name, arguments, type);
            }
            break;
        }
        case 6: {
            MV::Return<void> error;
            bool fatal = false;
            MV::String context;
            MV::remote::decodeError(payload, error, fatal, context).ignoreError();
            error.ignoreError();
            break;
        }
        default: {
            MV::DataFrameImpl frame(0);
            if (MV::remote::readDataFrameItems(payload, frame).succeeded()) {
                MV::remote::encodeDataFrame(frame);
            }
            break;
        }
    }
    return 0;
}
