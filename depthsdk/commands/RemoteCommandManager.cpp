#include "RemoteCommandManager.h"

#include <algorithm>

#include "CatalogueDispatch.h"
#include "RemoteProtocol.h"
#include "UNE_Core.h"

namespace MV {

namespace {

constexpr unsigned int kTransportCode = 256;
// Time for a reply to travel once the server's own wait has ended.
constexpr uint32_t kReplyMarginMs = 1000;

Return<void> disconnected() {
    return Return<void>("Disconnected from server", kTransportCode, 0);
}

ByteString messageOf(const Return<ByteString>& received) {
    return received.get();
}

}  // namespace

std::unique_ptr<RemoteCommandManager::CommandRegistratorInteface> RemoteCommandManager::CommandRegistratorInteface::
    createFromID(const FunctionTypeInfo& signature) {
    using Made = std::unique_ptr<CommandRegistratorInteface>;
    return detail::visitSignature<Made>(signature.typeID(), []<typename Sig>() -> Made {
        return std::make_unique<CommandRegistrator<Sig>>();
    });
}

Return<RemoteCommandManager&> RemoteCommandManager::create(UNE_Core* core) {
    auto* manager = new RemoteCommandManager(core);
    manager->initialize().ignoreError();
    return Return<RemoteCommandManager&>(*manager);
}

RemoteCommandManager::RemoteCommandManager(UNE_Core* networkCore) : core(networkCore) {
    commandIsRegisteredHandle = CommandHandle<Return<bool>(const String&)>(this, "SYSTEM.COMMANDS.commandIsRegistered");
    getMetaInfoTypeHandle = CommandHandle<Return<TypeInfo>(const String&)>(this, "SYSTEM.COMMANDS.getMetaInfoType");
}

RemoteCommandManager::~RemoteCommandManager() = default;

Return<bool> RemoteCommandManager::commandIsRegistered(const String& name) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return commandIsRegisteredHandle.call(name, 0, 0);
}

Return<TypeInfo> RemoteCommandManager::getMetaInfoType(const String& name) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return getMetaInfoTypeHandle.call(name, 0, 0);
}

Return<void> RemoteCommandManager::sendCommand(const String& name, const Array<RawData>& arguments,
                                               const FunctionTypeInfo& signature, uint64_t& ticket,
                                               bool ignoreReturnValue) {
    if (!core->isConnected()) {
        return disconnected();
    }
    const ByteString request = remote::encodeSendCommand(name, arguments, signature, ignoreReturnValue);
    const uint64_t id = core->sendMessage(request.data(), request.size(), SendCommand);
    if (!core->isConnected()) {
        return disconnected();
    }
    Return<ByteString> reply = core->receiveMessage(SendCommandReply, id);
    if (reply.failed()) {
        return reply.toResult();
    }
    Return<void> status;
    Return<void> decoded = remote::decodeSendReply(messageOf(reply), status, ticket);
    if (decoded.failed()) {
        return decoded;
    }
    return status;
}

Return<void> RemoteCommandManager::collect(uint8_t requestType, uint64_t& ticket, RawData& value, int timeout) {
    const bool waiting = requestType == WaitForReturnValue;
    const ByteString request = waiting ? remote::encodeWaitForValue(ticket, value.getType(), timeout)
                                       : remote::encodeTryGetValue(ticket, value.getType());
    const uint64_t id = core->sendMessage(request.data(), request.size(), requestType);
    // The server may take as long as it was allowed; the engine's own time-out is the least.
    const uint32_t waitMs = waiting && timeout > static_cast<int>(kDefaultReceiveTimeoutMs)
                                ? static_cast<uint32_t>(timeout) + kReplyMarginMs
                                : kDefaultReceiveTimeoutMs;
    Return<ByteString> reply =
        core->receiveMessage(static_cast<uint8_t>(requestType + remote::kReplyOffset), id, waitMs);
    if (reply.failed()) {
        return reply.toResult();
    }
    Return<void> status;
    Return<void> decoded = remote::decodeValueReply(messageOf(reply), status, value, ticket);
    if (decoded.failed()) {
        return decoded;
    }
    return status;
}

Return<void> RemoteCommandManager::waitForReturnValue(uint64_t& ticket, RawData& value, int timeout) {
    return collect(WaitForReturnValue, ticket, value, timeout);
}

Return<void> RemoteCommandManager::tryGetReturnValue(uint64_t& ticket, RawData& value) {
    return collect(TryGetReturnValue, ticket, value, 0);
}

Return<bool> RemoteCommandManager::isReturnValueReady(uint64_t ticket) {
    const ByteString request = remote::encodeIsValueReady(ticket);
    const uint64_t id = core->sendMessage(request.data(), request.size(), IsReturnValueReady);
    Return<ByteString> reply = core->receiveMessage(IsReturnValueReadyReply, id);
    if (reply.failed()) {
        return Return<bool>(reply.toResult());
    }
    Return<bool> ready(false);
    Return<void> decoded = remote::decodeReadyReply(messageOf(reply), ready);
    if (decoded.failed()) {
        return Return<bool>(decoded);
    }
    return ready;
}

ICommand* RemoteCommandManager::createCommandHandle(const String& name, const FunctionTypeInfo& signature) {
    const std::unique_ptr<CommandRegistratorInteface> registrator = CommandRegistratorInteface::createFromID(signature);
    if (!registrator) {
        return nullptr;
    }
    return registrator->create(this, name);
}

}  // namespace MV
