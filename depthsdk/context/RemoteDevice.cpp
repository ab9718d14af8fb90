#include "RemoteDevice.h"

#include <chrono>

#include "RemoteProtocol.h"
#include "RemoteUlvoHandle.h"
#include "UNE_Core.h"
#include "mv/Context.h"
#include "mv/ErrorMessage.h"
#include "mv/Logger.h"

namespace MV {

namespace {

constexpr uint32_t kMaxFramesReady = 999999999;
constexpr uint32_t kIdleWaitMs = 5;
constexpr uint32_t kFrameWindow = 2;
constexpr unsigned int kConnectionClosedCode = 1793;
constexpr unsigned int kUpdateTimeoutCode = 1286;

using ParametersChangedSignature = void(const String&, const Array<int>&, const Array<RawData>&);
using StatusSignature = void(const String&, const Enum&);
using DataFrameSignature = void(const String&, uint32_t);

// A copy that owns its own value, whatever the source shares or merely refers to.
RawData ownedCopy(const RawData& value) {
    RawData copy = value.clone();
    copy.acquire();
    return copy;
}

}  // namespace

Return<RemoteDevice&> RemoteDevice::create(const Device::Configuration& configuration, UNE_Core* core,
                                           RemoteUlvoServices* services) {
    auto* device = new RemoteDevice(core, services);
    // A failure here still runs the full destructor, so stopPulse and removeListeners have to cope
    // with a thread that was not started and listeners that were not added. On success the heap
    // object is handed out by reference and its deletion is left to others.
    Return<void> initialized = device->initialize(configuration);
    if (initialized.failed()) {
        delete device;
        return Return<RemoteDevice&>(initialized);
    }
    return Return<RemoteDevice&>(*device);
}

RemoteDevice::RemoteDevice(UNE_Core* networkCore, RemoteUlvoServices* owner)
    : core(networkCore), services(owner), errorThrower() {
    // These are the four message types that run polls; a type added there needs watching here too.
    // The core is used at once, so it must not be null, and it must outlive the device.
    for (const uint8_t type : {DataFramePush, EventPush, ErrorPush, ConnectionLost}) {
        core->watchType(type);
    }
    arrivingFrameId = frame.getFrameID();
}

RemoteDevice::~RemoteDevice() {
    // The thread goes first, because it uses the frame, the locks and the services until it ends.
    stopPulse();
    status.fetch_or(DeviceStatus::kDestroying);
    removeListeners();
}

void RemoteDevice::stopPulse() {
    CThread::stop(true);
    // The arrival hook captures this object, so it must be gone before the object is. The argument
    // is the same owner key that setPushMode registered it with.
    core->removeArrivalHook(this);
}

Return<void> RemoteDevice::initialize(const Device::Configuration& configuration) {
    CommandManager* manager = &services->getCommandManager();
    // Each handle ties a command name to a C++ signature. The forwarding methods further down rely
    // on these bindings, so a changed signature has to be changed in both places.
    getDataCountHandle = CommandHandle<uint32_t(bool)>(manager, "DEVICE.getDataCount");
    getDataNameHandle = CommandHandle<String(uint32_t, bool)>(manager, "DEVICE.getDataName");
    getDataTypeHandle = CommandHandle<Return<TypeInfo>(const String&)>(manager, "DEVICE.getDataType");
    getParameterHandle = CommandHandle<Return<RawData>(int32_t, const TypeInfo&)>(manager, "DEVICE.getParameter");
    setParameterHandle = CommandHandle<Return<void>(int32_t, const RawData&)>(manager, "DEVICE.setParameter");
    getParameterCountHandle = CommandHandle<Return<int32_t>()>(manager, "DEVICE.getParameterCount");
    getParameterTypeHandle = CommandHandle<Return<TypeInfo>(const String&)>(manager, "DEVICE.getParameterType");
    registerDataHandle =
        CommandHandle<Return<int32_t>(const String&, const TypeInfo&, bool)>(manager, "DEVICE.registerData");
    unregisterDataHandle = CommandHandle<Return<void>(int32_t)>(manager, "DEVICE.unregisterData");
    setDataAutoUpdateFlagHandle = CommandHandle<Return<void>(int32_t, bool)>(manager, "DEVICE.setDataAutoUpdateFlag");
    isDataAutoUpdatedHandle = CommandHandle<Return<bool>(int32_t)>(manager, "DEVICE.isDataAutoUpdated");
    getParameterNameHandle = CommandHandle<String(uint32_t)>(manager, "DEVICE.getParameterName");
    registerParameterHandle =
        CommandHandle<Return<int32_t>(const String&, const TypeInfo&)>(manager, "DEVICE.registerParameter");
    unregisterParameterHandle = CommandHandle<Return<void>(int32_t)>(manager, "DEVICE.unregisterParameter");
    getAttributesHandle = CommandHandle<Return<Attributes>(const String&)>(manager, "DEVICE.getAttributes");
    getMetaInfoHandle = CommandHandle<Return<RawData>(const String&, const TypeInfo&)>(manager, "DEVICE.getMetaInfo");
    {
        // Set here and not in start, because run tests the flag before its first pass and would
        // otherwise leave the loop at once.
        const std::lock_guard<std::mutex> guard(runningLock);
        running = true;
    }
    startUpdateHandle = CommandHandle<Return<void>()>(manager, "SERVER.startUpdate");
    stopUpdateHandle = CommandHandle<Return<void>()>(manager, "SERVER.stopUpdate");
    getMetaInfoTypeHandle = CommandHandle<Return<TypeInfo>(const String&)>(manager, "SERVER.getMetaInfoType");

    status.store(DeviceStatus::kInitialized);
    // A synchronous configuration is not an error: it gets a log line, and the setup goes on in
    // the same way.
    if (!configuration.asynchronous) {
        Context::LogLine(LogLevel::kInfo) << "Client connection needs to be asynchronous, reverting";
    }
    EventManager& events = services->getEventManager();
    errorThrower = events.getEventThrower<ErrorEvent>(String("SYSTEM.Error"));
    // The listeners go to the same event manager that processEventMessage throws decoded events
    // to, so pushed parameter changes reach the cache this way.
    Return<void> registered = events.registerEventListener(
        String("DEVICE.ParametersChanged"), Function<ParametersChangedSignature>(this, &RemoteDevice::onParametersChanged));
    if (registered.failed()) {
        return registered;
    }
    registered = events.registerEventListener(String("DEVICE.Status"),
                                              Function<StatusSignature>(this, &RemoteDevice::onStatus));
    if (registered.succeeded()) {
        listenersRegistered = true;
    }
    return registered;
}

void RemoteDevice::removeListeners() {
    // Done without asking the server, so that a lost connection does not hold up the end.
    RemoteEventManager& events = services->getRemoteEventManager();
    // The function is built again from the same object and method as in initialize, so that it can
    // be matched with the registered one.
    events.removeListener(String("DEVICE.ParametersChanged"),
                          Function<ParametersChangedSignature>(this, &RemoteDevice::onParametersChanged),
                          FunctionTraits<ParametersChangedSignature>::info())
        .ignoreError();
    events.removeListener(String("DEVICE.Status"), Function<StatusSignature>(this, &RemoteDevice::onStatus),
                          FunctionTraits<StatusSignature>::info())
        .ignoreError();
}

Return<TypeInfo> RemoteDevice::getMetaInfoType(const String& name) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getMetaInfoTypeHandle.call(name, 0, 0);
}

CommandManager& RemoteDevice::getCommandManager() {
    return services->getCommandManager();
}

EventManager& RemoteDevice::getEventManager() {
    return services->getEventManager();
}

// ---- start, stop, frames -------------------------------------------------------------------

Return<void> RemoteDevice::start() {
    // A second start leaves a running thread alone and only sends the command again. The thread is
    // started before the server is told to update, so someone is there to take the first frames.
    if (!CThread::isRunning()) {
        try {
            CThread::start();
        } catch (const char* text) {
            ErrorMessage message("Error starting asynchronous thread: ");
            message << text;
            return Return<void>(message, 256, 0);
        }
    }
    status.fetch_or(DeviceStatus::kRunning);
    const std::lock_guard<std::mutex> guard(commandLock);
    return startUpdateHandle.call(0, 0);
}

Return<void> RemoteDevice::stop(bool) {
    // Only the flag is cleared and the server told; the pulse thread goes on, so events and errors
    // are still handled after a stop.
    status.fetch_and(~DeviceStatus::kRunning);
    const std::lock_guard<std::mutex> guard(commandLock);
    return stopUpdateHandle.call(0, 0);
}

Return<void> RemoteDevice::updateFrame(bool, int timeoutMs) {
    // This lock stays held during the wait below. The frame signal is guarded by signalLock
    // instead, so the pulse thread can raise it meanwhile.
    const std::lock_guard<std::recursive_mutex> device(getDeviceLock());
    // The arriving id is set as soon as a frame message is read, before its data is written. If
    // frame 7 was the last one taken and 7 is still the latest, there is nothing to wait for; once
    // 8 is on its way the call goes on to wait.
    if (arrivingFrameId.load() == lastFrameId) {
        return Return<void>::NoError;
    }
    std::unique_lock<std::mutex> guard(signalLock);
    const auto ready = [this] { return framesReady > 0; };
    // Zero or a negative timeout waits without limit; 100 gives up after 100 milliseconds with the
    // timeout error.
    if (timeoutMs <= 0) {
        frameSignal.wait(guard, ready);
    } else if (!frameSignal.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready)) {
        return Return<void>("Timeout during updateFrame (make sure that the server is calling updateFrame",
                            kUpdateTimeoutCode, 0);
    }
    --framesReady;
    guard.unlock();
    lastFrameId = frame.getFrameID();
    return Return<void>::NoError;
}

// The caller passes holdLock already locked. The wait gives it up while sleeping and has it again
// on return, so a hold added right afterwards is in place before another write can begin.
void RemoteDevice::waitWhileWritingLocked(std::unique_lock<std::mutex>& guard) {
    holdChanged.wait(guard, [this] { return !writing; });
}

void RemoteDevice::lockFrameAs(int client) {
    std::unique_lock<std::mutex> guard(holdLock);
    waitWhileWritingLocked(guard);
    uint32_t& count = holds[client];
    // Repeated reads by one client do not pile up: the count goes from 0 to 1 and then stays, and
    // a count raised by lockAs is left as it is.
    if (count == 0) {
        count = 1;
    }
}

void RemoteDevice::releaseFrameAs(int client) {
    {
        const std::lock_guard<std::mutex> guard(holdLock);
        // Drops the client's entry whatever its count, so one call ends several nested lockAs
        // calls too. With no entry nothing has changed and nobody needs waking.
        if (holds.erase(client) == 0) {
            return;
        }
    }
    holdChanged.notify_all();
}

Return<DataFrame::Handle> RemoteDevice::getAs(int client, int dataId, const TypeInfo& type) {
    // The hold outlasts this call, so that the pulse thread does not write over the data the
    // caller is about to read. It ends with releaseFrameAs or with the matching unlockAs.
    lockFrameAs(client);
    return frame.get(dataId, type);
}

Return<void> RemoteDevice::lockAs(int client) {
    std::unique_lock<std::mutex> guard(holdLock);
    waitWhileWritingLocked(guard);
    // Locks nest per client: two calls here need two calls of unlockAs before the frame is free
    // for writing again.
    ++holds[client];
    return Return<void>::NoError;
}

Return<void> RemoteDevice::unlockAs(int client) {
    {
        const std::lock_guard<std::mutex> guard(holdLock);
        const auto found = holds.find(client);
        // Unlocking without a hold counts as success and leaves the other clients' holds
        // untouched.
        if (found == holds.end()) {
            return Return<void>::NoError;
        }
        if (--found->second != 0) {
            return Return<void>::NoError;
        }
        holds.erase(found);
    }
    holdChanged.notify_all();
    return Return<void>::NoError;
}

Return<bool> RemoteDevice::isValidAs(int client, int dataId) {
    std::unique_lock<std::mutex> guard(holdLock);
    waitWhileWritingLocked(guard);
    // While the hold lock is held the pulse thread cannot begin a write.
    (void)client;
    return frame.isValid(dataId);
}

// ---- pulse thread --------------------------------------------------------------------------

bool RemoteDevice::isRunning() {
    const std::lock_guard<std::mutex> guard(runningLock);
    return running;
}

void RemoteDevice::unblock() {
    {
        const std::lock_guard<std::mutex> guard(runningLock);
        running = false;
    }
    // Taken before notifying so that the wake-up is not lost: the pulse thread tests its condition
    // under this lock, so by now it is either asleep or has yet to look at the flag.
    const std::lock_guard<std::mutex> guard(holdLock);
    holdChanged.notify_all();
}

// Asks the server for one more frame while fewer than kFrameWindow, that is 2, are queued. With 1
// queued the request goes out at once; with 2 it is noted as owed, and the pulse thread sends it
// on a later pass when the queue is down to 1. With owedOnly set, nothing is sent unless a request
// is owed.
void RemoteDevice::requestFrameIfRoom(bool owedOnly) {
    {
        const std::lock_guard<std::mutex> guard(requestLock);
        if (!pushMode.load() || (owedOnly && !requestOwed)) {
            return;
        }
        // Counted under the lock, so a request owed is seen before the last queued frame is handled.
        requestOwed = core->messageCount(DataFramePush) >= kFrameWindow;
        if (requestOwed) {
            return;
        }
    }
    // Sent outside the lock. The owed mark was cleared under it, so a second caller asking only
    // for owed requests does not send this one again.
    core->sendMessage(nullptr, 0, FrameRequest);
}

void RemoteDevice::setPushMode(bool on) {
    pushMode.store(on);
    // Read before the message is sent: if the connection is replaced in between, run sees a
    // different count on its next pass and repeats the call.
    connectionsSeen = core->connectionCount();
    const ByteString message = remote::encodePushMode(on);
    if (!core->sendMessageWithId(message.data(), message.size(), PushMode, core->nextMessageId())) {
        // Not sent (the engine counts a new connection a moment before it is up): sent again
        // on the next pass.
        connectionsSeen = ~connectionsSeen;
    }
    if (on) {
        core->setArrivalHook(DataFramePush, [this] { requestFrameIfRoom(false); }, this);
    }
    {
        // A new connection (a restarted server) has no request of the old one: one is owed,
        // unless a frame arriving meanwhile asks first.
        const std::lock_guard<std::mutex> guard(requestLock);
        requestOwed = true;
    }
    requestFrameIfRoom(true);
}

void RemoteDevice::run(uint32_t) {
    setPushMode(true);
    while (isRunning()) {
        // Tested on each pass, ahead of the queues, so a new connection is put into push mode
        // before older messages are worked through.
        if (core->connectionCount() != connectionsSeen) {
            // The engine connected again on its own: the server knows nothing of push mode.
            setPushMode(true);
        }
        bool handled = false;
        // A pass takes at most one message of each type, so a stream of frames cannot hold back
        // events and errors.
        if (core->hasMessage(DataFramePush)) {
            requestFrameIfRoom(true);
            processFrameMessage();
            handled = true;
        }
        if (core->hasMessage(EventPush)) {
            processEventMessage();
            handled = true;
        }
        if (core->hasMessage(ErrorPush)) {
            processErrorMessage();
            handled = true;
        }
        // Comes last, so that a frame, event or error found in this same pass is dealt with before
        // the loop is told to end.
        if (core->hasMessage(ConnectionLost)) {
            core->receiveMessage(ConnectionLost, 0).ignoreError();
            reportError(Return<void>("The network connection was closed by the server", kConnectionClosedCode, 0),
                        true, String(""));
            const std::lock_guard<std::mutex> guard(runningLock);
            running = false;
            handled = true;
        }
        if (!handled) {
            // Reached only when the pass found nothing. The short limit of 5 ms also bounds how
            // long a cleared running flag or a new connection goes unnoticed.
            core->waitReadyType(kIdleWaitMs).ignoreError();
        }
    }
}

void RemoteDevice::reportToServices(const Return<void>& error) {
    services->reportError(error, false);
}

void RemoteDevice::processFrameMessage() {
    Return<ByteString> received = core->receiveMessage(DataFramePush, 0);
    if (received.failed()) {
        reportToServices(received.toResult());
        return;
    }
    // Announced before the wait for the holds, so updateFrame already knows that a frame is coming
    // while a client still reads the old one.
    arrivingFrameId = remote::readDataFrameId(received.get(), frame.getFrameID());
    {
        std::unique_lock<std::mutex> guard(holdLock);
        // New data goes into the same frame object that clients read, so the write waits until the
        // last hold is gone. Clearing the running flag ends the wait as well, which is why the
        // holds are tested again below.
        holdChanged.wait(guard, [this] { return holds.empty() || !running; });
        if (!holds.empty()) {
            return;  // stopping while a client still holds the frame
        }
        // The flag takes over from the lock: holdLock is free during the decoding, and clients
        // that want the frame sleep in waitWhileWritingLocked until it is cleared.
        writing = true;
    }
    Return<void> read = remote::readDataFrameItems(received.get(), frame, &frameSpares);
    {
        const std::lock_guard<std::mutex> guard(holdLock);
        writing = false;
    }
    holdChanged.notify_all();
    if (read.failed()) {
        // With the old id back, an updateFrame that has already taken that frame returns at once
        // and does not wait for the dropped one.
        arrivingFrameId = frame.getFrameID();   // the frame keeps its id
        reportToServices(Return<void>(read, "Malformed data frame dropped", 256, 0));
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(signalLock);
        // The cap keeps the counter from growing without end when frames keep coming and nobody
        // calls updateFrame.
        if (framesReady < kMaxFramesReady) {
            ++framesReady;
        }
    }
    frameSignal.notify_all();

    // By now neither the hold lock nor the signal lock is held, so a listener that reads the frame
    // can take them. eventLock keeps this event from overlapping one thrown by
    // processEventMessage.
    const std::lock_guard<std::mutex> guard(eventLock);
    const String name("DEVICE.DataFrame");
    const uint32_t frameId = static_cast<uint32_t>(frame.getFrameID());
    Array<RawData> arguments;
    arguments.pushBack(RawData(const_cast<String*>(&name), TypeTraits<const String&>::info(), false));
    arguments.pushBack(RawData(const_cast<uint32_t*>(&frameId), TypeTraits<uint32_t>::info(), false));
    Return<void> thrown =
        services->getEventManager().throwEvent(name, arguments, FunctionTraits<DataFrameSignature>::info());
    if (thrown.failed()) {
        reportToServices(thrown);
    }
}

void RemoteDevice::processEventMessage() {
    Return<ByteString> received = core->receiveMessage(EventPush, 0);
    if (received.failed()) {
        reportToServices(received.toResult());
        return;
    }
    String name;
    Array<RawData> arguments;
    FunctionTypeInfo type;
    Return<void> decoded = remote::decodeEvent(received.get(), name, arguments, type);
    // An event that cannot be decoded is reported and dropped; the thread carries on with the next
    // message.
    if (decoded.failed()) {
        reportToServices(decoded);
        return;
    }
    const std::lock_guard<std::mutex> guard(eventLock);
    Return<void> thrown = services->getEventManager().throwEvent(name, arguments, type);
    if (thrown.failed()) {
        reportToServices(thrown);
    }
}

void RemoteDevice::processErrorMessage() {
    Return<ByteString> received = core->receiveMessage(ErrorPush, 0);
    if (received.failed()) {
        reportToServices(received.toResult());
        return;
    }
    Return<void> error;
    bool fatal = false;
    String context;
    Return<void> decoded = remote::decodeError(received.get(), error, fatal, context);
    if (decoded.failed()) {
        reportToServices(decoded);
        return;
    }
    reportError(error, fatal, context);
}

void RemoteDevice::reportError(const Return<void>& error, bool fatal, const String&) {
    error.ignoreError();
    const std::lock_guard<std::mutex> guard(errorLock);
    // The first fatal error silences what follows: after a lost connection has been recorded,
    // later errors, fatal or not, are no longer thrown.
    if (fatalError.failed()) {
        return;
    }
    if (fatal) {
        fatalError = error;
    }
    Return<void> thrown = errorThrower(error.getError(), fatal);
    if (thrown.failed()) {
        reportToServices(thrown);
    }
}

// ---- registry and parameters ---------------------------------------------------------------

Return<unsigned int> RemoteDevice::getDataCount(bool flag) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getDataCountHandle.call(flag, 0, 0);
}

Return<String> RemoteDevice::getDataName(unsigned int index, bool flag) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getDataNameHandle.call(index, flag, 0, 0);
}

Return<TypeInfo> RemoteDevice::getDataType(const String& path) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getDataTypeHandle.call(path, 0, 0);
}

Return<int> RemoteDevice::getParameterCount() {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getParameterCountHandle.call(0, 0);
}

Return<TypeInfo> RemoteDevice::getParameterType(const String& path) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getParameterTypeHandle.call(path, 0, 0);
}

Return<String> RemoteDevice::getParameterName(unsigned int index) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getParameterNameHandle.call(index, 0, 0);
}

Return<int> RemoteDevice::registerData(const String& path, const TypeInfo& type, bool flag) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return registerDataHandle.call(path, type, flag, 0, 0);
}

Return<void> RemoteDevice::unregisterData(int dataId) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return unregisterDataHandle.call(dataId, 0, 0);
}

Return<void> RemoteDevice::setDataAutoUpdateFlag(int dataId, bool autoUpdate) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return setDataAutoUpdateFlagHandle.call(dataId, autoUpdate, 0, 0);
}

Return<bool> RemoteDevice::isDataAutoUpdated(int dataId) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return isDataAutoUpdatedHandle.call(dataId, 0, 0);
}

Return<void> RemoteDevice::unregisterParameter(int parameterId) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return unregisterParameterHandle.call(parameterId, 0, 0);
}

Return<Attributes> RemoteDevice::getAttributes(const String& path) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getAttributesHandle.call(path, 0, 0);
}

Return<RawData> RemoteDevice::getMetaInfo(const String& path, const TypeInfo& metaInfoType) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getMetaInfoHandle.call(path, metaInfoType, 0, 0);
}

Return<int> RemoteDevice::registerParameter(const String& path, const TypeInfo& type) {
    // parameterLock is taken before commandLock here and in the two methods below. Keep that
    // order, since the reverse in one place could deadlock two threads.
    const std::lock_guard<std::mutex> cache(parameterLock);
    Return<int> registered = [&] {
        const std::lock_guard<std::mutex> guard(commandLock);
        return registerParameterHandle.call(path, type, 0, 0);
    }();
    // The empty entry marks the id as one to cache; getParameter fills it on the first read.
    // Registering the same id again keeps a value that is already there.
    if (registered.succeeded() && parameterCache.count(registered.get()) == 0) {
        parameterCache.emplace(registered.get(), RawData());
    }
    return registered;
}

Return<RawData> RemoteDevice::getParameter(int parameterId, const TypeInfo& type) {
    const std::lock_guard<std::mutex> cache(parameterLock);
    const auto entry = parameterCache.find(parameterId);
    // An entry without a valid value means registered but not yet read, or cleared by onStatus;
    // both cases go to the server.
    if (entry != parameterCache.end() && entry->second.isValid()) {
        return Return<RawData>(entry->second);
    }
    Return<RawData> received = [&] {
        const std::lock_guard<std::mutex> guard(commandLock);
        return getParameterHandle.call(parameterId, type, 0, 0);
    }();
    // Ids that were not registered through this object have no entry, so their values are passed
    // on without being kept.
    if (received.succeeded() && entry != parameterCache.end()) {
        entry->second = ownedCopy(received.get());
    }
    return received;
}

Return<void> RemoteDevice::setParameter(int parameterId, const RawData& value) {
    const std::lock_guard<std::mutex> cache(parameterLock);
    Return<void> set = [&] {
        const std::lock_guard<std::mutex> guard(commandLock);
        return setParameterHandle.call(parameterId, value, 0, 0);
    }();
    const auto entry = parameterCache.find(parameterId);
    // The cache changes only after the server has accepted the value; a refused one leaves the
    // former entry in place.
    if (set.succeeded() && entry != parameterCache.end()) {
        entry->second = ownedCopy(value);
    }
    return set;
}

void RemoteDevice::onParametersChanged(const String&, const Array<int>& ids, const Array<RawData>& values) {
    const std::lock_guard<std::mutex> cache(parameterLock);
    // Stops at the shorter array: ids 3 and 5 with a single value update 3 only. An id without an
    // entry is skipped.
    for (uint32_t i = 0; i < ids.size() && i < values.size(); ++i) {
        const auto entry = parameterCache.find(ids[i]);
        if (entry != parameterCache.end()) {
            entry->second = ownedCopy(values[i]);
        }
    }
}

void RemoteDevice::onStatus(const String&, const Enum& value) {
    if (static_cast<unsigned int>(value) != 0) {
        return;
    }
    const std::lock_guard<std::mutex> cache(parameterLock);
    // Only the values are emptied. The ids stay registered, so the next getParameter for each asks
    // the server and fills its entry again.
    for (auto& entry : parameterCache) {
        entry.second = RawData();
    }
}

}  // namespace MV
