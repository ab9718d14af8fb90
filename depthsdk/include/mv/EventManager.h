#pragma once
// The interface of every event manager, with the typed registration and thrower templates
// that applications compile. Listeners registered under an event name are called with
// (name, fields) on the thread that throws the event. The manager owns a listener-caller
// table for whole-event listeners. A derived manager that overrides registerEventListener
// brings the typed templates back into scope with `using EventManager::registerEventListener`.
#include <type_traits>

#include "mv/Array.h"
#include "mv/Attributes.h"
#include "mv/CallingConventionMapper.h"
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

    // Removes the registration of the same signature whose clone equals listener.
    template <typename Sig>
        requires(!detail::WholeEventListener<Sig>::value)
    Return<void> unregisterEventListener(const String& name, const Function<Sig>& listener) {
        return unregisterEventListener(name, static_cast<const IFunction&>(listener), FunctionTraits<Sig>::info());
    }

    // A member function of object, through a temporary Function (the manager keeps a clone, which
    // holds the same object): a raw listener, or one taking the whole event.
    template <typename T, typename R, typename... P>
    Return<void> registerEventListener(const String& name, T* object, R (T::*member)(P...)) {
        return registerEventListener(name, Function<R(P...)>(object, member));
    }
    template <typename T, typename R, typename... P>
    Return<void> unregisterEventListener(const String& name, T* object, R (T::*member)(P...)) {
        return unregisterEventListener(name, Function<R(P...)>(object, member));
    }

    // A plain function, found again by its address.
    template <typename R, typename... P>
    Return<void> registerEventListener(const String& name, R (*function)(P...)) {
        return registerEventListener(name, Function<R(P...)>(function));
    }
    template <typename R, typename... P>
    Return<void> unregisterEventListener(const String& name, R (*function)(P...)) {
        return unregisterEventListener(name, Function<R(P...)>(function));
    }

    // A stdcall function of signature Sig, through a mapper that the stored listener owns; the
    // mapper set records it. Found again by the function's address through a new mapper, never
    // by the plain unregistration. A null name is the empty name.
    template <typename Sig>
    Return<void> registerStdCallEventListener(const char* name,
                                              typename CallingConventionMapper<Sig>::FunctionPointer function);
    template <typename Sig>
    Return<void> unregisterStdCallEventListener(const char* name,
                                                typename CallingConventionMapper<Sig>::FunctionPointer function);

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

template <typename Sig>
Return<void> EventManager::registerStdCallEventListener(const char* name,
                                                       typename CallingConventionMapper<Sig>::FunctionPointer function) {
    using Mapper = CallingConventionMapper<Sig>;
    const MapperHold<Sig> mapper(Mapper::create(function));
    Return<void> registered = registerEventListener(String(name != nullptr ? name : ""), mapper.get(), &Mapper::call);
    if (registered.failed()) {
        return registered;
    }
    return addCallingConventionMapper(mapper.get());
}

template <typename Sig>
Return<void> EventManager::unregisterStdCallEventListener(
    const char* name, typename CallingConventionMapper<Sig>::FunctionPointer function) {
    using Mapper = CallingConventionMapper<Sig>;
    const MapperHold<Sig> key(Mapper::create(function));
    Return<void> removed = unregisterEventListener(String(name != nullptr ? name : ""), key.get(), &Mapper::call);
    if (removed.failed()) {
        return removed;
    }
    return removeCallingConventionMapper(key.get());
}

}  // namespace MV
