#include "mv/EventListenerCallerManager.h"

#include <cstring>
#include <memory>

#include "mv/EventListenerProxy.h"

namespace MV {

EventListenerCallerManager::EventListenerCallerManager() = default;

EventListenerCallerManager::~EventListenerCallerManager() {
    for (ListenerCallerEntry& entry : entries) {
        entry.listenerClone->destroy();
        delete entry.caller;
    }
}

// Cheap tests first (type id, then name); a factory is made only for candidates that pass.
std::list<EventListenerCallerManager::ListenerCallerEntry>::iterator EventListenerCallerManager::find(
    const String& name, const IFunction& listener, const TypeInfo& eventType) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->eventType.typeID() != eventType.typeID() || std::strcmp(it->eventName.ptr(), name.ptr()) != 0) {
            continue;
        }
        const std::unique_ptr<ProxyfactoryBase> factory = ProxyfactoryBase::createFromID(eventType);
        if (factory && factory->compare(*it->listenerClone, listener)) {
            return it;
        }
    }
    return entries.end();
}

IEventListenerCaller* EventListenerCallerManager::getListenerCaller(const String& name, const IFunction& listener,
                                                                    const TypeInfo& eventType) {
    const auto found = find(name, listener, eventType);
    if (found != entries.end()) {
        return found->caller;
    }
    const std::unique_ptr<ProxyfactoryBase> factory = ProxyfactoryBase::createFromID(eventType);
    if (!factory) {
        return nullptr;
    }
    std::unique_ptr<IEventListenerCaller> caller(factory->createProxy(listener));
    std::unique_ptr<IFunction, void (*)(IFunction*)> clone(listener.clone(), [](IFunction* f) { f->destroy(); });
    entries.push_back(ListenerCallerEntry{clone.get(), caller.get(), eventType, name});
    clone.release();
    return caller.release();
}

IEventListenerCaller* EventListenerCallerManager::releaseListenerCaller(const String& name,
                                                                        const IFunction& listener,
                                                                        const TypeInfo& eventType) {
    const auto found = find(name, listener, eventType);
    if (found == entries.end()) {
        return nullptr;
    }
    IEventListenerCaller* caller = found->caller;
    found->listenerClone->destroy();
    entries.erase(found);
    return caller;
}

void EventListenerCallerManager::destroyListenerCaller(IEventListenerCaller* caller) {
    delete caller;
}

unsigned int EventListenerCallerManager::entryCount() const {
    return static_cast<unsigned int>(entries.size());
}

}  // namespace MV
