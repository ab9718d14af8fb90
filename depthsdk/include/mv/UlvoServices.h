#pragma once
// The hub of one engine connection: its command and event managers, and the receiver of the
// error reports of work that has no caller to return them to (the engine's local services or
// the remote link's). The library reaches the object installed last through
// Installable<UlvoServices>.
#include "mv/Export.h"
#include "mv/Installable.h"
#include "mv/Return.h"
#include "mv/String.h"

namespace MV {

class CommandManager;
class EventManager;

class ULVO_API UlvoServices : public Installable<UlvoServices> {
public:
    virtual ~UlvoServices();
    virtual void reportError(const Return<void>& result, bool fatal) = 0;
    virtual void reportError(const Return<void>& result, bool fatal, const String& context) = 0;
    virtual CommandManager& getCommandManager() = 0;
    virtual EventManager& getEventManager() = 0;
};

template <>
ULVO_API std::atomic<UlvoServices*> Installable<UlvoServices>::instance;

}  // namespace MV
