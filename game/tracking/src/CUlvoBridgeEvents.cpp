// The bridge's event queue and delivery, error routing, commands and parameter helpers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/ProcessState.h"
#include "core/ReportingHooks.h"
#include "mv/CommandHandle.h"
#include "mv/Device.h"
#include "mv/Enum.h"
#include "platform/os/Event.h"
#include "tracking/CMutex.h"
#include "tracking/CUlvo3Bridge.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoInitParameters.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {

// How deep the current thread is in event callbacks.
thread_local int t_callbackDepth = 0;

std::string WithUser(const std::string& path, int32_t user) {
    if (user == -1) return path;
    char text[512];
    std::snprintf(text, sizeof text, path.c_str(), user);
    return text;
}

}  // namespace

void CUlvoBridge::QueueEvent(const std::string& name, const void* data, int32_t size) {
    if (name == kClickEvent) ++ClickCount;
    UlvoEventRecord record;
    record.name = name;
    record.size = size;
    record.data = data;
    // Controller events create and destroy engine objects: they always wait for the game thread,
    // which walks the live-object list.
    const bool controllerEvent = name == kControllerCreatedEvent || name == kControllerDestructedEvent;
    if (!(InitParameters && InitParameters->MultithreadedDrivers) && !controllerEvent) {
        DispatchEvent(record);
        return;
    }
    Enqueue(std::move(record));
}

void CUlvoBridge::Enqueue(UlvoEventRecord record) {
    if (record.copied) {
        record.data = record.buffer;
    } else if (record.size >= static_cast<int32_t>(sizeof record.buffer) || record.size < 0 ||
               (record.size > 0 && !record.data)) {
        record.size = 0;
        record.data = nullptr;
    } else {
        if (record.size > 0) std::memcpy(record.buffer, record.data, static_cast<size_t>(record.size));
        record.copied = true;
        record.data = record.buffer;
    }
    if (EventMutex) EventMutex->Wait(os::kInfinite);
    EventQueue.push_back(record);
    if (EventMutex) EventMutex->Release();
}

void CUlvoBridge::DispatchQueuedEvents() {
    std::vector<UlvoEventRecord> pending;
    if (EventMutex) EventMutex->Wait(os::kInfinite);
    pending.swap(EventQueue);
    if (EventMutex) EventMutex->Release();
    for (const UlvoEventRecord& record : pending) DispatchEvent(record);
}

size_t CUlvoBridge::QueuedEventCount() {
    if (EventMutex) EventMutex->Wait(os::kInfinite);
    const size_t count = EventQueue.size();
    if (EventMutex) EventMutex->Release();
    return count;
}

void CUlvoBridge::DispatchEvent(const UlvoEventRecord& record) {
    if (record.name == kControllerCreatedEvent || record.name == kControllerDestructedEvent) {
        const void* data = record.copied ? record.buffer : record.data;
        int32_t controller = -1;
        if (record.name == kControllerCreatedEvent && data && record.size >= 4) std::memcpy(&controller, data, 4);
        LiveController = controller;
    }
    // A copy, so that the callback may change the callbacks; it is listed as running meanwhile.
    UlvoEventCallback callback;
    const std::pair<std::string, std::thread::id> running(record.name, std::this_thread::get_id());
    bool deferred = false;
    {
        std::lock_guard<std::mutex> guard(EventCallbacksLock);
        auto found = EventCallbacks.find(record.name);
        if (found == EventCallbacks.end() || !found->second.object || !found->second.call) return;
        callback = found->second;
        deferred = callback.gameThreadOnly && running.second != GameThread;
        if (!deferred) RunningEventCallbacks.push_back(running);
    }
    // Found again at the game thread's next update: a callback removed meanwhile is not called.
    if (deferred) {
        Enqueue(record);
        return;
    }
    ++t_callbackDepth;
    struct Returned {
        CUlvoBridge* bridge;
        const std::pair<std::string, std::thread::id>& running;
        ~Returned() {
            --t_callbackDepth;
            {
                std::lock_guard<std::mutex> guard(bridge->EventCallbacksLock);
                auto& list = bridge->RunningEventCallbacks;
                list.erase(std::find(list.begin(), list.end(), running));
            }
            bridge->EventCallbackReturned.notify_all();
        }
    } returned{this, running};
    callback.call(record.copied ? record.buffer : record.data, record.size);
}

UlvoEventCallback& CUlvoBridge::EventCallback(const std::string& name) {
    std::lock_guard<std::mutex> guard(EventCallbacksLock);
    return EventCallbacks[name];
}

void CUlvoBridge::SetEventCallback(const std::string& name, UlvoEventCallback callback) {
    std::lock_guard<std::mutex> guard(EventCallbacksLock);
    EventCallbacks[name] = std::move(callback);
}

void CUlvoBridge::UnregisterEventCallback(const std::string& name) {
    std::unique_lock<std::mutex> guard(EventCallbacksLock);
    EventCallbacks.erase(name);
    // From inside a callback it does not wait: two callbacks removing each other would never return.
    if (t_callbackDepth > 0) return;
    EventCallbackReturned.wait(guard, [&] {
        return std::none_of(RunningEventCallbacks.begin(), RunningEventCallbacks.end(),
                            [&](const auto& running) { return running.first == name; });
    });
}

void CUlvoBridge::ReportError(uint32_t code, const std::string& message, bool fatal) {
    if (!fatal) {
        CApplication* app = GetProcessApplication();
        if (!app || !app->GetSettings() || !app->GetSettings()->GetOption("ShowUlvoWarningsInRetail")) return;
    }
    if (ErrorHandler) {
        ErrorHandler(code, message, fatal);
        return;
    }
    if (fatal) FatalErrorExit(message.c_str());
    Warn(message.c_str());
}

bool CUlvoBridge::SendCommand(const std::string& name) {
    MV::Device* device = GetDevice();
    if (name.empty() || !device) return false;
    MV::CommandManager* manager = &device->getCommandManager();
    if (name == bridge::CmdBackgroundTakeSnapshot) {
        MV::CommandHandle<MV::Return<void>(const MV::Enum&)> command(manager, name.c_str());
        auto result = command.call(MV::Enum(0), 0, 0);
        const bool ok = result.succeeded();
        result.ignoreError();
        return ok;
    }
    MV::CommandHandle<MV::Return<void>()> command(manager, name.c_str());
    auto result = command.call(0, 0);
    const bool ok = result.succeeded();
    result.ignoreError();
    return ok;
}

void CUlvoBridge::SetBoolParameter(const std::string& path, bool value) {
    if (!path.empty() && session) session->SetBoolParameter(path, value);
}

void CUlvoBridge::SetIntParameter(const std::string& path, int32_t user, int32_t value) {
    if (!path.empty() && session) session->SetIntParameter(WithUser(path, user), value);
}

void CUlvoBridge::SetFloatParameter(float value, const std::string& path, int32_t user) {
    if (!path.empty() && session) session->SetFloatParameter(value, WithUser(path, user));
}

void CUlvoBridge::SetUIEnabled(bool value) { SetBoolParameter(bridge::ParamUiEnabled, value); }

void CUlvoBridge::SetBackgroundMode() {
    if (session) session->SetEnumParameter(bridge::ParamBackgroundMode);
}

float CUlvoBridge::GetFloatParameter(const std::string& path) {
    return path.empty() || !session ? 0.0f : session->GetFloatParameter(path);
}

std::string CUlvoBridge::GetCameraName() { return session ? session->GetStringParameter(bridge::ParamCameraName) : ""; }

void CUlvoBridge::GetCameraToWorld(float out[16]) {
    if (session) session->GetMatrixParameter(bridge::ParamCameraToWorld, out);
}

}  // namespace brisko
