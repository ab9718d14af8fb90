#include "mv/ICommand.h"

#include <utility>

namespace MV {

namespace {
Return<void> notRegistered() {
    return Return<void>(kCommandNotRegisteredMessage, kCommandNotRegisteredCode, 0);
}
}  // namespace

ICommand::ICommand(CommandManager* manager, const char* name, const FunctionTypeInfo& signature)
    : commandName(name != nullptr ? name : ""),
      functionTypeInfo(signature),
      ticket(0),
      managerProxy(manager != nullptr ? CommandManagerProxy(*manager) : CommandManagerProxy()) {}

ICommand::ICommand(const ICommand& other)
    : commandName(other.commandName),
      functionTypeInfo(other.functionTypeInfo),
      ticket(0),
      managerProxy(other.managerProxy) {}

ICommand::~ICommand() = default;

Return<void> ICommand::sendCommand(const Array<RawData>& arguments, bool ignoreReturnValue) {
    if (!managerProxy.isValid()) {
        return notRegistered();
    }
    return managerProxy.sendCommand(commandName, arguments, functionTypeInfo, ticket, ignoreReturnValue);
}

Return<void> ICommand::waitForReturnValue(RawData& value, int timeout) {
    if (!managerProxy.isValid()) {
        return notRegistered();
    }
    return managerProxy.waitForReturnValue(ticket, value, timeout);
}

Return<void> ICommand::tryGetReturnValue(RawData& value) {
    if (!managerProxy.isValid()) {
        return notRegistered();
    }
    return managerProxy.tryGetReturnValue(ticket, value);
}

void ICommand::swapState(ICommand& other) {
    const String name(commandName);
    commandName = other.commandName;
    other.commandName = name;
    if (&other == this) {
        return;
    }
    std::swap(functionTypeInfo, other.functionTypeInfo);
    std::swap(ticket, other.ticket);
    managerProxy.swapManager(other.managerProxy);
}

}  // namespace MV
