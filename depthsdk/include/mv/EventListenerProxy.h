#pragma once
// Adapters between whole-event listeners and the unpacked listeners event managers deliver
// to. A proxy holds the application's Function<void(E)> and a Function of the unpacked
// signature bound to its own callListener; the factory, chosen by the TypeInfo id of E, makes
// proxies and compares listeners of its event type.
#include <memory>

#include "mv/EventListenerCaller.h"
#include "mv/Events.h"
#include "mv/Export.h"
#include "mv/Function.h"
#include "mv/TypeInfo.h"

namespace MV {

template <typename E>
class EventListenerProxy : public EventListenerCaller<E, ListenerSignatureOf<E>> {
    using Caller = EventListenerCaller<E, ListenerSignatureOf<E>>;

public:
    using Signature = ListenerSignatureOf<E>;

    explicit EventListenerProxy(const Function<void(E)>& listener) : Caller(listener), unpackedFunction() {
        unpackedFunction = Function<Signature>(static_cast<Caller*>(this), &Caller::callListener);
    }
    EventListenerProxy(const EventListenerProxy&) = delete;
    EventListenerProxy& operator=(const EventListenerProxy&) = delete;
    ~EventListenerProxy() override = default;

    // What gets registered with the event manager; every clone of it calls into this proxy.
    const Function<Signature>& getUnpackedFunction() const { return unpackedFunction; }

private:
    Function<Signature> unpackedFunction;
};

class ProxyfactoryBase {
public:
    // listener must be a Function<void(E)> of the factory's own E.
    virtual IEventListenerCaller* createProxy(const IFunction& listener) const = 0;
    virtual bool compare(const IFunction& a, const IFunction& b) const = 0;
    virtual ~ProxyfactoryBase() = default;

    // The factory of the event class (id 3000000 + 10 k) or of its const reference (+3);
    // empty for any other id.
    ULVO_API static std::unique_ptr<ProxyfactoryBase> createFromID(const TypeInfo& type);
};

template <typename E>
class ProxyFactory : public ProxyfactoryBase {
public:
    IEventListenerCaller* createProxy(const IFunction& listener) const override {
        return new EventListenerProxy<E>(static_cast<const Function<void(E)>&>(listener));
    }
    bool compare(const IFunction& a, const IFunction& b) const override {
        return static_cast<const Function<void(E)>&>(a).equals(static_cast<const Function<void(E)>&>(b));
    }
};

}  // namespace MV
