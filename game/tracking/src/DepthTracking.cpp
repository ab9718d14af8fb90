// The depth bridge, its extractors and the menus' depth pointer as the wall game sees them, and
// the bridge's state-probe lines.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "platform/os/Event.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoData.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"
#include "hud/CHudCursor.h"
#include "tracking/CUlvoUIPointingDevice.h"
#include "tracking/TrackingClasses.h"
#include "tracking/UlvoDepthTracking.h"
#include "tracking/UlvoDataLock.h"
#include "wall/CAvatarManager.h"
#include "wallgame/GameStateProbe.h"
#include "widgets/CMenuManager.h"

namespace brisko {

namespace {

// The menu's depth pointer, loaded from the start-up package.
CUlvoUIPointingDevice* MenuDepthPointer() {
    CBaseClass* object = CObjectIdTable::Global().FindObject("ID_ULVO_UI_POINTING_DEVICE");
    return object ? static_cast<CUlvoUIPointingDevice*>(object->IsKindOf("CUlvoUIPointingDevice")) : nullptr;
}

// Gives the menu's depth pointer the menus' HUD cursor and lists it with the menu manager, as
// the menus' other pointing devices are: the manager hands it its context frame and receives
// its events (a screen's own listener may have taken them meanwhile). Without the menus or
// their cursor nothing happens.
void ConnectToMenus(CUlvoUIPointingDevice* pointer) {
    CMenuManager* menus = CMenuManager::Get();
    CHudCursor* cursor = menus ? menus->GetHudCursor() : nullptr;
    if (!pointer || !cursor) return;
    pointer->StoreCursor(cursor);
    bool listed = false;
    for (int32_t i = 0; i < menus->GetPointingDeviceCount(); ++i) listed |= menus->GetPointingDeviceAt(i) == pointer;
    if (!listed) menus->AddPointingDevice(pointer);
    pointer->EventHandler.Bind(menus, &CMenuManager::OnPointerEvent);
    pointer->SetContextFrame(menus->GetContextFrame());
}

// The screens' listener of the menu's depth pointer (the pointer raises events to a bound target).
struct UiPointerListener {
    void Raise(int32_t code, CHudPointingDevice* device) {
        if (listener) listener(code, device);
    }
    std::function<void(int32_t, CBaseClass*)> listener;
};

UiPointerListener& MenuPointerListener() {
    static UiPointerListener holder;
    return holder;
}

CUlvoPlayerMaskData* AsMask(CBaseClass* object) {
    return object ? static_cast<CUlvoPlayerMaskData*>(object->IsKindOf("CUlvoPlayerMaskData")) : nullptr;
}

CUlvoImageData* AsImages(CBaseClass* object) {
    return object ? static_cast<CUlvoImageData*>(object->IsKindOf("CUlvoImageData")) : nullptr;
}

CUlvoSourcePointsData* AsSourcePoints(CBaseClass* object) {
    return object ? static_cast<CUlvoSourcePointsData*>(object->IsKindOf("CUlvoSourcePointsData")) : nullptr;
}

// The first player: the avatar manager's player one.
CGameAvatar* PlayerOneAvatar() {
    CAvatarManager* avatars = CAvatarManager::Get();
    return avatars ? avatars->GetPlayerOne() : nullptr;
}

int32_t UserOf(const void* data, int32_t size) {
    int32_t user = 0;
    if (data && size >= 4) std::memcpy(&user, data, sizeof user);
    return user;
}

// The game's event callbacks. With MultithreadedDrivers off the bridge calls them on the SDK's
// event thread, where a board's handler (closing the board, changing its state) would race the
// game thread: an event arriving off the game thread waits here until the next bridge update.
struct GameEventCallbacks {
    using Callback = std::shared_ptr<const std::function<void(int32_t)>>;
    std::mutex mutex;
    std::map<std::string, Callback> callbacks;
    std::vector<std::pair<Callback, int32_t>> pending;
    std::thread::id gameThread;

    void Deliver(const std::string& name, int32_t user) {
        Callback callback;
        {
            std::lock_guard<std::mutex> lock(mutex);
            const auto found = callbacks.find(name);
            if (found == callbacks.end()) return;
            callback = found->second;
            if (std::this_thread::get_id() != gameThread) {
                pending.emplace_back(callback, user);
                return;
            }
        }
        (*callback)(user);
    }
    // Game thread: the waiting events whose callback is still the one they were meant for.
    void RunPending() {
        std::vector<std::pair<Callback, int32_t>> due;
        {
            std::lock_guard<std::mutex> lock(mutex);
            due.swap(pending);
        }
        for (const auto& [callback, user] : due) {
            bool current = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                for (const auto& entry : callbacks) current = current || entry.second == callback;
            }
            if (current) (*callback)(user);
        }
    }
};

GameEventCallbacks& GameCallbacks() {
    static GameEventCallbacks callbacks;
    return callbacks;
}


}  // namespace

std::string DescribeDepthTracking() {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (!bridge) return "depth.bridge=none\n";
    std::string out = "depth.bridge=1\ndepth.device=" + std::to_string(bridge->DeviceStarted ? 1 : 0) + "\n";
    out += "depth.clicks=" + std::to_string(bridge->ClickCount.load()) + "\n";
    CUlvoPlayer* player = bridge->GetPlayer(0);
    CUlvoPlayerData* data = player ? player->GetData() : nullptr;
    std::string points;
    {
        UlvoDataLock lock;
        if (data && data->dataReady)
            for (const CVector3& p : data->skeleton) {
                char text[64];
                std::snprintf(text, sizeof text, "%s%.4f,%.4f,%.4f", points.empty() ? "" : ";", p.x, p.y, p.z);
                points += text;
            }
        out += "depth.player0.active=" + std::to_string(data && data->active ? 1 : 0) + "\n";
    }
    out += "depth.player0.keypoints=" + points + "\n";
    // The menu's depth pointer: its status, normalised x and z, the cursor target it sets, whether
    // the menus show that cursor, and the status and x and z the target was set from (the block
    // may hold a newer frame by now).
    if (CUlvoUIPointingDevice* pointer = MenuDepthPointer()) {
        CVector3 at;
        int32_t status = UI_POINTER_STATUS_Unknown;
        if (CUlvoUIPointerData* block = pointer->UlvoUIPointerData) {
            UlvoDataLock lock;
            at = block->Coordinates;
            status = block->Status;
        }
        const CHudCursor* cursor = pointer->GetCursor();
        char text[200];
        std::snprintf(text, sizeof text,
                      "depth.pointer=%d %.4f,%.4f\ndepth.pointer.cursor=%d,%d active=%d from=%d %.4f,%.4f\n", status,
                      at.x, at.z, cursor ? static_cast<int32_t>(cursor->GetTargetPositionX()) : -1,
                      cursor ? static_cast<int32_t>(cursor->GetTargetPositionY()) : -1, cursor && cursor->Active ? 1 : 0,
                      pointer->cursorSourceStatus, pointer->cursorSource.x, pointer->cursorSource.z);
        out += text;
        // Its place among the menus' pointing devices and the class of the one they follow.
        if (CMenuManager* menus = CMenuManager::Get()) {
            int32_t listed = -1;
            for (int32_t i = 0; i < menus->GetPointingDeviceCount(); ++i)
                if (menus->GetPointingDeviceAt(i) == pointer) listed = i;
            const CHudPointingDevice* followed = menus->GetLastActiveDevice();
            out += "depth.pointer.menus=" + std::to_string(listed) + "/" + std::to_string(menus->GetPointingDeviceCount()) +
                   " " + (followed ? followed->GetClassName() : std::string("none")) + "\n";
        }
    }
    return out;
}

// ---- The depth bridge

bool UlvoDepthBridge::Exists() const { return CUlvoBridge::Get() != nullptr; }

bool UlvoDepthBridge::Create(ErrorDelegate onError) {
    CUlvoBridge* bridge = CUlvoBridge::GetInstance();
    if (Failed(bridge->Initialize())) return false;
    bridge->ErrorHandler = [onError](uint32_t code, const std::string& message, bool fatal) {
        if (onError) onError(static_cast<int32_t>(code), message, fatal);
    };
    return true;
}

void UlvoDepthBridge::Configure(const DepthBridgeSetup& setup) {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    CUlvoInitParameters* p = bridge ? bridge->InitParameters : nullptr;
    if (!p) return;
    UlvoDataLock lock;
    p->CameraRgb = setup.cameraRgb;
    p->RetailCalibrationPath = CFilename(setup.retailCalibrationPath, setup.retailCalibrationPath, false);
    p->MultithreadedDrivers = setup.multithreadedDrivers;
    p->DefaultPlayerCount = setup.defaultPlayerCount;
}

int32_t UlvoDepthBridge::StartSession() {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (!bridge) return -1;
    // A session that cannot start leaves the game running without depth data.
    bridge->StartTracking();
    bridge->SetId("ID_GLOBAL_ULVO_BRIDGE");
    return 0;
}

void UlvoDepthBridge::StartDevice() {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->StartDevice();
}

void UlvoDepthBridge::StopDevice() {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->StopDevice();
}

bool UlvoDepthBridge::DeviceStarted() const {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    return bridge && bridge->DeviceStarted;
}

void UlvoDepthBridge::SetBackgroundMode() {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->SetBackgroundMode();
}

void UlvoDepthBridge::SetUIEnabled(bool enabled) {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->SetUIEnabled(enabled);
}

void UlvoDepthBridge::SetBoolParameter(const std::string& path, bool value) {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->SetBoolParameter(path, value);
}

void UlvoDepthBridge::SetFloatParameter(float value, const std::string& path, int32_t user) {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->SetFloatParameter(value, path, user);
}

void UlvoDepthBridge::SetIntParameter(int32_t value, const std::string& path, int32_t user) {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->SetIntParameter(path, user, value);
}

void UlvoDepthBridge::SendCommand(const std::string& name) {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->SendCommand(name);
}

std::string UlvoDepthBridge::CameraName() const {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    return bridge ? bridge->GetCameraName() : std::string();
}

void UlvoDepthBridge::Update(float dt) {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->Update(dt);
    GameCallbacks().RunPending();
}

void UlvoDepthBridge::Stop() {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (!bridge) return;
    bridge->SetUIEnabled(true);
    bridge->StopDevice();
    bridge->StopTracking();
}

void UlvoDepthBridge::Release() {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->Uninitialize();
}

void UlvoDepthBridge::SetEventCallback(const std::string& name, EventCallback callback) {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (!bridge) return;
    {
        GameEventCallbacks& game = GameCallbacks();
        std::lock_guard<std::mutex> lock(game.mutex);
        game.callbacks[name] = std::make_shared<const std::function<void(int32_t)>>(std::move(callback));
    }
    bridge->SetEventCallback(name, {bridge, [name](const void* data, int32_t size) {
                                         GameCallbacks().Deliver(name, UserOf(data, size));
                                     }});
}

void UlvoDepthBridge::RemoveEventCallback(const std::string& name) {
    {
        GameEventCallbacks& game = GameCallbacks();
        std::lock_guard<std::mutex> lock(game.mutex);
        game.callbacks.erase(name);
    }
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->UnregisterEventCallback(name);
}

// ---- The extractors

CBaseClass* UlvoDepthExtractors::CreatePlayerMaskExtractor(int32_t playerIndex) {
    auto* mask = static_cast<CUlvoPlayerMaskData*>(CUlvoPlayerMaskData::CreateInstance());
    mask->SetPlayerIndex(playerIndex);
    mask->Initialize();
    return mask;
}

bool UlvoDepthExtractors::HasFrame(CBaseClass* extractor) const {
    UlvoDataLock lock;
    if (CUlvoPlayerMaskData* mask = AsMask(extractor)) return mask->hasFrame;
    if (CUlvoImageData* images = AsImages(extractor)) return images->hasFrame;
    return false;
}

CBaseClass* UlvoDepthExtractors::CreateDepthImageExtractor() {
    CBaseClass* images = CUlvoImageData::CreateInstance();
    images->Initialize();
    return images;
}

CBaseClass* UlvoDepthExtractors::CreateSourcePointsData() {
    CBaseClass* points = CUlvoSourcePointsData::CreateInstance();
    points->Initialize();
    return points;
}

// The frame thread rewrites the block's copy once the data mutex is free: the caller gets a
// game-thread copy taken under the mutex, valid until the next call.
bool UlvoDepthExtractors::DepthImage(CBaseClass* extractor, const int16_t*& pixels, int32_t& width, int32_t& height) {
    static std::vector<int16_t> gameCopy;
    CUlvoImageData* images = AsImages(extractor);
    if (!images) return false;
    UlvoDataLock lock;
    const uint8_t* bytes = nullptr;
    if (!images->GetDepthImage(bytes, width, height) || !bytes || width <= 0 || height <= 0) return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Only a 16-bit image has the bytes read here.
    const CSynchronizedUlvoImage* depth = images->images[0];
    if (depth->UseCopy && depth->AllocatedBytes < count * sizeof(int16_t)) return false;
    gameCopy.resize(count);
    std::memcpy(gameCopy.data(), bytes, gameCopy.size() * sizeof(int16_t));
    pixels = gameCopy.data();
    return true;
}

bool UlvoDepthExtractors::MaskSize(CBaseClass* extractor, int32_t& width, int32_t& height) const {
    CUlvoPlayerMaskData* mask = AsMask(extractor);
    if (!mask) return false;
    UlvoDataLock lock;
    mask->GetMaskSize(width, height);
    return width > 0 && height > 0;
}

bool UlvoDepthExtractors::FillMaskTexture(CBaseClass* extractor, CBaseClass*& texture, uint32_t maskArgb,
                                          uint32_t otherArgb) {
    CUlvoPlayerMaskData* mask = AsMask(extractor);
    if (!mask) return false;
    UlvoDataLock lock;
    return mask->FillMaskTexture(texture, maskArgb, otherArgb);
}

CBaseClass* UlvoDepthExtractors::PlayerOneMaskExtractor() const {
    CGameAvatar* avatar = PlayerOneAvatar();
    return avatar ? AsMask(avatar->GetPlayerMaskExtractor()) : nullptr;
}

bool UlvoDepthExtractors::PlayerOneCameraToWorld(float matrix[16]) const {
    CGameAvatar* avatar = PlayerOneAvatar();
    CUlvoSourcePointsData* points = avatar ? AsSourcePoints(avatar->GetSourcePoints()) : nullptr;
    if (!points) return false;
    UlvoDataLock lock;
    std::memcpy(matrix, points->cameraToWorld, sizeof points->cameraToWorld);
    return true;
}

// ---- The menus' depth pointer

// The start-up package holds the pointer whatever the ini: it counts only with a depth bridge.
bool UlvoMenuPointer::Exists() const { return CUlvoBridge::Get() && MenuDepthPointer(); }

void UlvoMenuPointer::RegisterEvents() {
    if (CUlvoUIPointingDevice* pointer = MenuDepthPointer()) pointer->RegisterCallbacks();
}

// The menu boards drive the HUD cursor with it.
bool UlvoMenuPointer::Active() const {
    CUlvoUIPointingDevice* pointer = MenuDepthPointer();
    return pointer && pointer->IsActive();
}

void UlvoMenuPointer::RegisterControllerEvents() {
    CUlvoUIPointingDevice* pointer = MenuDepthPointer();
    if (!pointer) return;
    pointer->RegisterCallbacks();
    ConnectToMenus(pointer);
}

void UlvoMenuPointer::ForceDeactivation() {
    if (CUlvoUIPointingDevice* pointer = MenuDepthPointer()) pointer->ForceDeactivation();
}

bool UlvoMenuPointer::Listen(Listener listener) {
    CUlvoUIPointingDevice* pointer = MenuDepthPointer();
    if (!pointer) return false;
    pointer->RegisterCallbacks();
    MenuPointerListener().listener = std::move(listener);
    pointer->EventHandler.Bind(&MenuPointerListener(), &UiPointerListener::Raise);
    return true;
}

void UlvoMenuPointer::ClearListener() {
    MenuPointerListener().listener = nullptr;
    if (CUlvoUIPointingDevice* pointer = MenuDepthPointer()) pointer->EventHandler.Reset();
}

void InstallDepthTracking() {
    static UlvoDepthBridge bridge;
    static UlvoDepthExtractors extractors;
    static UlvoMenuPointer pointer;
    GameCallbacks().gameThread = std::this_thread::get_id();
    SetDepthBridge(&bridge);
    SetDepthExtractors(&extractors);
    SetDepthUIPointer(&pointer);
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeDepthTracking);
        probeAdded = true;
    }
}

}  // namespace brisko
