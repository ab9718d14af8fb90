#include <stdexcept>

#include "mv/ApplicationConfigurator.h"
#include "mv/UlvoHandle.h"
#include "mv/UlvoServices.h"

namespace MV {

UlvoHandle::~UlvoHandle() = default;

Return<Device*> BaseUlvoHandle::initializeDevice(const ApplicationConfigurator& configurator) {
    Return<Device::Configuration> configuration = configurator.getDeviceConfiguration();
    if (configuration.failed()) {
        return Return<void>(configuration.toResult(), "Failed get device configuration", 256, 0);
    }
    const Device::Configuration copy = configuration.get();
    return initializeDevice(copy);
}

namespace {
// Without installed services there are no managers to hand out: fail loudly rather than
// reach an empty slot.
UlvoServices& installedServices() {
    UlvoServices* services = UlvoServices::installed();
    if (services == nullptr) {
        throw std::logic_error("No engine services are installed");
    }
    return *services;
}
}  // namespace

CommandManager& BaseUlvoHandle::getCommandManager() {
    return installedServices().getCommandManager();
}

EventManager& BaseUlvoHandle::getEventManager() {
    return installedServices().getEventManager();
}

}  // namespace MV
