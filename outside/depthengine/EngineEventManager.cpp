/*
 * Keeps the list of declared events and checks each throw and each new listener against it before
 * passing them to the listener table. Declarations are added through add and read back by lookup,
 * which hands out a copy so that the mutex is released before anything else happens. Throwing and
 * listening both need the name declared first and the exact signature it was declared with.
 */
#include "EngineEventManager.h"

#include <memory>

#include "mv/RawDataFactory.h"

namespace depthengine {

namespace {

// Shared by the methods that need a declared event, so an unknown name gives the same code and
// wording in each.
MV::Return<void> undeclared(const MV::String& name) {
    MV::ErrorMessage message("Event '");
    message << name << "' is not registered";
    return MV::Return<void>(message, MV::kEventNotFoundCode, 0);
}

}  // namespace

EngineEventManager::EngineEventManager() = default;
EngineEventManager::~EngineEventManager() = default;

// Does not look for an earlier declaration of the same name; lookup takes the first match.
void EngineEventManager::add(const std::string& name, const MV::FunctionTypeInfo& type, uint32_t metaInfoId) {
    std::lock_guard<std::mutex> guard(lock);
    events.push_back({name, type, metaInfoId});
}

// Searches from the front and compares the exact, case-sensitive name. out is left untouched when
// nothing matches.
bool EngineEventManager::lookup(const MV::String& name, Declared& out) const {
    std::lock_guard<std::mutex> guard(lock);
    for (const Declared& d : events) {
        if (d.name == name.ptr()) {
            out = d;
            return true;
        }
    }
    return false;
}

uint32_t EngineEventManager::listenerCount(const std::string& name) const {
    return listeners.listenerCount(MV::String(name.c_str()));
}

// Goes by the prefix alone, so the name need not be declared: "SYSTEM.Error" gives true,
// "DEVICE.Status" false.
MV::Return<bool> EngineEventManager::isSystemEvent(const MV::String& name) {
    return std::string(name.ptr()).rfind("SYSTEM.", 0) == 0;
}

MV::Return<unsigned int> EngineEventManager::getEventCount() {
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<unsigned int>(events.size());
}

// Indexes follow the order of declaration, from 0 to getEventCount() - 1.
MV::Return<MV::String> EngineEventManager::getEventName(unsigned int index) {
    std::lock_guard<std::mutex> guard(lock);
    if (index >= events.size()) {
        return MV::Return<MV::String>(MV::Return<void>("Wrong event index", MV::kEventNotFoundCode, 0));
    }
    return MV::String(events[index].name.c_str());
}

MV::Return<bool> EngineEventManager::eventIsRegistered(const MV::String& name) {
    Declared d;
    return lookup(name, d);
}

MV::Return<void> EngineEventManager::throwEvent(const MV::String& name, const MV::Array<MV::RawData>& arguments,
                                                const MV::FunctionTypeInfo& type) {
    Declared d;
    if (!lookup(name, d)) {
        return undeclared(name);
    }
    // The arguments travel as untyped data, so a signature that differs from the declared one is
    // refused before any listener sees them.
    if (d.type.typeID() != type.typeID()) {
        MV::ErrorMessage message("Event '");
        message << name << "' is thrown with " << type.name() << ", not " << d.type.name();
        return MV::Return<void>(message, MV::kEventErrorCode, 0);
    }
    // The mutex is no longer held here, so a listener may call back into this manager, for
    // instance to look up or throw another event.
    return listeners.deliver(name, arguments, type, name);
}

MV::Return<MV::FunctionTypeInfo> EngineEventManager::getEventType(const MV::String& name) {
    Declared d;
    if (!lookup(name, d)) {
        return MV::Return<MV::FunctionTypeInfo>(undeclared(name));
    }
    return d.type;
}

// Declared events carry no attributes, so the answer is an empty set; only an unknown name fails.
MV::Return<MV::Attributes> EngineEventManager::getAttributes(const MV::String& name) {
    Declared d;
    if (!lookup(name, d)) {
        return MV::Return<MV::Attributes>(undeclared(name));
    }
    return MV::Attributes();
}

MV::Return<MV::TypeInfo> EngineEventManager::getMetaInfoType(const MV::String& name) {
    Declared d;
    if (!lookup(name, d)) {
        return MV::Return<MV::TypeInfo>(undeclared(name));
    }
    return MV::TypeInfo::createFromID(d.metaInfoId);
}

// Creates a new meta-information value, provided the caller asks for the very type stored with the
// declaration.
MV::Return<MV::RawData> EngineEventManager::getMetaInfoImpl(const MV::String& name, const MV::TypeInfo& type) {
    Declared d;
    if (!lookup(name, d)) {
        return MV::Return<MV::RawData>(undeclared(name));
    }
    if (type.typeID() != d.metaInfoId) {
        return MV::Return<MV::RawData>(MV::Return<void>("Wrong meta-information type", 1283, 0));
    }
    // A type can match and still have no factory, which is a separate error from asking for the
    // wrong type.
    std::unique_ptr<MV::BaseRawDataFactory> factory = MV::createRawDataFactory(type);
    if (!factory) {
        return MV::Return<MV::RawData>(MV::Return<void>("No meta-information for this event", 1289, 0));
    }
    MV::RawData value = factory->create();
    value.acquire();  // the caller owns the new value
    return value;
}

// There are no aliases here, so each name stands for itself, declared or not.
MV::Return<MV::String> EngineEventManager::translateAlias(const MV::String& name) {
    return name;
}

MV::Return<void> EngineEventManager::registerEventListener(const MV::String& name, const MV::IFunction& listener,
                                                           const MV::FunctionTypeInfo& type) {
    Declared d;
    if (!lookup(name, d)) {
        return undeclared(name);
    }
    // Checked when the listener is added, so a wrong signature shows up here rather than at the
    // first throw.
    if (d.type.typeID() != type.typeID()) {
        MV::ErrorMessage message("Listener of ");
        message << type.name() << " cannot take event '" << name << "' (" << d.type.name() << ")";
        return MV::Return<void>(message, MV::kEventErrorCode, 0);
    }
    return listeners.add(name, listener, type);
}

// Skips the declaration check and leaves it to the listener table to say whether there was
// anything to remove.
MV::Return<void> EngineEventManager::unregisterEventListener(const MV::String& name, const MV::IFunction& listener,
                                                             const MV::FunctionTypeInfo& type) {
    return listeners.remove(name, listener, type, name);
}

}  // namespace depthengine
