#pragma once
// The interface of every event manager, with the typed registration and thrower templates
// that applications compile. Listeners registered under an event name are called with
// (name, fields) on the thread that throws the event. The manager owns a listener-caller
// table for whole-event listeners. A derived manager that overrides registerEventListener
// brings the typed templates back into scope with `using EventManager::registerEventListener`.
#include <type_traits>

#include "mv/Array.h"
#include "mv/Attributes.h"
#include "mv/EventListenerCallerManager.h"
#include "mv/EventListenerProxy.h"
#include "mv/EventThrower.h"
#include "mv/Events.h"
#include "mv/Export.h"
#include "mv/Function.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

namespace MV {

class ICallingConventionMapper;

namespace detail {
template <typename Sig>
struct WholeEventListener : std::false_type {};
template <typename E>
    requires std::is_base_of_v<IEvent, std::remove_cvref_t<E>>
struct WholeEventListener<void(E)> : std::true_type {
    using EventType = E;
};
}  // namespace detail

class ULVO_API EventManager {
public:
    EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;
    virtual ~EventManager();

    virtual Return<bool> isSystemEvent(const String& name) = 0;
    virtual Return<unsigned int> getEventCount() = 0;
    virtual Return<String> getEventName(unsigned int index) = 0;
    virtual Return<bool> eventIsRegistered(const String& name) = 0;
    // arguments: element 0 the event name, then the fields; type: the listener signature.
    virtual Return<void> throwEvent(const String& name, const Array<RawData>& arguments,
                                    const FunctionTypeInfo& type) = 0;
    virtual Return<FunctionTypeInfo> getEventType(const String& name) = 0;
    virtual Return<Attributes> getAttributes(const String& name) = 0;
    virtual Return<TypeInfo> getMetaInfoType(const String& name) = 0;
    virtual Return<RawData> getMetaInfoImpl(const String& name, const TypeInfo& type) = 0;
    virtual Return<String> translateAlias(const String& name) = 0;
    // The manager keeps a clone of listener; the caller keeps what it passed.
    virtual Return<void> registerEventListener(const String& name, const IFunction& listener,
                                               const FunctionTypeInfo& type) = 0;
    // Removes the registration whose clone equals listener.
    virtual Return<void> unregisterEventListener(const String& name, const IFunction& listener,
                                                 const FunctionTypeInfo& type) = 0;
    virtual Return<void> addCallingConventionMapper(ICallingConventionMapper* mapper) = 0;
    virtual Return<void> removeCallingConventionMapper(ICallingConventionMapper* mapper) = 0;

    // A raw listener of a catalogue listener signature, or a whole-event listener taking an
    // event class by value or by const reference (registered through its proxy).
    template <typename Sig>
    Return<void> registerEventListener(const String& name, const Function<Sig>& listener);

    // A member function of object taking the whole event, by value or by const reference.
    template <typename T, typename E>
        requires detail::WholeEventListener<void(E)>::value
    Return<void> registerEventListener(const String& name, T* object, void (T::*member)(E)) {
        return registerEventListener(name, Function<void(E)>(object, member));
    }

    template <typename E>
    EventThrower<E> getEventThrower(const String& name) {
        return EventThrower<E>(name.ptr(), this);
    }

    IEventListenerCallerManager& getCallerManager() { return *callerManager; }

protected:
    IEventListenerCallerManager* callerManager;
};

template <typename Sig>
Return<void> EventManager::registerEventListener(const String& name, const Function<Sig>& listener) {
    if constexpr (detail::WholeEventListener<Sig>::value) {
        using E = typename detail::WholeEventListener<Sig>::EventType;
        IEventListenerCaller* caller = callerManager->getListenerCaller(name, listener, TypeTraits<E>::info());
        if (caller == nullptr) {
            return Return<void>("Event listener type is not an event class", 1284, 0);
        }
        const auto& proxy = static_cast<const EventListenerProxy<E>&>(*caller);
        return registerEventListener(name, proxy.getUnpackedFunction(), FunctionTraits<ListenerSignatureOf<E>>::info());
    } else {
        return registerEventListener(name, static_cast<const IFunction&>(listener), FunctionTraits<Sig>::info());
    }
}

}  // namespace MV
