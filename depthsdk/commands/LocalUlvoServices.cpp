#include "mv/LocalUlvoServices.h"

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

SystemConfigurator& LocalUlvoServices::getSystemConfigurator() {
    return *systemConfigurator;
}

CameraConfigurator& LocalUlvoServices::getCameraConfigurator() {
    return *cameraConfigurator;
}

}  // namespace MV
