/*
 * Passes the calls of the handle interface on to a shared EngineCore and keeps no state of its
 * own, so handles on one engine see the same device, configuration and events.
 */
#include "LocalHandle.h"

namespace depthengine {

LocalHandle::LocalHandle(std::shared_ptr<EngineCore> c) : core(std::move(c)) {}

LocalHandle::~LocalHandle() = default;

MV::Return<MV::Device*> LocalHandle::initializeDevice(const MV::Device::Configuration& configuration) {
    return core->initializeDevice(configuration);
}

bool LocalHandle::isDeviceInitialized() {
    // Asks the engine each time, so a device made through one handle shows up in the others.
    return core->device() != nullptr;
}

// Turns the engine's null pointer into an error, so a successful result holds a device.
MV::Return<MV::Device*> LocalHandle::getDevice() {
    MV::Device* device = core->device();
    if (device == nullptr) {
        return MV::Return<MV::Device*>(MV::Return<void>("No device", 1024, 0));
    }
    return device;
}

MV::Return<MV::String> LocalHandle::getVersion() const {
    return MV::String("1.0.0 stand-in engine");
}

MV::CommandManager& LocalHandle::getCommandManager() {
    return core->commands();
}

MV::EventManager& LocalHandle::getEventManager() {
    return core->events();
}

MV::Return<void> LocalHandle::setConfigString(const MV::String& key, const MV::String& value, bool flag) {
    return core->setConfigString(key, value, flag);
}

MV::Return<MV::String> LocalHandle::getConfigString(const MV::String& key) {
    return core->getConfigString(key);
}

MV::Return<int> LocalHandle::getConfigPathCount() {
    return core->getConfigPathCount();
}

MV::Return<MV::String> LocalHandle::getConfigPath(int index) {
    return core->getConfigPath(index);
}

MV::Return<void> LocalHandle::saveConfigFile() {
    return core->saveConfigFile();
}

MV::UlvoHandle* LocalHandle::shareHandle() {
    // The new handle copies the shared pointer and thereby keeps the engine alive independently of
    // this one. It comes from new, and whoever receives it has to release it.
    return new LocalHandle(core);
}

}  // namespace depthengine
