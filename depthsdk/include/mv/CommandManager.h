#pragma once
// The interface of every command manager: named commands with a catalogue signature, called
// with an argument array and collected later by a 64-bit ticket (0 means no call). The engine
// supplies the local manager; applications reach one through CommandManagerProxy.
#include <cstdint>

#include "mv/Array.h"
#include "mv/Attributes.h"
#include "mv/Export.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"

namespace MV {

class ULVO_API CommandManager {
public:
    virtual Return<bool> commandIsRegistered(const String& name) = 0;
    virtual Return<FunctionTypeInfo> getCommandType(const String& name) = 0;
    virtual Return<TypeInfo> getMetaInfoType(const String& name) = 0;
    virtual Return<Attributes> getAttributes(const String& name) = 0;
    virtual Return<String> getCommandName(uint32_t index) = 0;
    virtual Return<uint32_t> getCommandCount() = 0;
    // The meta-information as a RawData of metaInfoType (the TypeInfo of MetaInfo<Sig>).
    virtual Return<RawData> getMetaInfoImpl(const String& name, const TypeInfo& metaInfoType) = 0;
    virtual ~CommandManager();

    // arguments: one unmanaged element per parameter, valid only during the call. Stores the
    // new call's ticket in ticket. ignoreReturnValue: the caller will never collect the value.
    virtual Return<void> sendCommand(const String& name, const Array<RawData>& arguments,
                                     const FunctionTypeInfo& signature, uint64_t& ticket,
                                     bool ignoreReturnValue) = 0;
    // value: on entry an empty RawData of the wanted type; on success it refers to (and owns)
    // the value. A time-out of 0 waits without limit.
    virtual Return<void> waitForReturnValue(uint64_t& ticket, RawData& value, int timeout) = 0;
    virtual Return<bool> isReturnValueReady(uint64_t ticket) = 0;
    virtual Return<void> tryGetReturnValue(uint64_t& ticket, RawData& value) = 0;
};

}  // namespace MV
