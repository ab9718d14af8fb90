#pragma once
// One engine instance: its configuration, parameters, managers, services, event thread and
// device. Every handle on the engine shares it; the last one to go takes it down.
#include <memory>
#include <mutex>
#include <string>

#include "EngineCommandManager.h"
#include "EngineEventManager.h"
#include "EventPump.h"
#include "ParameterTable.h"
#include "SceneRenderer.h"
#include "mv/ConfigurationFile.h"
#include "mv/Device.h"
#include "mv/Enum.h"
#include "mv/LocalUlvoServices.h"
#include "mv/System.h"
#include "mv/UlvoHandle.h"

namespace depthengine {

class SceneDevice;
class EngineCore;

// The engine's services: installed for the SDK's error path while the engine lives. A report
// is logged, a fatal one is kept, and each throws "SYSTEM.Error" on the event thread.
class EngineServices : public MV::LocalUlvoServices {
public:
    explicit EngineServices(EngineCore& core);
    ~EngineServices() override;
    void reportError(const MV::Return<void>& result, bool fatal, const MV::String& context) override;
    using MV::LocalUlvoServices::reportError;

private:
    EngineCore& core;
};

struct EngineSettings {
    float frameRate = 30.0f;  // frames per second of wall time
    float timeScale = 1.0f;   // scene seconds per wall second
    int users = 2;            // people in the script
    PointingScript pointing = PointingScript::Full;
    CameraModel camera;
    std::string cameraName = "Synthetic depth camera";
};

class EngineCore {
public:
    // Reads the engine's configuration and parameter files; fails when they do not load.
    static MV::Return<void> create(const MV::UlvoHandle::Configuration& configuration, MV::System* system,
                                   std::shared_ptr<EngineCore>& out);
    ~EngineCore();

    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    MV::Return<MV::Device*> initializeDevice(const MV::Device::Configuration& configuration);
    MV::Device* device();

    MV::Return<MV::String> getConfigString(const MV::String& key);
    MV::Return<void> setConfigString(const MV::String& key, const MV::String& value, bool create);
    MV::Return<int> getConfigPathCount();
    MV::Return<MV::String> getConfigPath(int index);
    MV::Return<void> saveConfigFile();

    void log(int32_t level, const std::string& text);

    const EngineSettings& getSettings() const { return settings; }
    EngineCommandManager& commands() { return commandManager; }
    EngineEventManager& events() { return eventManager; }
    ParameterTable& parameters() { return *parameterTable; }
    EventPump& pump() { return *eventPump; }
    EngineServices& services() { return *engineServices; }
    bool backgroundTaken() const;

private:
    EngineCore(const MV::UlvoHandle::Configuration& configuration, MV::System* system);
    MV::Return<void> load();
    std::vector<std::string> leafPaths();

    MV::Return<void> takeBackgroundSnapshot(const MV::Enum& mode);
    MV::Return<void> resetBackground();
    MV::Return<void> saveCalibration();
    MV::Return<void> resetCalibration();
    MV::Return<void> saveParameters();

    MV::UlvoHandle::Configuration configuration;
    MV::System* system;
    EngineSettings settings;
    MV::ConfigurationFile config;
    std::string parameterPath;
    mutable std::mutex stateLock;
    bool background = false;

    // Declared in the order they are built; torn down in reverse (device first).
    EngineCommandManager commandManager;
    EngineEventManager eventManager;
    std::unique_ptr<ParameterTable> parameterTable;
    std::unique_ptr<EngineServices> engineServices;
    std::unique_ptr<EventPump> eventPump;
    std::mutex deviceLock;
    std::unique_ptr<SceneDevice> sceneDevice;
};

}  // namespace depthengine
