#pragma once
// A second handle on an existing handle (its target): every handle operation reaches the
// target, and the handle has its own wrapper of the target's device, so several parts of an
// application each hold a handle and a device of their own on one engine. The target must
// outlive its shared handles; the context refuses to destroy a handle that is still shared.
#include <memory>
#include <vector>

#include "mv/Export.h"
#include "mv/UlvoHandle.h"

namespace MV {

class SharedDevice;

class ULVO_API SharedUlvoHandle : public BaseUlvoHandle {
public:
    // Copies share the device wrapper (and the earlier ones it replaced); the last one to go
    // deletes them.
    SharedUlvoHandle(const SharedUlvoHandle& other);
    SharedUlvoHandle& operator=(const SharedUlvoHandle& other);
    ~SharedUlvoHandle() override;

    using BaseUlvoHandle::initializeDevice;
    Return<Device*> initializeDevice(const Device::Configuration& configuration) override;
    bool isDeviceInitialized() override;
    Return<Device*> getDevice() override;
    Return<String> getVersion() const override;
    Return<void> setConfigString(const String& key, const String& value, bool flag) override;
    Return<String> getConfigString(const String& key) override;
    Return<int> getConfigPathCount() override;
    Return<String> getConfigPath(int index) override;
    Return<void> saveConfigFile() override;
    // A handle without device on the same target.
    UlvoHandle* shareHandle() override;

    UlvoHandle* getTarget() const { return target; }
    // How many shared handles refer to handle as their target.
    static int sharesOf(const UlvoHandle& handle);

private:
    friend class RemoteUlvoHandle;
    explicit SharedUlvoHandle(UlvoHandle* target);
    // With a wrapper of device, the target's device.
    SharedUlvoHandle(UlvoHandle* target, Device* device);

    struct Devices;
    std::shared_ptr<Devices> devices;
    UlvoHandle* target;
};

}  // namespace MV
