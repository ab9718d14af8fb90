/*
 * Builds a command table whose entries are bound to methods of one ServerCommands object, and
 * joins it with the engine's own commands and events so that a caller sees one list of commands
 * and one list of events. Most handlers pass the call on to the engine handle, its managers or the
 * device, and turn a failure into a default where the registered signature has no room for an
 * error. The data and parameter registrations and the started updates made through the table are
 * recorded under sessionLock, and endSession uses that record to undo whatever the session left
 * behind. A successful setParameter also goes to the push callback given at construction.
 */
#include "ServerCommands.h"

#include <cstring>

#include "mv/Events.h"

namespace depthserver {

namespace {

// An event the server adds to the engine's list. The SYSTEM.EVENTS handlers below place it after
// the engine's events and answer for its name, alias, registration, type and attributes
// themselves.
const char* const kParametersChanged = "DEVICE.ParametersChanged";

// Used by handlers that return a plain value and so cannot pass an error on: the error ends here
// and the caller sees only the fallback. Choose a fallback the caller can tell from a real answer,
// or can treat as nothing there, such as 0 or an empty string.
template <typename T>
T valueOr(MV::Return<T> result, T fallback) {
    if (result.failed()) {
        result.ignoreError();
        return fallback;
    }
    return result.get();
}

}  // namespace

// The push callback may be empty; setParameter tests it before calling. The registrations below
// store this in the table's functions, so the object must stay at its address for as long as the
// table can be called.
ServerCommands::ServerCommands(MV::UlvoHandle& h, MV::Device& d, ParametersPush push)
    : handle(h),
      device(d),
      engineCommands(h.getCommandManager()),
      engineEvents(h.getEventManager()),
      pushParameters(std::move(push)) {
    using MV::Function;
    using MV::String;
    using MV::TypeInfo;
    using S = ServerCommands;
    // The signature in Function<> is what a caller must match, and it also decides how failures
    // travel: with MV::Return the error reaches the caller, while a plain String, bool or count
    // can only carry a fallback. Changing a handler's return type therefore means changing it
    // here, in the declaration and for the clients.
    table.registerCommand("SYSTEM.COMMANDS.getCount", Function<uint32_t()>(this, &S::getCount));
    table.registerCommand("SYSTEM.COMMANDS.getName", Function<String(uint32_t)>(this, &S::getName));
    table.registerCommand("SYSTEM.COMMANDS.getType",
                          Function<MV::Return<MV::FunctionTypeInfo>(const String&)>(this, &S::getType));
    table.registerCommand("SYSTEM.COMMANDS.getAttributes",
                          Function<MV::Return<MV::Attributes>(const String&)>(this, &S::getAttributes));
    table.registerCommand("SYSTEM.COMMANDS.getMetaInfo",
                          Function<MV::Return<MV::RawData>(const String&, const TypeInfo&)>(this, &S::getMetaInfo));
    table.registerCommand("SYSTEM.COMMANDS.commandIsRegistered",
                          Function<MV::Return<bool>(const String&)>(this, &S::commandIsRegistered));
    table.registerCommand("SYSTEM.COMMANDS.getMetaInfoType",
                          Function<MV::Return<TypeInfo>(const String&)>(this, &S::getMetaInfoType));

    table.registerCommand("SYSTEM.EVENTS.getPublicEventNameCommand", Function<String(unsigned int)>(this, &S::eventName));
    table.registerCommand("SYSTEM.EVENTS.getPublicEventCountCommand", Function<unsigned int()>(this, &S::eventCount));
    table.registerCommand("SYSTEM.EVENTS.isSystemEventCommand", Function<bool(const String&)>(this, &S::isSystemEvent));
    table.registerCommand("SYSTEM.EVENTS.translateAliasCommand",
                          Function<String(const String&)>(this, &S::translateAlias));
    table.registerCommand("SYSTEM.EVENTS.eventIsRegisteredCommand",
                          Function<bool(const String&)>(this, &S::eventIsRegistered));
    table.registerCommand("SYSTEM.EVENTS.getEventTypeCommand",
                          Function<MV::Return<MV::FunctionTypeInfo>(const String&)>(this, &S::eventType));
    table.registerCommand("SYSTEM.EVENTS.getAttributesCommand",
                          Function<MV::Return<MV::Attributes>(const String&)>(this, &S::eventAttributes));
    table.registerCommand("SYSTEM.EVENTS.getMetaInfoCommand",
                          Function<MV::Return<MV::RawData>(const String&, const TypeInfo&)>(this, &S::eventMetaInfo));
    table.registerCommand("SYSTEM.EVENTS.isValid", Function<MV::Return<bool>(const String&)>(this, &S::eventIsValid));
    table.registerCommand("SYSTEM.EVENTS.getMetaInfoType",
                          Function<MV::Return<TypeInfo>(const String&)>(this, &S::eventMetaInfoType));

    table.registerCommand("SYSTEM.GetVersion", Function<MV::Return<String>()>(this, &S::getVersion));
    // Registered with a void result, so a caller is not told when the engine refuses the value.
    table.registerCommand("SYSTEM.CONFIG.setString",
                          Function<void(const String&, const String&, bool)>(this, &S::setString));
    table.registerCommand("SYSTEM.CONFIG.getString", Function<MV::Return<String>(const String&)>(this, &S::getString));
    table.registerCommand("SYSTEM.CONFIG.getPathCount", Function<MV::Return<int32_t>()>(this, &S::getPathCount));
    table.registerCommand("SYSTEM.CONFIG.getPath", Function<String(uint32_t)>(this, &S::getPath));
    table.registerCommand("SYSTEM.CONFIG.save", Function<MV::Return<void>()>(this, &S::save));

    table.registerCommand("DEVICE.getDataCount", Function<uint32_t(bool)>(this, &S::getDataCount));
    table.registerCommand("DEVICE.getDataName", Function<String(uint32_t, bool)>(this, &S::getDataName));
    table.registerCommand("DEVICE.getDataType", Function<MV::Return<TypeInfo>(const String&)>(this, &S::getDataType));
    table.registerCommand("DEVICE.getParameter",
                          Function<MV::Return<MV::RawData>(int32_t, const TypeInfo&)>(this, &S::getParameter));
    table.registerCommand("DEVICE.setParameter",
                          Function<MV::Return<void>(int32_t, const MV::RawData&)>(this, &S::setParameter));
    table.registerCommand("DEVICE.getParameterCount", Function<MV::Return<int32_t>()>(this, &S::getParameterCount));
    table.registerCommand("DEVICE.getParameterType",
                          Function<MV::Return<TypeInfo>(const String&)>(this, &S::getParameterType));
    table.registerCommand("DEVICE.registerData",
                          Function<MV::Return<int32_t>(const String&, const TypeInfo&, bool)>(this, &S::registerData));
    table.registerCommand("DEVICE.unregisterData", Function<MV::Return<void>(int32_t)>(this, &S::unregisterData));
    table.registerCommand("DEVICE.setDataAutoUpdateFlag",
                          Function<MV::Return<void>(int32_t, bool)>(this, &S::setDataAutoUpdateFlag));
    table.registerCommand("DEVICE.isDataAutoUpdated", Function<MV::Return<bool>(int32_t)>(this, &S::isDataAutoUpdated));
    table.registerCommand("DEVICE.getParameterName", Function<String(uint32_t)>(this, &S::getParameterName));
    table.registerCommand("DEVICE.registerParameter",
                          Function<MV::Return<int32_t>(const String&, const TypeInfo&)>(this, &S::registerParameter));
    table.registerCommand("DEVICE.unregisterParameter",
                          Function<MV::Return<void>(int32_t)>(this, &S::unregisterParameter));
    table.registerCommand("DEVICE.getAttributes",
                          Function<MV::Return<MV::Attributes>(const String&)>(this, &S::getDeviceAttributes));
    table.registerCommand("DEVICE.getMetaInfo",
                          Function<MV::Return<MV::RawData>(const String&, const TypeInfo&)>(this, &S::getDeviceMetaInfo));

    table.registerCommand("SERVER.startUpdate", Function<MV::Return<void>()>(this, &S::startUpdate));
    table.registerCommand("SERVER.stopUpdate", Function<MV::Return<void>()>(this, &S::stopUpdate));
    table.registerCommand("SERVER.getMetaInfoType",
                          Function<MV::Return<TypeInfo>(const String&)>(this, &S::serverMetaInfoType));
}

// A lookup that fails counts as not owned, which sends the name on to the engine.
bool ServerCommands::own(const MV::String& name) {
    return valueOr(table.commandIsRegistered(name), false);
}

// The table is asked first, so a name registered both here and in the engine resolves to the
// server's version. The reference points into this object or the engine's manager and must not
// outlive them.
MV::CommandManager& ServerCommands::managerOf(const MV::String& name) {
    if (own(name)) {
        return table;
    }
    return engineCommands;
}

// Compares the whole name, case included; an alias or a different spelling is left to the engine.
bool ServerCommands::isServerEvent(const MV::String& name) {
    return std::strcmp(name.ptr(), kParametersChanged) == 0;
}

// ---- SYSTEM.COMMANDS. ----------------------------------------------------------------------

uint32_t ServerCommands::getCount() {
    // A name present in both managers counts twice, matching getName, which lists both entries. A
    // manager whose count fails adds 0.
    return valueOr(table.getCommandCount(), 0u) + valueOr(engineCommands.getCommandCount(), 0u);
}

// The server's commands take the first indices and the engine's follow. With 42 commands in the
// table, index 41 is the table's last and index 42 becomes the engine's index 0. This order has to
// agree with getCount, or a client that walks the list from 0 misses names.
MV::String ServerCommands::getName(uint32_t index) {
    const uint32_t owned = valueOr(table.getCommandCount(), 0u);
    if (index < owned) {
        return valueOr(table.getCommandName(index), MV::String());
    }
    // An index past the end of both lists fails in the engine and comes back as an empty name.
    return valueOr(engineCommands.getCommandName(index - owned), MV::String());
}

MV::Return<MV::FunctionTypeInfo> ServerCommands::getType(const MV::String& name) {
    return managerOf(name).getCommandType(name);
}

MV::Return<MV::Attributes> ServerCommands::getAttributes(const MV::String& name) {
    return managerOf(name).getAttributes(name);
}

MV::Return<MV::RawData> ServerCommands::getMetaInfo(const MV::String& name, const MV::TypeInfo& type) {
    return managerOf(name).getMetaInfoImpl(name, type);
}

MV::Return<bool> ServerCommands::commandIsRegistered(const MV::String& name) {
    // Ownership is settled without asking the engine, so an engine error can only reach the caller
    // for names the table does not hold.
    if (own(name)) {
        return true;
    }
    return engineCommands.commandIsRegistered(name);
}

MV::Return<MV::TypeInfo> ServerCommands::getMetaInfoType(const MV::String& name) {
    return managerOf(name).getMetaInfoType(name);
}

// ---- SYSTEM.EVENTS. ------------------------------------------------------------------------

MV::String ServerCommands::eventName(unsigned int index) {
    // Here the engine's events come first and the server's event last, the reverse of getName.
    // With 5 engine events, indices 0 to 4 are the engine's, 5 is the server's event and 6 gives
    // an empty name. The count is read anew on every call, so the last index moves if the engine's
    // number of events changes.
    const unsigned int engineCount = valueOr(engineEvents.getEventCount(), 0u);
    if (index < engineCount) {
        return valueOr(engineEvents.getEventName(index), MV::String());
    }
    return index == engineCount ? MV::String(kParametersChanged) : MV::String();
}

unsigned int ServerCommands::eventCount() {
    // The 1 is the server's own event. If the engine's count fails the result is 1, and eventName
    // then gives that event at index 0, so the two still agree.
    return valueOr(engineEvents.getEventCount(), 0u) + 1;
}

bool ServerCommands::isSystemEvent(const MV::String& name) {
    return valueOr(engineEvents.isSystemEvent(name), false);
}

// A name the engine cannot translate comes back unchanged, so the caller can use the result as an
// event name either way.
MV::String ServerCommands::translateAlias(const MV::String& name) {
    if (isServerEvent(name)) {
        return name;
    }
    return valueOr(engineEvents.translateAlias(name), name);
}

bool ServerCommands::eventIsRegistered(const MV::String& name) {
    return isServerEvent(name) || valueOr(engineEvents.eventIsRegistered(name), false);
}

MV::Return<MV::FunctionTypeInfo> ServerCommands::eventType(const MV::String& name) {
    if (isServerEvent(name)) {
        // The type is derived from the listener signature of ParameterChangedEvent, so it follows
        // that event's declaration instead of being spelled out a second time here.
        return MV::FunctionTraits<MV::ListenerSignatureOf<MV::ParameterChangedEvent>>::info();
    }
    return engineEvents.getEventType(name);
}

MV::Return<MV::Attributes> ServerCommands::eventAttributes(const MV::String& name) {
    if (isServerEvent(name)) {
        // The server's event has no entry to look up, so it is answered with a default set of
        // attributes rather than the engine's error.
        return MV::Attributes();
    }
    return engineEvents.getAttributes(name);
}

MV::Return<MV::RawData> ServerCommands::eventMetaInfo(const MV::String& name, const MV::TypeInfo& type) {
    return engineEvents.getMetaInfoImpl(name, type);
}

// Same answer as eventIsRegistered, wrapped in MV::Return for the registered signature; an engine
// failure shows up as false, not as an error.
MV::Return<bool> ServerCommands::eventIsValid(const MV::String& name) {
    return eventIsRegistered(name);
}

MV::Return<MV::TypeInfo> ServerCommands::eventMetaInfoType(const MV::String& name) {
    return engineEvents.getMetaInfoType(name);
}

// ---- SYSTEM. -------------------------------------------------------------------------------

MV::Return<MV::String> ServerCommands::getVersion() {
    return handle.getVersion();
}

void ServerCommands::setString(const MV::String& key, const MV::String& value, bool flag) {
    handle.setConfigString(key, value, flag).ignoreError();
}

MV::Return<MV::String> ServerCommands::getString(const MV::String& key) {
    return handle.getConfigString(key);
}

MV::Return<int32_t> ServerCommands::getPathCount() {
    return handle.getConfigPathCount();
}

MV::String ServerCommands::getPath(uint32_t index) {
    return valueOr(handle.getConfigPath(static_cast<int>(index)), MV::String());
}

MV::Return<void> ServerCommands::save() {
    return handle.saveConfigFile();
}

// ---- DEVICE. -------------------------------------------------------------------------------

uint32_t ServerCommands::getDataCount(bool flag) {
    return valueOr(device.getDataCount(flag), 0u);
}

MV::String ServerCommands::getDataName(uint32_t index, bool flag) {
    return valueOr(device.getDataName(index, flag), MV::String());
}

MV::Return<MV::TypeInfo> ServerCommands::getDataType(const MV::String& path) {
    return device.getDataType(path);
}

MV::Return<MV::RawData> ServerCommands::getParameter(int32_t id, const MV::TypeInfo& type) {
    MV::Return<MV::RawData> value = device.getParameter(id, type);
    if (value.failed()) {
        return value;
    }
    // The reply is written after this call returns: hand over a value of its own.
    MV::RawData owned = value.get().clone();
    // Acquired after the clone, so that the call applies to the copy and not to the value the
    // engine handed out.
    owned.acquire();
    return owned;
}

// Once the device has accepted the value, the change is pushed as two parallel arrays of one
// element, the id and its value. The value pushed is the one passed in, not one read back from the
// device. The push happens before this method returns and without sessionLock held; a refused
// value pushes nothing, and the device's result is returned either way.
MV::Return<void> ServerCommands::setParameter(int32_t id, const MV::RawData& value) {
    MV::Return<void> set = device.setParameter(id, value);
    if (set.succeeded() && pushParameters) {
        MV::Array<int> ids;
        ids.pushBack(id);
        MV::Array<MV::RawData> values;
        values.pushBack(value);
        pushParameters(ids, values);
    }
    return set;
}

MV::Return<int32_t> ServerCommands::getParameterCount() {
    return device.getParameterCount();
}

MV::Return<MV::TypeInfo> ServerCommands::getParameterType(const MV::String& path) {
    return device.getParameterType(path);
}

// A registration is recorded only after the device has given an id, so a failed call leaves
// nothing for endSession to undo. The path is kept by id for dataPath; if the same id comes back
// again, the later path replaces the earlier one.
MV::Return<int32_t> ServerCommands::registerData(const MV::String& path, const MV::TypeInfo& type, bool flag) {
    MV::Return<int32_t> id = device.registerData(path, type, flag);
    if (id.succeeded()) {
        const std::lock_guard<std::mutex> guard(sessionLock);
        sessionData.insert(id.get());
        sessionPaths[id.get()] = path.ptr();
    }
    return id;
}

// Takes one registration out of the session's record before telling the device, whatever the
// device then answers, so endSession does not undo it a second time. An id this session did not
// record is still passed to the device. The lock covers only the record and is released before the
// device call.
MV::Return<void> ServerCommands::unregisterData(int32_t id) {
    {
        const std::lock_guard<std::mutex> guard(sessionLock);
        const auto registration = sessionData.find(id);
        if (registration != sessionData.end()) {
            // Erasing by iterator removes a single entry, where erasing by id would remove every
            // equal one. If id 7 was registered twice, the first unregisterData leaves one 7 and
            // its path; the second removes the last 7, and only then does the path go.
            sessionData.erase(registration);
            if (sessionData.count(id) == 0) {
                sessionPaths.erase(id);
            }
        }
    }
    return device.unregisterData(id);
}

MV::Return<void> ServerCommands::setDataAutoUpdateFlag(int32_t id, bool flag) {
    return device.setDataAutoUpdateFlag(id, flag);
}

MV::Return<bool> ServerCommands::isDataAutoUpdated(int32_t id) {
    return device.isDataAutoUpdated(id);
}

MV::String ServerCommands::getParameterName(uint32_t index) {
    return valueOr(device.getParameterName(index), MV::String());
}

// Recorded like registerData, but without a path, since dataPath looks up data ids only.
MV::Return<int32_t> ServerCommands::registerParameter(const MV::String& path, const MV::TypeInfo& type) {
    MV::Return<int32_t> id = device.registerParameter(path, type);
    if (id.succeeded()) {
        const std::lock_guard<std::mutex> guard(sessionLock);
        sessionParameters.insert(id.get());
    }
    return id;
}

MV::Return<void> ServerCommands::unregisterParameter(int32_t id) {
    {
        const std::lock_guard<std::mutex> guard(sessionLock);
        const auto registration = sessionParameters.find(id);
        if (registration != sessionParameters.end()) {
            // One entry per call, so an id that was registered twice stays on record until its
            // second removal.
            sessionParameters.erase(registration);
        }
    }
    return device.unregisterParameter(id);
}

MV::Return<MV::Attributes> ServerCommands::getDeviceAttributes(const MV::String& path) {
    return device.getAttributes(path);
}

MV::Return<MV::RawData> ServerCommands::getDeviceMetaInfo(const MV::String& path, const MV::TypeInfo& type) {
    return device.getMetaInfo(path, type);
}

// ---- SERVER. -------------------------------------------------------------------------------

MV::Return<void> ServerCommands::startUpdate() {
    const std::lock_guard<std::mutex> guard(sessionLock);
    MV::Return<void> started = device.start();
    if (started.succeeded()) {
        updatesStarted = true;
    }
    return started;
}

MV::Return<void> ServerCommands::stopUpdate() {
    const std::lock_guard<std::mutex> guard(sessionLock);
    // Cleared before the stop and whatever its outcome, so endSession will not stop the device
    // again after an explicit request.
    updatesStarted = false;
    return device.stop(false);
}

// Undoes what the session did, in order: updates are stopped first, then data and parameters are
// unregistered. Errors are ignored so that one refused id does not keep the rest registered.
// Emptying the records gives the next session a clean start and makes a second call do nothing.
// The lock is held throughout, so a registration being recorded at the same time lands either
// wholly before or wholly after the cleanup.
void ServerCommands::endSession() {
    const std::lock_guard<std::mutex> guard(sessionLock);
    if (updatesStarted) {
        device.stop(false).ignoreError();
        updatesStarted = false;
    }
    // An id recorded twice is visited twice, so the device gets one unregister call for each
    // registration still on record.
    for (const int32_t id : sessionData) {
        device.unregisterData(id).ignoreError();
    }
    sessionData.clear();
    sessionPaths.clear();
    for (const int32_t id : sessionParameters) {
        device.unregisterParameter(id).ignoreError();
    }
    sessionParameters.clear();
}

bool ServerCommands::updatesRunning() {
    const std::lock_guard<std::mutex> guard(sessionLock);
    // Both halves are needed: the flag says that this session started the updates, and the status
    // bit says that the device is still running. A device that stopped by itself leaves the flag
    // set but gives false here.
    return updatesStarted && (device.getStatus() & MV::DeviceStatus::kRunning) != 0;
}

// Returns a copy, so the caller can use it after the lock is released even if the id is
// unregistered meanwhile. An id without a recorded path gives an empty string.
std::string ServerCommands::dataPath(int32_t id) {
    const std::lock_guard<std::mutex> guard(sessionLock);
    const auto found = sessionPaths.find(id);
    return found != sessionPaths.end() ? found->second : std::string();
}

// One name is looked up in two places, events before commands, so a name known to both gets the
// event's type. When neither knows it, the caller receives the command manager's error; the event
// manager's is dropped.
MV::Return<MV::TypeInfo> ServerCommands::serverMetaInfoType(const MV::String& name) {
    MV::Return<MV::TypeInfo> event = engineEvents.getMetaInfoType(name);
    if (event.succeeded()) {
        return event;
    }
    event.ignoreError();
    return engineCommands.getMetaInfoType(name);
}

}  // namespace depthserver
