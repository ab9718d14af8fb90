/*
 * Connects the tracking SDK to the game's CUlvoBridge. Start creates the SDK handle and device and
 * registers the listeners; from then on SDK events arrive in the On... methods, which repack their
 * values into small payloads and queue them on the bridge by name. A data frame is instead fetched
 * here and announced through the bridge's OnFrame. The parameter methods at the end read and write
 * device settings by path and need the device that Start stores.
 */
#include "tracking/CUlvo3Bridge.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/ReportingHooks.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/Context.h"
#include "mv/Device.h"
#include "mv/EventManager.h"
#include "mv/Matrix4.h"
#include "mv/String.h"
#include "mv/UlvoHandle.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/UlvoDataHandle.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvo3Bridge, CBaseClass, false)

void CUlvo3Bridge::RegisterProperties(CClassInfo*) {}

namespace {

// The event is dropped when no bridge exists. Callers pass the address of a local, so the payload
// is valid only during this call.
void Forward(const char* name, const void* payload, int32_t size) {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->QueueEvent(name, payload, size);
}

// Users count from 1 and controllers from 0 on the game's side.
void ForwardUser(const char* name, signed char index) {
    // The SDK's index 0 goes out as user 1. The value is widened first, so 127 gives 128 and does
    // not wrap.
    const int32_t user = static_cast<int32_t>(index) + 1;
    Forward(name, &user, sizeof user);
}

}  // namespace

// Each step needs the result of the one before: configurator, handle, device, then listeners. A
// failed step ends the start at once. Failures of the first two steps are reported to the bridge
// as non-fatal errors, a failed device only as a warning.
Result CUlvo3Bridge::Start() {
    context = &MV::Context::Instance();
    std::string path;
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) path = bridge->ConfigurationFile.GetFullPath();
    MV::Return<MV::ApplicationConfigurator> configurator = MV::ApplicationConfigurator::create(path.c_str());
    if (configurator.failed()) {
        OnError(MV::ErrorEvent(MV::String(""), configurator.getError(), false));
        return kGenericFailure;
    }
    MV::Return<MV::UlvoHandle*> created = context->createHandle(configurator.get());
    if (created.failed()) {
        OnError(MV::ErrorEvent(MV::String(""), created.getError(), false));
        return kGenericFailure;
    }
    handle = created.get();
    MV::Return<MV::Device*> initialized = handle->initializeDevice(configurator.get());
    if (initialized.failed()) {
        Warn(initialized.getDescription().ptr());
        return kGenericFailure;
    }
    MV::Device* started = initialized.get();
    // Must be stored before any listener is registered: RegisterUserListeners dereferences it, and
    // OnNewFrame ignores frames while it is null.
    device = started;
    MV::EventManager& handleEvents = handle->getEventManager();
    if (handleEvents.registerEventListener("DEVICE.Status", this, &CUlvo3Bridge::OnStatus).failed()) return kGenericFailure;
    if (handleEvents.registerEventListener("SYSTEM.Error", this, &CUlvo3Bridge::OnError).failed()) return kGenericFailure;
    RegisterUserListeners();
    MV::Return<void> frames = started->getEventManager().registerEventListener("DEVICE.DataFrame", this,
                                                                               &CUlvo3Bridge::OnNewFrame);
    const bool ok = frames.succeeded();
    frames.ignoreError();
    return ok ? kOk : kGenericFailure;
}

// Needs device to be set. Failed registrations are ignored here, so Start can succeed although
// some user or gesture events will not arrive.
void CUlvo3Bridge::RegisterUserListeners() {
    MV::EventManager& events = device.load()->getEventManager();
    events.registerEventListener(bridge::EventUserActivated, this, &CUlvo3Bridge::OnUserActivated).ignoreError();
    events.registerEventListener(bridge::EventUserDeactivated, this, &CUlvo3Bridge::OnUserDeactivated).ignoreError();
    events.registerEventListener(bridge::EventUserTransfered, this, &CUlvo3Bridge::OnUserTransfered).ignoreError();
    events.registerEventListener(bridge::EventControllerCreated, this, &CUlvo3Bridge::OnControllerCreated)
        .ignoreError();
    events.registerEventListener(bridge::EventControllerDestructed, this, &CUlvo3Bridge::OnControllerDestructed)
        .ignoreError();
    events.registerEventListener(bridge::EventClickDetected, this, &CUlvo3Bridge::OnClickGesture)
        .ignoreError();
    events.registerEventListener(bridge::EventCircleDetected, this, &CUlvo3Bridge::OnCircleGesture)
        .ignoreError();
}

void CUlvo3Bridge::OnNewFrame(MV::DataFrameEvent) {
    // Read once, so that the null test, the update and both releases work on the same device.
    MV::Device* current = device;
    if (!current) return;
    current->releaseFrame();
    MV::Return<void> updated = current->updateFrame(false, 2000);
    if (updated.failed()) {
        char text[1024];
        std::snprintf(text, sizeof text, "CUlvo3Bridge::OnNewFrame, failed to acquire frameError %d: %s",
                      static_cast<int>(updated.getErrorCode()), updated.getDescription().ptr());
        Warn(text);
    }
    updated.ignoreError();
    // The bridge is called before the frame is released, and also when the update has failed.
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->OnFrame();
    current->releaseFrame();
}

void CUlvo3Bridge::OnStatus(MV::StatusEvent event) { Forward(event.getName().ptr(), nullptr, 0); }

void CUlvo3Bridge::OnError(MV::ErrorEvent event) {
    if (CUlvoBridge* bridge = CUlvoBridge::Get())
        bridge->ReportError(event.getError().getCode(), event.getError().getMessage().ptr(), event.isFatal());
}

void CUlvo3Bridge::OnUserActivated(MV::UserActivatedEvent event) {
    std::fputs("From HALVERN_ENGINE : User Activated !\n", stderr);
    ForwardUser(bridge::EventUserActivated, event.get<0>());
}

void CUlvo3Bridge::OnUserDeactivated(MV::UserDeactivatedEvent event) {
    ForwardUser(bridge::EventUserDeactivated, event.get<0>());
}

void CUlvo3Bridge::OnUserTransfered(MV::UserTransferedEvent event) {
    ForwardUser(bridge::EventUserTransfered, event.get<0>());
}

void CUlvo3Bridge::OnControllerCreated(MV::ControllerCreationEvent event) {
    std::fputs("FROM HALVERN_ENGINE : UI Controller Created !\n", stderr);
    // Two 32-bit values, 8 bytes in all: the controller index counted from 0, so the SDK's 1 is
    // sent as 0, then the event's second value.
    const int32_t payload[2] = {event.get<0>() - 1, static_cast<int32_t>(static_cast<unsigned int>(event.get<1>()))};
    Forward(bridge::EventControllerCreated, payload, sizeof payload);
}

void CUlvo3Bridge::OnControllerDestructed(MV::ControllerDestructionEvent event) {
    const int32_t index = event.get<0>() - 1;
    Forward(bridge::EventControllerDestructed, &index, sizeof index);
}

void CUlvo3Bridge::OnClickGesture(MV::ClickGestureEvent event) {
    // Layout: the index in bytes 0 to 3, then x, y and z as floats in bytes 4 to 15. The receiver
    // has to read the same offsets.
    uint8_t payload[16];
    const int32_t index = event.get<0>() - 1;
    const MV::Vector3& at = event.get<1>();
    const float xyz[3] = {at.x, at.y, at.z};
    std::memcpy(payload, &index, 4);
    std::memcpy(payload + 4, xyz, 12);
    Forward(bridge::EventClickDetected, payload, sizeof payload);
}

void CUlvo3Bridge::OnCircleGesture(MV::CircleGestureEvent event) {
    std::fputs("From HALVERN_ENGINE : Activation Gesture ! \n", stderr);
    // Same first 16 bytes as the click payload, followed by the event's third value in bytes 16 to
    // 19.
    uint8_t payload[20];
    const int32_t index = event.get<0>() - 1;
    const MV::Vector3& at = event.get<1>();
    const float xyz[3] = {at.x, at.y, at.z};
    const int32_t trailing = event.get<2>();
    std::memcpy(payload, &index, 4);
    std::memcpy(payload + 4, xyz, 12);
    std::memcpy(payload + 16, &trailing, 4);
    Forward(bridge::EventCircleDetected, payload, sizeof payload);
}

namespace {

// Builds a parameter handle for each call and ignores a failed set, so a caller gets no sign that
// a value was not taken.
template <typename T>
void Write(MV::Device* device, const std::string& path, const T& value) {
    MV::ParameterHandle<T> parameter(device, MV::String(path.c_str()));
    parameter.set(value).ignoreError();
}

template <typename T>
T Read(MV::Device* device, const std::string& path) {
    MV::ParameterHandle<T> parameter(device, MV::String(path.c_str()));
    return parameter.get();
}

}  // namespace

void CUlvo3Bridge::SetBoolParameter(const std::string& path, bool value) { Write(device, path, value); }
void CUlvo3Bridge::SetIntParameter(const std::string& path, int32_t value) { Write<int>(device, path, value); }
// The value comes first here, unlike in the other setters.
void CUlvo3Bridge::SetFloatParameter(float value, const std::string& path) { Write(device, path, value); }
// Can only write the enum value 1; the caller chooses the path alone.
void CUlvo3Bridge::SetEnumParameter(const std::string& path) { Write(device, path, MV::Enum(1)); }

std::string CUlvo3Bridge::GetStringParameter(const std::string& path) {
    const MV::String text = Read<MV::String>(device, path);
    // A std::string must not be built from a null pointer, so a string without text becomes an
    // empty one.
    return text.ptr() ? text.ptr() : "";
}

float CUlvo3Bridge::GetFloatParameter(const std::string& path) { return Read<float>(device, path); }

void CUlvo3Bridge::GetMatrixParameter(const std::string& path, float out[16]) {
    const MV::Matrix4 matrix = Read<MV::Matrix4>(device, path);
    // Guards the copy below: a larger matrix type would write past the 16 floats of out. The
    // values are copied in memory order, without transposing.
    static_assert(sizeof matrix == 64, "a matrix is 16 floats");
    std::memcpy(out, &matrix, sizeof matrix);
}

}  // namespace brisko
