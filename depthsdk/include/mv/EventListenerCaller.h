#pragma once
// Listener callers: hold an application's whole-event Function<void(E)> and rebuild the event
// from its unpacked arguments (name, fields) in callListener. Also the listener entries and
// lists that event managers keep per event name.
#include <cstdint>
#include <vector>

#include "mv/Events.h"
#include "mv/Function.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/String.h"

namespace MV {

class IEventListenerCaller {
public:
    virtual ~IEventListenerCaller() = default;
};

template <typename E, typename Sig>
class EventListenerCaller;

template <typename E, typename... P>
class EventListenerCaller<E, void(const String&, P...)> : public IEventListenerCaller {
public:
    explicit EventListenerCaller(const Function<void(E)>& function) : listener(function) {}
    ~EventListenerCaller() override = default;

    // The event lives for the listener call only; a by-value listener gets its own copy.
    void callListener(const String& name, P... fields) {
        std::remove_cvref_t<E> event(name, fields...);
        listener(event);
    }

private:
    Function<void(E)> listener;
};

// One registered listener: an owned clone of a Function of the signature listenerType.
struct EventListenerEntry {
    IFunction* listenerFunction;
    FunctionTypeInfo listenerType;
};

// The listeners of one event name in registration order.
class EventListenerList {
public:
    uint32_t size() const { return static_cast<uint32_t>(entries.size()); }
    bool empty() const { return entries.empty(); }
    const EventListenerEntry& operator[](uint32_t index) const { return entries[index]; }
    void append(const EventListenerEntry& entry) { entries.push_back(entry); }
    void removeAt(uint32_t index) { entries.erase(entries.begin() + index); }

private:
    std::vector<EventListenerEntry> entries;
};

}  // namespace MV
