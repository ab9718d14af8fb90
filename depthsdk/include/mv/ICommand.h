#pragma once
// The state every command handle shares, whatever its signature: the command's name, the
// signature's descriptor, the ticket of the latest call and the proxy of the manager, with
// the untyped send, wait and poll exchanges. Without a manager each exchange fails with
// "Command is not properly registered" (1284) and leaves the ticket alone.
#include <cstdint>

#include "mv/Array.h"
#include "mv/CommandManagerProxy.h"
#include "mv/Export.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"

namespace MV {

//
// The root declares no virtual operation: a handle's table of operations begins with name()
// and holds the destructor after the typed exchanges (see ICommandHandle). An owner of an
// ICommand* deletes it as the ICommandHandle of its signature.
class ULVO_API ICommand {
public:
    uint64_t getTicket() const { return ticket; }
    // The signature of the handle, which names its typed class.
    const FunctionTypeInfo& getFunctionTypeInfo() const { return functionTypeInfo; }

protected:
    ~ICommand();
    ICommand(CommandManager* manager, const char* name, const FunctionTypeInfo& signature);
    // A copy never takes over the pending call of its source: ticket 0.
    ICommand(const ICommand& other);
    ICommand& operator=(const ICommand&) = delete;

    Return<void> sendCommand(const Array<RawData>& arguments, bool ignoreReturnValue);
    Return<void> waitForReturnValue(RawData& value, int timeout);
    Return<void> tryGetReturnValue(RawData& value);
    // Exchanges name, descriptor, ticket and manager (only the name when other is this).
    void swapState(ICommand& other);

    String commandName;
    FunctionTypeInfo functionTypeInfo;
    uint64_t ticket;
    CommandManagerProxy managerProxy;
};

}  // namespace MV
