#pragma once
// The table that turns a whole-event listener into a proxy and finds the same proxy again for
// the same (event name, event type, bound target). Not guarded: registrations, releases and
// destruction must not overlap.
#include <list>

#include "mv/EventListenerCaller.h"
#include "mv/Export.h"
#include "mv/Function.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"

namespace MV {

class IEventListenerCallerManager {
public:
    // The proxy of the listener, made on first request; null for a type that is not an event
    // class or a const reference to one.
    virtual IEventListenerCaller* getListenerCaller(const String& name, const IFunction& listener,
                                                    const TypeInfo& eventType) = 0;
    // Removes the entry and hands its proxy over to the caller; null when there is none.
    virtual IEventListenerCaller* releaseListenerCaller(const String& name, const IFunction& listener,
                                                        const TypeInfo& eventType) = 0;
    virtual void destroyListenerCaller(IEventListenerCaller* caller) = 0;
    virtual ~IEventListenerCallerManager() = default;
};

class ULVO_API EventListenerCallerManager : public IEventListenerCallerManager {
public:
    EventListenerCallerManager();
    EventListenerCallerManager(const EventListenerCallerManager&) = delete;
    EventListenerCallerManager& operator=(const EventListenerCallerManager&) = delete;
    ~EventListenerCallerManager() override;

    IEventListenerCaller* getListenerCaller(const String& name, const IFunction& listener,
                                            const TypeInfo& eventType) override;
    IEventListenerCaller* releaseListenerCaller(const String& name, const IFunction& listener,
                                                const TypeInfo& eventType) override;
    void destroyListenerCaller(IEventListenerCaller* caller) override;

    unsigned int entryCount() const;

private:
    struct ListenerCallerEntry {
        IFunction* listenerClone;  // owned, used for comparisons only
        IEventListenerCaller* caller;  // owned while the entry exists
        TypeInfo eventType;
        String eventName;
    };

    std::list<ListenerCallerEntry>::iterator find(const String& name, const IFunction& listener,
                                                  const TypeInfo& eventType);

    std::list<ListenerCallerEntry> entries;
};

}  // namespace MV
