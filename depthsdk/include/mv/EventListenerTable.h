#pragma once
// The listener lists of a concrete event manager, one per event name, with the delivery of a
// thrown event. Registration stores a clone; delivery checks the thrown array against the
// thrown signature (count and type ids) and that signature against the listeners' before any
// listener reads an argument. Safe to use from several threads: a delivery works on a
// snapshot of the list, so listeners may register or unregister (also from inside a
// listener) while other threads throw; a removed listener is freed once no delivery uses it.
#include <cstdint>
#include <memory>

#include "mv/Array.h"
#include "mv/Export.h"
#include "mv/Function.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"

namespace MV {

inline constexpr unsigned int kEventErrorCode = 1284;
inline constexpr unsigned int kEventNotFoundCode = 1282;

class ULVO_API EventListenerTable {
public:
    EventListenerTable();
    EventListenerTable(const EventListenerTable&) = delete;
    EventListenerTable& operator=(const EventListenerTable&) = delete;
    ~EventListenerTable();

    // Appends a clone of listener to the list of key. A type that no dispatcher serves, or
    // one that differs from the list's listeners, is refused with 1284 (a list is always
    // dispatched through the signature of its first listener).
    Return<void> add(const String& key, const IFunction& listener, const FunctionTypeInfo& type);
    // Removes the first entry of the same type whose function equals listener. No list:
    // "Event <name>does not exists" (1282); no equal entry: "Event Listener does not exists"
    // (1284). name is the name as the caller gave it.
    Return<void> remove(const String& key, const IFunction& listener, const FunctionTypeInfo& type,
                        const String& name);
    // Calls the listeners of key in registration order with arguments, after checking them:
    // an array that does not fit type, or a type the listeners cannot take, fails with 1284
    // and nothing is called. No listeners: success.
    Return<void> deliver(const String& key, const Array<RawData>& arguments, const FunctionTypeInfo& type,
                         const String& name) const;

    bool hasListeners(const String& key) const;
    uint32_t listenerCount(const String& key) const;

private:
    struct Impl;
    Impl* impl;
};

}  // namespace MV
