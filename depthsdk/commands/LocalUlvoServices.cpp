#include "mv/LocalUlvoServices.h"

#include <stdexcept>

namespace MV {

LocalUlvoServices::LocalUlvoServices(CommandManager* commands, EventManager* events, SystemConfigurator* system,
                                     CameraConfigurator* camera)
    : fatalError(),
      commandManager(commands),
      eventManager(events),
      systemConfigurator(system),
      cameraConfigurator(camera) {}

LocalUlvoServices::~LocalUlvoServices() = default;

void LocalUlvoServices::reportError(const Return<void>& result, bool fatal, const char* context) {
    reportError(result, fatal, String(context));
}

void LocalUlvoServices::reportError(const Return<void>& result, bool fatal) {
    reportError(result, fatal, "");
}

bool LocalUlvoServices::hasFatalErrors() {
    fatalErrorLock.enter();
    MCScopedLock lock(&fatalErrorLock);
    return fatalError.failed();
}

Return<void> LocalUlvoServices::getFatalError() {
    fatalErrorLock.enter();
    MCScopedLock lock(&fatalErrorLock);
    return fatalError;
}

void LocalUlvoServices::setFatalError(const Return<void>& result) {
    fatalErrorLock.enter();
    MCScopedLock lock(&fatalErrorLock);
    fatalError = result;
}

CommandManager& LocalUlvoServices::getCommandManager() {
    return *commandManager;
}

EventManager& LocalUlvoServices::getEventManager() {
    return *eventManager;
}

// An engine may have no configurators (it passes null): asking for one is an error.
SystemConfigurator& LocalUlvoServices::getSystemConfigurator() {
    if (systemConfigurator == nullptr) {
        throw std::logic_error("The engine has no system configurator");
    }
    return *systemConfigurator;
}

CameraConfigurator& LocalUlvoServices::getCameraConfigurator() {
    if (cameraConfigurator == nullptr) {
        throw std::logic_error("The engine has no camera configurator");
    }
    return *cameraConfigurator;
}

}  // namespace MV
