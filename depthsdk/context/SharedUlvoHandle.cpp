#include "mv/SharedUlvoHandle.h"

#include <map>
#include <mutex>

#include "SharedDevice.h"

namespace MV {

namespace {

std::mutex& shareLock() {
    static std::mutex lock;
    return lock;
}

std::map<const UlvoHandle*, int>& shareCounts() {
    static std::map<const UlvoHandle*, int> counts;
    return counts;
}

void addShare(const UlvoHandle* target, int delta) {
    const std::lock_guard<std::mutex> guard(shareLock());
    auto& counts = shareCounts();
    if ((counts[target] += delta) <= 0) {
        counts.erase(target);
    }
}

}  // namespace

// The device wrapper a handle hands out, and the ones it replaced, alive until the last copy
// of the handle ends.
struct SharedUlvoHandle::Devices {
    std::unique_ptr<SharedDevice> current;
    std::vector<std::unique_ptr<SharedDevice>> replaced;
};

SharedUlvoHandle::SharedUlvoHandle(UlvoHandle* shared) : devices(std::make_shared<Devices>()), target(shared) {
    addShare(target, 1);
}

SharedUlvoHandle::SharedUlvoHandle(UlvoHandle* shared, Device* device) : SharedUlvoHandle(shared) {
    devices->current = std::make_unique<SharedDevice>(device);
}

SharedUlvoHandle::SharedUlvoHandle(const SharedUlvoHandle& other) : devices(other.devices), target(other.target) {
    addShare(target, 1);
}

SharedUlvoHandle& SharedUlvoHandle::operator=(const SharedUlvoHandle& other) {
    if (this != &other) {
        addShare(other.target, 1);
        addShare(target, -1);
        devices = other.devices;
        target = other.target;
    }
    return *this;
}

SharedUlvoHandle::~SharedUlvoHandle() {
    devices.reset();
    addShare(target, -1);
}

int SharedUlvoHandle::sharesOf(const UlvoHandle& handle) {
    const std::lock_guard<std::mutex> guard(shareLock());
    const auto found = shareCounts().find(&handle);
    return found == shareCounts().end() ? 0 : found->second;
}

Return<Device*> SharedUlvoHandle::initializeDevice(const Device::Configuration& configuration) {
    Return<Device*> made = target->isDeviceInitialized() ? target->getDevice() : target->initializeDevice(configuration);
    if (made.failed()) {
        return Return<Device*>(made.toResult());
    }
    Device* device = made.get();
    auto wrapper = std::make_unique<SharedDevice>(device);
    if (devices->current) {
        devices->replaced.push_back(std::move(devices->current));
    }
    devices->current = std::move(wrapper);
    return Return<Device*>(devices->current.get());
}

bool SharedUlvoHandle::isDeviceInitialized() {
    return target->isDeviceInitialized();
}

Return<Device*> SharedUlvoHandle::getDevice() {
    if (!devices->current) {
        return Return<void>("No device", 1024, 0);
    }
    return Return<Device*>(devices->current.get());
}

Return<String> SharedUlvoHandle::getVersion() const {
    return target->getVersion();
}

Return<void> SharedUlvoHandle::setConfigString(const String& key, const String& value, bool flag) {
    return target->setConfigString(key, value, flag);
}

Return<String> SharedUlvoHandle::getConfigString(const String& key) {
    return target->getConfigString(key);
}

Return<int> SharedUlvoHandle::getConfigPathCount() {
    return target->getConfigPathCount();
}

Return<String> SharedUlvoHandle::getConfigPath(int index) {
    return target->getConfigPath(index);
}

Return<void> SharedUlvoHandle::saveConfigFile() {
    return target->saveConfigFile();
}

UlvoHandle* SharedUlvoHandle::shareHandle() {
    return new SharedUlvoHandle(target);
}

}  // namespace MV
