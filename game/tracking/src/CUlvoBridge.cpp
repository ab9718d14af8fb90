#include "tracking/CUlvoBridge.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/ProcessState.h"
#include "core/PropertyRegistration.h"
#include "mv/Context.h"
#include "mv/Device.h"
#include "platform/os/Event.h"
#include "tracking/CMutex.h"
#include "tracking/CUlvo3Bridge.h"
#include "tracking/CUlvoData.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {
CUlvoBridge* g_bridge = nullptr;
}

BRISKO_IMPLEMENT_CLASS_COMMON(CUlvoBridge, CBaseClass, true, &CUlvoBridge::CreateInstance)
CBaseClass* CUlvoBridge::CreateInstance() { return GetInstance(); }

void CUlvoBridge::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoBridge;
    ArrayOperations<C, CUlvoPlayer*> slots;
    slots.add = &C::AddPlayerSlot;
    slots.clear = &C::ClearPlayerSlots;
    slots.getCount = &C::GetPlayerSlotCount;
    slots.getAt = &C::GetPlayerSlot;
    slots.insert = &C::InsertPlayerSlot;
    slots.removeAt = &C::RemovePlayerSlot;
    slots.reserve = &C::ReservePlayerSlots;
    slots.setAt = &C::SetPlayerSlotProperty;
    RegisterArrayProperty<CUlvoPlayer*>(ci, "Players", slots, "CUlvoPlayer");
    // The four links are set by Id, not in the editor.
    RegisterPointerProperty<CUlvoPlayer, C>(ci, "UlvoPlayer1", "CUlvoPlayer", nullptr, &C::GetUlvoPlayer<1>,
                                            &C::StoreUlvoPlayer<1>, &C::SetUlvoPlayer<1>)
        ->SetEditorFlag(0);
    RegisterPointerProperty<CUlvoPlayer, C>(ci, "UlvoPlayer2", "CUlvoPlayer", nullptr, &C::GetUlvoPlayer<2>,
                                            &C::StoreUlvoPlayer<2>, &C::SetUlvoPlayer<2>)
        ->SetEditorFlag(0);
    RegisterPointerProperty<CUlvoPlayer, C>(ci, "UlvoPlayer3", "CUlvoPlayer", nullptr, &C::GetUlvoPlayer<3>,
                                            &C::StoreUlvoPlayer<3>, &C::SetUlvoPlayer<3>)
        ->SetEditorFlag(0);
    RegisterPointerProperty<CUlvoPlayer, C>(ci, "UlvoPlayer4", "CUlvoPlayer", nullptr, &C::GetUlvoPlayer<4>,
                                            &C::StoreUlvoPlayer<4>, &C::SetUlvoPlayer<4>)
        ->SetEditorFlag(0);
    RegisterValueProperty<int32_t, C>(ci, "PlayerCount", &C::GetPlayerCount, &C::StorePlayerCount, &C::SetPlayerCount,
                                      1);
}

CUlvoBridge::CUlvoBridge() {
    BRISKO_CONSTRUCT_CLASS();
    g_bridge = this;
    CreateSession();
}

CUlvoBridge::~CUlvoBridge() {
    if (g_bridge == this) g_bridge = nullptr;
}

CUlvoBridge* CUlvoBridge::Get() { return g_bridge; }

CUlvoBridge* CUlvoBridge::GetInstance() {
    if (!g_bridge) CObjectRegistry::Get()->AddLiveObject(new CUlvoBridge());
    return g_bridge;
}

void CUlvoBridge::CreateSession() {
    TrackingStarted = DeviceStarted = FirstFrameSeen = false;
    ClickCount = 0;
    LiveController = -1;
    imageBlock = nullptr;
    std::fputs("UlvoBridge DBG1\n", stderr);
    session = static_cast<CUlvo3Bridge*>(CUlvo3Bridge::CreateInstance());
    session->Initialize();
    std::fputs("UlvoBridge DBG2\n", stderr);
}

Result CUlvoBridge::Initialize() {
    GameThread = std::this_thread::get_id();
    if (CApplication* app = GetProcessApplication(); app && app->GetSettings())
        app->GetSettings()->RegisterOption("ShowUlvoWarningsInRetail", false);
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (int n = 1; n <= 4; ++n)
        ids.GetEntry("ID_ULVO_PLAYER_" + std::to_string(n))->AddReference(this, FindProperty("UlvoPlayer" + std::to_string(n)));
    InitParameters = static_cast<CUlvoInitParameters*>(CUlvoInitParameters::CreateInstance());
    InitParameters->Initialize();
    InitParameters->SetId(kUlvoInitParametersId);
    DataMutex = static_cast<CMutex*>(CMutex::CreateInstance());
    DataMutex->Initialize();
    EventMutex = static_cast<CMutex*>(CMutex::CreateInstance());
    EventMutex->Initialize();
    return kOk;
}

Result CUlvoBridge::Uninitialize() {
    if (TrackingStarted) StopTracking();
    // Blocks still registered must not reach the bridge once it is gone.
    for (CUlvoData* block : dataBlocks) block->registered = false;
    dataBlocks.clear();
    for (CBaseClass** owned : {reinterpret_cast<CBaseClass**>(&InitParameters), reinterpret_cast<CBaseClass**>(&DataMutex),
                               reinterpret_cast<CBaseClass**>(&EventMutex), reinterpret_cast<CBaseClass**>(&session)})
        if (CBaseClass* object = *owned) {
            *owned = nullptr;
            object->Uninitialize();
        }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

Result CUlvoBridge::StartTracking() {
    CUlvoInitParameters* p = InitParameters;
    const int32_t defaults = p ? std::max(p->DefaultPlayerCount, 0) : 0;
    const int32_t slots = p ? std::max(p->MaxPlayerCount, 0) : 0;
    defaultPlayers.resize(static_cast<size_t>(defaults), nullptr);
    Players.insert(Players.end(), static_cast<size_t>(slots), nullptr);
    for (int32_t i = 0; i < defaults; ++i) {
        auto* player = static_cast<CUlvoPlayer*>(CUlvoPlayer::CreateInstance());
        player->Initialize();
        if (player->data) player->data->SetPlayerIndex(i);
        char name[32];
        std::snprintf(name, sizeof name, "DefaultPlayer%d", i);
        player->SetName(name);
        SetPlayerSlot(i, player);
        defaultPlayers[static_cast<size_t>(i)] = player;
    }
    session->Start();
    ++ClickCount;
    UpdatePlayers();
    if (p && (p->DepthMap || p->CameraRgb || p->WebcamRgb || p->ConfidenceMap)) {
        imageBlock = static_cast<CUlvoData*>(CUlvoImageData::CreateInstance());
        imageBlock->Initialize();
    }
    TrackingStarted = true;
    return kOk;
}

void CUlvoBridge::StopTracking() {
    std::vector<CUlvoPlayer*> players;
    players.swap(defaultPlayers);
    for (CUlvoPlayer* player : players)
        if (player) player->Uninitialize();
    if (CBaseClass* block = imageBlock) {
        imageBlock = nullptr;
        block->Uninitialize();
    }
    StopSession();
    TrackingStarted = false;
}

MV::Device* CUlvoBridge::GetDevice() const { return session ? session->device.load() : nullptr; }

void CUlvoBridge::StartDevice() {
    RegisterPendingData();
    MV::Device* device = GetDevice();
    // Without a device (a failed start) there is nothing to start.
    if (DeviceStarted || !device) return;
    MV::Return<void> started = device->start();
    DeviceStarted = started.succeeded();
    started.ignoreError();
}

void CUlvoBridge::StopDevice() {
    MV::Device* device = GetDevice();
    if (!DeviceStarted || !device) return;
    device->stop(true).ignoreError();
    DeviceStarted = false;
    LiveController = -1;
}

void CUlvoBridge::StopSession() {
    StopDevice();
    if (!session) return;
    session->device = nullptr;
    if (session->context) {
        session->context->finalize();
        session->context = nullptr;
        session->handle = nullptr;
    }
}

void CUlvoBridge::Update(float elapsedSeconds) {
    for (CUlvoPlayer* player : std::vector<CUlvoPlayer*>(Players))
        if (player) player->Update(elapsedSeconds);
    // Controller events are queued whatever the setting, so the queue is drained every update.
    DispatchQueuedEvents();
}

void CUlvoBridge::OnFrame() {
    if (!DeviceStarted) return;
    if (FirstFrameSeen && DataMutex && DataMutex->Wait(0)) {
        for (CUlvoData* block : dataBlocks)
            if (block->registered) block->CopyFrame(true);
        DataMutex->Release();
    }
    FirstFrameSeen = true;
}

void CUlvoBridge::RegisterData(CUlvoData* block) {
    if (!block) return;
    if (DataMutex) DataMutex->Wait(os::kInfinite);
    dataBlocks.push_back(block);
    if (DataMutex) DataMutex->Release();
    if (!block->registered) block->registered = block->RegisterHandles(GetDevice());
}

void CUlvoBridge::UnregisterData(CUlvoData* block) {
    if (DataMutex) DataMutex->Wait(os::kInfinite);
    auto found = std::find(dataBlocks.begin(), dataBlocks.end(), block);
    if (found != dataBlocks.end()) dataBlocks.erase(found);
    if (DataMutex) DataMutex->Release();
    if (block) block->registered = false;
}

void CUlvoBridge::RegisterPendingData() {
    for (CUlvoData* block : dataBlocks)
        if (!block->registered) block->registered = block->RegisterHandles(GetDevice());
}

void CUlvoBridge::SetPlayerSlot(int32_t slot, CUlvoPlayer* player) {
    // A slot beyond the slots (an Id resolved before tracking started) is left alone.
    if (slot < 0 || static_cast<size_t>(slot) >= Players.size()) return;
    CUlvoPlayer*& current = Players[static_cast<size_t>(slot)];
    if (player) {
        current = player;
        UpdatePlayers();
        return;
    }
    CUlvoPlayer* fallback =
        static_cast<size_t>(slot) < defaultPlayers.size() ? defaultPlayers[static_cast<size_t>(slot)] : nullptr;
    if (current == fallback) {
        if (fallback) current = nullptr;
        return;
    }
    current = fallback;
    UpdatePlayers();
}

CUlvoPlayer* CUlvoBridge::GetPlayerSlot(int32_t slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < Players.size() ? Players[static_cast<size_t>(slot)] : nullptr;
}

void CUlvoBridge::SetPlayerSlotProperty(int32_t slot, CUlvoPlayer* player) {
    if (IsInitialized()) {
        SetPlayerSlot(slot, player);
        return;
    }
    if (slot >= 0 && static_cast<size_t>(slot) < Players.size()) Players[static_cast<size_t>(slot)] = player;
}

void CUlvoBridge::InsertPlayerSlot(int32_t slot, CUlvoPlayer* player) {
    if (slot < 0 || static_cast<size_t>(slot) > Players.size()) return;
    Players.insert(Players.begin() + slot, player);
}

void CUlvoBridge::RemovePlayerSlot(int32_t slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= Players.size()) return;
    Players.erase(Players.begin() + slot);
}

void CUlvoBridge::ReservePlayerSlots(int32_t count) {
    if (count > 0) Players.reserve(static_cast<size_t>(count));
}

void CUlvoBridge::ForgetPlayer(CUlvoPlayer* player) {
    for (CUlvoPlayer*& link : UlvoPlayers)
        if (link == player) link = nullptr;
    for (CUlvoPlayer*& entry : defaultPlayers)
        if (entry == player) entry = nullptr;
    for (size_t i = 0; i < Players.size(); ++i)
        if (Players[i] == player) SetPlayerSlot(static_cast<int32_t>(i), nullptr);
}

void CUlvoBridge::SetPlayerCount(int32_t count) {
    const int32_t defaults = InitParameters ? InitParameters->DefaultPlayerCount : 0;
    if (count > defaults) return;
    PlayerCount = count;
    SetIntParameter(bridge::ParamUserCount, -1, count);
    UpdatePlayers();
}

void CUlvoBridge::UpdatePlayers() {
    const int32_t slots = InitParameters ? InitParameters->MaxPlayerCount : 0;
    if (slots < 1) return;
    for (int32_t i = 0; i < slots && static_cast<size_t>(i) < Players.size(); ++i) {
        CUlvoPlayer* player = Players[static_cast<size_t>(i)];
        if (!player) continue;
        player->active = i < PlayerCount;
        const int32_t index = player->data ? player->data->PlayerIndex : -1;
        if (index >= 0 && InitParameters->Centroids)
            SetIntParameter(bridge::ParamUserCentroidCount, index + 1, player->CentroidsCount);
    }
}

CUlvoPlayer* CUlvoBridge::GetPlayer(int32_t slot) const {
    if (slot < 0 || slot >= PlayerCount || static_cast<size_t>(slot) >= Players.size()) return nullptr;
    return Players[static_cast<size_t>(slot)];
}

}  // namespace brisko
