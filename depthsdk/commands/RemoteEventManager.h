#pragma once
// The event manager of an engine at the other end of the network link: questions about events
// are "SYSTEM.EVENTS." commands of the server; listeners live here, one list per canonical event
// name, and receive the events the remote device throws in. Thrown arguments are checked
// against the listeners' signature before any listener runs.
#include <mutex>

#include "mv/BaseEventManager.h"
#include "mv/CommandHandle.h"
#include "mv/EventListenerTable.h"

namespace MV {

class UNE_Core;

class RemoteEventManager : public BaseEventManager {
public:
    RemoteEventManager(CommandManager* commandManager, UNE_Core* networkCore);
    ~RemoteEventManager() override;

    Return<bool> isSystemEvent(const String& name) override;
    Return<unsigned int> getEventCount() override;
    Return<String> getEventName(unsigned int index) override;
    Return<bool> eventIsRegistered(const String& name) override;
    Return<void> throwEvent(const String& name, const Array<RawData>& arguments, const FunctionTypeInfo& type) override;
    Return<FunctionTypeInfo> getEventType(const String& name) override;
    Return<Attributes> getAttributes(const String& name) override;
    Return<TypeInfo> getMetaInfoType(const String& name) override;
    Return<RawData> getMetaInfoImpl(const String& name, const TypeInfo& type) override;
    Return<String> translateAlias(const String& name) override;
    Return<void> registerEventListener(const String& name, const IFunction& listener,
                                       const FunctionTypeInfo& type) override;
    Return<void> unregisterEventListener(const String& name, const IFunction& listener,
                                         const FunctionTypeInfo& type) override;
    using EventManager::registerEventListener;
    // Removes a listener registered under the canonical name key without asking the server.
    Return<void> removeListener(const String& key, const IFunction& listener, const FunctionTypeInfo& type);

private:
    // The canonical name a thrown event is delivered under.
    String deliveryKey(const String& name);

    CommandManager* commandManager;
    EventListenerTable listeners;
    // The handles keep their ticket between send and wait: one call at a time goes through them.
    std::mutex queryLock;
    CommandHandle<String(unsigned int)> getPublicEventNameHandle;
    CommandHandle<unsigned int()> getPublicEventCountHandle;
    CommandHandle<bool(const String&)> isSystemEventHandle;
    CommandHandle<String(const String&)> translateAliasHandle;
    CommandHandle<bool(const String&)> eventIsRegisteredHandle;
    CommandHandle<Return<FunctionTypeInfo>(const String&)> getEventTypeHandle;
    CommandHandle<Return<Attributes>(const String&)> getAttributesHandle;
    CommandHandle<Return<RawData>(const String&, const TypeInfo&)> getMetaInfoHandle;
    CommandHandle<Return<bool>(const String&)> isValidHandle;
    CommandHandle<Return<TypeInfo>(const String&)> getMetaInfoTypeHandle;
    UNE_Core* networkCore;
};

}  // namespace MV
