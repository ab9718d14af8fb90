#pragma once
// The engine handle of remote mode and the services of its connection. The handle owns its
// network engine, its services (and with them the remote command and event managers) and its
// devices; its managers are always its own connection's. The process-wide services slot names
// the newest services still alive and is cleared when they end.
#include <memory>
#include <vector>

#include "RemoteCommandManager.h"
#include "RemoteEventManager.h"
#include "UNE_Core.h"
#include "mv/CommandHandle.h"
#include "mv/EventThrower.h"
#include "mv/Events.h"
#include "mv/UlvoHandle.h"
#include "mv/UlvoServices.h"

namespace MV {

class RemoteDevice;
class SharedDevice;

class RemoteUlvoServices : public UlvoServices {
public:
    // Installs new services over core, connects core to address:port as a client and waits
    // for the connection: "Failed to connect to remote" (2305) after about five seconds without
    // one; UNE_Core::kBusyMessage (kBusyCode) at once when the server turns this client away
    // because it serves another one. On failure the engine is stopped and the services are gone.
    static Return<void> create(const String& address, uint16_t port, UNE_Core& core,
                               std::unique_ptr<RemoteUlvoServices>& made);

    explicit RemoteUlvoServices(UNE_Core& core);
    ~RemoteUlvoServices() override;

    void reportError(const Return<void>& result, bool fatal) override;
    void reportError(const Return<void>& result, bool fatal, const String& context) override;
    CommandManager& getCommandManager() override;
    EventManager& getEventManager() override;
    RemoteEventManager& getRemoteEventManager() { return *eventManager; }

private:
    std::unique_ptr<RemoteCommandManager> commandManager;
    std::unique_ptr<RemoteEventManager> eventManager;
    [[maybe_unused]] UNE_Core* core;   // the connection these services were installed over
    EventThrower<ErrorEvent> errorThrower;
};

class RemoteUlvoHandle : public BaseUlvoHandle {
public:
    // A connected handle owned by the caller, or the failure of the connection.
    static Return<RemoteUlvoHandle&> create(const Configuration& configuration);

    RemoteUlvoHandle();
    ~RemoteUlvoHandle() override;

    Return<void> connect(const Configuration& configuration);

    using BaseUlvoHandle::initializeDevice;
    // A new device replaces the one made before, whose pulse thread ends; the replaced device
    // stays alive (wrappers may refer to it) until the handle ends.
    Return<Device*> initializeDevice(const Device::Configuration& configuration) override;
    bool isDeviceInitialized() override;
    Return<Device*> getDevice() override;
    Return<String> getVersion() const override;
    CommandManager& getCommandManager() override;
    EventManager& getEventManager() override;
    Return<void> setConfigString(const String& key, const String& value, bool flag) override;
    Return<String> getConfigString(const String& key) override;
    Return<int> getConfigPathCount() override;
    Return<String> getConfigPath(int index) override;
    Return<void> saveConfigFile() override;
    UlvoHandle* shareHandle() override;

private:
    std::unique_ptr<RemoteDevice> device;
    std::vector<std::unique_ptr<RemoteDevice>> replaced;
    Configuration configuration;
    UNE_Core core;
    std::unique_ptr<RemoteUlvoServices> services;
    // The handles keep their ticket between send and wait: one command at a time.
    mutable std::mutex commandLock;
    mutable CommandHandle<Return<String>()> versionCommand;
    CommandHandle<void(const String&, const String&, bool)> setStringCommand;
    CommandHandle<Return<String>(const String&)> getStringCommand;
    CommandHandle<Return<int32_t>()> getPathCountCommand;
    CommandHandle<String(uint32_t)> getPathCommand;
    CommandHandle<Return<void>()> saveCommand;
};

}  // namespace MV
