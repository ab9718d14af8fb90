#pragma once
// Reads an application's XML configuration ("/CONFIG/...") into the handle and device
// configurations. A configurator made without a file configures itself from the engine
// folder named by the environment variable ULVO_BIN_DIR. Copies share one file object, freed
// with the last copy.
#include <memory>

#include "mv/Device.h"
#include "mv/Export.h"
#include "mv/Return.h"
#include "mv/UlvoHandle.h"

namespace MV {

class ConfigurationFile;

class ULVO_API ApplicationConfigurator {
public:
    ApplicationConfigurator(const ApplicationConfigurator& other);
    ApplicationConfigurator& operator=(const ApplicationConfigurator& other);
    ~ApplicationConfigurator();

    // A null or empty path gives a configurator without a file.
    static Return<ApplicationConfigurator> create(const char* path);

    Return<UlvoHandle::Configuration> getHandleConfiguration() const;
    Return<Device::Configuration> getDeviceConfiguration() const;

    bool hasFile() const { return file != nullptr; }

private:
    ApplicationConfigurator();

    std::shared_ptr<ConfigurationFile> file;
};

}  // namespace MV
