#pragma once
// A shared handle's own view of the device of the handle it shares: every operation reaches
// that device. The wrapper's own frame face (lockFrame, releaseFrame, get, lock, unlock, isValid)
// works under this wrapper's client id; getDataFrame returns the shared device's frame, whose
// operations count for that device's current client. It never brings a frame in itself:
// updateFrame succeeds at once and the device's owner updates it.
#include "mv/BaseDevice.h"

namespace MV {

class RemoteDevice;

class SharedDevice : public BaseDevice {
public:
    // device: the target handle's device, which must be a BaseDevice.
    explicit SharedDevice(Device* device);
    ~SharedDevice() override;

    int getClientId() const { return clientId; }
    BaseDevice* getSharedDevice() const { return shared; }

    uint32_t getStatus() override { return shared->getStatus(); }
    int32_t getFrameId() override { return shared->getFrameId(); }
    Return<void> updateFrame(bool, int) override { return Return<void>::NoError; }
    void lockFrame() override;
    void releaseFrame() override;
    // The shared device's own face; the wrapper's face (itself) reads under the wrapper's client id.
    DataFrame& getDataFrame() override { return shared->getDataFrame(); }
    Return<String> getDataName(unsigned int index, bool flag) override { return shared->getDataName(index, flag); }
    Return<unsigned int> getDataCount(bool flag) override { return shared->getDataCount(flag); }
    Return<String> getParameterName(unsigned int index) override { return shared->getParameterName(index); }
    Return<int> getParameterCount() override { return shared->getParameterCount(); }
    Return<void> start() override { return shared->start(); }
    Return<void> stop(bool flag) override { return shared->stop(flag); }
    CommandManager& getCommandManager() override { return shared->getCommandManager(); }
    EventManager& getEventManager() override { return shared->getEventManager(); }
    Return<Attributes> getAttributes(const String& path) override { return shared->getAttributes(path); }
    Return<TypeInfo> getDataType(const String& path) override { return shared->getDataType(path); }
    Return<TypeInfo> getParameterType(const String& path) override { return shared->getParameterType(path); }
    Return<void> setDataAutoUpdateFlag(int dataId, bool autoUpdate) override {
        return shared->setDataAutoUpdateFlag(dataId, autoUpdate);
    }
    Return<bool> isDataAutoUpdated(int dataId) override { return shared->isDataAutoUpdated(dataId); }
    Return<int> registerData(const String& path, const TypeInfo& type, bool flag) override {
        return shared->registerData(path, type, flag);
    }
    Return<void> unregisterData(int dataId) override { return shared->unregisterData(dataId); }
    Return<void> unregisterParameter(int parameterId) override { return shared->unregisterParameter(parameterId); }
    Return<int> registerParameter(const String& path, const TypeInfo& type) override {
        return shared->registerParameter(path, type);
    }
    Return<RawData> getMetaInfo(const String& path, const TypeInfo& metaInfoType) override {
        return shared->getMetaInfo(path, metaInfoType);
    }
    Return<RawData> getParameter(int parameterId, const TypeInfo& type) override {
        return shared->getParameter(parameterId, type);
    }
    Return<void> setParameter(int parameterId, const RawData& value) override {
        return shared->setParameter(parameterId, value);
    }
    bool queryFlag() override { return shared->queryFlag(); }

    Return<Handle> get(int dataId, const TypeInfo& type) override;
    Return<void> lock() override;
    Return<void> unlock() override;
    int32_t getFrameID() override { return shared->getFrameID(); }
    void setFrameID(int32_t id) override { shared->setFrameID(id); }
    Return<bool> isValid(int dataId) override;
    const Array<Handle>& getAll() const override { return shared->getAll(); }
    Array<Handle>& getAll() override { return shared->getAll(); }

private:
    // Runs operation on a device that keys frame holds by its current client only: this
    // wrapper's id is made current for the call, one wrapper at a time.
    template <typename Operation>
    auto asClient(Operation operation);

    BaseDevice* shared;
    RemoteDevice* remote;  // shared, when it is a remote device: it takes client ids per call
    int clientId;
};

}  // namespace MV
