#pragma once
// The system commands a remote client calls, answered from the engine's own objects: the
// catalogue of commands ("SYSTEM.COMMANDS."), the events ("SYSTEM.EVENTS."), the version and
// configuration of the handle ("SYSTEM."), the device ("DEVICE.") and the update switch
// ("SERVER."). A command the table lacks goes to the engine's command manager.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "EngineCommandManager.h"
#include "mv/Device.h"
#include "mv/EventManager.h"
#include "mv/UlvoHandle.h"

namespace depthserver {

class ServerCommands {
public:
    // pushParametersChanged: tells the client that parameters changed (ids, values).
    using ParametersPush = std::function<void(const MV::Array<int>& ids, const MV::Array<MV::RawData>& values)>;

    ServerCommands(MV::UlvoHandle& handle, MV::Device& device, ParametersPush pushParameters);

    // The manager that runs name: the table's own, or the engine's.
    MV::CommandManager& managerOf(const MV::String& name);
    // Events this server throws itself, beyond the engine's.
    static bool isServerEvent(const MV::String& name);

    // Undoes what the client of the session that ends left running or registered: the frame
    // updates it started, and the data and parameters it registered.
    void endSession();
    // Whether the frame updates the session started still run, so that its end stops them.
    bool updatesRunning();
    // The path the session registered under a data id; empty for an id it did not register.
    std::string dataPath(int32_t id);

private:
    bool own(const MV::String& name);

    // SYSTEM.COMMANDS.
    uint32_t getCount();
    MV::String getName(uint32_t index);
    MV::Return<MV::FunctionTypeInfo> getType(const MV::String& name);
    MV::Return<MV::Attributes> getAttributes(const MV::String& name);
    MV::Return<MV::RawData> getMetaInfo(const MV::String& name, const MV::TypeInfo& type);
    MV::Return<bool> commandIsRegistered(const MV::String& name);
    MV::Return<MV::TypeInfo> getMetaInfoType(const MV::String& name);
    // SYSTEM.EVENTS.
    MV::String eventName(unsigned int index);
    unsigned int eventCount();
    bool isSystemEvent(const MV::String& name);
    MV::String translateAlias(const MV::String& name);
    bool eventIsRegistered(const MV::String& name);
    MV::Return<MV::FunctionTypeInfo> eventType(const MV::String& name);
    MV::Return<MV::Attributes> eventAttributes(const MV::String& name);
    MV::Return<MV::RawData> eventMetaInfo(const MV::String& name, const MV::TypeInfo& type);
    MV::Return<bool> eventIsValid(const MV::String& name);
    MV::Return<MV::TypeInfo> eventMetaInfoType(const MV::String& name);
    // SYSTEM.
    MV::Return<MV::String> getVersion();
    void setString(const MV::String& key, const MV::String& value, bool flag);
    MV::Return<MV::String> getString(const MV::String& key);
    MV::Return<int32_t> getPathCount();
    MV::String getPath(uint32_t index);
    MV::Return<void> save();
    // DEVICE.
    uint32_t getDataCount(bool flag);
    MV::String getDataName(uint32_t index, bool flag);
    MV::Return<MV::TypeInfo> getDataType(const MV::String& path);
    MV::Return<MV::RawData> getParameter(int32_t id, const MV::TypeInfo& type);
    MV::Return<void> setParameter(int32_t id, const MV::RawData& value);
    MV::Return<int32_t> getParameterCount();
    MV::Return<MV::TypeInfo> getParameterType(const MV::String& path);
    MV::Return<int32_t> registerData(const MV::String& path, const MV::TypeInfo& type, bool flag);
    MV::Return<void> unregisterData(int32_t id);
    MV::Return<void> setDataAutoUpdateFlag(int32_t id, bool flag);
    MV::Return<bool> isDataAutoUpdated(int32_t id);
    MV::String getParameterName(uint32_t index);
    MV::Return<int32_t> registerParameter(const MV::String& path, const MV::TypeInfo& type);
    MV::Return<void> unregisterParameter(int32_t id);
    MV::Return<MV::Attributes> getDeviceAttributes(const MV::String& path);
    MV::Return<MV::RawData> getDeviceMetaInfo(const MV::String& path, const MV::TypeInfo& type);
    // SERVER.
    MV::Return<void> startUpdate();
    MV::Return<void> stopUpdate();
    MV::Return<MV::TypeInfo> serverMetaInfoType(const MV::String& name);

    MV::UlvoHandle& handle;
    MV::Device& device;
    MV::CommandManager& engineCommands;
    MV::EventManager& engineEvents;
    ParametersPush pushParameters;
    depthengine::EngineCommandManager table;

    std::mutex sessionLock;  // guards what the session holds
    bool updatesStarted = false;
    // One entry for each registration the session made and has not undone (the device counts
    // each one of the same path).
    std::multiset<int32_t> sessionData;
    std::map<int32_t, std::string> sessionPaths;
    std::multiset<int32_t> sessionParameters;
};

}  // namespace depthserver
