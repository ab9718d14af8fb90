/*
 * Supplies the common part of a device: type names derived from the type lookups, error reporting
 * through the shared error path, and numbering of clients.
 */
#include "mv/BaseDevice.h"

#include "ErrorPath.h"

namespace MV {

Device::Configuration::Configuration()
    : asynchronous(true), enableServer(false), extraBuffer(false), moviePath(), camera() {}
Device::Configuration::Configuration(const Configuration& other) = default;
Device::Configuration& Device::Configuration::operator=(const Configuration& other) = default;
Device::Configuration::~Configuration() = default;

Device::~Device() = default;
DataFrame::~DataFrame() = default;

BaseDevice::BaseDevice() : currentClient(0), clientCounter(0) {}

BaseDevice::~BaseDevice() = default;

// Asks getDataType for the type and passes a failed lookup on unchanged instead of returning an
// empty name.
Return<String> BaseDevice::getDataTypeName(const String& path) {
    Return<TypeInfo> type = getDataType(path);
    if (type.failed()) {
        return Return<String>(type.toResult());
    }
    return Return<String>(String(type.get().name()));
}

Return<String> BaseDevice::getParameterTypeName(const String& path) {
    Return<TypeInfo> type = getParameterType(path);
    if (type.failed()) {
        return Return<String>(type.toResult());
    }
    return Return<String>(String(type.get().name()));
}

void BaseDevice::reportError(const Return<void>& error, bool fatal) {
    reportError(error, fatal, String(""));
}

// The shorter overload ends up here with an empty context, so both forms report along one path.
void BaseDevice::reportError(const Return<void>& error, bool fatal, const String& context) {
    reportToErrorPath(error, fatal, context);
}

void BaseDevice::setCurrentClient(int clientId) {
    currentClient.store(clientId);
}

// Increments first, so the first id is 1 and the initial current client 0 matches no fresh id.
int BaseDevice::newClientId() {
    return ++clientCounter;
}

}  // namespace MV
