#include "mv/EventListenerTable.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mv/ErrorMessage.h"
#include "mv/EventCaller.h"
#include "mv/EventListenerCaller.h"
#include "mv/FunctionComparer.h"
#include "mv/FunctionRunnerFactory.h"

namespace MV {

// One event's listeners as a delivery sees them. A change makes a new snapshot, so a
// delivery in progress keeps the list (and the clones) it started with.
struct Snapshot {
    EventListenerList list;
    std::vector<std::shared_ptr<IFunction>> owners;  // the clones the list points at
};

namespace {

std::shared_ptr<IFunction> ownClone(const IFunction& listener) {
    return std::shared_ptr<IFunction>(listener.clone(), [](IFunction* clone) { clone->destroy(); });
}

Return<void> eventFailure(const char* before, const String& name, const char* after, unsigned int code) {
    ErrorMessage message(before);
    message << name << after;
    return Return<void>(message, code, 0);
}

}  // namespace

struct EventListenerTable::Impl {
    std::shared_ptr<const Snapshot> find(const String& key) const {
        const std::lock_guard<std::mutex> guard(mutex);
        const auto found = lists.find(key.ptr());
        return found != lists.end() ? found->second : nullptr;
    }

    mutable std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Snapshot>> lists;
};

EventListenerTable::EventListenerTable() : impl(new Impl()) {}

EventListenerTable::~EventListenerTable() {
    delete impl;
}

Return<void> EventListenerTable::add(const String& key, const IFunction& listener, const FunctionTypeInfo& type) {
    if (!BaseEventCaller::createFromID(type)) {
        return eventFailure("Listener of event '", key, "' has no listener signature", kEventErrorCode);
    }
    std::shared_ptr<IFunction> clone = ownClone(listener);
    const std::lock_guard<std::mutex> guard(impl->mutex);
    std::shared_ptr<const Snapshot>& current = impl->lists[key.ptr()];
    auto next = current ? std::make_shared<Snapshot>(*current) : std::make_shared<Snapshot>();
    if (!next->list.empty() && next->list[0].listenerType.typeID() != type.typeID()) {
        return eventFailure("Listener type does not match the listeners of event '", key, "'", kEventErrorCode);
    }
    next->list.append(EventListenerEntry{clone.get(), type});
    next->owners.push_back(std::move(clone));
    current = std::move(next);
    return Return<void>();
}

Return<void> EventListenerTable::remove(const String& key, const IFunction& listener, const FunctionTypeInfo& type,
                                        const String& name) {
    const std::unique_ptr<BaseFunctionComparer> comparer = BaseFunctionComparer::createFromID(type);
    const std::lock_guard<std::mutex> guard(impl->mutex);
    const auto found = impl->lists.find(key.ptr());
    if (found == impl->lists.end()) {
        return eventFailure("Event ", name, "does not exists", kEventNotFoundCode);
    }
    const Snapshot& current = *found->second;
    for (uint32_t i = 0; comparer && i < current.list.size(); ++i) {
        const EventListenerEntry& entry = current.list[i];
        if (entry.listenerType.typeID() != type.typeID() || !comparer->compare(*entry.listenerFunction, listener)) {
            continue;
        }
        auto next = std::make_shared<Snapshot>(current);
        next->list.removeAt(i);
        next->owners.erase(next->owners.begin() + i);
        found->second = std::move(next);
        return Return<void>();
    }
    return Return<void>("Event Listener does not exists", kEventErrorCode, 0);
}

Return<void> EventListenerTable::deliver(const String& key, const Array<RawData>& arguments,
                                         const FunctionTypeInfo& type, const String& name) const {
    const std::unique_ptr<BaseFunctionRunnerFactory> runner = BaseFunctionRunnerFactory::createFromID(type);
    if (!runner || !runner->checkArguments(arguments)) {
        return eventFailure("Wrong Event arguments received for '", name, "'.", kEventErrorCode);
    }
    const std::shared_ptr<const Snapshot> snapshot = impl->find(key);
    if (!snapshot || snapshot->list.empty()) {
        return Return<void>();
    }
    const FunctionTypeInfo& listenerType = snapshot->list[0].listenerType;
    if (!runner->isCompatible(listenerType)) {
        return eventFailure("Wrong Event Type received for '", name, "'.", kEventErrorCode);
    }
    const std::unique_ptr<BaseEventCaller> dispatcher = BaseEventCaller::createFromID(listenerType);
    if (!dispatcher) {
        return Return<void>();
    }
    return dispatcher->call(snapshot->list, arguments);
}

bool EventListenerTable::hasListeners(const String& key) const {
    const std::shared_ptr<const Snapshot> snapshot = impl->find(key);
    return snapshot && !snapshot->list.empty();
}

uint32_t EventListenerTable::listenerCount(const String& key) const {
    const std::shared_ptr<const Snapshot> snapshot = impl->find(key);
    return snapshot ? snapshot->list.size() : 0;
}

}  // namespace MV
