#include "mv/EventThrower.h"

#include <utility>

#include "mv/ErrorMessage.h"
#include "mv/EventManager.h"

namespace MV {

IEventThrower::IEventThrower(const char* eventName, const FunctionTypeInfo& type, EventManager* eventManager)
    : name(eventName != nullptr ? eventName : ""), listenerType(type), manager(eventManager) {}

IEventThrower::IEventThrower(const IEventThrower& other)
    : name(other.name), listenerType(other.listenerType), manager(other.manager) {}

IEventThrower::~IEventThrower() = default;

void IEventThrower::swap(IEventThrower& other) {
    if (&other == this) {
        return;
    }
    const String mine(name);
    name = other.name;
    other.name = mine;
    std::swap(manager, other.manager);
}

bool IEventThrower::isValid() const {
    return manager != nullptr;
}

Return<void> IEventThrower::throwEvent(const Array<RawData>& arguments) {
    if (manager == nullptr) {
        ErrorMessage message("Trying to throw an unregistered event '");
        message << name << "'";
        return Return<void>(message, 256, 0);
    }
    return manager->throwEvent(String(name), arguments, listenerType);
}

}  // namespace MV
