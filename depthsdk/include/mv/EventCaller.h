#pragma once
// Dispatchers, one per listener signature: call every listener of a list, in registration
// order, with the arguments unpacked from the thrown array. The event manager checks the
// array and the listeners' signature before it dispatches.
#include <memory>

#include "mv/ArgumentPacking.h"
#include "mv/Array.h"
#include "mv/EventListenerCaller.h"
#include "mv/Export.h"
#include "mv/Function.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"

namespace MV {

class BaseEventCaller {
public:
    virtual Return<void> call(const EventListenerList& listeners, const Array<RawData>& arguments) const = 0;
    virtual ~BaseEventCaller() = default;

    // The dispatcher of one of the 29 listener signatures; empty for any other id.
    ULVO_API static std::unique_ptr<BaseEventCaller> createFromID(const FunctionTypeInfo& listenerType);
};

template <typename Sig>
class EventCaller;

template <typename... P>
class EventCaller<void(P...)> : public BaseEventCaller {
public:
    // The count is taken once: a listener appended during the dispatch waits for the next one.
    Return<void> call(const EventListenerList& listeners, const Array<RawData>& arguments) const override {
        const uint32_t count = listeners.size();
        for (uint32_t i = 0; i < count; ++i) {
            const auto& function = static_cast<const Function<void(P...)>&>(*listeners[i].listenerFunction);
            detail::invokeUnpacked(function, arguments);
        }
        return Return<void>();
    }
};

}  // namespace MV
