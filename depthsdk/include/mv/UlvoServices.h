#pragma once
// Base of the services objects that own an engine's command and event managers and receive
// its error reports: the engine's local services or the remote link's.
#include "mv/Export.h"
#include "mv/Return.h"
#include "mv/String.h"

namespace MV {

class CommandManager;
class EventManager;

class ULVO_API UlvoServices {
public:
    virtual ~UlvoServices();
    virtual void reportError(const Return<void>& result, bool fatal) = 0;
    virtual void reportError(const Return<void>& result, bool fatal, const String& context) = 0;
    virtual CommandManager& getCommandManager() = 0;
    virtual EventManager& getEventManager() = 0;
};

}  // namespace MV
