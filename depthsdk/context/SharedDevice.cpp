/*
 * Sends a wrapper's frame operations to the device it shares, counted under the wrapper's own
 * client id. A remote device takes that id with each call; for other devices asClient makes it the
 * current client while the operation runs.
 */
#include "SharedDevice.h"

#include <mutex>
#include <stdexcept>

#include "RemoteDevice.h"

namespace MV {

namespace {

// A null device is refused too, since dynamic_cast of null gives null.
BaseDevice* requireBaseDevice(Device* device) {
    auto* base = dynamic_cast<BaseDevice*>(device);
    if (base == nullptr) {
        throw std::invalid_argument("A shared device must be a BaseDevice");
    }
    return base;
}

// One lock for the whole process, so swaps on unrelated devices also take turns.
std::mutex& currentClientLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

SharedDevice::SharedDevice(Device* device)
    : shared(requireBaseDevice(device)), remote(dynamic_cast<RemoteDevice*>(shared)), clientId(shared->newClientId()) {}

SharedDevice::~SharedDevice() {
    // A hold left behind would keep a remote device's pulse thread from writing new frames.
    releaseFrame();
}

template <typename Operation>
auto SharedDevice::asClient(Operation operation) {
    const std::lock_guard<std::mutex> guard(currentClientLock());
    const int previous = shared->getCurrentClient();
    shared->setCurrentClient(clientId);
    // Declared after the guard, so the old id returns before the lock is released, even when the
    // operation throws: with client 0 current and wrapper 3, the id goes 0, 3, 0.
    struct Restore {
        BaseDevice* device;
        int client;
        ~Restore() { device->setCurrentClient(client); }
    } restore{shared, previous};
    return operation();
}

void SharedDevice::lockFrame() {
    if (remote != nullptr) {
        remote->lockFrameAs(clientId);
        return;
    }
    asClient([this] { shared->lockFrame(); });
}

void SharedDevice::releaseFrame() {
    if (remote != nullptr) {
        remote->releaseFrameAs(clientId);
        return;
    }
    asClient([this] { shared->releaseFrame(); });
}

Return<DataFrame::Handle> SharedDevice::get(int dataId, const TypeInfo& type) {
    if (remote != nullptr) {
        return remote->getAs(clientId, dataId, type);
    }
    return asClient([&] { return shared->get(dataId, type); });
}

Return<void> SharedDevice::lock() {
    if (remote != nullptr) {
        return remote->lockAs(clientId);
    }
    return asClient([this] { return shared->lock(); });
}

Return<void> SharedDevice::unlock() {
    if (remote != nullptr) {
        return remote->unlockAs(clientId);
    }
    return asClient([this] { return shared->unlock(); });
}

Return<bool> SharedDevice::isValid(int dataId) {
    if (remote != nullptr) {
        return remote->isValidAs(clientId, dataId);
    }
    return asClient([&] { return shared->isValid(dataId); });
}

}  // namespace MV
