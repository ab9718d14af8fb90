#pragma once
// Back-end objects whose devices a test plugs and unplugs, and a barrier that waits until the
// manager thread has applied every message queued before it.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <string>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "CDeviceManager.h"
#include "CameraFakes.h"
#include "DriverExceptions.h"

namespace celdra::test {

// A device that fails its hardware-id read a given number of times.
class FlakyDevice : public RecordingCameraDevice {
public:
    using RecordingCameraDevice::RecordingCameraDevice;
    int32_t communicationFailures = 0;
    bool gone = false;
    bool openFails = false;
    int32_t opens = 0, closes = 0, reads = 0;

    bool open() override {
        ++opens;
        return !openFails;
    }
    bool close() override {
        ++closes;
        return true;
    }
    int32_t getHardwareId() override {
        ++reads;
        if (gone)
            throw NoDeviceException();
        if (communicationFailures > 0) {
            --communicationFailures;
            throw CommunicationException();
        }
        return RecordingCameraDevice::getHardwareId();
    }
};

class ScriptedBackend : public CBackendBase {
public:
    explicit ScriptedBackend(int32_t id) : CBackendBase(id) {}

    // Under the back-end's lock: places a device (reported by the next rescan).
    FlakyDevice* Plug(int32_t index, int32_t hardwareId) {
        std::lock_guard<CLock> g(Lock());
        auto& d = m_devices[index];
        if (d)
            m_retired.push_back(std::move(d));   // a camera may still be open on it
        d = std::make_unique<FlakyDevice>(getBackendId(), hardwareId);
        d->setHandle(MakeDeviceHandle(getBackendId(), index));
        Queue(BackendEvent::kArrival, MakeDeviceHandle(getBackendId(), index));
        return d.get();
    }
    void Unplug(int32_t index) {
        std::lock_guard<CLock> g(Lock());
        Queue(BackendEvent::kRemoval, MakeDeviceHandle(getBackendId(), index));
    }
    bool rescan(const ManagerMessage* event) override {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            if (event) {
                m_names.push_back(event->device.name);
            }
        }
        m_cv.notify_all();
        return false;
    }
    IDevice* getDevice(int32_t handle) override {
        auto it = m_devices.find(handle & 0xFFFF);
        return it != m_devices.end() && (handle >> 16) == getBackendId() ? it->second.get() : nullptr;
    }
    // Waits until a rescan received the event of this name.
    bool WaitEvent(const std::string& name) {
        std::unique_lock<std::mutex> g(m_mutex);
        return m_cv.wait_for(g, std::chrono::seconds(60),
                             [&] { return std::find(m_names.begin(), m_names.end(), name) != m_names.end(); });
    }

private:
    std::map<int32_t, std::unique_ptr<FlakyDevice>> m_devices;
    std::vector<std::unique_ptr<FlakyDevice>> m_retired;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_names;
};

// Six scripted back-ends; the manager takes ownership, the test keeps their addresses.
struct ScriptedBackends {
    ScriptedBackend* by[6] = {};
    CDeviceManager::Backends Make() {
        CDeviceManager::Backends b;
        const int32_t ids[6] = {0, 1, 2, 3, 4, kBackendAudio};
        for (int i = 0; i < 6; ++i) {
            auto backend = std::make_unique<ScriptedBackend>(ids[i]);
            by[i] = backend.get();
            b[static_cast<size_t>(i)] = std::move(backend);
        }
        return b;
    }
    ScriptedBackend& Audio() { return *by[5]; }
};

inline void Notify(CDeviceManager& manager, int32_t backendId, bool arrival, const char* name = "device") {
    auto* m = new ManagerMessage;
    m->kind = ManagerMessage::kDeviceEvent;
    m->device.arrival = arrival ? 1 : 0;
    m->device.backendId = arrival ? backendId : -1;
    std::snprintf(m->device.name, sizeof m->device.name, "%s", name);
    manager.Monitor().QueueMessage(m);
}

// Through a back-end that passes every event to its rescan: the audio back-end until a
// microphone is open, a camera back-end after that.
inline bool Barrier(CDeviceManager& manager, ScriptedBackend& audio) {
    static std::atomic<int32_t> sequence{0};
    const std::string name = "barrier-" + std::to_string(++sequence);
    auto* m = new ManagerMessage;
    m->kind = ManagerMessage::kDeviceEvent;
    m->device.arrival = 1;
    m->device.backendId = audio.getBackendId();
    std::snprintf(m->device.name, sizeof m->device.name, "%s", name.c_str());
    manager.Monitor().QueueMessage(m);
    return audio.WaitEvent(name);
}

}  // namespace celdra::test
