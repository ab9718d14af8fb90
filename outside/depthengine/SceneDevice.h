#pragma once
// The engine's device: a frame thread renders the scripted scene at the configured rate into
// frames of the registered data items, publishes each one and throws "DEVICE.DataFrame" on
// that thread; the user, controller and gesture events it derives go through the engine's
// event thread. updateFrame makes the newest published frame current; the data-frame face
// reads the current frame, which stays alive until the next update (after a stop, until no
// client holds it). Positions (key points, mass centres, centroids, vertices) are delivered in
// the middleware's frame: x to the camera's right, y away from the camera, z up.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DataCatalogue.h"
#include "SceneRenderer.h"
#include "SceneScript.h"
#include "SceneTrackers.h"
#include "mv/BaseDevice.h"
#include "mv/Thread.h"

namespace depthengine {

class EngineCore;
struct DeviceFrame;

class SceneDevice : public MV::BaseDevice {
public:
    SceneDevice(EngineCore& core, const MV::Device::Configuration& configuration);
    ~SceneDevice() override;

    uint32_t getStatus() override;
    int32_t getFrameId() override;
    MV::Return<void> updateFrame(bool flag, int timeoutMs) override;
    void lockFrame() override;
    void releaseFrame() override;
    MV::DataFrame& getDataFrame() override { return *this; }
    MV::Return<MV::String> getDataName(unsigned int index, bool flag) override;
    MV::Return<unsigned int> getDataCount(bool flag) override;
    MV::Return<MV::String> getParameterName(unsigned int index) override;
    MV::Return<int> getParameterCount() override;
    MV::Return<void> start() override;
    MV::Return<void> stop(bool flag) override;
    MV::CommandManager& getCommandManager() override;
    MV::EventManager& getEventManager() override;
    MV::Return<MV::Attributes> getAttributes(const MV::String& path) override;
    MV::Return<MV::TypeInfo> getDataType(const MV::String& path) override;
    MV::Return<MV::TypeInfo> getParameterType(const MV::String& path) override;
    MV::Return<void> setDataAutoUpdateFlag(int dataId, bool autoUpdate) override;
    MV::Return<bool> isDataAutoUpdated(int dataId) override;
    MV::Return<int> registerData(const MV::String& path, const MV::TypeInfo& type, bool flag) override;
    MV::Return<void> unregisterData(int dataId) override;
    MV::Return<void> unregisterParameter(int parameterId) override;
    MV::Return<int> registerParameter(const MV::String& path, const MV::TypeInfo& type) override;
    MV::Return<MV::RawData> getMetaInfo(const MV::String& path, const MV::TypeInfo& metaInfoType) override;
    MV::Return<MV::RawData> getParameter(int parameterId, const MV::TypeInfo& type) override;
    MV::Return<void> setParameter(int parameterId, const MV::RawData& value) override;

    MV::Return<DataFrame::Handle> get(int dataId, const MV::TypeInfo& type) override;
    MV::Return<void> lock() override;
    MV::Return<void> unlock() override;
    int32_t getFrameID() override;
    void setFrameID(int32_t id) override;
    MV::Return<bool> isValid(int dataId) override;
    const MV::Array<DataFrame::Handle>& getAll() const override;
    MV::Array<DataFrame::Handle>& getAll() override;

    bool queryFlag() override { return false; }
    using MV::BaseDevice::reportError;

    // Renders and publishes the next frame (the frame thread's work; public for the thread).
    void produceFrame();

    // Calls of the device's path, parameter and command faces since the library was loaded, all
    // of them or only those given an empty path: lets tests prove that a caller asked nothing.
    static uint64_t requestCount(bool emptyPathsOnly);

private:
    class FrameThread;
    struct Registration {
        bool used = false;
        DataPath path{};
        std::string name;
        int references = 0;
        bool autoUpdate = true;
    };

    MV::Return<void> checkDataId(int dataId) const;
    // The frame of the wanted items from this state and the last rendering.
    std::shared_ptr<DeviceFrame> makeFrame(const std::vector<Registration>& wanted, const SceneState& state);
    void throwFrameEvent(int32_t id);

    EngineCore& core;
    std::atomic<uint32_t> status;

    mutable std::mutex registryLock;
    std::vector<Registration> registry;

    mutable std::mutex frameLock;
    std::condition_variable frameChanged;
    std::shared_ptr<DeviceFrame> pending;  // newest published frame
    std::shared_ptr<DeviceFrame> current;  // the frame made current by updateFrame
    MV::Array<MV::DataFrame::Handle> all;  // the current frame's items, as getAll hands them out
    std::multiset<int> lockers;            // client ids holding the current frame
    bool stopped = false;                  // stopped since the last frame: none will come
    bool heldThroughStop = false;          // the current frame outlived a stop: its last holder frees it

    // Frame-thread state.
    SceneScript script;
    SceneRenderer renderer;
    RenderedFrame rendered;
    UserTracker users;
    UiTracker controller;
    int64_t frameIndex = 0;

    std::unique_ptr<FrameThread> frameThread;
};

}  // namespace depthengine
