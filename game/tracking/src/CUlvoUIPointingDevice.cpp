/*
 * Lets a tracked hand controller steer the HUD cursor. The pointing device listens to the bridge's
 * controller and click events and keeps one data block for the live controller, creating it when
 * the controller appears and dropping it when that goes. The block binds the pointer's coordinates
 * and status and copies them on each frame; the device's Update reads them under the data mutex
 * and places the cursor. Both streams depend on the UI option in the init parameters.
 */
#include "tracking/CUlvoUIPointingDevice.h"

#include <cstring>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/CHudCursor.h"
#include "hud/CSceneFrame2d.h"
#include "platform/os/Event.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoRemotePointingDevice.h"
#include "tracking/UlvoDataLock.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoUIPointerData, CUlvoData, false)
BRISKO_IMPLEMENT_CLASS(CUlvoUIPointingDevice, CHudPointingDevice, false)

namespace {

const CStringConverterEnum& PointerStatusConverter() {
    // Built on first use, so it does not depend on the initialisation order of other static
    // objects. The serializer below is built from it and obtains it the same way.
    static const CHudEnumConverter c("EUIPointerStatus", "UI_POINTER_STATUS_",
                                     {{"UI_POINTER_STATUS_Unknown", UI_POINTER_STATUS_Unknown},
                                      {"UI_POINTER_STATUS_NotDetected", UI_POINTER_STATUS_NotDetected},
                                      {"UI_POINTER_STATUS_OutOfBox", UI_POINTER_STATUS_OutOfBox},
                                      {"UI_POINTER_STATUS_Active", UI_POINTER_STATUS_Active}});
    return c;
}

const CSerializerEnum& PointerStatusSerializer() {
    static const CSerializerEnum s(PointerStatusConverter());
    return s;
}

}  // namespace

void CUlvoUIPointerData::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoUIPointerData;
    // Without setters and not saved: the value belongs to the current frame and is written only by
    // CopyFrame.
    RegisterValueProperty<CVector3, C>(ci, "Coordinates", &C::GetCoordinates, nullptr, nullptr, CVector3())
        ->SetSaved(false);
    RegisterEnumProperty<EUIPointerStatus, C>(ci, "Status", "EUIPointerStatus", PointerStatusConverter(),
                                              PointerStatusSerializer(), &C::GetStatus, nullptr, nullptr,
                                              UI_POINTER_STATUS_Unknown)
        ->SetSaved(false);
}

namespace {

// Checked both when binding and when copying, so CopyFrame does not read handles that were skipped
// because the option was off.
bool UiStreamOn(const CUlvoData* block) { return block->InitParameters && block->InitParameters->UI; }

// The bridge's data mutex around a game-thread read of a block's copy.
template <typename F>
auto UnderDataMutex(F read) {
    // The lock lasts until the result has been built, and the auto return type makes that a value,
    // so callers get a copy and no reference into guarded data.
    UlvoDataLock lock;
    return read();
}

}  // namespace

CVector3 CUlvoUIPointerData::GetCoordinates() const {
    return UnderDataMutex([this] { return Coordinates; });
}

EUIPointerStatus CUlvoUIPointerData::GetStatus() const {
    return static_cast<EUIPointerStatus>(UnderDataMutex([this] { return Status; }));
}

Result CUlvoUIPointerData::Uninitialize() {
    // Empty handles replace the bound ones, so the block no longer refers to the controller's data
    // once it is shut down.
    coordinatesHandle = MV::DataHandle<MV::Vector3>();
    statusHandle = MV::DataHandle<int>();
    return CUlvoData::Uninitialize();
}

EUIPointerStatus CUlvoUIPointerData::StatusOf(int32_t raw) {
    switch (raw) {
        case 0: return UI_POINTER_STATUS_NotDetected;
        // Two raw values share Active. Anything outside 0 to 3 ends up as Unknown, so a new raw
        // value does not move the cursor until it is given a case here.
        case 1:
        case 3: return UI_POINTER_STATUS_Active;
        case 2: return UI_POINTER_STATUS_OutOfBox;
        default: return UI_POINTER_STATUS_Unknown;
    }
}

bool CUlvoUIPointerData::RegisterHandles(MV::Device* device) {
    // Controllers count from 0 here and from 1 in the binding, so controllerIndex 0 binds number
    // 1. With the UI option off nothing is bound, yet the registration counts as done.
    if (UiStreamOn(this)) {
        MV::BindDataHandle(device, coordinatesHandle, bridge::DataControllerPointerCoordinates,
                           controllerIndex + 1);
        MV::BindDataHandle(device, statusHandle, bridge::DataControllerPointerStatus, controllerIndex + 1);
    }
    return true;
}

void CUlvoUIPointerData::CopyFrame(bool) {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (!bridge || !bridge->FirstFrameSeen || !UiStreamOn(this)) return;
    rawStatus = statusHandle.get();
    const MV::Vector3& at = coordinatesHandle.get();
    lastCoordinates = CVector3(at.x, at.y, at.z);
    Coordinates = lastCoordinates;
    // The coordinates are copied even if a handle is invalid, so it is the status that tells
    // whether they mean anything: raw 2 reads as OutOfBox with both handles valid and as Unknown
    // otherwise.
    Status = coordinatesHandle.isValid() && statusHandle.isValid() ? StatusOf(rawStatus) : UI_POINTER_STATUS_Unknown;
}

void CUlvoUIPointingDevice::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoUIPointingDevice;
    RegisterPointerProperty<CUlvoUIGestureParameters, C>(ci, "GestureParameters", "CUlvoUIGestureParameters", nullptr,
                                                         &C::GetGestureParameters, &C::SetGestureParameters,
                                                         &C::SetGestureParameters);
}

// Drops the block for a device destroyed without Uninitialize; after Uninitialize there is none
// left and this does nothing.
CUlvoUIPointingDevice::~CUlvoUIPointingDevice() { DropPointerData(); }

CUlvoUIGestureParameters* CUlvoUIPointingDevice::GetGestureParameters() const {
    return static_cast<CUlvoUIGestureParameters*>(m_gestureParameters.Get());
}

void CUlvoUIPointingDevice::SetGestureParameters(CUlvoUIGestureParameters* parameters) {
    m_gestureParameters.Set(parameters);
}

Result CUlvoUIPointingDevice::Initialize() {
    if (Failed(CHudPointingDevice::Initialize())) return kGenericFailure;
    // Its own Id: the start-up package's parameters ("ID_ULVO_UI_GESTURE_PARAMETERS") go to the
    // level-selection manager only.
    CObjectIdTable::Global().GetEntry("ID_ULVO_GESTURE_PARAMETERS")->AddReference(this, FindProperty("GestureParameters"));
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) {
        bridge->SetBoolParameter(bridge::ParamPointerWaveActivationEnabled, true);
        bridge->SetBoolParameter(bridge::ParamPointerCircleActivationEnabled, true);
        RegisterCallbacks();
    }
    return kOk;
}

void CUlvoUIPointingDevice::RegisterCallbacks() {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (!bridge) return;
    // One table gives all three events the same registration. The lambda below copies the member
    // pointer, because the table is gone when the event arrives, and captures this, so the
    // callbacks must be removed before the device is destroyed.
    const struct {
        const char* name;
        void (CUlvoUIPointingDevice::*handler)(const void*, int32_t);
    } handlers[] = {
        {CUlvoBridge::kControllerCreatedEvent, &CUlvoUIPointingDevice::OnControllerCreated},
        {CUlvoBridge::kControllerDestructedEvent, &CUlvoUIPointingDevice::OnControllerDestructed},
        {CUlvoBridge::kClickEvent, &CUlvoUIPointingDevice::OnClickDetected},
    };
    for (const auto& h : handlers)
        bridge->SetEventCallback(h.name, {this,
                                          [this, handler = h.handler](const void* data, int32_t size) {
                                              (this->*handler)(data, size);
                                          },
                                          true});
    // Boards remove the controller handlers when they close: events of that time were missed.
    const int32_t live = bridge->LiveController;
    // Equal ids mean nothing was missed, and no second activation is raised. If controller 2 was
    // heard last and 3 is live, the created handler runs for 3; if -1 is live, the destructed
    // handler runs.
    if (live == heardController) return;
    if (live >= 0) OnControllerCreated(&live, sizeof live);
    else OnControllerDestructed(nullptr, 0);
}

Result CUlvoUIPointingDevice::Uninitialize() {
    DropPointerData();
    // The callbacks point at this object, so they are taken out by the same three names under
    // which RegisterCallbacks put them in.
    if (CUlvoBridge* bridge = CUlvoBridge::Get())
        for (const char* name :
             {CUlvoBridge::kControllerCreatedEvent, CUlvoBridge::kControllerDestructedEvent, CUlvoBridge::kClickEvent})
            bridge->UnregisterEventCallback(name);
    m_gestureParameters.Reset();
    return Failed(CHudPointingDevice::Uninitialize()) ? kGenericFailure : kOk;
}

void CUlvoUIPointingDevice::DropPointerData() {
    // The member is cleared before the block is shut down, so nothing reached from there finds a
    // half-closed block, and repeated calls do no harm.
    if (CBaseClass* block = UlvoUIPointerData) {
        UlvoUIPointerData = nullptr;
        block->Uninitialize();
    }
}

// The three handlers run on the game thread only (the bridge queues the controller events, and
// the click when it arrives on the SDK's thread): the block is made and dropped where the
// live-object list is walked, and the click reaches the cursor and the menus there.
void CUlvoUIPointingDevice::OnControllerCreated(const void* data, int32_t size) {
    int32_t id = 0;
    // A missing or short payload leaves the id at 0. Copying the bytes makes no demand on the
    // alignment of the event data.
    if (data && size >= 4) std::memcpy(&id, data, sizeof id);
    controllerId = heardController = id;
    RaiseEvent(HUD_POINTER_EVENT_Activated);
    // At most one block exists: one left from an earlier controller goes before its successor is
    // made.
    DropPointerData();
    auto* block = static_cast<CUlvoUIPointerData*>(CUlvoUIPointerData::CreateInstance());
    UlvoUIPointerData = block;
    // Set ahead of Initialize, because RegisterHandles works out the controller number from it and
    // would otherwise bind the wrong one.
    block->controllerIndex = id;
    block->Initialize();
}

void CUlvoUIPointingDevice::OnControllerDestructed(const void*, int32_t) {
    controllerId = heardController = -1;
    RaiseEvent(HUD_POINTER_EVENT_Deactivated);
    DropPointerData();
}

void CUlvoUIPointingDevice::OnClickDetected(const void*, int32_t) { OnClick(); }

int32_t CUlvoUIPointingDevice::PointerStatus() {
    CUlvoUIPointerData* block = UlvoUIPointerData;
    // The id is checked as well as the block, because ForceDeactivation clears the id and leaves
    // the block alive.
    if (controllerId == -1 || !block) return UI_POINTER_STATUS_Unknown;
    return UnderDataMutex([block] { return block->Status; });
}

bool CUlvoUIPointingDevice::IsActive() { return PointerStatus() == UI_POINTER_STATUS_Active; }

bool CUlvoUIPointingDevice::IsOutOfBox() { return PointerStatus() == UI_POINTER_STATUS_OutOfBox; }

void CUlvoUIPointingDevice::ForceDeactivation() {
    if (controllerId == -1) return;
    DebugOutput("CUlvoUIPointingDevice::ForceDeactivation disabled");
    // heardController keeps its value, so a later RegisterCallbacks does not bring the same
    // controller back. The status stays Unknown until OnControllerCreated runs again.
    controllerId = -1;
}

void CUlvoUIPointingDevice::SetDeactivationTime(float seconds) {
    // The caller gives seconds and the bridge parameter takes milliseconds: 1.5 is sent as 1500.
    if (CUlvoBridge* bridge = CUlvoBridge::Get())
        bridge->SetFloatParameter(seconds * 1000.0f, bridge::ParamControllerDestructionTime, -1);
}

CVector2 CUlvoUIPointingDevice::CursorTarget(const CVector3& v, float w, float h) {
    // Uses x and z, each from -1 to 1, and ignores y. In a 1000 by 500 area x = 0.5 and z = 0.5
    // give (750, 125): a larger z is higher on the screen.
    return CVector2(w * (v.x + 1.0f) * 0.5f, (1.0f - (v.z + 1.0f) * 0.5f) * h);
}

void CUlvoUIPointingDevice::Update(float dt) {
    CWindowManager* windows = CWindowManager::Instance();
    CWindow* root = windows ? windows->GetRootWindow() : nullptr;
    CHudCursor* cursor = GetCursor();
    CUlvoUIPointerData* block = UlvoUIPointerData;
    if (!root || !block || !IsActive() || !cursor) return;
    int32_t status = UI_POINTER_STATUS_Unknown;
    // Status and coordinates are read under one lock and so belong to the same frame. IsActive
    // above has already let go of its own lock, so the status may have changed since.
    const CVector3 at = UnderDataMutex([block, &status] {
        status = block->Status;
        return block->Coordinates;
    });
    // The multiplier stretches around the centre, where the coordinates are 0: with a factor of 2,
    // x = 0.25 acts as 0.5. Values beyond 1 put the target outside the area.
    const float m = GetPositionMultiplier();
    const CVector3 v(at.x * m, at.y * m, at.z * m);
    CIntRect rect;
    if (CSceneFrame2d* frame = GetContextFrame()) frame->GetParentRect(rect);
    else root->GetClientRect(rect);
    const float w = static_cast<float>(rect.right - rect.left), h = static_cast<float>(rect.bottom - rect.top);
    cursor->SetDeviceKind(1);
    const CVector2 target = CursorTarget(v, w, h);
    cursor->SetTargetPosition(target.x, target.y);
    cursorSourceStatus = status;
    // Keeps the coordinates as copied, before the multiplier, together with the status read with
    // them.
    cursorSource = at;
    // The base update runs only when a target was set; each early return above skips it as well.
    CHudPointingDevice::Update(dt);
}

}  // namespace brisko
