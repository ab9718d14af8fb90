#pragma once
// The device of a remote handle: registry and parameter operations are "DEVICE." commands of
// the engine server; a pulse thread reads the frames, events and errors the server pushes, keeps
// the newest frame in a local data frame and throws them into the handle's event manager.
//
// Clients hold the frame by client id, not by a thread-owned lock: the pulse thread writes a new
// frame only while no client holds it, and a release never gives back more than its client took.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "DataFrameImpl.h"
#include "mv/BaseDevice.h"
#include "mv/CommandHandle.h"
#include "mv/EventThrower.h"
#include "mv/Events.h"
#include "mv/Thread.h"

namespace MV {

class UNE_Core;
class RemoteUlvoServices;

class RemoteDevice : public BaseDevice, public CThread {
public:
    // Makes and initialises a device on core, served by services; the caller owns it.
    static Return<RemoteDevice&> create(const Device::Configuration& configuration, UNE_Core* core,
                                        RemoteUlvoServices* services);

    RemoteDevice(UNE_Core* core, RemoteUlvoServices* services);
    ~RemoteDevice() override;

    virtual Return<void> initialize(const Device::Configuration& configuration);
    virtual Return<TypeInfo> getMetaInfoType(const String& name);
    // Reads one queued frame message into the data frame.
    virtual void processFrameMessage();

    uint32_t getStatus() override { return status.load(); }
    int32_t getFrameId() override { return frame.getFrameID(); }
    Return<void> updateFrame(bool flag, int timeoutMs) override;
    void lockFrame() override { lockFrameAs(getCurrentClient()); }
    void releaseFrame() override { releaseFrameAs(getCurrentClient()); }
    DataFrame& getDataFrame() override { return *this; }
    Return<String> getDataName(unsigned int index, bool flag) override;
    Return<unsigned int> getDataCount(bool flag) override;
    Return<String> getParameterName(unsigned int index) override;
    Return<int> getParameterCount() override;
    Return<void> start() override;
    Return<void> stop(bool flag) override;
    CommandManager& getCommandManager() override;
    EventManager& getEventManager() override;
    Return<Attributes> getAttributes(const String& path) override;
    Return<TypeInfo> getDataType(const String& path) override;
    Return<TypeInfo> getParameterType(const String& path) override;
    Return<void> setDataAutoUpdateFlag(int dataId, bool autoUpdate) override;
    Return<bool> isDataAutoUpdated(int dataId) override;
    Return<int> registerData(const String& path, const TypeInfo& type, bool flag) override;
    Return<void> unregisterData(int dataId) override;
    Return<void> unregisterParameter(int parameterId) override;
    Return<int> registerParameter(const String& path, const TypeInfo& type) override;
    Return<RawData> getMetaInfo(const String& path, const TypeInfo& metaInfoType) override;
    Return<RawData> getParameter(int parameterId, const TypeInfo& type) override;
    Return<void> setParameter(int parameterId, const RawData& value) override;
    bool queryFlag() override { return false; }
    using BaseDevice::reportError;
    void reportError(const Return<void>& error, bool fatal, const String& context) override;

    // The data-frame face, for the current client.
    Return<Handle> get(int dataId, const TypeInfo& type) override { return getAs(getCurrentClient(), dataId, type); }
    Return<void> lock() override { return lockAs(getCurrentClient()); }
    Return<void> unlock() override { return unlockAs(getCurrentClient()); }
    int32_t getFrameID() override { return frame.getFrameID(); }
    void setFrameID(int32_t id) override { frame.setFrameID(id); }
    Return<bool> isValid(int dataId) override { return isValidAs(getCurrentClient(), dataId); }
    const Array<Handle>& getAll() const override { return frame.getAll(); }
    Array<Handle>& getAll() override { return frame.getAll(); }

    // The frame operations on behalf of an explicit client (a device wrapper's own id).
    void lockFrameAs(int client);
    void releaseFrameAs(int client);
    Return<Handle> getAs(int client, int dataId, const TypeInfo& type);
    Return<void> lockAs(int client);
    Return<void> unlockAs(int client);
    Return<bool> isValidAs(int client, int dataId);

    const char* getName() const override { return "ClientDevice_ProcessPulseMessages"; }
    void run(uint32_t threadId) override;
    void unblock() override;
    // Ends the pulse thread and waits for it (a device replaced by a newer one on its handle).
    void stopPulse();

private:
    bool isRunning();
    void setPushMode(bool on);
    // Asks for the next frame while fewer than the window are queued, else owes the request
    // until the queue has drained; with owedOnly, only a request owed is sent.
    void requestFrameIfRoom(bool owedOnly);
    void processEventMessage();
    void processErrorMessage();
    void reportToServices(const Return<void>& error);
    // Hold bookkeeping; holdLock held.
    void waitWhileWritingLocked(std::unique_lock<std::mutex>& guard);
    void onParametersChanged(const String& name, const Array<int>& ids, const Array<RawData>& values);
    void onStatus(const String& name, const Enum& value);
    void removeListeners();

    UNE_Core* core;
    RemoteUlvoServices* services;
    std::atomic<uint32_t> status{0};

    // Frames read and not yet taken by updateFrame.
    std::mutex signalLock;
    std::condition_variable frameSignal;
    uint32_t framesReady = 0;

    std::mutex eventLock;
    std::mutex errorLock;

    // Holds of the frame by client id, and the pulse thread's write.
    std::mutex holdLock;
    std::condition_variable holdChanged;
    std::map<int, uint32_t> holds;
    bool writing = false;

    DataFrameImpl frame{0};
    // Pulse thread only: the images of the frame before, read into again when nobody holds them.
    std::vector<RawData> frameSpares;
    int32_t lastFrameId = -1;
    // The id of the newest frame received, known before it is read (which waits while a client
    // holds the frame): an update waits for that frame.
    std::atomic<int32_t> arrivingFrameId{0};
    std::atomic<bool> pushMode{false};
    // A frame is asked for by the connection thread as soon as the one before has been queued,
    // or by the pulse thread when the queue was full then.
    std::mutex requestLock;
    bool requestOwed = false;
    uint64_t connectionsSeen = 0;  // pulse thread: the connection push mode was sent on
    std::mutex runningLock;
    // Also read by a frame write waiting on the hold lock.
    std::atomic<bool> running{false};
    Return<void> fatalError;
    EventThrower<ErrorEvent> errorThrower;
    bool listenersRegistered = false;

    std::mutex parameterLock;
    std::map<int, RawData> parameterCache;

    // The handles keep their ticket between send and wait: one command at a time.
    std::mutex commandLock;
    CommandHandle<uint32_t(bool)> getDataCountHandle;
    CommandHandle<String(uint32_t, bool)> getDataNameHandle;
    CommandHandle<Return<TypeInfo>(const String&)> getDataTypeHandle;
    CommandHandle<Return<RawData>(int32_t, const TypeInfo&)> getParameterHandle;
    CommandHandle<Return<void>(int32_t, const RawData&)> setParameterHandle;
    CommandHandle<Return<int32_t>()> getParameterCountHandle;
    CommandHandle<Return<TypeInfo>(const String&)> getParameterTypeHandle;
    CommandHandle<Return<int32_t>(const String&, const TypeInfo&, bool)> registerDataHandle;
    CommandHandle<Return<void>(int32_t)> unregisterDataHandle;
    CommandHandle<Return<void>(int32_t, bool)> setDataAutoUpdateFlagHandle;
    CommandHandle<Return<bool>(int32_t)> isDataAutoUpdatedHandle;
    CommandHandle<String(uint32_t)> getParameterNameHandle;
    CommandHandle<Return<int32_t>(const String&, const TypeInfo&)> registerParameterHandle;
    CommandHandle<Return<void>(int32_t)> unregisterParameterHandle;
    CommandHandle<Return<Attributes>(const String&)> getAttributesHandle;
    CommandHandle<Return<RawData>(const String&, const TypeInfo&)> getMetaInfoHandle;
    CommandHandle<Return<void>()> startUpdateHandle;
    CommandHandle<Return<void>()> stopUpdateHandle;
    CommandHandle<Return<TypeInfo>(const String&)> getMetaInfoTypeHandle;
};

}  // namespace MV
