#pragma once
// An engine handle: the application's entry to one tracking engine. The engine's own local
// handle, the remote proxy and the shared handle all implement it.
#include <cstdint>

#include "mv/Device.h"
#include "mv/Export.h"
#include "mv/Return.h"
#include "mv/String.h"

namespace MV {

class ApplicationConfigurator;
class CommandManager;
class EventManager;

class ULVO_API UlvoHandle {
public:
    // How a handle is created. The whole record is handed to the engine entry, so its field
    // order is part of that boundary.
    class ULVO_API Configuration {
    public:
        Configuration();
        // Local engine library.
        Configuration(const String& binDir, const String& configFile, const String& parameterFile,
                      const String& loadLayers, bool logToStandardOutput, const String& logPath);
        // Remote engine server.
        Configuration(const String& ipAddress, uint16_t port);
        Configuration(const Configuration& other);
        Configuration& operator=(const Configuration& other);
        ~Configuration();

        bool isLocal;
        String ipAddress;
        uint16_t port;
        String configFile;
        String binDir;
        String parameterFile;
        String loadLayers;
        bool logToStandardOutput;
        String logPath;
    };

    virtual ~UlvoHandle();
    virtual Return<Device*> initializeDevice(const ApplicationConfigurator& configurator) = 0;
    virtual Return<Device*> initializeDevice(const Device::Configuration& configuration) = 0;
    virtual bool isDeviceInitialized() = 0;
    virtual Return<Device*> getDevice() = 0;
    virtual Return<String> getVersion() const = 0;
    virtual CommandManager& getCommandManager() = 0;
    virtual EventManager& getEventManager() = 0;
    virtual Return<void> setConfigString(const String& key, const String& value, bool flag) = 0;
    virtual Return<String> getConfigString(const String& key) = 0;
    virtual Return<int> getConfigPathCount() = 0;
    virtual Return<String> getConfigPath(int index) = 0;
    virtual Return<void> saveConfigFile() = 0;
    // A new handle on the same engine, owned by the caller.
    virtual UlvoHandle* shareHandle() = 0;
};

// Common base of the library's own handles: device set-up from a configurator, and the
// managers of the installed services.
class ULVO_API BaseUlvoHandle : public UlvoHandle {
public:
    Return<Device*> initializeDevice(const ApplicationConfigurator& configurator) override;
    using UlvoHandle::initializeDevice;
    CommandManager& getCommandManager() override;
    EventManager& getEventManager() override;
};

}  // namespace MV
