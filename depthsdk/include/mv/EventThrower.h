#pragma once
// An event name and listener signature bound to an event manager, able to throw that event.
// The typed throwers pack the name and the fields as unmanaged references: nothing is copied.
#include <utility>

#include "mv/ArgumentPacking.h"
#include "mv/Array.h"
#include "mv/Events.h"
#include "mv/Export.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeTraits.h"

namespace MV {

class EventManager;

class ULVO_API IEventThrower {
public:
    // A null name is the empty name; a null manager leaves the thrower unbound.
    IEventThrower(const char* name, const FunctionTypeInfo& listenerType, EventManager* manager);
    IEventThrower(const IEventThrower& other);
    IEventThrower& operator=(const IEventThrower&) = delete;
    virtual ~IEventThrower();

    // Exchanges name and manager; both throwers are of one event class, so the listener types
    // are equal and stay.
    void swap(IEventThrower& other);
    bool isValid() const;
    // Unbound: "Trying to throw an unregistered event '<name>'", code 256.
    Return<void> throwEvent(const Array<RawData>& arguments);

    const String& getName() const { return name; }
    const FunctionTypeInfo& getListenerType() const { return listenerType; }

protected:
    String name;
    FunctionTypeInfo listenerType;
    EventManager* manager;
};

template <typename Sig>
class EventThrowerImpl;

template <typename... P>
class EventThrowerImpl<void(const String&, P...)> : public IEventThrower {
public:
    EventThrowerImpl(const char* eventName, EventManager* eventManager)
        : IEventThrower(eventName, FunctionTraits<void(const String&, P...)>::info(), eventManager) {}

    Return<void> operator()(detail::CallArgument<P>... fields) {
        const Array<RawData> arguments = detail::packArguments<const String&, P...>(name, fields...);
        return throwEvent(arguments);
    }
};

template <typename E>
class EventThrower : public EventThrowerImpl<ListenerSignatureOf<E>> {
public:
    EventThrower() : EventThrowerImpl<ListenerSignatureOf<E>>("", nullptr) {}
    EventThrower(const char* eventName, EventManager* eventManager)
        : EventThrowerImpl<ListenerSignatureOf<E>>(eventName, eventManager) {}
    EventThrower(const EventThrower& other) = default;

    EventThrower& operator=(const EventThrower& other) {
        EventThrower copy(other);
        this->swap(copy);
        return *this;
    }
};

}  // namespace MV
