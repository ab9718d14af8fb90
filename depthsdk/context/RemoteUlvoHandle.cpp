/*
 * Connects a client to a remote engine server and serves the engine handle over that connection.
 * RemoteUlvoHandle::connect calls RemoteUlvoServices::create, which starts the core, waits for the
 * link, tries one exchange and then builds the command manager and the event manager on top of it.
 * Services enter a process-wide list guarded by liveLock, and the newest entry holds the installed
 * slot and receives the network engine's reports. Once connected, the handle's version and
 * configuration calls go out as named commands, one at a time under commandLock.
 */
#include "RemoteUlvoHandle.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include "NetworkReport.h"
#include "RemoteDevice.h"
#include "RemoteProtocol.h"
#include "SharedDevice.h"
#include "mv/Context.h"
#include "mv/SharedUlvoHandle.h"

namespace MV {

namespace {

constexpr unsigned int kNotConnectedCode = 2305;
// Covers both the wait for the link and the first exchange: a link that is up after 2 s leaves
// about 3 s for the reply.
constexpr auto kConnectLimit = std::chrono::seconds(5);
constexpr uint32_t kConnectPollMs = 50;

// The services alive in the process, oldest first. The installed slot and the network
// engine's report sinks follow the newest.
std::recursive_mutex& liveLock() {
    // Recursive because reportToNewest holds it while reportError takes it again on the same
    // thread; a plain mutex would deadlock there.
    static std::recursive_mutex lock;
    return lock;
}

// Read and change the list only with liveLock held.
std::vector<RemoteUlvoServices*>& live() {
    static std::vector<RemoteUlvoServices*> services;
    return services;
}

// The engine's own reports are never the fatal word on a connection: the device reports the
// end of the connection once, as fatal 1793.
void reportToNewest(const Return<void>& error, bool) {
    // Held through the report: the services' destructor needs the same lock to leave the list, so
    // the newest services cannot go away in the middle of the call.
    const std::lock_guard<std::recursive_mutex> guard(liveLock());
    if (!live().empty()) {
        live().back()->reportError(error, false);
    }
}

void logLine(int level, const char* text) {
    Context::LogLine(level) << text;
}

// A connection up is not yet a client served: a server that serves another client turns this
// one away at once. One exchange (a command that changes nothing, its value not kept) tells the
// two apart before the handle is handed out; a server that does not answer by the deadline is
// taken as serving, as before.
void awaitFirstReply(UNE_Core& core, std::chrono::steady_clock::time_point deadline) {
    const ByteString probe = remote::encodeSendCommand(String("SYSTEM.GetVersion"), Array<RawData>(),
                                                       FunctionTraits<Return<String>()>::info(), true);
    const uint64_t id = core.sendMessage(probe.data(), probe.size(), SendCommand);
    // Rounded up and kept at 1 ms or more: 0.4 ms left waits 1 ms, and a deadline 20 ms past also
    // gives 1 instead of a negative count turned into a huge unsigned wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The outcome is dropped on purpose; the caller asks wasRefused afterwards, which is what
    // separates a busy server from a serving one.
    core.receiveMessage(SendCommandReply, id, static_cast<uint32_t>(std::max<int64_t>(left.count(), 1))).ignoreError();
}

UlvoServices& servicesOf(const std::unique_ptr<RemoteUlvoServices>& services) {
    if (!services) {
        throw std::logic_error("The remote handle is not connected");
    }
    return *services;
}

}  // namespace

// ---- services ------------------------------------------------------------------------------

RemoteUlvoServices::RemoteUlvoServices(UNE_Core& networkCore) : core(&networkCore) {
    // The services are listed and installed before they have managers or an error thrower; until
    // create supplies the managers, their getters throw.
    const std::lock_guard<std::recursive_mutex> guard(liveLock());
    live().push_back(this);
    UlvoServices::install(this);
    NetworkReport::setErrorSink(reportToNewest);
    NetworkReport::setLogSink(logLine);
}

RemoteUlvoServices::~RemoteUlvoServices() {
    {
        const std::lock_guard<std::recursive_mutex> guard(liveLock());
        auto& all = live();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        // With A and then B alive, ending B puts A back in the slot, while ending A first leaves B
        // installed.
        if (UlvoServices::installed() == this) {
            UlvoServices::install(all.empty() ? nullptr : all.back());
        }
        // The sinks stay while any services live, since reportToNewest looks up the newest entry
        // on every report and needs no new target.
        if (all.empty()) {
            NetworkReport::setErrorSink(nullptr);
            NetworkReport::setLogSink(nullptr);
        }
    }
    // The event manager was built with a pointer to the command manager, so it goes first.
    eventManager.reset();
    commandManager.reset();
}

Return<void> RemoteUlvoServices::create(const String& address, uint16_t port, UNE_Core& core,
                                        std::unique_ptr<RemoteUlvoServices>& made) {
    // Made before the core starts, so the report sinks are in place by then. Every early return
    // destroys this local, which takes the services off the list again; made is set only on
    // success.
    auto services = std::make_unique<RemoteUlvoServices>(core);
    core.host = address.ptr();
    core.port = port;
    core.setServerMode(false);
    core.start();
    const auto started = std::chrono::steady_clock::now();
    // A server that serves another client turns this one away at once; its connection may end
    // before a wait sees it up.
    while (!core.waitConnected(kConnectPollMs) && !core.wasRefused()) {
        if (std::chrono::steady_clock::now() - started > kConnectLimit) {
            core.disconnect();
            return Return<void>("Failed to connect to remote", kNotConnectedCode, 0);
        }
    }
    if (!core.wasRefused()) {
        awaitFirstReply(core, started + kConnectLimit);
    }
    // Asked again because the refusal may have arrived during the exchange above.
    Return<RemoteCommandManager&> commands =
        core.wasRefused() ? Return<RemoteCommandManager&>(Return<void>(UNE_Core::kBusyMessage, UNE_Core::kBusyCode, 0))
                          : RemoteCommandManager::create(&core);
    if (commands.failed()) {
        core.disconnect();
        // Also catches a refusal that came while the command manager was being made, so the caller
        // gets the busy code and not that failure.
        if (core.wasRefused()) {
            // Busy, not a failed network: the cause the caller can tell and act on.
            commands.ignoreError();
            return Return<void>(UNE_Core::kBusyMessage, UNE_Core::kBusyCode, 0);
        }
        return commands.toResult();
    }
    services->commandManager.reset(&commands.get());
    services->eventManager = std::make_unique<RemoteEventManager>(services->commandManager.get(), &core);
    {
        // The services are already in the live list, so a report on another thread may be reading
        // errorThrower; both sides use this lock.
        const std::lock_guard<std::recursive_mutex> guard(liveLock());
        services->errorThrower = services->eventManager->getEventThrower<ErrorEvent>(String("SYSTEM.Error"));
    }
    made = std::move(services);
    return Return<void>::NoError;
}

void RemoteUlvoServices::reportError(const Return<void>& result, bool fatal) {
    reportError(result, fatal, String(""));
}

void RemoteUlvoServices::reportError(const Return<void>& result, bool fatal, const String&) {
    result.ignoreError();
    // Copies the thrower under the lock and calls the copy, so create can assign the member at the
    // same time without a race.
    EventThrower<ErrorEvent> thrower = [this] {
        const std::lock_guard<std::recursive_mutex> guard(liveLock());
        return errorThrower;
    }();
    thrower(result.getError(), fatal).ignoreError();
    std::cout << result.getDescription().ptr() << std::endl;
}

CommandManager& RemoteUlvoServices::getCommandManager() {
    if (!commandManager) {
        throw std::logic_error("The remote services are not connected");
    }
    return *commandManager;
}

EventManager& RemoteUlvoServices::getEventManager() {
    if (!eventManager) {
        throw std::logic_error("The remote services are not connected");
    }
    return *eventManager;
}

// ---- handle --------------------------------------------------------------------------------

Return<RemoteUlvoHandle&> RemoteUlvoHandle::create(const Configuration& configuration) {
    auto handle = std::make_unique<RemoteUlvoHandle>();
    Return<void> connected = handle->connect(configuration);
    if (connected.failed()) {
        return Return<RemoteUlvoHandle&>(connected);
    }
    // Ownership passes to the caller only here; on a failed connect the unique_ptr deletes the
    // handle.
    return Return<RemoteUlvoHandle&>(*handle.release());
}

RemoteUlvoHandle::RemoteUlvoHandle() = default;

RemoteUlvoHandle::~RemoteUlvoHandle() {
    // Devices hold pointers to the core and the services, so they end first, replaced ones
    // included. The members then go in reverse order of declaration: command handles, services,
    // core.
    device.reset();
    replaced.clear();
    core.disconnect();
}

Return<void> RemoteUlvoHandle::connect(const Configuration& c) {
    configuration = c;
    Return<void> made = RemoteUlvoServices::create(c.ipAddress, c.port, core, services);
    if (made.failed()) {
        // The outer code is 256 for every failure of create; the cause, such as 2305 or the busy
        // code, goes along as the first argument.
        return Return<void>(made, "Failed to initialize ulvo services", 256, 0);
    }
    // The command handles are bound to this manager, so they work only as long as the services
    // live.
    CommandManager* manager = &services->getCommandManager();
    const std::lock_guard<std::mutex> guard(commandLock);
    versionCommand = CommandHandle<Return<String>()>(manager, "SYSTEM.GetVersion");
    setStringCommand = CommandHandle<void(const String&, const String&, bool)>(manager, "SYSTEM.CONFIG.setString");
    getStringCommand = CommandHandle<Return<String>(const String&)>(manager, "SYSTEM.CONFIG.getString");
    getPathCountCommand = CommandHandle<Return<int32_t>()>(manager, "SYSTEM.CONFIG.getPathCount");
    getPathCommand = CommandHandle<String(uint32_t)>(manager, "SYSTEM.CONFIG.getPath");
    saveCommand = CommandHandle<Return<void>()>(manager, "SYSTEM.CONFIG.save");
    return Return<void>::NoError;
}

Return<Device*> RemoteUlvoHandle::initializeDevice(const Device::Configuration& deviceConfiguration) {
    // The new device is made before the old one is touched: on failure the old device stays
    // current and its pulse thread is not stopped.
    Return<RemoteDevice&> made = RemoteDevice::create(deviceConfiguration, &core, services.get());
    if (made.failed()) {
        return Return<Device*>(made.toResult());
    }
    if (device) {
        device->stopPulse();
        replaced.push_back(std::move(device));
    }
    device.reset(&made.get());
    return Return<Device*>(device.get());
}

bool RemoteUlvoHandle::isDeviceInitialized() {
    return device != nullptr;
}

Return<Device*> RemoteUlvoHandle::getDevice() {
    if (!device) {
        return Return<void>("No device", 1024, 0);
    }
    return Return<Device*>(device.get());
}

CommandManager& RemoteUlvoHandle::getCommandManager() {
    return servicesOf(services).getCommandManager();
}

EventManager& RemoteUlvoHandle::getEventManager() {
    return servicesOf(services).getEventManager();
}

Return<String> RemoteUlvoHandle::getVersion() const {
    const std::lock_guard<std::mutex> guard(commandLock);
    return versionCommand.call(0, 0);
}

Return<void> RemoteUlvoHandle::setConfigString(const String& key, const String& value, bool flag) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return setStringCommand.call(String(key), String(value), flag);
}

Return<String> RemoteUlvoHandle::getConfigString(const String& key) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getStringCommand.call(String(key), 0, 0);
}

Return<int> RemoteUlvoHandle::getConfigPathCount() {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getPathCountCommand.call(0, 0);
}

Return<String> RemoteUlvoHandle::getConfigPath(int index) {
    const std::lock_guard<std::mutex> guard(commandLock);
    return getPathCommand.call(static_cast<uint32_t>(index), 0, 0);
}

Return<void> RemoteUlvoHandle::saveConfigFile() {
    const std::lock_guard<std::mutex> guard(commandLock);
    return saveCommand.call(0, 0);
}

UlvoHandle* RemoteUlvoHandle::shareHandle() {
    Return<Device*> current = getDevice();
    if (current.failed()) {
        current.ignoreError();
        return nullptr;
    }
    // The device pointer outlasts a later initializeDevice, which moves the old device to replaced
    // and does not delete it; both pointers end with this handle.
    return new SharedUlvoHandle(this, current.get());
}

}  // namespace MV
