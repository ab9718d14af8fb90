#include "mv/CommandManagerProxy.h"

#include <utility>

#include "mv/ErrorMessage.h"

namespace MV {

CommandManagerProxy::CommandManagerProxy() : manager(nullptr) {}

CommandManagerProxy::CommandManagerProxy(CommandManager& m) : manager(&m) {}

CommandManagerProxy::CommandManagerProxy(const CommandManagerProxy& other) : manager(other.manager) {}

CommandManagerProxy& CommandManagerProxy::operator=(const CommandManagerProxy& other) {
    manager = other.manager;
    return *this;
}

CommandManagerProxy::~CommandManagerProxy() = default;

bool CommandManagerProxy::isValid() const {
    return manager != nullptr;
}

Return<bool> CommandManagerProxy::commandIsRegistered(const String& name) const {
    if (manager == nullptr) {
        return Return<bool>(notRegistered());
    }
    return manager->commandIsRegistered(name);
}

Return<Attributes> CommandManagerProxy::getAttributes(const String& name) const {
    if (manager == nullptr) {
        return Return<Attributes>(notRegistered());
    }
    return manager->getAttributes(name);
}

Return<RawData> CommandManagerProxy::getMetaInfoImpl(const String& name, const TypeInfo& metaInfoType) const {
    if (manager == nullptr) {
        return Return<RawData>(notRegistered());
    }
    return manager->getMetaInfoImpl(name, metaInfoType);
}

Return<void> CommandManagerProxy::sendCommand(const String& name, const Array<RawData>& arguments,
                                              const FunctionTypeInfo& signature, uint64_t& ticket,
                                              bool ignoreReturnValue) {
    if (manager == nullptr) {
        return notRegistered();
    }
    return manager->sendCommand(name, arguments, signature, ticket, ignoreReturnValue);
}

Return<void> CommandManagerProxy::waitForReturnValue(uint64_t& ticket, RawData& value, int timeout) {
    if (manager == nullptr) {
        return notRegistered();
    }
    return manager->waitForReturnValue(ticket, value, timeout);
}

Return<bool> CommandManagerProxy::isReturnValueReady(uint64_t ticket) {
    if (manager == nullptr) {
        return Return<bool>(notRegistered());
    }
    return manager->isReturnValueReady(ticket);
}

Return<void> CommandManagerProxy::tryGetReturnValue(uint64_t& ticket, RawData& value) {
    if (manager == nullptr) {
        return notRegistered();
    }
    return manager->tryGetReturnValue(ticket, value);
}

void CommandManagerProxy::swapManager(CommandManagerProxy& other) {
    std::swap(manager, other.manager);
}

Return<void> CommandManagerProxy::notRegistered() {
    return Return<void>(kCommandNotRegisteredMessage, kCommandNotRegisteredCode, 0);
}

Return<void> CommandManagerProxy::valueTypeMismatch(const String& name) {
    ErrorMessage message("Meta-information of command '");
    message << name << "' is not of the requested type";
    return Return<void>(message, kCommandValueTypeCode, 0);
}

}  // namespace MV
