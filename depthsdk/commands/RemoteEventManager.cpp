#include "RemoteEventManager.h"

#include <cstring>

#include "mv/ErrorMessage.h"
#include "mv/Events.h"
#include "mv/TypeTraits.h"

namespace MV {

namespace {

constexpr uint32_t kForwardToGenericListeners = 2;

bool isNamed(const String& name, const char* text) {
    return std::strcmp(name.ptr(), text) == 0;
}

}  // namespace

RemoteEventManager::RemoteEventManager(CommandManager* manager, UNE_Core* core)
    : commandManager(manager), networkCore(nullptr) {
    getPublicEventNameHandle =
        CommandHandle<String(unsigned int)>(commandManager, "SYSTEM.EVENTS.getPublicEventNameCommand");
    getPublicEventCountHandle =
        CommandHandle<unsigned int()>(commandManager, "SYSTEM.EVENTS.getPublicEventCountCommand");
    isSystemEventHandle = CommandHandle<bool(const String&)>(commandManager, "SYSTEM.EVENTS.isSystemEventCommand");
    eventIsRegisteredHandle =
        CommandHandle<bool(const String&)>(commandManager, "SYSTEM.EVENTS.eventIsRegisteredCommand");
    getEventTypeHandle =
        CommandHandle<Return<FunctionTypeInfo>(const String&)>(commandManager, "SYSTEM.EVENTS.getEventTypeCommand");
    getAttributesHandle =
        CommandHandle<Return<Attributes>(const String&)>(commandManager, "SYSTEM.EVENTS.getAttributesCommand");
    getMetaInfoHandle = CommandHandle<Return<RawData>(const String&, const TypeInfo&)>(
        commandManager, "SYSTEM.EVENTS.getMetaInfoCommand");
    translateAliasHandle = CommandHandle<String(const String&)>(commandManager, "SYSTEM.EVENTS.translateAliasCommand");
    isValidHandle = CommandHandle<Return<bool>(const String&)>(commandManager, "SYSTEM.EVENTS.isValid");
    getMetaInfoTypeHandle =
        CommandHandle<Return<TypeInfo>(const String&)>(commandManager, "SYSTEM.EVENTS.getMetaInfoType");
    networkCore = core;
}

RemoteEventManager::~RemoteEventManager() = default;

Return<bool> RemoteEventManager::isSystemEvent(const String& name) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return isSystemEventHandle.call(name, 0, 0);
}

Return<unsigned int> RemoteEventManager::getEventCount() {
    const std::lock_guard<std::mutex> guard(queryLock);
    return getPublicEventCountHandle.call(0, 0);
}

Return<String> RemoteEventManager::getEventName(unsigned int index) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return getPublicEventNameHandle.call(index, 0, 0);
}

Return<bool> RemoteEventManager::eventIsRegistered(const String& name) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return eventIsRegisteredHandle.call(name, 0, 0);
}

Return<FunctionTypeInfo> RemoteEventManager::getEventType(const String& name) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return getEventTypeHandle.call(name, 0, 0);
}

Return<Attributes> RemoteEventManager::getAttributes(const String& name) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return getAttributesHandle.call(name, 0, 0);
}

Return<TypeInfo> RemoteEventManager::getMetaInfoType(const String& name) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return getMetaInfoTypeHandle.call(name, 0, 0);
}

Return<RawData> RemoteEventManager::getMetaInfoImpl(const String& name, const TypeInfo& type) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return getMetaInfoHandle.call(name, type, 0, 0);
}

Return<String> RemoteEventManager::translateAlias(const String& name) {
    const std::lock_guard<std::mutex> guard(queryLock);
    return translateAliasHandle.call(name, 0, 0);
}

String RemoteEventManager::deliveryKey(const String& name) {
    // Asked at every throw: the server may change an alias at any time. A failed translation
    // leaves the thrown name as the key.
    Return<String> translated = translateAlias(name);
    if (translated.failed()) {
        translated.ignoreError();
        return name;
    }
    return translated.get();
}

Return<void> RemoteEventManager::throwEvent(const String& name, const Array<RawData>& arguments,
                                            const FunctionTypeInfo& type) {
    const String key = deliveryKey(name);
    Return<void> delivered = listeners.deliver(key, arguments, type, name);
    if (delivered.failed()) {
        return delivered;
    }
    if (isNamed(name, "DEVICE.DataFrame") || isNamed(name, "SYSTEM.Event") || isNamed(name, "SYSTEM.Error")) {
        return Return<void>::NoError;
    }
    Return<Attributes> attributes = getAttributes(name);
    if (attributes.failed()) {
        return attributes.toResult();
    }
    if ((attributes.get().value & kForwardToGenericListeners) == 0) {
        return Return<void>::NoError;
    }
    const String generic("SYSTEM.Event");
    if (!listeners.hasListeners(generic)) {
        return Return<void>::NoError;
    }
    Array<RawData> forwarded;
    forwarded.pushBack(RawData(const_cast<String*>(&generic), TypeTraits<const String&>::info(), false));
    forwarded.pushBack(RawData(const_cast<String*>(&name), TypeTraits<const String&>::info(), false));
    const Array<RawData> copy = arguments;
    forwarded.pushBack(
        RawData(const_cast<Array<RawData>*>(&copy), TypeTraits<const Array<RawData>&>::info(), false));
    forwarded.pushBack(
        RawData(const_cast<FunctionTypeInfo*>(&type), TypeTraits<const FunctionTypeInfo&>::info(), false));
    return listeners.deliver(generic, forwarded, FunctionTraits<ListenerSignatureOf<GenericEvent>>::info(), generic);
}

Return<void> RemoteEventManager::registerEventListener(const String& name, const IFunction& listener,
                                                       const FunctionTypeInfo& type) {
    Return<String> translated = translateAlias(name);
    if (translated.failed()) {
        return translated.toResult();
    }
    const String key = translated.get();
    Return<bool> registered = [&] {
        const std::lock_guard<std::mutex> guard(queryLock);
        return eventIsRegisteredHandle.call(key, 0, 0);
    }();
    if (registered.failed()) {
        return registered.toResult();
    }
    if (!registered.get()) {
        ErrorMessage message("Event ");
        message << name << "does not exists";
        return Return<void>(message, kEventErrorCode, 0);
    }
    return listeners.add(key, listener, type);
}

Return<void> RemoteEventManager::unregisterEventListener(const String& name, const IFunction& listener,
                                                         const FunctionTypeInfo& type) {
    Return<String> translated = translateAlias(name);
    if (translated.failed()) {
        return translated.toResult();
    }
    return listeners.remove(translated.get(), listener, type, name);
}

Return<void> RemoteEventManager::removeListener(const String& key, const IFunction& listener,
                                               const FunctionTypeInfo& type) {
    return listeners.remove(key, listener, type, key);
}

}  // namespace MV
