#pragma once
// The value through which command handles compiled into applications reach a command
// manager. Never owns the manager; copying copies the pointer. Without a manager every
// forwarding member answers "Command is not properly registered" (1284) instead of calling.
#include <cstdint>

#include "mv/Array.h"
#include "mv/Attributes.h"
#include "mv/CommandManager.h"
#include "mv/Export.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/MetaInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

namespace MV {

// Error of a handle or proxy without a manager, and of other misuse of a command.
inline constexpr unsigned int kCommandNotRegisteredCode = 1284;
inline constexpr const char* kCommandNotRegisteredMessage = "Command is not properly registered";
// Failure of a command value that is missing or of another type than the one asked for.
inline constexpr unsigned int kCommandValueTypeCode = 256;

class ULVO_API CommandManagerProxy {
public:
    CommandManagerProxy();
    CommandManagerProxy(CommandManager& manager);
    CommandManagerProxy(const CommandManagerProxy& other);
    CommandManagerProxy& operator=(const CommandManagerProxy& other);
    ~CommandManagerProxy();

    bool isValid() const;
    Return<bool> commandIsRegistered(const String& name) const;
    virtual Return<Attributes> getAttributes(const String& name) const;
    Return<void> sendCommand(const String& name, const Array<RawData>& arguments, const FunctionTypeInfo& signature,
                             uint64_t& ticket, bool ignoreReturnValue);
    Return<void> waitForReturnValue(uint64_t& ticket, RawData& value, int timeout);
    Return<bool> isReturnValueReady(uint64_t ticket);
    Return<void> tryGetReturnValue(uint64_t& ticket, RawData& value);

    // The meta-information of the command name of signature Sig, as a copy of its own.
    template <typename Sig>
    Return<MetaInfo<Sig>> getMetaInfo(const String& name) const;

    // Exchanges the managers of two proxies; each keeps its own object.
    void swapManager(CommandManagerProxy& other);

private:
    virtual Return<RawData> getMetaInfoImpl(const String& name, const TypeInfo& metaInfoType) const;

    static Return<void> notRegistered();
    static Return<void> valueTypeMismatch(const String& name);

    CommandManager* manager;
};

template <typename Sig>
Return<MetaInfo<Sig>> CommandManagerProxy::getMetaInfo(const String& name) const {
    using Meta = MetaInfo<Sig>;
    const Return<RawData> reply = getMetaInfoImpl(name, TypeTraits<Meta>::info());
    if (reply.failed()) {
        return Return<Meta>(reply.toResult());
    }
    const RawData& data = reply.get();
    // The answer is read as a MetaInfo<Sig> only when it holds one.
    if (data.getType().typeID() != TypeTraits<Meta>::id || data.getData() == nullptr) {
        return Return<Meta>(valueTypeMismatch(name));
    }
    return Return<Meta>(*static_cast<const Meta*>(data.getData()));
}

}  // namespace MV
