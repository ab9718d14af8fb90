#pragma once
// The game's bridge to the depth SDK: owns the session, the stream selection, the default
// players and their slots, the data-block registry filled on the SDK's frame thread, the event
// queue handed to the game thread, error routing, commands and parameter helpers.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"
#include "core/BridgePaths.h"

namespace MV {
class Device;
}

namespace brisko {

class CMutex;
class CUlvo3Bridge;
class CUlvoData;
class CUlvoInitParameters;
class CUlvoPlayer;

// One game object's handler of a named SDK event: (payload, payload size).
struct UlvoEventCallback {
    const void* object = nullptr;   // null: the entry does nothing
    std::function<void(const void* data, int32_t size)> call;
    // Touches game objects: an event arriving on another thread waits in the queue for the
    // game thread's next update.
    bool gameThreadOnly = false;
};

struct UlvoEventRecord {
    std::string name;
    int32_t size = 0;
    const void* data = nullptr;
    bool copied = false;
    uint8_t buffer[32] = {};
};

class CUlvoBridge : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUlvoBridge, CBaseClass)
public:
    static constexpr const char* kClickEvent = bridge::EventClickDetected;
    static constexpr const char* kControllerCreatedEvent = bridge::EventControllerCreated;
    static constexpr const char* kControllerDestructedEvent = bridge::EventControllerDestructed;

    CUlvoBridge();
    ~CUlvoBridge() override;

    // The one bridge, created on first use; Get only looks.
    static CUlvoBridge* GetInstance();
    static CUlvoBridge* Get();

    Result Initialize() override;
    Result Uninitialize() override;

    Result StartTracking();
    void StopTracking();
    void StartDevice();
    void StopDevice();
    void StopSession();
    void Update(float elapsedSeconds);
    // SDK frame thread: copies the frame into the registered blocks unless the game holds DataMutex.
    void OnFrame();

    void RegisterData(CUlvoData* block);
    void UnregisterData(CUlvoData* block);
    void RegisterPendingData();

    void SetPlayerSlot(int32_t slot, CUlvoPlayer* player);
    // The Players property: the engine's array operations on the slots; once initialised an
    // element write goes through SetPlayerSlot.
    void AddPlayerSlot(CUlvoPlayer* player) { Players.push_back(player); }
    void ClearPlayerSlots() { Players.clear(); }
    int32_t GetPlayerSlotCount() const { return static_cast<int32_t>(Players.size()); }
    CUlvoPlayer* GetPlayerSlot(int32_t slot) const;
    void SetPlayerSlotProperty(int32_t slot, CUlvoPlayer* player);
    void InsertPlayerSlot(int32_t slot, CUlvoPlayer* player);
    void RemovePlayerSlot(int32_t slot);
    void ReservePlayerSlots(int32_t count);
    void SetPlayerCount(int32_t count);
    // The four player links bound to "ID_ULVO_PLAYER_1" .. "ID_ULVO_PLAYER_4".
    template <int N>
    CUlvoPlayer* GetUlvoPlayer() const { return UlvoPlayers[N - 1]; }
    template <int N>
    void StoreUlvoPlayer(CUlvoPlayer* player) { UlvoPlayers[N - 1] = player; }
    template <int N>
    void SetUlvoPlayer(CUlvoPlayer* player) {
        UlvoPlayers[N - 1] = player;
        SetPlayerSlot(N - 1, player);
    }
    int32_t GetPlayerCount() const { return PlayerCount; }
    void StorePlayerCount(int32_t count) { PlayerCount = count; }
    void UpdatePlayers();
    CUlvoPlayer* GetPlayer(int32_t slot) const;
    // Clears every slot that shows the player (it is going away).
    void ForgetPlayer(CUlvoPlayer* player);

    // Events, errors and commands.
    void QueueEvent(const std::string& name, const void* data, int32_t size);
    void DispatchQueuedEvents();
    void DispatchEvent(const UlvoEventRecord& record);
    // The entry of a name (inserted empty when absent). Writing through it races with events
    // delivered at once on the SDK's threads: game code sets entries with SetEventCallback.
    UlvoEventCallback& EventCallback(const std::string& name);
    // Replaces the callback of a name; safe while the SDK's threads deliver events.
    void SetEventCallback(const std::string& name, UlvoEventCallback callback);
    // Removes the callback of a name. Outside a callback it also waits until the name's callbacks
    // running on other threads have returned, so that their object may be destroyed afterwards.
    void UnregisterEventCallback(const std::string& name);
    void ReportError(uint32_t code, const std::string& message, bool fatal);
    // Waits for the command's reply; false without a device or for an empty name.
    bool SendCommand(const std::string& name);

    void SetBoolParameter(const std::string& path, bool value);
    void SetIntParameter(const std::string& path, int32_t user, int32_t value);
    void SetFloatParameter(float value, const std::string& path, int32_t user);
    void SetUIEnabled(bool value);
    void SetBackgroundMode();
    float GetFloatParameter(const std::string& path);
    std::string GetCameraName();
    void GetCameraToWorld(float out[16]);

    MV::Device* GetDevice() const;
    // False without a device (a failed start): the game runs on without depth data.
    bool HasDevice() const { return GetDevice() != nullptr; }
    size_t QueuedEventCount();

    std::vector<CUlvoPlayer*> Players;   // the slots
    CUlvoPlayer* UlvoPlayers[4] = {};
    int32_t PlayerCount = 1;
    CFilename ConfigurationFile;
    CUlvoData* imageBlock = nullptr;
    std::vector<CUlvoPlayer*> defaultPlayers;
    CMutex* DataMutex = nullptr;
    CMutex* EventMutex = nullptr;
    CUlvoInitParameters* InitParameters = nullptr;
    CUlvo3Bridge* session = nullptr;
    std::vector<CUlvoData*> dataBlocks;
    std::map<std::string, UlvoEventCallback> EventCallbacks;
    // Guards EventCallbacks: with MultithreadedDrivers off the SDK's threads look callbacks up
    // while the game thread changes them. Callbacks run outside it.
    std::mutex EventCallbacksLock;
    // The callbacks running now (by name and thread), and the signal that one has returned.
    std::vector<std::pair<std::string, std::thread::id>> RunningEventCallbacks;
    std::condition_variable EventCallbackReturned;
    std::vector<UlvoEventRecord> EventQueue;
    std::function<void(uint32_t code, const std::string& message, bool fatal)> ErrorHandler;
    // The thread that initialised the bridge and drains its queue.
    std::thread::id GameThread;

    // Written on one thread, read on another.
    std::atomic<bool> TrackingStarted{false};
    std::atomic<bool> DeviceStarted{false};
    std::atomic<bool> FirstFrameSeen{false};
    std::atomic<int32_t> ClickCount{0};
    // The controller of the last controller event delivered (-1 after a destruction or none):
    // kept whether or not a callback listens, so a pointer registering later catches up.
    std::atomic<int32_t> LiveController{-1};

private:
    void CreateSession();
    // Copies the payload (dropped from 32 bytes on) and appends the event to the queue.
    void Enqueue(UlvoEventRecord record);
};

}  // namespace brisko
