#pragma once
// Packed form of an event for listeners that take the whole event: its name and its own
// copies of the fields. Event<void(P...)> holds the fields of P... by value; its listener
// signature is void(const String& name, P...).
#include <cstddef>
#include <tuple>
#include <type_traits>

#include "mv/String.h"

namespace MV {

class IEvent {
public:
    explicit IEvent(const String& eventName) : name(eventName) {}
    IEvent(const IEvent& other) = default;
    virtual ~IEvent() = default;

    const String& getName() const { return name; }

private:
    String name;
};

template <typename Fields>
class Event;

template <typename... P>
class Event<void(P...)> : public IEvent {
public:
    using FieldSignature = void(P...);
    using ListenerSignature = void(const String&, P...);
    static constexpr std::size_t fieldCount = sizeof...(P);

    Event(const String& eventName, P... values) : IEvent(eventName), fields(values...) {}
    Event(const Event& other) = default;
    ~Event() override = default;

    // Field I, in the order of the listener signature after the name.
    template <std::size_t I>
    const auto& get() const {
        return std::get<I>(fields);
    }

private:
    std::tuple<std::remove_cvref_t<P>...> fields;
};

}  // namespace MV
