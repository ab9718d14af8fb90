#pragma once
// Common base of every device implementation: the device and data-frame faces, client ids,
// error reporting and the type-name queries.
#include <atomic>
#include <mutex>

#include "mv/DataFrame.h"
#include "mv/Device.h"
#include "mv/Export.h"

namespace MV {

class ULVO_API BaseDevice : public Device, public DataFrame {
public:
    BaseDevice();
    ~BaseDevice() override;

    virtual bool queryFlag() = 0;
    // The name of the type getDataType (getParameterType) gives, or its failure.
    virtual Return<String> getDataTypeName(const String& path);
    virtual Return<String> getParameterTypeName(const String& path);
    // Reaches the three-argument form with an empty context.
    virtual void reportError(const Return<void>& error, bool fatal);
    // Hands the report to the installed services; without any, to the error log.
    virtual void reportError(const Return<void>& error, bool fatal, const String& context);
    virtual void setCurrentClient(int clientId);

    // 1 for the first call on a device, then 2, 3 ...
    int newClientId();
    int getCurrentClient() const { return currentClient.load(); }

protected:
    std::recursive_mutex& getDeviceLock() { return deviceLock; }

private:
    std::atomic<int> currentClient;
    std::atomic<int> clientCounter;
    std::recursive_mutex deviceLock;
};

}  // namespace MV
