/*
 * Declares a thin handle that puts a shared engine behind the SDK's handle interface. Its only
 * state is the engine pointer, so copies of that pointer decide how long the engine lives.
 */
#pragma once
// The engine's handle. Handles made by shareHandle share one engine; it stops with the last.
#include <memory>

#include "EngineCore.h"
#include "mv/UlvoHandle.h"

namespace depthengine {

class LocalHandle : public MV::BaseUlvoHandle {
public:
    explicit LocalHandle(std::shared_ptr<EngineCore> core);
    ~LocalHandle() override;

    using MV::BaseUlvoHandle::initializeDevice;
    MV::Return<MV::Device*> initializeDevice(const MV::Device::Configuration& configuration) override;
    bool isDeviceInitialized() override;
    MV::Return<MV::Device*> getDevice() override;
    MV::Return<MV::String> getVersion() const override;
    MV::CommandManager& getCommandManager() override;
    MV::EventManager& getEventManager() override;
    MV::Return<void> setConfigString(const MV::String& key, const MV::String& value, bool flag) override;
    MV::Return<MV::String> getConfigString(const MV::String& key) override;
    MV::Return<int> getConfigPathCount() override;
    MV::Return<MV::String> getConfigPath(int index) override;
    MV::Return<void> saveConfigFile() override;
    MV::UlvoHandle* shareHandle() override;

private:
    // Used without a null test, so a handle must be built on an engine that create has delivered.
    // Device pointers and manager references obtained through the handle do not extend this
    // ownership.
    std::shared_ptr<EngineCore> core;
};

}  // namespace depthengine
